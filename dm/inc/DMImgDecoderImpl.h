// Decoding through the Windows Imaging Component, with GIF timing from the image metadata and,
// where the metadata gives none, from the toolkit's own block walk.
#pragma once

#include "DMArrayT.h"
#include "IDMImgDecoder.h"
#include <wincodec.h>

namespace DM {

class DMImgFrameImpl : public IDMImgFrame
{
public:
    // Takes a reference to pSource (a converter to premultiplied BGRA).
    DMImgFrameImpl(IWICBitmapSource* pSource, int delay);
    ~DMImgFrameImpl() override;

    int GetSize(UINT* width, UINT* height) override;
    int SetDelay(int delay) override;
    int GetDelay(int* delay) override;
    int CopyPixels(BYTE* buffer, UINT size, UINT stride, const RECT* rect) override;

private:
    IWICBitmapSource* m_pSource;
    int m_nDelay;   // milliseconds
};

class DMImgDecoderImpl : public IDMImgDecoder
{
    DMDECLARE_CLASS_NAME(DMImgDecoderImpl, IDMImgDecoder, L"DMImgDecoderImpl", L"IDMImgDecoder",
                         REGTYPE_IMGDECODER)
public:
    DMImgDecoderImpl();
    ~DMImgDecoderImpl() override;

    int LoadFromMemory(const BYTE* data, int length) override;
    int LoadFromFile(const wchar_t* path) override;
    int GetFrameCount(int* count) override;
    int GetLoopCount(int* count) override;
    int GetFrame(int index, IDMImgFrame** ppFrame) override;

    // The process-wide imaging factory, made on first use; null when it cannot be made (the
    // next call tries again). No reference is added for the caller.
    static IWICImagingFactory* GetFactory();

private:
    bool LoadFrames(IWICBitmapDecoder* pDecoder);
    // Takes the decoder's frames and releases it; the image bytes (data, or the file at path) give
    // GIF timing where the metadata has none.
    int TakeFrames(IWICBitmapDecoder* decoder, const BYTE* data, int length, const wchar_t* path);
    void AddFrame(IWICBitmapDecoder* pDecoder, UINT index, UINT count);
    int LoopCountFromMetadata(IWICBitmapDecoder* pDecoder);
    bool AllDelaysZero() const;
    // Called with a successful walk of the same image.
    void ApplyGifTiming(class DMGifParse& gif);

    DMArrayT<DMImgFrameImpl*> m_Frames;   // one reference each
    int m_nLoopCount;
    int m_nSourceFrameCount;
};

} // namespace DM
