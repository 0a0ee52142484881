#include "ProjectGenerator.h"

#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "platform/crypto/AesContainer.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace jss;

namespace {

class TimeKeeper : public benchmark::ConsoleReporter
{
public:
    // Medians over repetitions: the machine is shared, and one slow repetition of either
    // side would otherwise swing the ratio.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

// A generated project inside a document, in the readable layout of the background save.
std::unique_ptr<TQNNativeXML> documentOf(const bench::ProjectShape &shape)
{
    auto doc = std::make_unique<TQNNativeXML>();
    doc->setRoot(bench::GenerateProject(shape));
    doc->setEncoding(QStringLiteral("gb2312"));
    doc->setLayout(xml::XmlLayout::Readable);
    return doc;
}

// Closing a project is not part of loading one: the tree is freed outside the timed part.
// glibc defers merging the freed blocks to the next large allocation; one is made here so
// that the merge is counted with the freeing, as it would be by whatever the program does
// between closing one project and opening the next.
template<class Doc> void closeDocument(std::unique_ptr<Doc> &doc)
{
    doc.reset();
    void *large = std::malloc(1 << 20);
    benchmark::DoNotOptimize(large);
    std::free(large);
}

} // namespace

int main(int argc, char **argv)
{
    // Five repetitions, medians only, unless the command line says otherwise.
    std::vector<char *> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, { repetitions, aggregatesOnly });
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    const std::unique_ptr<TQNNativeXML> big = documentOf({});
    const QByteArray plain = big->WriteToStream();
    const QByteArray sealed = big->SaveToBytes(true);
    bench::ProjectShape smallShape;
    smallShape.units = 1; // 20,000 lines
    const std::unique_ptr<TQNNativeXML> small = documentOf(smallShape);

    benchmark::RegisterBenchmark("Load", [&](benchmark::State &state) {
        for (auto _ : state) {
            auto doc = std::make_unique<TQNNativeXML>();
            doc->ReadFromStream(crypto::decryptOrPlain(sealed, ProjectFileKey));
            benchmark::DoNotOptimize(doc->root());
            // Closing a project is not part of loading one.
            state.PauseTiming();
            closeDocument(doc);
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadDecipherOnly", [&](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(crypto::decryptOrPlain(sealed, ProjectFileKey));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadParseOnly", [&](benchmark::State &state) {
        for (auto _ : state) {
            auto doc = std::make_unique<TQNNativeXML>();
            doc->ReadFromStream(plain);
            benchmark::DoNotOptimize(doc->root());
            state.PauseTiming();
            closeDocument(doc);
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Save", [&](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(big->SaveToBytes(true));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PugiLoad", [&](benchmark::State &state) {
        for (auto _ : state) {
            auto doc = std::make_unique<pugi::xml_document>();
            doc->load_buffer(plain.constData(), static_cast<size_t>(plain.size()));
            benchmark::DoNotOptimize(doc->first_child());
            state.PauseTiming();
            closeDocument(doc);
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);
    pugi::xml_document pugiDoc;
    pugiDoc.load_buffer(plain.constData(), static_cast<size_t>(plain.size()));
    benchmark::RegisterBenchmark("PugiSave", [&](benchmark::State &state) {
        for (auto _ : state) {
            StringWriter w;
            pugiDoc.save(w, "  ", pugi::format_default, pugi::encoding_auto);
            benchmark::DoNotOptimize(w.out);
        }
    })->Unit(benchmark::kMillisecond);
    // What a background save of a 20,000-line project does on the GUI thread: serialise
    // and encipher; the thread then only writes.
    benchmark::RegisterBenchmark("BackgroundSaveGuiHold20k", [&](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(small->SaveToBytes(true));
    })->Unit(benchmark::kMillisecond);

    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("project: %.1f MB of XML text, %.1f MB stored\n", plain.size() / 1048576.0,
        sealed.size() / 1048576.0);
    std::printf("medians of the repetitions\n");
    std::printf("load %.1f ms vs pugixml %.1f ms: ratio %.2f (goal <= 3)\n", keeper.ms["Load"],
        keeper.ms["PugiLoad"], ratio(keeper.ms["Load"], keeper.ms["PugiLoad"]));
    std::printf("save %.1f ms vs pugixml %.1f ms: ratio %.2f (goal <= 3)\n", keeper.ms["Save"],
        keeper.ms["PugiSave"], ratio(keeper.ms["Save"], keeper.ms["PugiSave"]));
    std::printf("background save of 20,000 lines holds the GUI thread %.1f ms (goal <= 30)\n",
        keeper.ms["BackgroundSaveGuiHold20k"]);
    return 0;
}
