// Toolkit event arguments: built on the sender's stack, fired, destroyed when the firing returns.
// Each carries the handled count (raised by every subscriber that handles the event) and the
// sender's identity; each subclass answers its own event id and narrow event name.
#pragma once

#include "DMDef.h"

namespace DM {

class DUIWindow;

enum DMEventId : int {
    DMEVT_CMD = 10000,
    DMEVT_CHECKCHANGING = 10004,
    DMEVT_CHECKCHANGED = 10005,
    DMEVT_SETFOCUS = 15000,
    DMEVT_KILLFOCUS = 15001,
    DMEVT_CHILDLAYOUT_FINISHED = 22250,
};

class DMEventArgs
{
public:
    // Takes the sender's id and name pointer when there is a sender.
    explicit DMEventArgs(DUIWindow* pSender);
    virtual ~DMEventArgs() {}

    virtual bool IsValid() const { return m_pSender != nullptr; }
    virtual int GetEventId() = 0;
    virtual const char* GetEventName() { return nullptr; }

    int m_iHandleCount;          // subscribers that handled the event
    int m_IdFrom;                // the sender's `id` attribute, 0 when absent or no sender
    const wchar_t* m_szNameFrom; // the sender's `name`, borrowed; null without a sender
    DUIWindow* m_pSender;        // borrowed
};

// The id and name of one kind of event.
#define DMDECLARE_EVENT(id, name)                              \
public:                                                        \
    enum { EventID = id };                                     \
    static const char* GetEventNameStatic() { return name; }   \
    int GetEventId() override { return EventID; }              \
    const char* GetEventName() override { return name; }

class DMEventCmdArgs : public DMEventArgs
{
    DMDECLARE_EVENT(DMEVT_CMD, "DMEVT_CMD")
    explicit DMEventCmdArgs(DUIWindow* pSender) : DMEventArgs(pSender) {}
};

// Fired before the checked state changes; a subscriber that sets m_bCancel stops the change.
class DMEventCheckChangingCmdArgs : public DMEventArgs
{
    DMDECLARE_EVENT(DMEVT_CHECKCHANGING, "DMEVT_CHECKCHANGING")
    DMEventCheckChangingCmdArgs(DUIWindow* pSender, bool bCheck)
        : DMEventArgs(pSender), m_bCheck(bCheck), m_bCancel(false)
    {
    }
    bool m_bCheck;  // the requested check value
    bool m_bCancel;
};

class DMEventCheckChangedCmdArgs : public DMEventArgs
{
    DMDECLARE_EVENT(DMEVT_CHECKCHANGED, "DMEVT_CHECKCHANGED")
    explicit DMEventCheckChangedCmdArgs(DUIWindow* pSender) : DMEventArgs(pSender) {}
};

class DMEventSetFocusArgs : public DMEventArgs
{
    DMDECLARE_EVENT(DMEVT_SETFOCUS, "DMEVT_SETFOCUS")
    explicit DMEventSetFocusArgs(DUIWindow* pSender) : DMEventArgs(pSender) {}
};

class DMEventKillFocusArgs : public DMEventArgs
{
    DMDECLARE_EVENT(DMEVT_KILLFOCUS, "DMEVT_KILLFOCUS")
    explicit DMEventKillFocusArgs(DUIWindow* pSender) : DMEventArgs(pSender) {}
};

class DMEventChildLayoutFinishedArgs : public DMEventArgs
{
    DMDECLARE_EVENT(DMEVT_CHILDLAYOUT_FINISHED, "DMEVT_CHILDLAYOUT_FINISHED")
    explicit DMEventChildLayoutFinishedArgs(DUIWindow* pSender) : DMEventArgs(pSender) {}
};

} // namespace DM
