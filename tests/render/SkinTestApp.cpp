/*
 * Sets up an application with the two skin classes and a zip resource pack, and gives the skin
 * tests helpers to create skins and canvases and to read pixels. The pack logs each size request
 * before its base class answers, and passes update lists on to a pool when a test has set one.
 * SetUp must succeed before the helpers are used, as they work through app and pack.
 */
#include "SkinTestApp.h"

#include "DMImg9SkinImpl.h"
#include "DMImgListSkinImpl.h"
#include "IDMReg.h"
#include "WinTool.h"
#include "foundation/FoundationTestUtil.h"

#include <stdio.h>

namespace skintest {

namespace {

std::wstring PackPath()
{
    std::vector<std::wstring> args = wintool::ProgramArgs();
    // The placeholder ends up in the failure message of SetUp, which prints the path.
    if (args.empty())
        return L"<no fixture directory given>";
    return wintool::WindowsPath(args[0]) + L"\\skins.zip";
}

} // namespace

int RecordingSkinPack::GetItemSize(const wchar_t* type, const wchar_t* name, DWORD* size,
                                   const wchar_t* theme)
{
    // Logged before the look-up, so requests that fail count too. The text keeps the caller's
    // letter case, and the theme is left out.
    asked.push_back(std::wstring(type ? type : L"(null)") + L":" + (name ? name : L"(null)"));
    return DMResZipImpl::GetItemSize(type, name, size, theme);
}

void RecordingSkinPack::UpdateSkin(const wchar_t* list, int length)
{
    if (pool)
        pool->UpdateSkin(list, length);
}

void SkinApp::SetUp()
{
    app = new DMApp(GetModuleHandleW(nullptr));
    DMRegHelperT<DMImgListSkinImpl> imglist;
    DMRegHelperT<DMImg9SkinImpl> img9;
    ASSERT_EQ(DM_ECODE_OK, app->Register(imglist, true));
    ASSERT_EQ(DM_ECODE_OK, app->Register(img9, true));
    std::wstring path = PackPath();
    // A fatal failure inside the helper returns from the helper alone. The macro makes SetUp stop
    // as well.
    ASSERT_NO_FATAL_FAILURE(testutil::LoadZipPack<RecordingSkinPack>(app, testutil::ZipFileParam(path.c_str())))
        << Utf8(path);
    DMSmartPtrT<DMBase> res;
    app->GetDefaultObject(&res, REGTYPE_RES);
    // A plain pointer that holds no reference, while res gives up its own when SetUp returns.
    pack = dynamic_cast<RecordingSkinPack*>(res.get());
    ASSERT_NE(nullptr, pack);
}

void SkinApp::TearDown()
{
    delete app;
    app = nullptr;
}

DMSmartPtrT<IDMSkin> SkinApp::MakeSkin(const wchar_t* xml)
{
    DMXmlDocument doc;
    std::string utf8 = Utf8(xml);
    EXPECT_TRUE(doc.LoadFromBuffer(utf8.data(), utf8.size())) << utf8;
    DMXmlNode node = doc.FirstChild();
    DMBase* obj = nullptr;
    // The element's tag name selects the skin class. If none can be created the result is an empty
    // pointer, without a test failure here.
    if (app->CreateRegisteredObject(&obj, node.GetName(), REGTYPE_SKIN) != DM_ECODE_OK || !obj)
        return DMSmartPtrT<IDMSkin>();
    IDMSkin* skin = dynamic_cast<IDMSkin*>(obj);
    EXPECT_NE(nullptr, skin);
    if (skin)
        skin->InitFromXml(node);
    return DMSmartPtrT<IDMSkin>(skin);
}

DMSmartPtrT<IDMCanvas> SkinApp::MakeCanvas(int w, int h)
{
    DMSmartPtrT<DMBase> holder;
    app->GetDefaultObject(&holder, REGTYPE_RENDER);
    IDMRender* render = dynamic_cast<IDMRender*>(holder.get());
    IDMCanvas* canvas = nullptr;
    EXPECT_TRUE(render && render->CreateCanvas(w, h, &canvas) == DM_ECODE_OK);
    return DMSmartPtrT<IDMCanvas>(canvas);
}

std::vector<BYTE> SkinApp::Item(const wchar_t* type, const wchar_t* name)
{
    DWORD size = 0;
    std::vector<BYTE> bytes;
    // This request goes through the recording pack, so it adds an entry to asked. Tests that count
    // requests have to clear the list afterwards.
    if (pack->GetItemSize(type, name, &size) != DM_ECODE_OK)
        return bytes;
    bytes.resize(size);
    if (pack->GetItemBuf(type, name, bytes.data(), size) != DM_ECODE_OK)
        bytes.clear();
    return bytes;
}

DWORD Px(IDMCanvas* canvas, int x, int y)
{
    // GDI may batch drawing calls, so they must be finished before the pixel memory is read
    // directly.
    GdiFlush();
    SIZE size = {};
    canvas->GetSize(&size);
    // Rows follow each other without padding: at width 2, pixel (1,1) is element 3. Coordinates
    // are not checked and must lie inside the canvas.
    return static_cast<const DWORD*>(canvas->GetPixelBits())[y * size.cx + x];
}

// Scans row by row and describes the first pixel that differs. An empty string means that all
// match, which also holds for a canvas without pixels.
std::string AllPixelsAre(IDMCanvas* canvas, DWORD want)
{
    SIZE size = {};
    canvas->GetSize(&size);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            DWORD got = Px(canvas, x, y);
            if (got != want) {
                char text[80];
                snprintf(text, sizeof(text), "(%d,%d) is %08lX, not %08lX", x, y, got, want);
                return text;
            }
        }
    }
    return "";
}

} // namespace skintest
