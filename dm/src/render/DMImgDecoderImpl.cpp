#include "DMImgDecoderImpl.h"

#include "DMFunctions.h"
#include "DMGifParse.h"
#include <new>
#include <string.h>

namespace DM {

namespace {

// The imaging factory lives from the first load until the process exits.
struct FactoryHolder
{
    IWICImagingFactory* p = nullptr;
    ~FactoryHolder()
    {
        if (p)
            p->Release();
    }
};

FactoryHolder g_Factory;

// GIF delays count hundredths of a second.
const int kMsPerGifDelay = 10;
// The application blocks that carry a loop count, and the data sub-block that holds it: a
// non-zero size, the sub-block id and the count.
const char kNetscapeApp[] = "NETSCAPE2.0";
const char kAnimExtsApp[] = "ANIMEXTS1.0";
const ULONG kAppIdBytes = sizeof(kNetscapeApp) - 1;
const BYTE kLoopSubBlockId = 1;
const ULONG kLoopDataBytes = 4;

// A byte vector of metadata, or null.
const PROPVARIANT* ByteVector(const PROPVARIANT& v)
{
    return v.vt == (VT_UI1 | VT_VECTOR) ? &v : nullptr;
}

} // namespace

// ---- frame -------------------------------------------------------------------------------

DMImgFrameImpl::DMImgFrameImpl(IWICBitmapSource* pSource, int delay) : m_pSource(pSource), m_nDelay(delay)
{
    if (m_pSource)
        m_pSource->AddRef();
}

DMImgFrameImpl::~DMImgFrameImpl()
{
    if (m_pSource)
        m_pSource->Release();
}

int DMImgFrameImpl::GetSize(UINT* width, UINT* height)
{
    if (!m_pSource || !width || !height)
        return DM_ECODE_FAIL;
    return SUCCEEDED(m_pSource->GetSize(width, height)) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

int DMImgFrameImpl::SetDelay(int delay)
{
    m_nDelay = delay;
    return DM_ECODE_OK;
}

int DMImgFrameImpl::GetDelay(int* delay)
{
    if (delay)
        *delay = m_nDelay;
    return DM_ECODE_OK;
}

int DMImgFrameImpl::CopyPixels(BYTE* buffer, UINT size, UINT stride, const RECT* rect)
{
    if (!m_pSource)
        return DM_ECODE_FAIL;
    WICRect rc;
    const WICRect* prc = nullptr;
    if (rect) {
        rc.X = rect->left;
        rc.Y = rect->top;
        rc.Width = rect->right - rect->left;
        rc.Height = rect->bottom - rect->top;
        prc = &rc;
    }
    return SUCCEEDED(m_pSource->CopyPixels(prc, stride, size, buffer)) ? DM_ECODE_OK : DM_ECODE_FAIL;
}

// ---- decoder -----------------------------------------------------------------------------

DMImgDecoderImpl::DMImgDecoderImpl() : m_nLoopCount(DMIMG_LOOP_FOREVER), m_nSourceFrameCount(0)
{
}

DMImgDecoderImpl::~DMImgDecoderImpl()
{
    for (int i = 0; i < m_Frames.GetCount(); ++i)
        m_Frames[i]->Release();
    m_Frames.RemoveAll();
}

IWICImagingFactory* DMImgDecoderImpl::GetFactory()
{
    if (!g_Factory.p) {
        IWICImagingFactory* p = nullptr;
        if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, reinterpret_cast<void**>(&p))))
            g_Factory.p = p;
    }
    return g_Factory.p;
}

int DMImgDecoderImpl::LoadFromMemory(const BYTE* data, int length)
{
    if (!data || length <= 0)
        return DM_ECODE_FAIL;
    IWICImagingFactory* factory = GetFactory();
    if (!factory)
        return DM_ECODE_FAIL;

    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    if (FAILED(factory->CreateStream(&stream)))
        return DM_ECODE_FAIL;
    HRESULT hr = stream->InitializeFromMemory(const_cast<BYTE*>(data), (DWORD)length);
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    stream->Release();   // the decoder keeps its own reference
    if (FAILED(hr) || !decoder)
        return DM_ECODE_FAIL;

    return TakeFrames(decoder, data, length, nullptr);
}

int DMImgDecoderImpl::LoadFromFile(const wchar_t* path)
{
    wchar_t full[MAX_PATH] = {0};
    if (!path || !CombineWithExeDir(path, full, MAX_PATH) || !FileExists(full))
        return DM_ECODE_FAIL;
    IWICImagingFactory* factory = GetFactory();
    if (!factory)
        return DM_ECODE_FAIL;

    IWICBitmapDecoder* decoder = nullptr;
    if (FAILED(factory->CreateDecoderFromFilename(full, nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnLoad, &decoder))
        || !decoder)
        return DM_ECODE_FAIL;
    return TakeFrames(decoder, nullptr, 0, full);
}

int DMImgDecoderImpl::TakeFrames(IWICBitmapDecoder* decoder, const BYTE* data, int length, const wchar_t* path)
{
    bool ok = LoadFrames(decoder);
    decoder->Release();
    if (!ok)
        return DM_ECODE_FAIL;
    // Animated frames without delays in their metadata take them from the GIF blocks.
    if (m_nSourceFrameCount > 1 && AllDelaysZero()) {
        DMGifParse gif;
        if (path ? gif.LoadFromFile(path) : gif.LoadFromMemory(data, length))
            ApplyGifTiming(gif);
    }
    return DM_ECODE_OK;
}

int DMImgDecoderImpl::GetFrameCount(int* count)
{
    if (!count)
        return DM_ECODE_FAIL;
    *count = m_Frames.GetCount();
    return DM_ECODE_OK;
}

int DMImgDecoderImpl::GetLoopCount(int* count)
{
    if (!count)
        return DM_ECODE_FAIL;
    *count = m_nLoopCount;
    return DM_ECODE_OK;
}

int DMImgDecoderImpl::GetFrame(int index, IDMImgFrame** ppFrame)
{
    if (!ppFrame || index < 0 || index >= m_Frames.GetCount())
        return DM_ECODE_FAIL;
    m_Frames[index]->AddRef();
    *ppFrame = m_Frames[index];
    return DM_ECODE_OK;
}

bool DMImgDecoderImpl::LoadFrames(IWICBitmapDecoder* pDecoder)
{
    UINT count = 0;
    if (FAILED(pDecoder->GetFrameCount(&count)) || count == 0)
        return false;
    m_nLoopCount = DMIMG_LOOP_FOREVER;
    if (count > 1)
        m_nLoopCount = LoopCountFromMetadata(pDecoder);
    for (UINT i = 0; i < count; ++i)
        AddFrame(pDecoder, i, count);
    m_nSourceFrameCount = m_Frames.GetCount();
    return true;
}

void DMImgDecoderImpl::AddFrame(IWICBitmapDecoder* pDecoder, UINT index, UINT count)
{
    IWICImagingFactory* factory = GetFactory();
    if (!factory)
        return;
    IWICFormatConverter* converter = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* source = nullptr;
    if (FAILED(factory->CreateFormatConverter(&converter)))
        return;
    HRESULT hr = pDecoder->GetFrame(index, &frame);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                   0.0, WICBitmapPaletteTypeCustom);
    if (SUCCEEDED(hr))
        hr = converter->QueryInterface(IID_IWICBitmapSource, reinterpret_cast<void**>(&source));

    int delay = 0;
    if (SUCCEEDED(hr) && count >= 2) {
        IWICMetadataQueryReader* reader = nullptr;
        if (SUCCEEDED(frame->GetMetadataQueryReader(&reader)) && reader) {
            PROPVARIANT v;
            PropVariantInit(&v);
            if (SUCCEEDED(reader->GetMetadataByName(L"/grctlext/Delay", &v)) && v.vt == VT_UI2)
                delay = (int)v.uiVal * kMsPerGifDelay;
            PropVariantClear(&v);
            reader->Release();
        }
    }
    if (SUCCEEDED(hr) && source) {
        DMImgFrameImpl* item = new (std::nothrow) DMImgFrameImpl(source, delay);
        if (item && !m_Frames.Add(item))
            item->Release();
    }
    if (source)
        source->Release();
    if (frame)
        frame->Release();
    converter->Release();
}

int DMImgDecoderImpl::LoopCountFromMetadata(IWICBitmapDecoder* pDecoder)
{
    IWICMetadataQueryReader* reader = nullptr;
    if (FAILED(pDecoder->GetMetadataQueryReader(&reader)) || !reader)
        return DMIMG_LOOP_FOREVER;

    int loop = DMIMG_PLAY_ONCE;   // without a qualifying application block
    PROPVARIANT v;
    PropVariantInit(&v);
    if (SUCCEEDED(reader->GetMetadataByName(L"/appext/application", &v))) {
        const PROPVARIANT* app = ByteVector(v);
        if (app && app->caub.cElems == kAppIdBytes
            && (0 == memcmp(app->caub.pElems, kNetscapeApp, kAppIdBytes)
                || 0 == memcmp(app->caub.pElems, kAnimExtsApp, kAppIdBytes))) {
            loop = DMIMG_LOOP_FOREVER;
            PROPVARIANT d;
            PropVariantInit(&d);
            if (SUCCEEDED(reader->GetMetadataByName(L"/appext/data", &d))) {
                const PROPVARIANT* data = ByteVector(d);
                if (data && data->caub.cElems >= kLoopDataBytes && data->caub.pElems[0] != 0
                    && data->caub.pElems[1] == kLoopSubBlockId) {
                    int n = data->caub.pElems[2] | (data->caub.pElems[3] << 8);
                    loop = n == 0 ? DMIMG_LOOP_FOREVER : n + 1;
                }
            }
            PropVariantClear(&d);
        }
    }
    PropVariantClear(&v);
    reader->Release();
    return loop;
}

bool DMImgDecoderImpl::AllDelaysZero() const
{
    for (int i = 0; i < m_Frames.GetCount(); ++i) {
        int delay = 0;
        m_Frames[i]->GetDelay(&delay);
        if (delay != 0)
            return false;
    }
    return true;
}

void DMImgDecoderImpl::ApplyGifTiming(DMGifParse& gif)
{
    for (int i = 0; i < m_nSourceFrameCount && i < m_Frames.GetCount(); ++i) {
        GIFFRAME* rec = gif.GetFrame((unsigned)i);
        if (rec)
            m_Frames[i]->SetDelay((int)rec->Ctrl.wDelay * kMsPerGifDelay);
    }
    if (!gif.m_bLoopFound)
        m_nLoopCount = DMIMG_PLAY_ONCE;
    else
        m_nLoopCount = gif.m_nLoopCount == 0 ? DMIMG_LOOP_FOREVER : gif.m_nLoopCount;
}

} // namespace DM
