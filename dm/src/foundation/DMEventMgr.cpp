/*
 * Keeps lists of subscriber functors by event id and calls them when an event is fired. DMEventMgr
 * finds or creates one DMEventItem for an id, and the item owns clones of the functors given to
 * it. Subscribers may unsubscribe, fire again or remove all events from inside a call, so the item
 * counts its running firings and puts off deletions, its own included, until the outermost one
 * ends. Nothing here locks, so calls on one manager must not overlap between threads.
 */
#include "DMEventMgr.h"

#include <new>

namespace DM {

DMEventItem::DMEventItem(int iEventId) : m_iEventId(iEventId), m_nFiring(0), m_bDisposed(false) {}

DMEventItem::~DMEventItem()
{
    for (int i = 0; i < m_Subscribers.GetCount(); ++i)
        delete m_Subscribers[i];
    m_Subscribers.RemoveAll();
    for (int i = 0; i < m_Retired.GetCount(); ++i)
        delete m_Retired[i];
    m_Retired.RemoveAll();
}

// The list's length is not the answer: UnSubscribe leaves null places in it while a firing runs.
int DMEventItem::GetSubscriberCount() const
{
    int n = 0;
    for (int i = 0; i < m_Subscribers.GetCount(); ++i) {
        if (m_Subscribers[i])
            ++n;
    }
    return n;
}

bool DMEventItem::Subscribe(const DMSlotFunctorBase* pSubscriber)
{
    if (!pSubscriber)
        return false;
    for (int i = 0; i < m_Subscribers.GetCount(); ++i) {
        if (m_Subscribers[i] && m_Subscribers[i]->IsEqual(pSubscriber))
            return false;
    }
    // The caller keeps pSubscriber. The list owns this clone, which is deleted here if the list
    // cannot take it.
    DMSlotFunctorBase* pCopy = pSubscriber->Clone();
    if (!pCopy)
        return false;
    if (!m_Subscribers.Add(pCopy)) {
        delete pCopy;
        return false;
    }
    return true;
}

bool DMEventItem::UnSubscribe(const DMSlotFunctorBase* pSubscriber)
{
    if (!pSubscriber)
        return false;
    for (int i = 0; i < m_Subscribers.GetCount(); ++i) {
        DMSlotFunctorBase* pSlot = m_Subscribers[i];
        if (!pSlot || !pSlot->IsEqual(pSubscriber))
            continue;
        // During a firing the place is only nulled: removing it would shift later slots under
        // Fire's index, and one would be skipped.
        if (m_nFiring > 0) {
            // The slot may be the one running: it is deleted after the firing (or, when even
            // that record cannot grow, left alone rather than freed under its own call).
            m_Subscribers[i] = nullptr;
            m_Retired.Add(pSlot);
        } else {
            m_Subscribers.RemoveAt(i);
            delete pSlot;
        }
        return true;
    }
    return false;
}

void DMEventItem::Fire(DMEventArgs* pArgs)
{
    if (!pArgs)
        return;
    // Subscribers added meanwhile wait for the next firing.
    int nCount = m_Subscribers.GetCount();
    // Counts nested firings: an inner one comes back to 1 and returns early, and only the
    // outermost, reaching 0, cleans up.
    ++m_nFiring;
    for (int i = 0; i < nCount && !m_bDisposed; ++i) {
        DMSlotFunctorBase* pSlot = m_Subscribers[i];
        if (pSlot && pSlot->Invoke(pArgs))
            ++pArgs->m_iHandleCount;
    }
    if (--m_nFiring > 0)
        return;
    if (m_bDisposed) {
        delete this;
        return;
    }
    // Runs backwards so that RemoveAt does not move places still to be checked.
    for (int i = m_Subscribers.GetCount() - 1; i >= 0; --i) {
        if (!m_Subscribers[i])
            m_Subscribers.RemoveAt(i);
    }
    for (int i = 0; i < m_Retired.GetCount(); ++i)
        delete m_Retired[i];
    m_Retired.RemoveAll();
}

// Used in place of delete, since a subscriber may drop the item whose Fire is still on the stack.
void DMEventItem::Dispose()
{
    if (m_nFiring > 0)
        m_bDisposed = true;
    else
        delete this;
}

DMEventMgr::DMEventMgr() : m_bMuted(false) {}

DMEventMgr::~DMEventMgr()
{
    RemoveAllEvents();
}

DMEventItem* DMEventMgr::GetEventItem(int iEventId) const
{
    for (int i = 0; i < m_EvtArr.GetCount(); ++i) {
        if (m_EvtArr[i]->GetEventId() == iEventId)
            return m_EvtArr[i];
    }
    return nullptr;
}

bool DMEventMgr::SubscribeEvent(int iEventId, const DMSlotFunctorBase* pSubscriber)
{
    if (!pSubscriber)
        return false;
    DMEventItem* pItem = GetEventItem(iEventId);
    if (!pItem) {
        pItem = new (std::nothrow) DMEventItem(iEventId);
        if (!pItem)
            return false;
        if (!m_EvtArr.Add(pItem)) {
            delete pItem;
            return false;
        }
    }
    return pItem->Subscribe(pSubscriber);
}

bool DMEventMgr::UnSubscribeEvent(int iEventId, const DMSlotFunctorBase* pSubscriber)
{
    DMEventItem* pItem = GetEventItem(iEventId);
    return pItem && pItem->UnSubscribe(pSubscriber);
}

void DMEventMgr::FireEvent(DMEventArgs* pArgs)
{
    if (!pArgs || m_bMuted)
        return;
    // A subscriber may delete this manager: nothing of it is touched after the firing.
    DMEventItem* pItem = GetEventItem(pArgs->GetEventId());
    if (pItem)
        pItem->Fire(pArgs);
}

// An item that is firing outlives its place in the array and deletes itself later. A subscription
// made meanwhile under the same id gets a new item.
void DMEventMgr::RemoveAllEvents()
{
    for (int i = 0; i < m_EvtArr.GetCount(); ++i)
        m_EvtArr[i]->Dispose();
    m_EvtArr.RemoveAll();
}

} // namespace DM
