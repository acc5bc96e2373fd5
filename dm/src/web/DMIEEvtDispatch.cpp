/*
 * Turns the browser's IDispatch event calls into typed calls on an IDMWebEvent handler. Invoke
 * checks the interface id and the handler, DispatchEvent picks the method by event id, and
 * EventArgs reads the arguments from DISPPARAMS. Too few arguments give DISP_E_BADPARAMCOUNT and
 * an unlisted event gives DISP_E_MEMBERNOTFOUND; otherwise the handler's own result goes back to
 * the browser. The back and forward states are also recorded here as the browser reports them.
 */
#include "DMIEEvtDispatch.h"

#include <exdispid.h>
#include <exdisp.h>

#include "IDMWebEvent.h"

namespace DM {

namespace {

// How many VT_BYREF|VT_VARIANT links are followed to reach a value; a longer chain is taken as
// a value of the wrong type.
const int kMaxVariantRefDepth = 4;

// The arguments of one browser event in the event's own order (DISPPARAMS lists them last
// first). Values of the wrong type, or behind a null reference, read as null or 0: the event
// still reaches the handler.
class EventArgs
{
public:
    // Only the pointer is kept, so an EventArgs is good for the length of one Invoke call.
    explicit EventArgs(const DISPPARAMS* p) : m_p(p) {}

    // Has to be asked before any reader is used, since Arg does not check its index. Extra
    // arguments are accepted.
    bool Has(UINT n) const { return Count() >= n; }

    // The pointer is borrowed from the argument, with no AddRef. A handler that wants to keep it
    // must add its own reference.
    IDispatch* Dispatch(UINT i) const
    {
        void* slot = ValueSlot(Arg(i), VT_DISPATCH);
        return slot ? *static_cast<IDispatch**>(slot) : nullptr;
    }
    BSTR Bstr(UINT i) const
    {
        void* slot = ValueSlot(Arg(i), VT_BSTR);
        return slot ? *static_cast<BSTR*>(slot) : nullptr;
    }
    // Any 32-bit integer type.
    LONG Long(UINT i) const
    {
        static const VARTYPE kTypes[] = {VT_I4, VT_UI4, VT_INT, VT_UINT};
        // The four types share one 32-bit layout, so the bits can be read as LONG whatever the
        // sign. An unsigned 0xFFFFFFFF arrives as -1 and is restored by the casts to DWORD in
        // DispatchEvent.
        for (VARTYPE vt : kTypes)
            if (void* slot = ValueSlot(Arg(i), vt))
                return *static_cast<LONG*>(slot);
        return 0;
    }
    VARIANT_BOOL Bool(UINT i) const
    {
        void* slot = ValueSlot(Arg(i), VT_BOOL);
        return slot ? *static_cast<VARIANT_BOOL*>(slot) : VARIANT_FALSE;
    }
    // This and the next two give a place the handler can write its answer to. They are null when
    // the browser passed a plain value or another type, so handlers have to expect null.
    VARIANT_BOOL* BoolRef(UINT i) const { return static_cast<VARIANT_BOOL*>(RefSlot(Arg(i), VT_BOOL)); }
    LONG* LongRef(UINT i) const { return static_cast<LONG*>(RefSlot(Arg(i), VT_I4)); }
    IDispatch** DispatchRef(UINT i) const { return static_cast<IDispatch**>(RefSlot(Arg(i), VT_DISPATCH)); }
    // The argument variant itself.
    VARIANT* Variant(UINT i) const { return Arg(i); }

private:
    // Null parameters or a null array count as no arguments, so Has fails before Arg could touch
    // them.
    UINT Count() const { return m_p && m_p->rgvarg ? m_p->cArgs : 0; }
    // With cArgs 7, event argument 0 is rgvarg[6] and argument 6 is rgvarg[0]. An index of cArgs
    // or more would wrap round, as the arithmetic is unsigned.
    VARIANT* Arg(UINT i) const { return &m_p->rgvarg[m_p->cArgs - 1 - i]; }

    static VARIANT* Referenced(VARIANT* v)
    {
        // When a null link or the depth limit ends the walk, v is still of type
        // VT_BYREF|VT_VARIANT. That matches no type asked for in ValueSlot, so the argument reads
        // as null or 0.
        for (int depth = 0; depth < kMaxVariantRefDepth && V_VT(v) == (VT_BYREF | VT_VARIANT); ++depth) {
            if (!V_VARIANTREF(v))
                return v;
            v = V_VARIANTREF(v);
        }
        return v;
    }
    // Where a value of type vt lies: in the variant (after following references) or behind
    // its VT_BYREF pointer; null for another type.
    static void* ValueSlot(VARIANT* arg, VARTYPE vt)
    {
        VARIANT* v = Referenced(arg);
        // The values of a VARIANT lie in a union, so the address of the LONG is also that of the
        // BSTR, the IDispatch pointer or the VARIANT_BOOL.
        if (V_VT(v) == vt)
            return &V_I4(v);
        if (V_VT(v) == (VT_BYREF | vt))
            return V_BYREF(v);
        return nullptr;
    }
    // Like ValueSlot, but only storage of the browser's: a value passed in the argument itself
    // is a copy, so writing to it would reach nobody.
    static void* RefSlot(VARIANT* arg, VARTYPE vt)
    {
        // The test is made on the argument itself, before references are followed. A plain value
        // reached through a VT_VARIANT reference does lie in the browser's storage and is accepted
        // by ValueSlot.
        if (V_VT(arg) == vt)
            return nullptr;
        return ValueSlot(arg, vt);
    }

    const DISPPARAMS* m_p;
};

} // namespace

DMIEEvtDispatch::DMIEEvtDispatch()
    : DMIEComBaseT<IDispatch>(1), m_pOwner(nullptr), m_pEvtHandler(nullptr), m_hDUIWnd(0), m_bCanGoForward(false), m_bCanGoBack(false)
{
}

STDMETHODIMP DMIEEvtDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD, DISPPARAMS* pDispParams,
                                     VARIANT*, EXCEPINFO*, UINT*)
{
    // An exception from the handler must not cross the COM boundary into the browser, so it is
    // turned into an error code.
    try {
        // IDispatch reserves this parameter, and it has to be IID_NULL.
        if (!IsEqualIID(riid, IID_NULL))
            return E_INVALIDARG;
        if (!m_pEvtHandler)
            return E_INVALIDARG;
        return DispatchEvent(dispIdMember, pDispParams);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

void DMIEEvtDispatch::OnCommandStateChange(LONG command, VARIANT_BOOL enable)
{
    if (!m_pOwner)
        return;
    // The browser reports other commands through this event too, and they leave both flags alone.
    if (command == CSC_NAVIGATEBACK)
        m_bCanGoBack = enable == VARIANT_TRUE;
    else if (command == CSC_NAVIGATEFORWARD)
        m_bCanGoForward = enable == VARIANT_TRUE;
}

HRESULT DMIEEvtDispatch::DispatchEvent(DISPID dispIdMember, DISPPARAMS* pDispParams)
{
    // Not null here, because Invoke has already turned away calls without a handler.
    IDMWebEvent* h = m_pEvtHandler;
    const DUIWND w = m_hDUIWnd;
    const EventArgs a(pDispParams);
    const HRESULT bad = DISP_E_BADPARAMCOUNT;

    switch (dispIdMember) {
    // The post data goes through as the variant itself, so the handler sees whatever type the
    // browser sent. The last argument points to the browser's cancel flag: what the handler writes
    // there decides whether the navigation goes on.
    case DISPID_BEFORENAVIGATE2:
        return a.Has(7) ? h->BeforeNavigate2(w, a.Dispatch(0), a.Bstr(1), a.Long(2), a.Bstr(3), a.Variant(4),
                                             a.Bstr(5), a.BoolRef(6))
                        : bad;
    case DISPID_CLIENTTOHOSTWINDOW:
        return a.Has(2) ? h->ClientToHostWindow(w, a.LongRef(0), a.LongRef(1)) : bad;
    case DISPID_COMMANDSTATECHANGE:
        if (!a.Has(2))
            return bad;
        // The flags are updated before the handler is called, so a handler that asks about back or
        // forward sees the new state.
        OnCommandStateChange(a.Long(0), a.Bool(1));
        return h->CommandStateChange(w, a.Long(0), a.Bool(1));
    case DISPID_DOCUMENTCOMPLETE:
        return a.Has(2) ? h->DocumentComplete(w, a.Dispatch(0), a.Bstr(1)) : bad;
    case DISPID_DOWNLOADBEGIN:
        // Events without arguments skip the count check and ignore whatever DISPPARAMS holds.
        return h->DownloadBegin(w);
    case DISPID_DOWNLOADCOMPLETE:
        return h->DownloadComplete(w);
    case DISPID_FILEDOWNLOAD:
        return a.Has(2) ? h->FileDownload(w, a.Bool(0), a.BoolRef(1)) : bad;
    case DISPID_NAVIGATECOMPLETE2:
        return a.Has(2) ? h->NavigateComplete2(w, a.Dispatch(0), a.Bstr(1)) : bad;
    case DISPID_NAVIGATEERROR:
        return a.Has(5) ? h->NavigateError(w, a.Dispatch(0), a.Bstr(1), a.Bstr(2), a.Long(3), a.BoolRef(4)) : bad;
    // Through the first argument the handler can supply the browser object that is to show the new
    // window, and through the second it can cancel the window.
    case DISPID_NEWWINDOW2:
        return a.Has(2) ? h->NewWindow2(w, a.DispatchRef(0), a.BoolRef(1)) : bad;
    case DISPID_NEWWINDOW3:
        return a.Has(5) ? h->NewWindow3(w, a.DispatchRef(0), a.BoolRef(1), (DWORD)a.Long(2), a.Bstr(3), a.Bstr(4))
                        : bad;
    case DISPID_ONFULLSCREEN:
        return a.Has(1) ? h->OnFullScreen(w, a.Bool(0)) : bad;
    case DISPID_ONMENUBAR:
        return a.Has(1) ? h->OnMenuBar(w, a.Bool(0)) : bad;
    case DISPID_ONQUIT:
        return h->OnQuit(w);
    case DISPID_ONSTATUSBAR:
        return a.Has(1) ? h->OnStatusBar(w, a.Bool(0)) : bad;
    case DISPID_ONTHEATERMODE:
        return a.Has(1) ? h->OnTheaterMode(w, a.Bool(0)) : bad;
    case DISPID_ONTOOLBAR:
        return a.Has(1) ? h->OnToolBar(w, a.Bool(0)) : bad;
    case DISPID_ONVISIBLE:
        return a.Has(1) ? h->OnVisible(w, a.Bool(0)) : bad;
    case DISPID_PRINTTEMPLATEINSTANTIATION:
        return a.Has(1) ? h->PrintTemplateInstantiation(w, a.Dispatch(0)) : bad;
    case DISPID_PRINTTEMPLATETEARDOWN:
        return a.Has(1) ? h->PrintTemplateTeardown(w, a.Dispatch(0)) : bad;
    case DISPID_PRIVACYIMPACTEDSTATECHANGE:
        return a.Has(1) ? h->PrivacyImpactedStateChange(w, a.Bool(0)) : bad;
    case DISPID_PROGRESSCHANGE:
        return a.Has(2) ? h->ProgressChange(w, a.Long(0), a.Long(1)) : bad;
    case DISPID_PROPERTYCHANGE:
        return a.Has(1) ? h->PropertyChange(w, a.Bstr(0)) : bad;
    case DISPID_SETPHISHINGFILTERSTATUS:
        return a.Has(1) ? h->SetPhishingFilterStatus(w, a.Long(0)) : bad;
    case DISPID_SETSECURELOCKICON:
        return a.Has(1) ? h->SetSecureLockIcon(w, a.Long(0)) : bad;
    case DISPID_STATUSTEXTCHANGE:
        return a.Has(1) ? h->StatusTextChange(w, a.Bstr(0)) : bad;
    case DISPID_TITLECHANGE:
        return a.Has(1) ? h->TitleChange(w, a.Bstr(0)) : bad;
    case DISPID_WINDOWCLOSING:
        return a.Has(2) ? h->WindowClosing(w, a.Bool(0), a.BoolRef(1)) : bad;
    case DISPID_WINDOWSETHEIGHT:
        return a.Has(1) ? h->WindowSetHeight(w, a.Long(0)) : bad;
    case DISPID_WINDOWSETLEFT:
        return a.Has(1) ? h->WindowSetLeft(w, a.Long(0)) : bad;
    case DISPID_WINDOWSETRESIZABLE:
        return a.Has(1) ? h->WindowSetResizable(w, a.Bool(0)) : bad;
    case DISPID_WINDOWSETTOP:
        return a.Has(1) ? h->WindowSetTop(w, a.Long(0)) : bad;
    case DISPID_WINDOWSETWIDTH:
        return a.Has(1) ? h->WindowSetWidth(w, a.Long(0)) : bad;
    case DISPID_WINDOWSTATECHANGED:
        return a.Has(2) ? h->WindowStateChanged(w, (DWORD)a.Long(0), (DWORD)a.Long(1)) : bad;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace DM
