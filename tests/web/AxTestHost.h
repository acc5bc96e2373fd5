// The web tests' fixture: the window tests' application with the ActiveX host element
// registered under its own name ("ActiveX"), the paint engine, the test control's class object,
// real host windows built from XML buffers, and a recording container that has a real window.
#pragma once

#include <memory>

#include "AxTestControl.h"
#include "DMHWnd.h"
#include "DUIActiveX.h"
#include "window/WindowTestApp.h"

namespace axtest {

using namespace DM;
using namespace wintest;

// The part of a joined log before the first entry that begins with word.
std::string Before(const std::string& log, const char* word);

// The test control's CLSID as "clsid" text.
extern const wchar_t kTestClsidText[];

// A child window's rectangle in its parent's client coordinates.
RECT HostClientRectOf(HWND child);
// The window's own WS_VISIBLE style, whatever its parents show.
bool HasVisibleStyle(HWND hWnd);

// The recording container, with a plain hidden top-level window as its host window.
class HwndRecordingContainer : public RecordingContainer
{
public:
    HwndRecordingContainer();
    ~HwndRecordingContainer() override;
    HWND GetHostHwnd() override { return hwnd; }
    HWND hwnd;
};

class AxHostTest : public WindowApp
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A host window (WS_POPUP, hidden) from "<dm initsize=... dmAttrs><root>" + body +
    // "</root></dm>".
    DMHWnd* NewHost(const std::wstring& body, int cx = 400, int cy = 300, const std::wstring& dmAttrs = L"");
    // The ActiveX element of the first host by name.
    DUIActiveX* Ax(const wchar_t* name = L"ax", DMHWnd* host = nullptr);
    // Every host so far destroyed (the control tree with it).
    void DestroyHosts();

    std::vector<DMSmartPtrT<DMHWnd>> hosts;
    std::unique_ptr<AxTestRegistration> registration;
};

} // namespace axtest
