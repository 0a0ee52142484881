#include "model/tree/NameCycles.h"

#include "model/formula/NormalizeFormula.h"
#include "model/formula/TMathParser.h"
#include "model/tree/TDEItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "model/tree/TreeNames.h"
#include "model/tree/TypedAttributes.h"
#include "platform/util/Conversions.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace jss {

namespace {

bool hasTypedQuantity(const xml::XmlNode *quota)
{
    double typed = 0;
    return ReadFiniteNumber(prop::text(quota, attr::srsl), typed);
}

const QString *formulaOf(const xml::XmlNode *item)
{
    return nodeCast<TGSItem>(item) ? &attr::mc : nodeCast<TQDItem>(item) ? &attr::gs : nullptr;
}

// The items a formula names, as the evaluator meets them; values do not matter here.
class NameReader
{
public:
    explicit NameReader(TDXGCItem &project)
        : m_project(project)
    {
        m_parser.OnGetVar = [this](TMathParser *, const QString &name, long double &value, bool &found) {
            m_names.push_back(name);
            value = 1;
            found = true;
        };
    }

    template<class F> void forEachNamed(const xml::XmlNode *item, const QString &formula, F &&f)
    {
        NormalizeFormula(
            prop::text(item, formula), TDXGCItem::CurrentFormulaBrackets(), m_parser.ParseString);
        m_names.clear();
        m_parser.Parse();
        for (const QString &name : m_names)
            if (const xml::XmlNode *carrier = m_project.itemNamed(name))
                f(carrier);
    }

private:
    TDXGCItem &m_project;
    TMathParser m_parser;
    std::vector<QString> m_names;
};

// The items read by name, numbered, with who depends on whom.
struct DependencyGraph
{
    std::unordered_map<const xml::XmlNode *, std::uint32_t> ids;
    std::vector<const xml::XmlNode *> nodes;
    std::vector<bool> readers; // by id: read names in the pass, so its own edges are known
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges; // from the dependent item

    std::uint32_t idOf(const xml::XmlNode *item)
    {
        const auto [at, added] = ids.try_emplace(item, static_cast<std::uint32_t>(nodes.size()));
        if (added) {
            nodes.push_back(item);
            readers.push_back(false);
        }
        return at->second;
    }
};

// The strongly connected parts of the graph (Tarjan's method, without recursion: a chain of
// names may be as long as the project); `visit` is called with the items of each part that
// has more than one item.
template<class Visit> void stronglyConnected(const DependencyGraph &graph, Visit &&visit)
{
    const auto n = static_cast<std::uint32_t>(graph.nodes.size());
    std::vector<std::uint32_t> start(n + 1, 0);
    for (const auto &edge : graph.edges)
        ++start[edge.first + 1];
    for (std::uint32_t v = 0; v < n; ++v)
        start[v + 1] += start[v];
    std::vector<std::uint32_t> targets(graph.edges.size());
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (const auto &edge : graph.edges)
            targets[fill[edge.first]++] = edge.second;
    }

    constexpr std::uint32_t unseen = UINT32_MAX;
    std::vector<std::uint32_t> order(n, unseen), low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<std::uint32_t> stack;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls; // item, next edge
    std::vector<const xml::XmlNode *> part;
    std::uint32_t counter = 0;
    const auto enter = [&](std::uint32_t v) {
        order[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        calls.emplace_back(v, start[v]);
    };
    for (std::uint32_t root = 0; root < n; ++root) {
        if (order[root] != unseen)
            continue;
        enter(root);
        while (!calls.empty()) {
            const std::uint32_t v = calls.back().first;
            const std::uint32_t next = calls.back().second;
            if (next < start[v + 1]) {
                ++calls.back().second;
                const std::uint32_t w = targets[next];
                if (order[w] == unseen)
                    enter(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], order[w]);
                continue;
            }
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[v]);
            if (low[v] != order[v])
                continue;
            part.clear();
            std::uint32_t w = 0;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[w] = false;
                part.push_back(graph.nodes[w]);
            } while (w != v);
            if (part.size() > 1)
                visit(part);
        }
    }
}

// Whether the reads of a pass over the whole project cannot close a chain of names: no item
// read by another also reads, and no quota item (which depends on its lines) takes part, so
// no name leads on from the item it reads. Most projects only name items that name nothing.
bool chainsEndAtOnce(const std::vector<CalculationState::NameRead> &reads)
{
    // The readers in a flat table of addresses: a project's reads are many, and this runs
    // after every first calculation.
    size_t size = 16;
    while (size < reads.size() * 2)
        size *= 2;
    std::vector<const xml::XmlNode *> readers(size, nullptr);
    const size_t mask = size - 1;
    const auto slotOf = [mask](const xml::XmlNode *item) {
        return size_t((reinterpret_cast<std::uintptr_t>(item) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    };
    for (const CalculationState::NameRead &read : reads)
        if (read.reader && read.reader != read.item) {
            if (read.quota)
                return false;
            size_t i = slotOf(read.reader);
            while (readers[i] && readers[i] != read.reader)
                i = (i + 1) & mask;
            readers[i] = read.reader;
        }
    for (const CalculationState::NameRead &read : reads) {
        if (!read.reader || read.reader == read.item)
            continue;
        for (size_t i = slotOf(read.item); readers[i]; i = (i + 1) & mask)
            if (readers[i] == read.item)
                return false;
    }
    return true;
}

} // namespace

bool findNameCycles(TDXGCItem &project, CalculationState &state, bool wholeProject)
{
    bool found = false;
    const auto mark = [&state, &found](const xml::XmlNode *item) {
        if (formulaOf(item) && state.cyclic.insert(item).second)
            found = true;
    };
    if (wholeProject && chainsEndAtOnce(state.reads)) {
        for (const CalculationState::NameRead &read : state.reads)
            if (read.reader && read.reader == read.item)
                mark(read.item);
        return found;
    }
    DependencyGraph graph;
    for (const CalculationState::NameRead &read : state.reads) {
        if (!read.reader)
            continue;
        const std::uint32_t reader = graph.idOf(read.reader);
        graph.readers[reader] = true;
        if (read.reader == read.item)
            mark(read.item);
        else
            graph.edges.emplace_back(reader, graph.idOf(read.item));
    }
    if (graph.edges.empty())
        return found;
    // What the pass did not evaluate. A quota item depends on its lines, unless its quantity was
    // typed. A pass over the whole project evaluated every formula that names anything, so
    // only its readers can close a cycle; a narrower pass follows the names of the formulas
    // outside it.
    std::optional<NameReader> formulas;
    for (std::uint32_t v = 0; v < graph.nodes.size(); ++v) {
        const xml::XmlNode *item = graph.nodes[v];
        if (nodeCast<TDEItem>(item)) {
            const TGSList *lines = findList<TGSList>(item, names::gslist);
            if (!lines || hasTypedQuantity(item))
                continue;
            for (int i = 0; i < lines->childCount(); ++i) {
                const xml::XmlNode *line = lines->childAt(i);
                const auto at = graph.ids.find(line);
                if (at != graph.ids.end() && graph.readers[at->second])
                    graph.edges.emplace_back(v, at->second);
                else if (!wholeProject)
                    graph.edges.emplace_back(v, graph.idOf(line));
            }
        } else if (!wholeProject && !graph.readers[v]) {
            if (const QString *formula = formulaOf(item)) {
                if (!formulas)
                    formulas.emplace(project);
                formulas->forEachNamed(item, *formula, [&graph, v, &mark, item](const xml::XmlNode *named) {
                    if (named == item)
                        mark(item);
                    else
                        graph.edges.emplace_back(v, graph.idOf(named));
                });
            }
        }
    }
    stronglyConnected(graph, [&mark](const std::vector<const xml::XmlNode *> &part) {
        for (const xml::XmlNode *item : part)
            mark(item);
    });
    return found;
}

bool formulaReachesItself(
    TDXGCItem &project, const xml::XmlNode *item, const std::vector<const xml::XmlNode *> &read)
{
    NameReader formulas(project);
    std::vector<const xml::XmlNode *> todo(read.begin(), read.end());
    std::unordered_set<const xml::XmlNode *> done;
    while (!todo.empty()) {
        const xml::XmlNode *next = todo.back();
        todo.pop_back();
        if (next == item)
            return true;
        if (!done.insert(next).second)
            continue;
        if (nodeCast<TDEItem>(next)) {
            const TGSList *lines = findList<TGSList>(next, names::gslist);
            if (lines && !hasTypedQuantity(next))
                for (int i = 0; i < lines->childCount(); ++i)
                    todo.push_back(lines->childAt(i));
        } else if (const QString *formula = formulaOf(next)) {
            formulas.forEachNamed(
                next, *formula, [&todo](const xml::XmlNode *named) { todo.push_back(named); });
        }
    }
    return false;
}

} // namespace jss
