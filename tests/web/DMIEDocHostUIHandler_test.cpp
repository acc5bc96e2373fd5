// The doc-host UI handler and the client site through which the browser finds it: host flags,
// the context-menu switch, window.external, and the answers of the methods that do nothing.
#include "DMIEDocHostUIHandler.h"

#include <gtest/gtest.h>

#include "DMIEExternal.h"
#include "DMIEOleClientSite.h"
#include "IDMIEOwner.h"

using namespace DM;

namespace {

// The three objects as an element embeds them.
struct Element : IDMIEOwner
{
    DMIEOleClientSite site;
    DMIEDocHostUIHandler handler;
    DMIEExternal external;
    IDocHostUIHandler* GetDocHostUIHandler() override { return &handler; }
    IDispatch* GetExternal() override { return &external; }
    // Kept apart from construction so that a test can first see how the objects answer without an
    // owner, then connect them.
    void Own()
    {
        site.SetOwner(this);
        handler.SetOwner(this);
        external.SetOwner(this, 3);
    }
};

TEST(DocHostUIHandler, HostInfoCarriesTheScrollBarChoice)
{
    DMIEDocHostUIHandler handler;
    wchar_t css[] = L"css", ns[] = L"ns";
    // The size starts at 0 and the flags and double-click fields at 0xFFFFFFFF, so the values
    // checked below can only come from GetHostInfo. The two string pointers are set so the test
    // can see that they are left as they were.
    DOCHOSTUIINFO info = {0, 0xFFFFFFFF, 0xFFFFFFFF, css, ns};
    EXPECT_EQ(S_OK, handler.GetHostInfo(&info));
    // Three four-byte fields and two four-byte pointers make 12 + 8 = 20, the size of the
    // structure in a 32-bit build.
    EXPECT_EQ(20u, info.cbSize);
    EXPECT_EQ(0x0404090Cu, info.dwFlags);
    EXPECT_EQ((DWORD)DOCHOSTUIDBLCLK_DEFAULT, info.dwDoubleClick);
    EXPECT_EQ(css, info.pchHostCss);
    EXPECT_EQ(ns, info.pchHostNS);

    handler.SetShowScrollBar(true);
    EXPECT_EQ(S_OK, handler.GetHostInfo(&info));
    // Against 0x0404090C, bit 0x08 is cleared and bit 0x80 is set; the other bits stay the same.
    // The switch therefore changes two flags, not one.
    EXPECT_EQ(0x04040984u, info.dwFlags);
    EXPECT_EQ(S_OK, handler.GetHostInfo(nullptr));
}

TEST(DocHostUIHandler, ContextMenuIsTheBrowsersOnlyWhileSwitchedOn)
{
    DMIEDocHostUIHandler handler;
    POINT pt = {1, 2};
    // E_NOTIMPL lets the browser show its own menu, which is the state of a new handler. S_OK,
    // below, says the host has dealt with it, so no menu appears.
    EXPECT_EQ(E_NOTIMPL, handler.ShowContextMenu(0, &pt, nullptr, nullptr));
    handler.SetShowContextMenu(false);
    EXPECT_EQ(S_OK, handler.ShowContextMenu(0, &pt, nullptr, nullptr));
}

TEST(DocHostUIHandler, ExternalIsTheOwnersOnceThereIsOne)
{
    Element e;
    // A non-null start value proves that the handler clears the output even when it has nothing to
    // give.
    IDispatch* out = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_FALSE, e.handler.GetExternal(&out));
    EXPECT_EQ(nullptr, out);

    e.Own();
    EXPECT_EQ(S_OK, e.handler.GetExternal(&out));
    EXPECT_EQ(static_cast<IDispatch*>(&e.external), out);
    // The embedded object's own count starts at 0, so the reference handed out made it 1 and this
    // Release brings it back to 0. The object is a member of e, so reaching zero must not free it.
    EXPECT_EQ(0u, e.external.Release());   // the browser's reference
    EXPECT_EQ(E_POINTER, e.handler.GetExternal(nullptr));
}

TEST(DocHostUIHandler, MethodsThatLeaveEverythingToTheBrowser)
{
    DMIEDocHostUIHandler handler;
    EXPECT_EQ(S_OK, handler.ShowUI(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(S_OK, handler.HideUI());
    EXPECT_EQ(S_OK, handler.UpdateUI());
    EXPECT_EQ(S_OK, handler.EnableModeless(TRUE));
    EXPECT_EQ(S_OK, handler.OnDocWindowActivate(TRUE));
    EXPECT_EQ(S_OK, handler.OnFrameWindowActivate(FALSE));
    EXPECT_EQ(S_OK, handler.ResizeBorder(nullptr, nullptr, TRUE));
    MSG msg = {};
    // S_FALSE tells the browser that the host did not use the keystroke, so normal key handling
    // goes on.
    EXPECT_EQ(S_FALSE, handler.TranslateAccelerator(&msg, nullptr, 0));

    LPOLESTR key = const_cast<LPOLESTR>(L"kept");
    EXPECT_EQ(S_FALSE, handler.GetOptionKeyPath(&key, 0));
    EXPECT_STREQ(L"kept", key);
    IDropTarget* drop = reinterpret_cast<IDropTarget*>(8);
    EXPECT_EQ(S_FALSE, handler.GetDropTarget(nullptr, &drop));
    EXPECT_EQ(reinterpret_cast<IDropTarget*>(8), drop);

    wchar_t url[] = L"http://a/";
    LPWSTR outUrl = url;
    // The outputs differ by method: TranslateUrl and FilterDataObject null theirs, while
    // GetOptionKeyPath and GetDropTarget above leave the caller's value alone.
    EXPECT_EQ(S_FALSE, handler.TranslateUrl(0, url, &outUrl));
    EXPECT_EQ(nullptr, outUrl);
    IDataObject* outObj = reinterpret_cast<IDataObject*>(8);
    EXPECT_EQ(S_FALSE, handler.FilterDataObject(nullptr, &outObj));
    EXPECT_EQ(nullptr, outObj);

    void* p = nullptr;
    EXPECT_EQ(S_OK, handler.QueryInterface(IID_IDocHostUIHandler, &p));
    EXPECT_EQ(static_cast<IDocHostUIHandler*>(&handler), p);
    EXPECT_EQ(S_OK, handler.QueryInterface(IID_IUnknown, &p));
    // Two successful queries took the count from 0 to 2, so one Release leaves 1.
    EXPECT_EQ(1u, handler.Release());
    EXPECT_EQ(E_NOINTERFACE, handler.QueryInterface(__uuidof(IDocHostUIHandler2), &p));
    EXPECT_EQ(nullptr, p);
}

TEST(ClientSite, LeadsTheBrowserToTheElementsDocHostHandler)
{
    Element e;
    void* p = reinterpret_cast<void*>(1);
    // The site finds the handler through its owner, so without one the query fails and the output
    // is nulled.
    EXPECT_EQ(E_NOINTERFACE, e.site.QueryInterface(IID_IDocHostUIHandler, &p));
    EXPECT_EQ(nullptr, p);

    e.Own();
    EXPECT_EQ(S_OK, e.site.QueryInterface(IID_IDocHostUIHandler, &p));
    EXPECT_EQ(static_cast<IDocHostUIHandler*>(&e.handler), p);
    // The query on the site returned a counted reference to the handler, a different object, so it
    // is the handler's count that goes from 1 back to 0.
    EXPECT_EQ(0u, e.handler.Release());
    EXPECT_EQ(S_OK, e.site.QueryInterface(IID_IOleClientSite, &p));
    EXPECT_EQ(static_cast<IOleClientSite*>(&e.site), p);
    EXPECT_EQ(S_OK, e.site.QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(static_cast<IOleClientSite*>(&e.site), p);
    EXPECT_EQ(1u, e.site.Release());
    // On the first round p still holds the site's address from the query above, which shows that a
    // refused interface nulls the output.
    for (REFIID iid : {IID_IOleInPlaceSite, IID_IOleControlSite, IID_IServiceProvider, IID_IDispatch}) {
        EXPECT_EQ(E_NOINTERFACE, e.site.QueryInterface(iid, &p));
        EXPECT_EQ(nullptr, p);
    }

    IMoniker* mk = nullptr;
    IOleContainer* container = nullptr;
    EXPECT_EQ(E_NOTIMPL, e.site.SaveObject());
    EXPECT_EQ(E_NOTIMPL, e.site.GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &mk));
    EXPECT_EQ(E_NOTIMPL, e.site.GetContainer(&container));
    EXPECT_EQ(E_NOTIMPL, e.site.ShowObject());
    EXPECT_EQ(E_NOTIMPL, e.site.OnShowWindow(TRUE));
    EXPECT_EQ(E_NOTIMPL, e.site.RequestNewObjectLayout());
}

} // namespace
