// A control's own event subscribers, by event id. Firing offers the arguments to every
// subscriber of that id in subscription order; each one that handles the event raises the
// arguments' handled count.
#pragma once

#include "DMArrayT.h"
#include "DMEventArgs.h"

namespace DM {

enum DMSlotType : int {
    DMSLOT_MEMBERFUNCTION = 1,
};

// A subscriber.
class DMSlotFunctorBase
{
public:
    virtual ~DMSlotFunctorBase() {}
    // true: the subscriber handled the event.
    virtual bool Invoke(DMEventArgs* pArgs) = 0;
    virtual bool IsEqual(const DMSlotFunctorBase* pOther) const = 0;
    // A new copy, owned by the caller; null when memory runs out.
    virtual DMSlotFunctorBase* Clone() const = 0;
    virtual int GetSlotType() const = 0;
};

// A member function of an object; it handles the event when it answers 0.
template <class T>
class DMMemberFunctionSlot : public DMSlotFunctorBase
{
public:
    typedef int (T::*MemberFunction)(DMEventArgs*);

    DMMemberFunctionSlot(MemberFunction pFn, T* pObj) : m_pFn(pFn), m_pObj(pObj) {}

    bool Invoke(DMEventArgs* pArgs) override { return 0 == (m_pObj->*m_pFn)(pArgs); }
    bool IsEqual(const DMSlotFunctorBase* pOther) const override
    {
        if (!pOther || pOther->GetSlotType() != DMSLOT_MEMBERFUNCTION)
            return false;
        const DMMemberFunctionSlot* pSame = dynamic_cast<const DMMemberFunctionSlot*>(pOther);
        return pSame && pSame->m_pFn == m_pFn && pSame->m_pObj == m_pObj;
    }
    DMSlotFunctorBase* Clone() const override
    {
        return new (std::nothrow) DMMemberFunctionSlot(m_pFn, m_pObj);
    }
    int GetSlotType() const override { return DMSLOT_MEMBERFUNCTION; }

private:
    MemberFunction m_pFn;
    T* m_pObj;
};

// Subscriber(&Class::OnEvent, this)
template <class T>
DMMemberFunctionSlot<T> Subscriber(int (T::*pFn)(DMEventArgs*), T* pObj)
{
    return DMMemberFunctionSlot<T>(pFn, pObj);
}

// The subscribers of one event id, in subscription order; it owns them.
class DMEventItem
{
public:
    explicit DMEventItem(int iEventId);
    virtual ~DMEventItem();
    DMEventItem(const DMEventItem&) = delete;
    DMEventItem& operator=(const DMEventItem&) = delete;

    int GetEventId() const { return m_iEventId; }
    int GetSubscriberCount() const;

    // false when an equal subscriber is listed or memory runs out; else a clone is appended.
    bool Subscribe(const DMSlotFunctorBase* pSubscriber);
    // Deletes the first equal subscriber; false when none is equal.
    bool UnSubscribe(const DMSlotFunctorBase* pSubscriber);
    // Every subscriber runs, whatever the earlier ones answered. A disposed item stops at once.
    void Fire(DMEventArgs* pArgs);
    // The end of an item made with new: deleted now, or, while it fires, no subscriber of it
    // runs any more and the outermost Fire deletes it on its way out.
    void Dispose();

private:
    int m_iEventId;
    DMPlainArrayT<DMSlotFunctorBase*> m_Subscribers;
    // A subscriber may unsubscribe itself or another while the item fires: its entry is
    // emptied and it is deleted once the outermost Fire has returned.
    int m_nFiring;
    DMPlainArrayT<DMSlotFunctorBase*> m_Retired;
    bool m_bDisposed;
};

class DMEventMgr
{
public:
    DMEventMgr();
    virtual ~DMEventMgr();
    DMEventMgr(const DMEventMgr&) = delete;
    DMEventMgr& operator=(const DMEventMgr&) = delete;

    // The caller keeps its own subscriber; the manager stores a clone.
    bool SubscribeEvent(int iEventId, const DMSlotFunctorBase* pSubscriber);
    bool SubscribeEvent(int iEventId, const DMSlotFunctorBase& subscriber)
    {
        return SubscribeEvent(iEventId, &subscriber);
    }
    // The item of the id stays, also when it becomes empty.
    bool UnSubscribeEvent(int iEventId, const DMSlotFunctorBase* pSubscriber);
    bool UnSubscribeEvent(int iEventId, const DMSlotFunctorBase& subscriber)
    {
        return UnSubscribeEvent(iEventId, &subscriber);
    }
    void FireEvent(DMEventArgs* pArgs);

    void SetMuted(bool bMuted) { m_bMuted = bMuted; }
    bool IsMuted() const { return m_bMuted; }

    // Null when nobody ever subscribed to the id.
    DMEventItem* GetEventItem(int iEventId) const;
    // Also from a subscriber, or through the destructor while an event fires: the firing item
    // lives on until its firing ends, and calls none of its subscribers any more.
    void RemoveAllEvents();

private:
    DMPlainArrayT<DMEventItem*> m_EvtArr; // owned, in creation order, one per id
    bool m_bMuted;
};

} // namespace DM
