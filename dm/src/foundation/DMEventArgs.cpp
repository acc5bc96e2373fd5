/*
 * Fills an event's arguments with a zero handled count and, given a sender, its id and name.
 */
#include "DMEventArgs.h"
#include "DUIWindow.h"

namespace DM {

DMEventArgs::DMEventArgs(DUIWindow* pSender)
    : m_iHandleCount(0), m_IdFrom(0), m_szNameFrom(nullptr), m_pSender(pSender)
{
    if (pSender) {
        m_IdFrom = pSender->GetId();
        m_szNameFrom = pSender->GetName();
    }
}

} // namespace DM
