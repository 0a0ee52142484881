/*
 * Checks that a project item tells each registered DocumentObserver about changes to its tree, and
 * in what order. A Recorder turns every callback into one Event, and each case builds a fresh
 * Observed fixture, runs one command and compares the recorded list with the expected one.
 * Observed registers its recorder only after its tree is built, and unregisters in its destructor
 * unless a case has set dx to null. Inside a ChangeBatch, added, moved and attribute notices fold
 * into one batch notice at the outermost end, while removals are still told at once. Holder shows
 * an observer dropping a pointer into a subtree that is about to go, and leaving while it is being
 * told.
 */
#include "model/tree/DocumentObserver.h"
#include "model/tree/TreeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace jss;
using namespace jss::test;

namespace {

// One value per observer callback; PrintTo indexes its kinds table by this enum's integer value,
// so the two orders must match.
enum class Kind { Added, Removing, Moved, Attribute, Batch };

// Defaulted equality compares kind, item pointer and detail, so two events match only when they
// name the very same node object, not an equal copy.
struct Event
{
    Kind kind;
    const xml::XmlNode *item = nullptr;
    QString detail; // attribute name, or the index a moved item came from

    bool operator==(const Event &o) const = default;
};

// gtest finds this by argument-dependent lookup and uses it to print events in a failed EXPECT_EQ,
// as kind, element name with address, and detail.
void PrintTo(const Event &e, std::ostream *os)
{
    static const char *kinds[] = { "added", "removing", "moved", "attribute", "batch" };
    *os << kinds[static_cast<int>(e.kind)];
    // Batch events carry no item, so the name and address are printed only when there is one.
    if (e.item)
        *os << " " << e.item->name().toStdString() << "@" << static_cast<const void *>(e.item);
    if (!e.detail.isEmpty())
        *os << " " << e.detail.toStdString();
}

Event added(const xml::XmlNode *item)
{
    return { Kind::Added, item, {} };
}
Event removing(const xml::XmlNode *item)
{
    return { Kind::Removing, item, {} };
}
// The old index is kept as text so that a move can share the detail field with attribute names and
// still compare with ==.
Event moved(const xml::XmlNode *item, int from)
{
    return { Kind::Moved, item, QString::number(from) };
}
Event changed(const xml::XmlNode *item, const QString &name)
{
    return { Kind::Attribute, item, name };
}
Event batch()
{
    return { Kind::Batch, nullptr, {} };
}

// Appends every notice in arrival order, so a test checks both which notices came and the order
// they came in.
struct Recorder : DocumentObserver
{
    std::vector<Event> events;
    void itemAdded(xml::XmlNode *item) override { events.push_back(added(item)); }
    void itemAboutToBeRemoved(xml::XmlNode *item) override { events.push_back(removing(item)); }
    void itemMoved(xml::XmlNode *item, int from) override { events.push_back(moved(item, from)); }
    void attributeChanged(xml::XmlNode *item, const QString &name) override
    {
        events.push_back(changed(item, name));
    }
    void batchEnded() override { events.push_back(batch()); }
};

// One unit project, one division, two bills; the first bill has two like quota items of two
// lines each, the second bill one quota item with a line that names a later item.
struct Observed : ProjectFixture
{
    TDWGCItem *dw;
    TFBItem *fb;
    TQDItem *q1, *q2;
    TDEItem *d1, *d2, *d3;
    TGSItem *g1, *g2, *g3, *g4, *g5;
    Recorder recorder;

    // The second bill's formula is x+1, and its only line g5 gives the value 5 under the name x,
    // so a full calculation should give that bill 6.
    Observed()
    {
        dw = addUnit(dx);
        fb = addDivision(dw);
        q1 = addBill(fb, QStringLiteral("2*3"), {}, {}, QStringLiteral("010101001001"));
        d1 = addQuota(q1);
        g1 = addLine(d1, QStringLiteral("1"));
        g2 = addLine(d1, QStringLiteral("2"));
        d2 = addQuota(q1);
        g3 = addLine(d2, QStringLiteral("3"));
        g4 = addLine(d2, QStringLiteral("4"));
        q2 = addBill(fb, QStringLiteral("x+1"));
        d3 = addQuota(q2);
        g5 = addLine(d3, QStringLiteral("5"), QStringLiteral("x"));
        // Registered last, so building the fixture records nothing and each command starts from an
        // empty event list.
        dx->addObserver(&recorder);
    }
    ~Observed()
    {
        // A case that destroys the project sets dx to null, and then there is no project left to
        // unregister from.
        if (dx)
            dx->removeObserver(&recorder);
    }
};

struct Command
{
    const char *name;
    // Runs the command and gives the notices expected, in order.
    std::function<std::vector<Event>(Observed &)> run;
};

} // namespace

TEST(DocumentObserver, EachCommandOfTheModelIsAnnouncedInOrder)
{
    // Each entry runs on its own fresh fixture; the vector it returns lists the notices the
    // command must cause, and an empty vector means the command must stay silent.
    const Command commands[] = {
        { "Add",
            [](Observed &p) {
                TQDItem *q = p.fb->GetQDList()->Add();
                return std::vector { added(q) };
            } },
        { "Insert",
            [](Observed &p) {
                TGSItem *g = p.d1->GetGSList()->Insert(0, std::make_unique<TGSItem>());
                return std::vector { added(g) };
            } },
        { "Delete",
            [](Observed &p) {
                // Index 1 of d1's lines is g2; the notice names the item before it goes, so
                // observers can still reach it.
                p.d1->GetGSList()->Delete(1);
                return std::vector { removing(p.g2) };
            } },
        { "Delete outside the list",
            [](Observed &p) {
                // Index 5 is past the end: nothing is removed and nothing is told.
                p.d1->GetGSList()->Delete(5);
                return std::vector<Event> {};
            } },
        { "Extract",
            [](Observed &p) {
                // Extract hands the item to the caller, yet it still leaves the tree, so it is
                // announced as a removal.
                std::unique_ptr<TDEItem> out = p.q1->GetDEList()->Extract(0);
                EXPECT_EQ(out.get(), p.d1);
                return std::vector { removing(p.d1) };
            } },
        { "Move",
            [](Observed &p) {
                // Moves q2 from index 1 to 0; the notice names q2 and carries its old index 1.
                p.fb->GetQDList()->Move(1, 0);
                return std::vector { moved(p.q2, 1) };
            } },
        { "Move to where it is",
            [](Observed &p) {
                p.fb->GetQDList()->Move(0, 0);
                return std::vector<Event> {};
            } },
        { "Clear",
            [](Observed &p) {
                // Clear tells one removal per child, first to last, and then ends with one batch
                // notice.
                p.q1->GetDEList()->Clear();
                return std::vector { removing(p.d1), removing(p.d2), batch() };
            } },
        { "AppendFrom",
            [](Observed &p) {
                // The copies of d1's two lines come as one batch notice, not as one added notice
                // per copy.
                p.d3->GetGSList()->AppendFrom(p.d1->GetGSList());
                return std::vector { batch() };
            } },
        { "Assign over an item with children",
            [](Observed &p) {
                TDEItem source;
                addLine(&source, QStringLiteral("9"));
                // Taken before Assign: the old line list goes as a whole, so the removal names the
                // list, not the lines under it.
                TGSList *lines = p.d1->GetGSList();
                p.d1->Assign(&source);
                return std::vector { removing(lines), batch() };
            } },
        { "property writes",
            [](Observed &p) {
                // Each setter given a new value tells one notice with the stored attribute's name;
                // SetIsExpanded writes isexpd and SetDEType writes lx.
                p.q1->SetMC(QStringLiteral("挖土方"));
                p.g1->SetSL(7);
                p.d1->SetIsExpanded(true);
                p.d1->SetDEType(TDEType::dtQD);
                return std::vector { changed(p.q1, attr::mc), changed(p.g1, attr::sl),
                    changed(p.d1, attr::isexpd), changed(p.d1, attr::lx) };
            } },
        { "a write of the stored value",
            [](Observed &p) {
                // Both values equal what the fixture stored, and writing a value already stored
                // tells nothing.
                p.q1->SetBH(QStringLiteral("010101001001"));
                p.g1->SetMC(QStringLiteral("1"));
                return std::vector<Event> {};
            } },
        { "bill number parts",
            [](Observed &p) {
                // The prefix and the main part have no attributes of their own: each setter
                // rewrites bh, so two bh notices come.
                p.q1->SetPreQD_NO(QStringLiteral("A"));
                p.q1->SetMainQD_NO(QStringLiteral("010101001002"));
                return std::vector { changed(p.q1, attr::bh), changed(p.q1, attr::bh) };
            } },
        { "project header and overview",
            [](Observed &p) {
                auto row = std::make_unique<TGCGKItem>();
                row->SetBL(QStringLiteral("BZR"));
                TGCGKItem *raw = row.get();
                // The header's gcmc lives on the root element, so that notice names p.root; SetBZR
                // then finds the appended row by its BZR key and tells a change of the row's nr.
                p.dx->GCGKList()->appendChild(std::move(row)); // as a reader builds it: not announced
                p.dx->GCInfo().SetGCMC(QStringLiteral("新工程"));
                p.dx->GCGKList()->SetBZR(QStringLiteral("张三"));
                return std::vector { changed(p.root.get(), attr::gcmc), changed(raw, attr::nr) };
            } },
        { "next bill code changes nothing",
            [](Observed &p) {
                // NextQDBH only reads: after q1's code ending in 001 the next free code ends in
                // 002, and nothing is written.
                EXPECT_EQ(p.dx->NextQDBH(QStringLiteral("010101001")), QStringLiteral("010101001002"));
                return std::vector<Event> {};
            } },
        { "CalculateAll",
            [](Observed &p) {
                // Every calculation below, of the project, a division, a bill, a quota item or a
                // line, ends with one batch notice rather than one notice per quantity it writes.
                p.dx->CalculateAll();
                EXPECT_DOUBLE_EQ(p.q2->SL(), 6) << "a name met later takes a second pass";
                return std::vector { batch() };
            } },
        { "division recalculated",
            [](Observed &p) {
                p.fb->CalculateAll();
                return std::vector { batch() };
            } },
        { "line recalculated with its quota item",
            [](Observed &p) {
                p.g1->CalculateWithDE();
                return std::vector { batch() };
            } },
        { "bill recalculated alone",
            [](Observed &p) {
                p.q1->Calculate(false);
                return std::vector { batch() };
            } },
        { "quota item from its lines",
            [](Observed &p) {
                p.d1->Calculate(false);
                return std::vector { batch() };
            } },
        { "typed quantity",
            [](Observed &p) {
                EXPECT_TRUE(p.q1->SetTypedQuantity(QStringLiteral("12")));
                return std::vector { batch() };
            } },
        { "saved as the bill's quantity",
            [](Observed &p) {
                p.d1->SaveAsQDSL();
                return std::vector { batch() };
            } },
        { "merge of like quota items",
            [](Observed &p) {
                // d1 and d2 are alike, so d2 is removed into d1, giving one removal, and the
                // quantities rewritten after it come as one batch.
                p.dx->MergeSameDE();
                return std::vector { removing(p.d2), batch() };
            } },
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        Observed p;
        const std::vector<Event> expected = c.run(p);
        EXPECT_EQ(p.recorder.events, expected);
    }
}

TEST(DocumentObserver, ABatchFoldsItsNoticesButNotRemovals)
{
    Observed p;
    {
        // Notices inside a batch wait until the outermost batch closes; the inner batch ends
        // without a notice of its own.
        ChangeBatch outer(p.q1);
        TGSItem *g = p.d1->GetGSList()->Add();
        g->SetMC(QStringLiteral("8"));
        {
            ChangeBatch inner(g);
            p.fb->GetQDList()->Move(0, 1);
            // d2's first line is g3, and its removal is told right away, while g3 still exists, so
            // observers can drop their references in time.
            p.d2->GetGSList()->Delete(0);
        }
        p.dx->CalculateAll();
        EXPECT_EQ(p.recorder.events, std::vector { removing(p.g3) }) << "a removal is told at once";
    }
    EXPECT_EQ(p.recorder.events, (std::vector { removing(p.g3), batch() }));

    // Items outside any project are built in silence and announced when they are put in.
    p.recorder.events.clear();
    // Built without a project above it: nothing is told while it is built, and a ChangeBatch over
    // it ends in silence.
    auto bill = std::make_unique<TQDItem>();
    TDEItem *de = bill->GetDEList()->Add();
    de->SetBH(QStringLiteral("1-1"));
    addLine(de, QStringLiteral("1"))->CalculateWithDE();
    {
        ChangeBatch none(bill.get());
    }
    EXPECT_TRUE(p.recorder.events.empty());
    // Insert announces only the inserted bill, not the quota item and line already under it.
    TQDItem *raw = p.fb->GetQDList()->Insert(0, std::move(bill));
    EXPECT_EQ(p.recorder.events, std::vector { added(raw) });
}

namespace {

// Holds a line the way a window holds its current item, and lets go when the line or
// anything above it is about to go.
struct Holder : DocumentObserver
{
    TDXGCItem *project;
    TGSItem *current;
    int told = 0;
    bool removeItselfWhenTold = false;

    Holder(TDXGCItem *p, TGSItem *line)
        : project(p)
        , current(line)
    {
        project->addObserver(this);
    }

    // Walks up from the held line: if the removed item is the line or any of its ancestors, the
    // pointer would dangle, so it is cleared.
    void itemAboutToBeRemoved(xml::XmlNode *item) override
    {
        ++told;
        for (const xml::XmlNode *n = current; n; n = n->parent())
            if (n == item) {
                current = nullptr;
                break;
            }
        // Unregistering from inside a notice must not keep the remaining observers from being
        // told.
        if (removeItselfWhenTold)
            project->removeObserver(this);
    }
};

} // namespace

TEST(DocumentObserver, ReferencesIntoARemovedSubtreeAreLetGo)
{
    struct Removal
    {
        const char *name;
        std::function<void(Observed &)> run;
        bool otherLineStays;
    };
    // otherLineStays tells whether g5, under the second bill, lies outside the subtree that each
    // removal takes away.
    const Removal removals[] = {
        { "division deleted", [](Observed &p) { p.dw->GetFBList()->Delete(0); }, false },
        { "quota list cleared", [](Observed &p) { p.q1->GetDEList()->Clear(); }, true },
        { "division replaced by a copy", [](Observed &p) { p.fb->Assign(std::make_unique<TFBItem>().get()); },
            false },
        { "project destroyed",
            [](Observed &p) {
                // Deleting the root's children destroys the project item itself; dx is set to null
                // so that neither the fixture nor the loop unregisters from a freed item.
                p.root->deleteChildren();
                p.dx = nullptr;
            },
            false },
    };
    for (const Removal &r : removals) {
        SCOPED_TRACE(r.name);
        Observed p;
        Holder holder(p.dx, p.g4);
        Holder other(p.dx, p.g5);
        r.run(p);
        EXPECT_EQ(holder.current, nullptr);
        EXPECT_EQ(other.current != nullptr, r.otherLineStays);
        if (p.dx) {
            p.dx->removeObserver(&holder);
            p.dx->removeObserver(&other);
        }
    }
}

TEST(DocumentObserver, AnObserverMayLeaveWhileItIsTold)
{
    Observed p;
    Holder first(p.dx, p.g1);
    first.removeItselfWhenTold = true;
    Holder second(p.dx, p.g1);
    // Both hold g1; deleting index 0 removes it, and first leaves during its own notice.
    p.d1->GetGSList()->Delete(0);
    EXPECT_EQ(first.current, nullptr);
    EXPECT_EQ(second.current, nullptr) << "the others are still told";
    // The second delete, now of g2, reaches only second: first is told once, second twice.
    p.d1->GetGSList()->Delete(0);
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 2);
    p.dx->removeObserver(&second);
}
