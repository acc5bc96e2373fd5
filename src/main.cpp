// The launcher's entry function and its exit codes.
#include "CrashDumpFilter.h"
#include "DMApp.h"
#include "DMResZipImpl.h"
#include "Launcher.h"
#include "LauncherClasses.h"
#include "LauncherExitCodes.h"

namespace {

int RunApplication(HINSTANCE hInstance, const wchar_t* cmdLine)
{
    DM::DMApp app(hInstance);

    if (RegisterLauncherClasses(app) != DM::DM_ECODE_OK) {
        MessageBoxW(NULL, L"插件初始化失败", L"错误", MB_OK);
        return kExitRegister;
    }

    DM::DMZipPackParam pack = {};
    pack.bFromResource = true;
    pack.password = nullptr;
    pack.hInst = hInstance;
    pack.resName = MAKEINTRESOURCEW(IDR_SKIN_PACK);
    pack.resType = L"ZIP";
    if (app.LoadResourcePack(reinterpret_cast<WPARAM>(&pack), 0, L"DMResZipImpl") != DM::DM_ECODE_OK) {
        MessageBoxW(NULL, L"资源加载失败", L"错误", MB_OK);
        return kExitResources;
    }

    return AppMain(hInstance, &app, cmdLine) ? kExitOk : kExitNoResult;
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, wchar_t* lpCmdLine, int)
{
    SetUnhandledExceptionFilter(CrashDumpFilter);
    // No C++ exception may leave the entry function: one that reaches here ends the run
    // as a main part that gave no result.
    try {
        return RunApplication(hInstance, lpCmdLine);
    } catch (...) {
        return kExitNoResult;
    }
}
