// A walk over the blocks of a GIF89a image for the frame timing and the loop count.
#pragma once

#include "DMArrayT.h"
#include "DMRefNum.h"

namespace DM {

struct GIFGRAPHICCONTROL
{
    bool bPresent;
    bool bUserInput;
    bool bTransparent;
    WORD wDelay;            // hundredths of a second
    BYTE byDisposal;        // 0..7
    BYTE byTransparentIndex;
};

struct GIFFRAME
{
    WORD wLeft;
    WORD wTop;
    WORD wWidth;
    WORD wHeight;
    GIFGRAPHICCONTROL Ctrl;
};

class DMGifParse : public DMRefNum, public DMArrayT<GIFFRAME*>
{
public:
    DMGifParse();
    ~DMGifParse() override;

    // A block of 380 bytes or fewer is refused, as is anything but "GIF89a". The walk never
    // reads at or past the end of the data.
    bool LoadFromMemory(const BYTE* data, int length);
    bool LoadFromFile(const wchar_t* path);
    // Null past the end.
    GIFFRAME* GetFrame(unsigned index);

    void OnRemoveElement(GIFFRAME** element) override { delete *element; }

public:
    int m_nPos;                 // read position, memory walks only
    int m_nFrameCount;          // set when a walk succeeds
    WORD m_wWidth;
    WORD m_wHeight;
    bool m_bGlobalColorTable;
    int m_nColorResolution;     // bits per primary colour
    bool m_bSorted;
    int m_nGlobalColorTableSize; // entries
    BYTE m_byBackground;
    BYTE m_byAspect;
    int m_nLoopCount;           // from the NETSCAPE2.0 block
    bool m_bLoopFound;
    GIFGRAPHICCONTROL m_Pending;

private:
    class Reader;
    bool Walk(Reader& in);
    void Clear();
};

} // namespace DM
