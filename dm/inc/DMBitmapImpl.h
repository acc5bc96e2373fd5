#pragma once

#include "DMDIBHelper.h"
#include "IDMRender.h"

namespace DM {

// A bitmap over its DIB section; created empty, pixels come from Init, InitFromFrame or a load.
class DMBitmapImpl : public IDMBitmap
{
public:
    DMBitmapImpl() {}
    ~DMBitmapImpl() override;

    int GetObjectType() override { return DMF_BITMAP; }
    int Init(int width, int height, const void* bits) override;
    int InitFromFrame(IDMImgFrame* frame) override;
    int LoadFromFile(const wchar_t* path, const wchar_t* imgType) override;
    int LoadFromMemory(const BYTE* data, int length, const wchar_t* imgType) override;
    int AdjustHsl(int hue, int saturation, int lightness, const RECT* rect) override;
    int RestoreBackup() override { return DM_ECODE_FAIL; }
    int SaveToFile(const wchar_t* path) override;
    int SetAlpha(BYTE alpha, const RECT* rect) override;
    int SaveAlpha(const RECT* rect) override;
    int RestoreAlpha() override;
    int GetWidth() override { return m_Dib.GetWidth(); }
    int GetHeight() override { return m_Dib.GetHeight(); }
    int GetByteCount() override { return m_Dib.GetByteCount(); }
    int GetStride() override { return m_Dib.GetStride(); }
    DMColorValue GetPixel(int x, int y) override;
    bool SetPixel(int x, int y, DMColorValue clr) override;
    void* GetBits() override { return m_Dib.GetBits(); }
    HBITMAP GetBitmap() override { return m_Dib.GetBitmap(); }

private:
    // Frame 0 through a new object of the default image decoder: from the file when path is
    // given, else from the memory block.
    int LoadFrame0(const wchar_t* path, const BYTE* data, int length);

    DMDIBHelper m_Dib;
};

} // namespace DM
