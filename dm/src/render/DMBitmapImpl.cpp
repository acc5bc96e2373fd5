/*
 * Keeps one image in a DIB and fills it from raw pixels, from a decoded frame, or from a file or
 * memory block through a decoder object that the application creates. Both load calls meet in
 * LoadFrame0, which hands frame 0 to InitFromFrame. The filling paths drop the old pixels before
 * trying anything else, so a failure never leaves the previous image behind. The pixel and alpha
 * operations are passed straight on to the DIB.
 */
#include "DMBitmapImpl.h"

#include "DMApp.h"
#include "IDMImgDecoder.h"
#include <limits.h>
#include <string.h>

namespace DM {

DMBitmapImpl::~DMBitmapImpl()
{
    m_Dib.DestroyDIB();
}

int DMBitmapImpl::Init(int width, int height, const void* bits)
{
    m_Dib.DestroyDIB();
    if (!m_Dib.CreateDIB(width, height))
        return DM_ECODE_FAIL;
    // The copy reads GetByteCount() bytes, so bits must hold that many and must not point into
    // this bitmap's own old pixels, which are already freed.
    if (bits)
        memcpy(m_Dib.GetBits(), bits, (size_t)m_Dib.GetByteCount());
    else
        memset(m_Dib.GetBits(), 0, (size_t)m_Dib.GetByteCount());
    return DM_ECODE_OK;
}

int DMBitmapImpl::InitFromFrame(IDMImgFrame* frame)
{
    m_Dib.DestroyDIB();
    UINT width = 0, height = 0;
    if (!frame || frame->GetSize(&width, &height) != DM_ECODE_OK)
        return DM_ECODE_FAIL;
    // Checked before the casts: a UINT above INT_MAX would turn negative as an int.
    if (width > (UINT)INT_MAX || height > (UINT)INT_MAX || !m_Dib.CreateDIB((int)width, (int)height))
        return DM_ECODE_FAIL;
    if (frame->CopyPixels(static_cast<BYTE*>(m_Dib.GetBits()), (UINT)m_Dib.GetByteCount(),
                          (UINT)m_Dib.GetStride(), nullptr) != DM_ECODE_OK) {
        // No half-filled pixels: a failed initialisation leaves the bitmap empty.
        m_Dib.DestroyDIB();
        return DM_ECODE_FAIL;
    }
    return DM_ECODE_OK;
}

int DMBitmapImpl::LoadFrame0(const wchar_t* path, const BYTE* data, int length)
{
    m_Dib.DestroyDIB();
    DMApp* app = DMApp::getSingletonPtr();
    if (!app)
        return DM_ECODE_FAIL;
    DMBase* obj = nullptr;
    if (app->CreateRegisteredObject(&obj, nullptr, REGTYPE_IMGDECODER) != DM_ECODE_OK || !obj)
        return DM_ECODE_FAIL;
    // The static_cast below checks nothing, so the object is asked for its class first.
    if (!obj->IsClass(L"IDMImgDecoder")) {
        obj->Release();
        return DM_ECODE_FAIL;
    }
    IDMImgDecoder* decoder = static_cast<IDMImgDecoder*>(obj);
    int ret = DM_ECODE_FAIL;
    IDMImgFrame* frame = nullptr;
    // A path wins over data.
    int loaded = path ? decoder->LoadFromFile(path) : decoder->LoadFromMemory(data, length);
    if (loaded == DM_ECODE_OK && decoder->GetFrame(0, &frame) == DM_ECODE_OK && frame)
        ret = InitFromFrame(frame);
    if (frame)
        frame->Release();
    decoder->Release();
    return ret;
}

int DMBitmapImpl::LoadFromFile(const wchar_t* path, const wchar_t* imgType)
{
    // Caught here because LoadFrame0 takes a null path to mean a load from memory.
    if (!path) {
        m_Dib.DestroyDIB();
        return DM_ECODE_FAIL;
    }
    return LoadFrame0(path, nullptr, 0);
}

int DMBitmapImpl::LoadFromMemory(const BYTE* data, int length, const wchar_t* imgType)
{
    return LoadFrame0(nullptr, data, length);
}

int DMBitmapImpl::AdjustHsl(int hue, int saturation, int lightness, const RECT* rect)
{
    return m_Dib.AdjustHsl(hue, saturation, lightness, rect);
}

int DMBitmapImpl::SaveToFile(const wchar_t* path)
{
    return m_Dib.SaveFile(path);
}

int DMBitmapImpl::SetAlpha(BYTE alpha, const RECT* rect)
{
    return m_Dib.SetAlpha(alpha, rect);
}

int DMBitmapImpl::SaveAlpha(const RECT* rect)
{
    return m_Dib.SaveAlpha(rect);
}

int DMBitmapImpl::RestoreAlpha()
{
    return m_Dib.RestoreAlpha();
}

DMColorValue DMBitmapImpl::GetPixel(int x, int y)
{
    return m_Dib.GetPixel(x, y);
}

bool DMBitmapImpl::SetPixel(int x, int y, DMColorValue clr)
{
    return m_Dib.SetPixel(x, y, clr);
}

} // namespace DM
