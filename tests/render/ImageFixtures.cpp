/*
 * Supplies the inputs of the image tests and the program's entry point. Paths come from g_dir,
 * which main passes to RunWithPathArg. GifBuilder's methods append to one byte vector and return
 * the builder, so the order of the chained calls is the order of the blocks: Header first, Trailer
 * last. GuardedCopy puts bytes right up against an inaccessible page.
 */
#include "ImageFixtures.h"

#include "DMImgDecoderImpl.h"
#include "TestMain.h"
#include "WinTool.h"

#include <stdio.h>
#include <string.h>

namespace imgtest {

std::wstring g_dir;

std::wstring Image(const char* name)
{
    return g_dir + L"\\" + Widen(name);
}

Bytes ReadAll(const std::wstring& path)
{
    std::string bytes = wintool::ReadFileBytes(path);
    return Bytes(bytes.begin(), bytes.end());
}

bool WriteAll(const std::wstring& path, const Bytes& data)
{
    // Binary mode keeps each 0x0A byte from growing into a CR LF pair.
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    bool ok = data.empty() || fwrite(data.data(), 1, data.size(), f) == data.size();
    // Closing comes first, so the file is closed after a short write too. It can itself fail,
    // because buffered bytes may reach the disk only here.
    return fclose(f) == 0 && ok;
}

std::wstring TempFile(const wchar_t* name)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // The process id keeps test programs running at the same time apart. Within one process, the
    // same name gives the same path again, minus any file left there.
    std::wstring path = std::wstring(dir) + L"dm_render_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
    DeleteFileW(path.c_str());
    return path;
}

void DecoderApp::SetUp()
{
    app = new DM::DMApp(GetModuleHandleW(nullptr));
    DM::DMRegHelperT<DM::DMImgDecoderImpl> reg;
    app->Register(reg, true);
    app->SetDefaultClass(L"DMImgDecoderImpl", DM::REGTYPE_IMGDECODER);
}

void DecoderApp::TearDown()
{
    delete app;
    app = nullptr;
}

GifBuilder& GifBuilder::Header(const char* version)
{
    // Replaces whatever was built before, and reads exactly six characters of version.
    m_data.assign(version, version + 6);
    // 1 x 1 screen; global table of 2 entries (black, white); background 0; aspect 0.
    Raw({0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    return *this;
}

GifBuilder& GifBuilder::Netscape(WORD loops)
{
    Raw({0x21, 0xFF, 0x0B});
    const char* id = "NETSCAPE2.0";
    m_data.insert(m_data.end(), id, id + 11);
    // GIF stores words low byte first, so 300 loops (0x012C) become 2C 01.
    return Raw({0x03, 0x01, (BYTE)loops, (BYTE)(loops >> 8), 0x00});
}

GifBuilder& GifBuilder::Control(WORD delay, BYTE flags, BYTE transparentIndex)
{
    return Raw({0x21, 0xF9, 0x04, flags, (BYTE)delay, (BYTE)(delay >> 8), transparentIndex, 0x00});
}

GifBuilder& GifBuilder::Image(WORD left, WORD top)
{
    // The image data packs 3-bit codes from the lowest bit up: clear 4, index 0, end 5 give 4 + 0
    // * 8 + 5 * 64 = 0x144, stored as 44 01.
    Raw({0x2C, (BYTE)left, (BYTE)(left >> 8), (BYTE)top, (BYTE)(top >> 8), 0x01, 0x00, 0x01, 0x00, 0x00});
    // LZW minimum code size 2: clear, index 0, end of information.
    return Raw({0x02, 0x02, 0x44, 0x01, 0x00});
}

GifBuilder& GifBuilder::Comment(size_t length)
{
    Raw({0x21, 0xFE});
    while (length > 0) {
        // A size byte holds at most 255, so a length of 300 becomes blocks of 255 and 45. Length 0
        // leaves just the terminator.
        size_t n = length > 255 ? 255 : length;
        m_data.push_back((BYTE)n);
        m_data.insert(m_data.end(), n, (BYTE)'c');
        length -= n;
    }
    m_data.push_back(0x00);
    return *this;
}

GifBuilder& GifBuilder::Raw(std::initializer_list<BYTE> bytes)
{
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    return *this;
}

GifBuilder& GifBuilder::PadTo(size_t total)
{
    // One comment: introducer, label, sub-blocks (a size byte each) and the terminator, with
    // the sub-block sizes chosen so that the trailer lands on the last byte.
    size_t room = total - m_data.size() - 1;
    // The least that fits is three fixed bytes plus a block of one size byte and one data byte.
    EXPECT_GE(room, 5u);
    Raw({0x21, 0xFE});
    room -= 3;
    while (room > 0) {
        // Never leave a single byte, which could only be a size byte of an empty block.
        size_t n = room - 1 > 255 ? 255 : room - 1;
        // With room 257, a block of 255 would leave one byte over. Taking 254 leaves 2, which is a
        // last block of one data byte.
        if (room - 1 - n == 1)
            --n;
        m_data.push_back((BYTE)n);
        m_data.insert(m_data.end(), n, (BYTE)'c');
        room -= n + 1;
    }
    m_data.push_back(0x00);
    return *this;
}

GifBuilder& GifBuilder::Trailer()
{
    m_data.push_back(0x3B);
    return *this;
}

GuardedCopy::GuardedCopy(const Bytes& data, size_t length)
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const size_t page = si.dwPageSize;
    // Rounds up to whole pages. With 4096-byte pages, length 5000 gives a body of 8192 and a start
    // at offset 3192. Length 0 still gets one page, and the start is then the guard page itself.
    const size_t body = (length + page - 1) / page * page + (length == 0 ? page : 0);
    m_pBase = static_cast<BYTE*>(VirtualAlloc(nullptr, body + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!m_pBase)
        return;
    DWORD old;
    VirtualProtect(m_pBase + body, page, PAGE_NOACCESS, &old);
    BYTE* start = m_pBase + body - length;
    if (length)
        memcpy(start, data.data(), length);
    m_pData = start;
}

GuardedCopy::~GuardedCopy()
{
    // MEM_RELEASE wants the base address and size 0, which is why m_pBase is kept beside m_pData.
    if (m_pBase)
        VirtualFree(m_pBase, 0, MEM_RELEASE);
}

} // namespace imgtest

int main(int argc, char** argv)
{
    return RunWithPathArg(argc, argv, imgtest::g_dir, "IMAGE_DIR");
}
