// The skin tests' application: the skin classes registered, and the pack that
// make-skin-fixtures.sh builds loaded as the default resource pack through a ZIP pack that
// records the items asked for and hands theme switches to a skin pool.
#pragma once

#include <gtest/gtest.h>

#include "DMApp.h"
#include "DMResZipImpl.h"
#include "DMSmartPtrT.h"
#include "DUISkinPool.h"
#include "WinTool.h"

#include <string>
#include <vector>

namespace skintest {

using namespace DM;

class RecordingSkinPack : public DMResZipImpl
{
    DMDECLARE_CLASS_NAME(RecordingSkinPack, DMResZipImpl, L"RecordingSkinPack", L"IDMRes", REGTYPE_RES)
public:
    int GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size,
                    const wchar_t* theme = nullptr) override;

    std::vector<std::wstring> asked;   // "type:name" of every size request
    DUISkinPool* pool = nullptr;       // receives theme switches when set

protected:
    void UpdateSkin(const wchar_t* list, int length) override;
};

class SkinApp : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A skin made by the registry from the first element of xml and configured from it; null
    // when the tag names no skin class.
    DMSmartPtrT<IDMSkin> MakeSkin(const wchar_t* xml);
    // A canvas of zero pixels.
    DMSmartPtrT<IDMCanvas> MakeCanvas(int w, int h);
    // The bytes of a pack item of the current theme.
    std::vector<BYTE> Item(const wchar_t* type, const wchar_t* name);

    DMApp* app = nullptr;
    RecordingSkinPack* pack = nullptr; // borrowed from the application object
};

DWORD Px(IDMCanvas* canvas, int x, int y);
// Every pixel of the canvas, row by row, "" when all equal want; else the first that differs.
std::string AllPixelsAre(IDMCanvas* canvas, DWORD want);

// Canvas values: B, G, R, A bytes read as one little-endian word, premultiplied.
const DWORD kRed = 0xFFFF0000, kLime = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
            kYellow = 0xFFFFFF00, kMagenta = 0xFFFF00FF, kBlack = 0xFF000000, kGray = 0xFF7E7E7E;

} // namespace skintest
