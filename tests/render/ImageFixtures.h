// Shared by the bitmap and decoder tests: the ImageMagick images, whole-file reads, GIFs built
// byte by byte, and memory that ends at an inaccessible page.
#pragma once

#include <gtest/gtest.h>

#include "DMApp.h"

#include <string>
#include <vector>

namespace imgtest {

typedef std::vector<BYTE> Bytes;

// The directory of the ImageMagick images, as a Windows path.
extern std::wstring g_dir;

std::wstring Image(const char* name);
Bytes ReadAll(const std::wstring& path);
bool WriteAll(const std::wstring& path, const Bytes& data);
// A fresh path in the temporary directory.
std::wstring TempFile(const wchar_t* name);

// An application object with the image decoder registered as the type's default.
class DecoderApp : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    DM::DMApp* app = nullptr;
};

// A GIF89a written block by block. Images are 1 x 1 pixels of colour index 0 over a global
// table of two entries.
class GifBuilder
{
public:
    GifBuilder& Header(const char* version = "GIF89a");
    GifBuilder& Netscape(WORD loops);
    // flags: the packed byte (disposal in bits 2-4, user input bit 1, transparency bit 0).
    GifBuilder& Control(WORD delay, BYTE flags = 0, BYTE transparentIndex = 0);
    GifBuilder& Image(WORD left = 0, WORD top = 0);
    GifBuilder& Comment(size_t length);
    GifBuilder& Raw(std::initializer_list<BYTE> bytes);
    // A comment that makes the finished image (with its trailer) exactly total bytes long.
    GifBuilder& PadTo(size_t total);
    GifBuilder& Trailer();
    const Bytes& Data() const { return m_data; }

private:
    Bytes m_data;
};

// A copy of data whose last byte is the last readable byte before a PAGE_NOACCESS page: any
// read past the end faults.
class GuardedCopy
{
public:
    explicit GuardedCopy(const Bytes& data, size_t length);
    ~GuardedCopy();
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;
    const BYTE* Data() const { return m_pData; }

private:
    BYTE* m_pBase = nullptr;
    const BYTE* m_pData = nullptr;
};

} // namespace imgtest
