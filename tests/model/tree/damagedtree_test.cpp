/*
 * Grows random trees of model elements, with random attributes, and then runs the calculation,
 * merge, numbering and editing operations on every element of each type found. It does this for
 * forty seeds. `growRandomTree` attaches each new node under any node added so far, so the trees
 * reach arbitrary depth. `visitAll` finds the targets before it calls anything on them. The test
 * passes if every call returns and a whole-tree copy into one of its own elements keeps the
 * expected child count.
 */
#include "model/tree/TreeFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace jss;
using namespace jss::test;

namespace {

// Elements of every kind placed anywhere, as a damaged file or clipboard text may hold them,
// with attribute texts of every sort.
void growRandomTree(xml::XmlNode *root, std::mt19937 &rng, int count)
{
    // Besides the element names, the list holds "x" and an upper-case "GS".
    static const char *names[] = { "gs", "gslist", "de", "delist", "qd", "qdlist", "fb", "fblist", "dwgc",
        "dwgclist", "gcgk", "gcgklist", "dxgc", "jsswj", "x", "GS" };
    static const char *texts[] = { "", "1", "-1", "abc", "2×3", "a", "A+1", "1/0", "1E5", "((", "99999999999",
        "010101001999", "0101010010AB", "100m3", "True", "2016-3-4", "-", "." };
    // Every node added goes here, so any earlier node, not only the root, can become a parent.
    std::vector<xml::XmlNode *> nodes { root };
    for (int i = 0; i < count; ++i) {
        xml::XmlNode *parent = nodes[rng() % nodes.size()];
        std::unique_ptr<xml::XmlNode> child;
        // One child in eight is a plain XmlNode, so a name can appear on a node without the class
        // that name normally creates.
        if (rng() % 8 == 0)
            child
                = std::make_unique<xml::XmlNode>(QString::fromUtf8(names[rng() % std::size(names)]), nullptr);
        else
            child = CreateNodeByName(QString::fromUtf8(names[rng() % std::size(names)]), nullptr);
        // Each of these ten attributes is set with a one-in-three chance, to a text drawn from the
        // list above.
        for (const char *a : { "bh", "mc", "dw", "sl", "gs", "bw", "err", "lx", "bl", "nr" })
            if (rng() % 3 == 0)
                child->setAttribute(QString::fromUtf8(a), QString::fromUtf8(texts[rng() % std::size(texts)]));
        // The pointer is taken before the move, because child is empty afterwards and the tree
        // then owns the node.
        xml::XmlNode *raw = child.get();
        parent->appendChild(std::move(child));
        nodes.push_back(raw);
    }
}

// Walks depth-first with an explicit stack and collects every match first. It calls f only after
// the walk, so changes that f makes to the tree do not alter which nodes were visited.
template<class T> void visitAll(xml::XmlNode *root, const std::function<void(T *)> &f)
{
    std::vector<xml::XmlNode *> pending { root };
    std::vector<T *> found;
    while (!pending.empty()) {
        xml::XmlNode *n = pending.back();
        pending.pop_back();
        // dynamic_cast also matches subclasses of T.
        if (T *t = dynamic_cast<T *>(n))
            found.push_back(t);
        for (int i = 0; i < n->childCount(); ++i)
            pending.push_back(n->childAt(i));
    }
    for (T *t : found)
        f(t);
}

} // namespace

TEST(DamagedTree, EveryOperationGivesADefinedResult)
{
    // Fixed seeds make each random tree reproducible, so a failing seed can be rerun.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        ProjectFixture p;
        growRandomTree(p.root.get(), rng, 400);
        growRandomTree(p.dx, rng, 400);

        visitAll<TDXGCItem>(p.root.get(), [](TDXGCItem *dx) {
            dx->CalculateAll();
            dx->MergeSameDE();
            (void)dx->NextQDBH(QStringLiteral("010101001"));
            double v = 0;
            (void)dx->FindVariable(QStringLiteral("a"), v);
            dx->GCInfo().SetGCMC(QStringLiteral("x"));
        });
        visitAll<TFBItem>(p.root.get(), [](TFBItem *fb) {
            fb->CalculateAll();
            (void)fb->GetQDCountBefore();
            QList<std::pair<QString, TQDItem *>> lines;
            fb->FillQDStrings(lines);
            (void)fb->NextQDBH(QString());
        });
        visitAll<TDEItem>(p.root.get(), [](TDEItem *de) {
            (void)de->DEID();
            (void)de->DEGS();
            (void)de->RealSL();
            (void)de->SetTypedQuantity(QStringLiteral("2"));
            de->SaveAsQDSL();
        });
        visitAll<TGSItem>(p.root.get(), [](TGSItem *gs) { gs->CalculateWithDE(); });
        visitAll<TGCGKList>(p.root.get(), [](TGCGKList *gk) { gk->SetBZR(QStringLiteral("x")); });

        // A copy of the whole damaged tree, into an element of the tree itself.
        TQDItem *target = nullptr;
        // Keeps the first TQDItem that the walk collects.
        visitAll<TQDItem>(p.root.get(), [&target](TQDItem *qd) { target = target ? target : qd; });
        if (target) {
            const int before = p.root->childCount();
            // Target lies inside root, so Assign copies a tree that contains its own destination.
            target->Assign(p.root.get());
            EXPECT_EQ(target->childCount(), before);
            visitAll<TDXGCItem>(target, [](TDXGCItem *dx) { dx->CalculateAll(); });
        }
    }
}
