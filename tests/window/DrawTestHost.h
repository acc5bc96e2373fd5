// The paint tests' host: a container whose repaint requests and canvases go to a real paint
// engine, and a control that records its erase, paint and non-client paint messages.
#pragma once

#include <string>
#include <vector>

#include "DMDrawImpl.h"
#include "WindowTestApp.h"

namespace wintest {

// Every erase, paint and non-client paint, in order, as "name:E", "name:P", "name:N".
inline std::vector<std::string> g_log;
inline std::vector<IDMCanvas*> g_canvases;   // the canvas of each logged message

class LogWnd : public DUIWindow
{
    DMDECLARE_CLASS_NAME(LogWnd, DUIWindow, L"logwnd", L"window", REGTYPE_WINDOW)
public:
    BEGIN_DUI_MSG_MAP(LogWnd)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnDrawMessage)
        MESSAGE_HANDLER(WM_PAINT, OnDrawMessage)
        MESSAGE_HANDLER(WM_NCPAINT, OnDrawMessage)
        CHAIN_DUI_MSG_MAP(DUIWindow)
    END_DUI_MSG_MAP()
    // Logged, then drawn by the base control.
    LRESULT OnDrawMessage(UINT uMsg, WPARAM wParam, LPARAM)
    {
        g_log.push_back(Utf8(GetName()) + ":" + (uMsg == WM_ERASEBKGND ? "E" : uMsg == WM_PAINT ? "P" : "N"));
        g_canvases.push_back(reinterpret_cast<IDMCanvas*>(wParam));
        SetMsgHandled(FALSE);
        return 0;
    }
};

// A host whose repaint requests go to a real paint engine.
class EngineHost : public RecordingContainer
{
public:
    DMSmartPtrT<DMDrawImpl> engine;
    int GetDrawObject(IDMDraw** pp) override
    {
        if (!engine)
            return DM_ECODE_FAIL;
        *pp = engine;
        engine->AddRef();
        return DM_ECODE_OK;
    }
    int InvalidateRect(const RECT* lpRect, DUIWND h) override
    {
        RecordingContainer::InvalidateRect(lpRect, h);
        return engine ? engine->InvalidateRect(h, lpRect, RGN_OR) : 1;
    }
    int GetCanvas(const RECT*, DWORD, IDMCanvas** pp) override { return engine ? engine->GetCanvas(pp) : 1; }
    int ReleaseCanvas(const RECT*, DWORD, IDMCanvas* c) override
    {
        if (c)
            c->Release();
        ++released;
        return DM_ECODE_OK;
    }
    int released = 0;
};

inline DWORD Pixel(IDMCanvas* c, int x, int y)
{
    SIZE sz;
    c->GetSize(&sz);
    return static_cast<DWORD*>(c->GetPixelBits())[y * sz.cx + x];
}

class DrawEngine : public WindowApp
{
protected:
    void SetUp() override
    {
        WindowApp::SetUp();
        DMRegHelperT<LogWnd> reg;
        ASSERT_EQ(DM_ECODE_OK, app->Register(reg, true));
        g_log.clear();
        g_canvases.clear();
        engine.Attach(new DMDrawImpl);
        ASSERT_EQ(DM_ECODE_OK, engine->ResizeCanvas(400, 300));
        eh.engine = engine;
    }
    void TearDown() override
    {
        eh.engine.Release();
        engine.Release();
        WindowApp::TearDown();
    }
    // A tree in the engine's host, laid out over the whole canvas.
    DMSmartPtrT<DUIWindow> Tree(const std::wstring& xml)
    {
        RECT rc = {0, 0, 400, 300};
        DMSmartPtrT<DUIWindow> root = Build(xml, &rc, L"logwnd");
        root->SetContainer(&eh);
        return root;
    }
    IDMCanvas* Canvas()
    {
        IDMCanvas* c = nullptr;
        engine->GetCanvas(&c);
        c->Release();   // the engine keeps its own reference
        return c;
    }

    DMSmartPtrT<DMDrawImpl> engine;
    EngineHost eh;
};

} // namespace wintest
