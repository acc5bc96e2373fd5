#include "DMGifParse.h"

#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace DM {

// Bounded reads over the image bytes: nothing at or past the end is ever touched.
class DMGifParse::Reader
{
public:
    Reader(const BYTE* data, int length, int& pos, bool bMemory)
        : m_pData(data), m_nLength(length), m_nPos(pos), m_bMemory(bMemory)
    {
    }

    // A memory walk also wants the block's terminator behind the loop count.
    bool IsMemory() const { return m_bMemory; }

    int Left() const { return m_nLength - m_nPos; }
    bool Byte(BYTE& v)
    {
        if (Left() < 1)
            return false;
        v = m_pData[m_nPos++];
        return true;
    }
    bool Word(WORD& v)
    {
        if (Left() < 2)
            return false;
        v = (WORD)(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
        m_nPos += 2;
        return true;
    }
    bool Skip(int n)
    {
        if (n < 0 || Left() < n)
            return false;
        m_nPos += n;
        return true;
    }
    const BYTE* Here() const { return m_pData + m_nPos; }
    // Size-prefixed sub-blocks up to and including the 0 terminator; false when the data ends
    // before it.
    bool SkipSubBlocks()
    {
        for (;;) {
            BYTE size;
            if (!Byte(size))
                return false;
            if (size == 0)
                return true;
            if (!Skip(size))
                return false;
        }
    }

private:
    const BYTE* m_pData;
    int m_nLength;
    int& m_nPos;
    bool m_bMemory;
};

DMGifParse::DMGifParse()
{
    Clear();
}

DMGifParse::~DMGifParse()
{
    RemoveAll();
}

void DMGifParse::Clear()
{
    RemoveAll();
    m_nPos = 0;
    m_nFrameCount = 0;
    m_wWidth = 0;
    m_wHeight = 0;
    m_bGlobalColorTable = false;
    m_nColorResolution = 0;
    m_bSorted = false;
    m_nGlobalColorTableSize = 0;
    m_byBackground = 0;
    m_byAspect = 0;
    m_nLoopCount = 0;
    m_bLoopFound = false;
    memset(&m_Pending, 0, sizeof(m_Pending));
}

GIFFRAME* DMGifParse::GetFrame(unsigned index)
{
    if (index >= (unsigned)GetCount())
        return nullptr;
    return GetAt((int)index);
}

bool DMGifParse::LoadFromMemory(const BYTE* data, int length)
{
    Clear();
    if (!data || length <= 380)
        return false;
    Reader in(data, length, m_nPos, true);
    return Walk(in);
}

bool DMGifParse::LoadFromFile(const wchar_t* path)
{
    Clear();
    if (!path)
        return false;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return false;
    // The whole file is walked from memory; the bounded reader keeps the walk inside it.
    BYTE* buf = nullptr;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0)
        size = ftell(f);
    if (size > 0 && fseek(f, 0, SEEK_SET) == 0) {
        buf = static_cast<BYTE*>(malloc((size_t)size));
        if (buf && fread(buf, 1, (size_t)size, f) != (size_t)size) {
            free(buf);
            buf = nullptr;
        }
    }
    fclose(f);
    if (!buf)
        return false;
    int pos = 0;
    Reader in(buf, (int)size, pos, false);
    bool ok = Walk(in);
    free(buf);
    return ok;
}

bool DMGifParse::Walk(Reader& in)
{
    if (in.Left() < 6 || memcmp(in.Here(), "GIF89a", 6) != 0)
        return false;
    in.Skip(6);

    BYTE packed = 0;
    if (!in.Word(m_wWidth) || !in.Word(m_wHeight) || !in.Byte(packed) || !in.Byte(m_byBackground)
        || !in.Byte(m_byAspect))
        return false;
    m_bGlobalColorTable = (packed & 0x80) != 0;
    m_nColorResolution = ((packed >> 4) & 7) + 1;
    if (m_bGlobalColorTable) {
        m_bSorted = (packed & 0x08) != 0;
        m_nGlobalColorTableSize = 1 << ((packed & 7) + 1);
        if (!in.Skip(3 * m_nGlobalColorTableSize))
            return false;
    }

    static const BYTE kNetscape[14] = {0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E',
                                       '2', '.', '0', 0x03, 0x01};
    bool ok = true;
    BYTE intro;
    while (in.Byte(intro)) {
        if (intro == 0x00)
            continue;
        if (intro == 0x3B)
            break;
        if (intro == 0x21) {
            BYTE label;
            if (!in.Byte(label))
                break;
            if (label == 0x01 || label == 0xFE || label == 0xFF) {
                // 14 bytes to match and the two of the count behind them.
                const int need = in.IsMemory() ? 17 : 16;
                if (!m_bLoopFound && in.Left() >= need && memcmp(in.Here(), kNetscape, 14) == 0) {
                    const BYTE* p = in.Here() + 14;
                    m_nLoopCount = p[0] | (p[1] << 8);
                    m_bLoopFound = true;
                }
                if (!in.SkipSubBlocks())
                    break;
            } else if (label == 0xF9) {
                bool complete = false;
                for (;;) {
                    BYTE size;
                    if (!in.Byte(size))
                        break;
                    if (size == 0) {
                        complete = true;
                        break;
                    }
                    if (size == 4 && in.Left() >= 4) {
                        BYTE flags = 0, index = 0;
                        WORD delay = 0;
                        in.Byte(flags);
                        in.Word(delay);
                        in.Byte(index);
                        m_Pending.bPresent = true;
                        m_Pending.byDisposal = (BYTE)((flags >> 2) & 7);
                        m_Pending.bUserInput = (flags & 0x02) != 0;
                        m_Pending.bTransparent = (flags & 0x01) != 0;
                        m_Pending.wDelay = delay;
                        m_Pending.byTransparentIndex = index;
                    } else if (!in.Skip(size)) {
                        break;
                    }
                }
                if (!complete)
                    break;
            }
            // Any other label: only the label is consumed.
            continue;
        }
        if (intro == 0x2C) {
            GIFFRAME frame;
            memset(&frame, 0, sizeof(frame));
            BYTE flags = 0, lzw = 0;
            if (!in.Word(frame.wLeft) || !in.Word(frame.wTop) || !in.Word(frame.wWidth)
                || !in.Word(frame.wHeight) || !in.Byte(flags))
                break;
            if ((flags & 0x80) && !in.Skip(3 * (1 << ((flags & 7) + 1))))
                break;
            if (!in.Byte(lzw) || !in.SkipSubBlocks())
                break;   // an image cut short is dropped
            if (m_Pending.bPresent) {
                frame.Ctrl = m_Pending;
                memset(&m_Pending, 0, sizeof(m_Pending));
            }
            GIFFRAME* rec = new (std::nothrow) GIFFRAME(frame);
            if (rec && !Add(rec))
                delete rec;
            continue;
        }
        ok = false;   // an unknown introducer: remember it and read on
    }
    if (ok)
        m_nFrameCount = GetCount();
    return ok;
}

} // namespace DM
