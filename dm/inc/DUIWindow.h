// The base drawn control. For now only the identity that toolkit events carry: the `id` and
// `name` attribute values, set by whoever builds the control. The control tree (attributes,
// children, messages, painting, the control's own event manager) extends this class.
#pragma once

#include "DMDef.h"
#include "DMStringT.h"

namespace DM {

class DUIWindow
{
public:
    DUIWindow() {}
    virtual ~DUIWindow() {}
    DUIWindow(const DUIWindow&) = delete;
    DUIWindow& operator=(const DUIWindow&) = delete;

    // The `id` attribute, 0 when absent.
    int GetId() const { return m_iId; }
    int SetId(int iId)
    {
        m_iId = iId;
        return 0;
    }
    // The `name` attribute; the text lives as long as the control keeps its name.
    const wchar_t* GetName() const { return m_strName; }
    int SetName(const wchar_t* lpszName)
    {
        m_strName = lpszName ? lpszName : L"";
        return 0;
    }

protected:
    int m_iId = 0;
    DMString m_strName;
};

} // namespace DM
