#include "Goals.h"
#include "ProjectGenerator.h"

#include "model/file/ProjectFileKey.h"
#include "model/file/TQNNativeXML.h"
#include "model/tree/TDXGCItem.h"
#include "platform/crypto/AesContainer.h"
#include "platform/util/HeapArenas.h"
#include "platform/xml/XmlSnapshot.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace jss;

namespace {

struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

// A generated project inside a document, in the readable layout of the background save,
// calculated as every project a user saves is, so that it carries its quantities.
std::unique_ptr<TQNNativeXML> documentOf(const bench::ProjectShape &shape)
{
    auto doc = std::make_unique<TQNNativeXML>();
    doc->setRoot(bench::GenerateProject(shape));
    doc->DXGCItem()->CalculateAll();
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

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One comparison: our side and the reference side run alternately, round by round, so
// that whatever else the shared machine does falls on both alike; the ratio of each round
// is kept and the median of those ratios is the figure.
struct Comparison
{
    std::vector<double> ours;
    std::vector<double> reference;
    std::vector<double> ratios;

    void add(double o, double r)
    {
        ours.push_back(o);
        reference.push_back(r);
        ratios.push_back(r > 0 ? o / r : 0.0);
    }
    void print(const char *what) const
    {
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%s: ours %.1f ms, reference %.1f ms (medians of %zu rounds); ratio median %.2f, range "
                    "%.2f-%.2f\n",
            what, median(ours), median(reference), ratios.size(), median(ratios), *lo, *hi);
    }
};

struct Holds
{
    std::vector<double> ms;
    void print(const char *what) const
    {
        const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
        std::printf(
            "%s: median %.1f ms, range %.1f-%.1f over %zu rounds\n", what, median(ms), *lo, *hi, ms.size());
    }
};

// What a background save does on the GUI thread before its thread takes over.
double guiHold(TQNNativeXML &doc)
{
    const Clock::time_point start = Clock::now();
    doc.setLayout(xml::XmlLayout::Readable);
    xml::XmlDocumentSnapshot snapshot = xml::XmlDocumentSnapshot::take(doc);
    const double ms = msSince(start);
    benchmark::DoNotOptimize(&snapshot);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    limitHeapArenas(); // as the program does
    benchmark::Initialize(&argc, argv);
    int rounds = 15; // a median over fewer moves with every busy moment of a shared machine
    for (int i = 1; i < argc; ++i)
        if (std::sscanf(argv[i], "--rounds=%d", &rounds) == 1 && rounds < 7)
            rounds = 7;

    std::unique_ptr<TQNNativeXML> big = documentOf({});
    const QByteArray plain = big->WriteToStream();
    const QByteArray sealed = big->SaveToBytes(true);
    bench::ProjectShape smallShape;
    smallShape.units = 1; // 20,000 lines
    std::unique_ptr<TQNNativeXML> small = documentOf(smallShape);
    pugi::xml_document pugiDoc;
    pugiDoc.load_buffer(plain.constData(), static_cast<size_t>(plain.size()));
    size_t pugiHint = static_cast<size_t>(plain.size());

    Comparison load;
    Comparison save;
    Holds hold200k;
    Holds hold20k;
    for (int round = 0; round < rounds; ++round) {
        // Load: decipher and parse into the project tree, against deciphering the same bytes
        // and parsing them in place with pugixml. Freeing either tree is not part of loading. Which side
        // goes first changes every round.
        {
            const auto oursLoad = [&] {
                const Clock::time_point start = Clock::now();
                auto doc = std::make_unique<TQNNativeXML>();
                doc->ReadFromStream(crypto::decryptOrPlain(sealed, ProjectFileKey));
                benchmark::DoNotOptimize(doc->root());
                const double ms = msSince(start);
                closeDocument(doc);
                return ms;
            };
            const auto pugiLoad = [&] {
                const Clock::time_point start = Clock::now();
                // pugixml's fastest road: parsing the deciphered bytes where they lie, no copy.
                QByteArray text = crypto::decryptOrPlain(sealed, ProjectFileKey);
                auto pugi = std::make_unique<pugi::xml_document>();
                pugi->load_buffer_inplace(text.data(), static_cast<size_t>(text.size()));
                benchmark::DoNotOptimize(pugi->first_child());
                const double ms = msSince(start);
                closeDocument(pugi);
                return ms;
            };
            double ours = 0, reference = 0;
            if (round % 2 == 0) {
                ours = oursLoad();
                reference = pugiLoad();
            } else {
                reference = pugiLoad();
                ours = oursLoad();
            }
            load.add(ours, reference);
        }
        // Save: serialise and encipher, against pugixml serialising and the same enciphering.
        {
            const auto oursSave = [&] {
                const Clock::time_point start = Clock::now();
                QByteArray bytes = big->SaveToBytes(true);
                benchmark::DoNotOptimize(bytes.data());
                return msSince(start);
            };
            const auto pugiSave = [&] {
                const Clock::time_point start = Clock::now();
                // Room for the whole text up front, as our writer keeps the last size as a hint.
                StringWriter w;
                w.out.reserve(pugiHint);
                pugiDoc.save(w, "  ", pugi::format_default, pugi::encoding_auto);
                pugiHint = w.out.size();
                QByteArray pugiBytes = crypto::encryptBytes(
                    QByteArrayView(w.out.data(), qsizetype(w.out.size())), ProjectFileKey);
                benchmark::DoNotOptimize(pugiBytes.data());
                return msSince(start);
            };
            double ours = 0, reference = 0;
            if (round % 2 == 0) {
                ours = oursSave();
                reference = pugiSave();
            } else {
                reference = pugiSave();
                ours = oursSave();
            }
            save.add(ours, reference);
        }
        hold200k.ms.push_back(guiHold(*big));
        hold20k.ms.push_back(guiHold(*small));
    }

    std::printf("project: 200,000 lines, %.1f MB of XML text, %.1f MB stored\n", plain.size() / 1048576.0,
        sealed.size() / 1048576.0);
    load.print("load (decipher + parse into the project tree) vs decipher + pugixml");
    save.print("save (serialise + encipher) vs pugixml serialise + encipher");
    hold200k.print("background save holds the GUI thread at 200,000 lines");
    hold20k.print("background save holds the GUI thread at 20,000 lines");
    jss::bench::Goal("load/pugixml", median(load.ratios), 2.5);
    jss::bench::Goal("save/pugixml", median(save.ratios), 2);
    jss::bench::Goal("save_hold_200k_ms", median(hold200k.ms), 30, 1);
    return jss::bench::GoalsExitCode();
}
