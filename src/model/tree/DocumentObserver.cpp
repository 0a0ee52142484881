/*
 * Keeps a project's list of observers and passes the model's change notices on to them, holding
 * back added, moved and attribute notices while a batch is open and telling one batchEnded when
 * the outermost batch closes. The notice functions find the project through the item and forward
 * to its DocumentObservers. They do nothing for an item outside a project or a project without
 * observers. tell runs one call over the list and lets observers be removed during the loop.
 * ChangeBatch raises the batch depth when it is made and lowers it when it is destroyed. Removal
 * notices ignore batches.
 */
#include "model/tree/DocumentObserver.h"

#include "model/tree/ChangeNotice.h"
#include "model/tree/TDXGCItem.h"

#include <algorithm>

namespace jss {

// The default bodies do nothing, so an observer overrides only the notices it wants.
void DocumentObserver::itemAdded(xml::XmlNode *) { }
void DocumentObserver::itemAboutToBeRemoved(xml::XmlNode *) { }
void DocumentObserver::itemMoved(xml::XmlNode *, int) { }
void DocumentObserver::attributeChanged(xml::XmlNode *, const QString &) { }
void DocumentObserver::batchEnded() { }

void DocumentObservers::add(DocumentObserver *observer)
{
    // A null observer, or one already listed, is ignored, so each observer hears each notice once.
    if (observer && std::find(m_list.begin(), m_list.end(), observer) == m_list.end())
        m_list.push_back(observer);
}

void DocumentObservers::remove(DocumentObserver *observer)
{
    const auto it = std::find(m_list.begin(), m_list.end(), observer);
    if (it == m_list.end())
        return;
    // While a notice runs over the list, the place is only emptied: the loop keeps its indexes.
    if (m_telling > 0) {
        *it = nullptr;
        m_removedWhileTelling = true;
    } else {
        m_list.erase(it);
    }
}

template<class F> void DocumentObservers::tell(F &&call)
{
    // m_telling counts nested tells, since an observer's reaction can raise another notice while
    // this loop runs.
    ++m_telling;
    struct Done
    {
        DocumentObservers *o;
        // The destructor also runs when an observer throws. Emptied places are swept out only when
        // the outermost tell ends, so no loop loses its indexes.
        ~Done()
        {
            if (--o->m_telling == 0 && o->m_removedWhileTelling) {
                o->m_list.erase(std::remove(o->m_list.begin(), o->m_list.end(), nullptr), o->m_list.end());
                o->m_removedWhileTelling = false;
            }
        }
    } done { this };
    // Observers added by a notice are told too.
    for (size_t i = 0; i < m_list.size(); ++i)
        if (DocumentObserver *o = m_list[i])
            call(o);
}

void DocumentObservers::endBatch()
{
    // An endBatch with no open batch does nothing. Only the step from depth 1 to 0 tells
    // batchEnded.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        tell([](DocumentObserver *o) { o->batchEnded(); });
}

void DocumentObservers::itemAdded(xml::XmlNode *item)
{
    if (!inBatch())
        tell([item](DocumentObserver *o) { o->itemAdded(item); });
}

void DocumentObservers::itemAboutToBeRemoved(xml::XmlNode *item)
{
    // This is not held back in a batch: observers must let go of the item before it leaves the
    // tree.
    tell([item](DocumentObserver *o) { o->itemAboutToBeRemoved(item); });
}

void DocumentObservers::itemMoved(xml::XmlNode *item, int from)
{
    if (!inBatch())
        tell([item, from](DocumentObserver *o) { o->itemMoved(item, from); });
}

void DocumentObservers::attributeChanged(xml::XmlNode *item, const QString &name)
{
    // The name is captured by reference, which holds because every observer is called before this
    // returns.
    if (!inBatch())
        tell([item, &name](DocumentObserver *o) { o->attributeChanged(item, name); });
}

ChangeBatch::ChangeBatch(const xml::XmlNode *item)
    : m_project(TDXGCItem::projectOf(item))
{
    if (m_project)
        m_project->observers().beginBatch();
}

ChangeBatch::~ChangeBatch()
{
    if (!m_project)
        return;
    try {
        m_project->observers().endBatch();
    } catch (...) {
        // An observer that fails must not end the program from a destructor; the change
        // itself is complete.
    }
}

namespace notice {

namespace {

DocumentObservers *observersOf(const xml::XmlNode *item)
{
    TDXGCItem *project = TDXGCItem::projectOf(item);
    // Gives null also when nobody observes, so the callers skip the notice entirely.
    return project && !project->observers().isEmpty() ? &project->observers() : nullptr;
}

} // namespace

void itemAdded(xml::XmlNode *item)
{
    if (DocumentObservers *o = observersOf(item))
        o->itemAdded(item);
}

void itemAboutToBeRemoved(xml::XmlNode *item)
{
    if (DocumentObservers *o = observersOf(item))
        o->itemAboutToBeRemoved(item);
}

void itemMoved(xml::XmlNode *item, int from)
{
    if (DocumentObservers *o = observersOf(item))
        o->itemMoved(item, from);
}

void attributeChanged(xml::XmlNode *item, const QString &name)
{
    if (DocumentObservers *o = observersOf(item))
        o->attributeChanged(item, name);
}

} // namespace notice
} // namespace jss
