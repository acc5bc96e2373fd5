/*
 * Creates the drawing objects behind the render interface and passes each one out through a
 * pointer argument. The creators check that argument, allocate without throwing, and let Hand turn
 * a failed allocation into DM_ECODE_FAIL. GetDefaultRender goes the other way and fetches the
 * render object the application already holds.
 */
#include "DMRenderImpl.h"

#include "DMBitmapImpl.h"
#include "DMBrushImpl.h"
#include "DMCanvasImpl.h"
#include "DMFontImpl.h"
#include "DMPenImpl.h"
#include "DMRegionImpl.h"
#include <new>

#include "DMApp.h"

namespace DM {

namespace {

// Converts the new object to its interface. No reference is added, so the caller receives the
// object with the count its constructor left, and on failure the caller's pointer is not written.
template <class I, class T>
int Hand(T* obj, I** out)
{
    if (!obj)
        return DM_ECODE_FAIL;
    *out = obj;
    return DM_ECODE_OK;
}

} // namespace

int DMRenderImpl::CreateBitmap(IDMBitmap** ppBitmap)
{
    if (!ppBitmap)
        return DM_ECODE_FAIL;
    return Hand(new (std::nothrow) DMBitmapImpl, ppBitmap);
}

int DMRenderImpl::CreateFont(const LOGFONTW* plf, IDMFont** ppFont)
{
    if (!ppFont)
        return DM_ECODE_FAIL;
    return Hand(new (std::nothrow) DMFontImpl(plf), ppFont);
}

int DMRenderImpl::CreateRegion(IDMRegion** ppRgn)
{
    if (!ppRgn)
        return DM_ECODE_FAIL;
    return Hand(new (std::nothrow) DMRegionImpl, ppRgn);
}

int DMRenderImpl::CreatePen(DMColorValue clr, int style, int width, IDMPen** ppPen)
{
    if (!ppPen)
        return DM_ECODE_FAIL;
    return Hand(new (std::nothrow) DMPenImpl(clr, style, width), ppPen);
}

int DMRenderImpl::CreateSolidBrush(DMColorValue clr, IDMBrush** ppBrush)
{
    if (!ppBrush)
        return DM_ECODE_FAIL;
    return Hand(new (std::nothrow) DMBrushImpl(clr), ppBrush);
}

int DMRenderImpl::CreateBitmapBrush(IDMBitmap* pBitmap, IDMBrush** ppBrush)
{
    if (!ppBrush || !pBitmap)
        return DM_ECODE_FAIL;
    return Hand(new (std::nothrow) DMBrushImpl(pBitmap->GetBitmap()), ppBrush);
}

int DMRenderImpl::CreateCanvas(int width, int height, IDMCanvas** ppCanvas)
{
    if (!ppCanvas)
        return DM_ECODE_FAIL;
    // A size the bitmap refuses (0 x 0 included) still gives a canvas, without pixels.
    return Hand(new (std::nothrow) DMCanvasImpl(this, width, height), ppCanvas);
}

// Returns an empty pointer when there is no application object, no registered render, or an object
// of another type, so callers have to test the result as CreateFontFrom does.
DMSmartPtrT<IDMRender> GetDefaultRender()
{
    DMSmartPtrT<IDMRender> render;
    DMApp* app = DMApp::getSingletonPtr();
    DMBase* pObj = nullptr;
    if (app && app->GetDefaultObject(&pObj, REGTYPE_RENDER) == DM_ECODE_OK && pObj) {
        if (IDMRender* p = dynamic_cast<IDMRender*>(pObj))
            render = p;   // takes the reference
        else
            pObj->Release();
    }
    return render;
}

} // namespace DM
