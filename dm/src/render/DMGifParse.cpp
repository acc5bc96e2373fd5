#include "DMGifParse.h"

#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace DM {

namespace {

// GIF89a: the signature, the block introducers and the extension labels.
const char kSignature[] = "GIF89a";
const int kSignatureBytes = (int)sizeof(kSignature) - 1;
const BYTE kBlockPadding = 0x00;
const BYTE kExtensionIntro = 0x21;
const BYTE kImageIntro = 0x2C;
const BYTE kTrailer = 0x3B;
const BYTE kPlainTextLabel = 0x01;
const BYTE kGraphicControlLabel = 0xF9;
const BYTE kCommentLabel = 0xFE;
const BYTE kApplicationLabel = 0xFF;
// Packed fields of the screen and image descriptors: a colour table of 2 << size entries of
// three bytes follows when its flag is set.
const BYTE kColorTableFlag = 0x80;
const BYTE kColorTableSizeMask = 0x07;
const BYTE kSortFlag = 0x08;
const int kColorResolutionShift = 4;
const BYTE kColorResolutionMask = 0x07;
// The graphic control extension's one data block and its flags.
const BYTE kGraphicControlBytes = 4;
const int kDisposalShift = 2;
const BYTE kDisposalMask = 0x07;
const BYTE kUserInputFlag = 0x02;
const BYTE kTransparentFlag = 0x01;
// Image data in memory of at most this many bytes is refused.
const int kMaxRefusedBytes = 380;
// The application block that carries the loop count, and the count's two bytes behind it.
const BYTE kNetscape[] = {0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01};
const int kLoopCountBytes = 2;

int ColorTableBytes(BYTE packed)
{
    return 3 * (2 << (packed & kColorTableSizeMask));
}

} // namespace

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
    if (!data || length <= kMaxRefusedBytes)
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
    if (in.Left() < kSignatureBytes || memcmp(in.Here(), kSignature, kSignatureBytes) != 0)
        return false;
    in.Skip(kSignatureBytes);

    BYTE packed = 0;
    if (!in.Word(m_wWidth) || !in.Word(m_wHeight) || !in.Byte(packed) || !in.Byte(m_byBackground)
        || !in.Byte(m_byAspect))
        return false;
    m_bGlobalColorTable = (packed & kColorTableFlag) != 0;
    m_nColorResolution = ((packed >> kColorResolutionShift) & kColorResolutionMask) + 1;
    if (m_bGlobalColorTable) {
        m_bSorted = (packed & kSortFlag) != 0;
        m_nGlobalColorTableSize = 2 << (packed & kColorTableSizeMask);
        if (!in.Skip(ColorTableBytes(packed)))
            return false;
    }

    bool ok = true;
    BYTE intro;
    while (in.Byte(intro)) {
        if (intro == kBlockPadding)
            continue;
        if (intro == kTrailer)
            break;
        if (intro == kExtensionIntro) {
            BYTE label;
            if (!in.Byte(label))
                break;
            if (label == kPlainTextLabel || label == kCommentLabel || label == kApplicationLabel) {
                const int need = (int)sizeof(kNetscape) + kLoopCountBytes + (in.IsMemory() ? 1 : 0);
                if (!m_bLoopFound && in.Left() >= need && memcmp(in.Here(), kNetscape, sizeof(kNetscape)) == 0) {
                    const BYTE* p = in.Here() + sizeof(kNetscape);
                    m_nLoopCount = p[0] | (p[1] << 8);
                    m_bLoopFound = true;
                }
                if (!in.SkipSubBlocks())
                    break;
            } else if (label == kGraphicControlLabel) {
                bool complete = false;
                for (;;) {
                    BYTE size;
                    if (!in.Byte(size))
                        break;
                    if (size == 0) {
                        complete = true;
                        break;
                    }
                    if (size == kGraphicControlBytes && in.Left() >= kGraphicControlBytes) {
                        BYTE flags = 0, index = 0;
                        WORD delay = 0;
                        in.Byte(flags);
                        in.Word(delay);
                        in.Byte(index);
                        m_Pending.bPresent = true;
                        m_Pending.byDisposal = (BYTE)((flags >> kDisposalShift) & kDisposalMask);
                        m_Pending.bUserInput = (flags & kUserInputFlag) != 0;
                        m_Pending.bTransparent = (flags & kTransparentFlag) != 0;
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
        if (intro == kImageIntro) {
            GIFFRAME frame;
            memset(&frame, 0, sizeof(frame));
            BYTE flags = 0, lzw = 0;
            if (!in.Word(frame.wLeft) || !in.Word(frame.wTop) || !in.Word(frame.wWidth)
                || !in.Word(frame.wHeight) || !in.Byte(flags))
                break;
            if ((flags & kColorTableFlag) && !in.Skip(ColorTableBytes(flags)))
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
