#include "Launcher.h"

#include "DMSmartPtrT.h"
#include "GameWindow.h"
#include "LoginWindow.h"

DM::DMString LoadResString(HINSTANCE module, UINT id)
{
    // With a size of 0 the answer points into the resource, which is not NUL-terminated.
    const wchar_t* text = nullptr;
    int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return DM::DMString();
    return DM::DMString(text, length);
}

Launcher::Launcher(DM::DMApp* app) : m_app(app), m_prefix(LoadResString(GetModuleHandleW(NULL), IDS_ENTRY_PREFIX))
{
}

int Launcher::RunLogin(const wchar_t* startUrl)
{
    if (m_prefix.IsEmpty())
        return 0;
    DM::DMSmartPtrT<LoginWindow> login(
        new LoginWindow(startUrl, m_prefix, LoadResString(GetModuleHandleW(NULL), IDS_TRUSTED_HOSTS)));
    int result = 0;
    if (login->Run(m_app)) {
        if (login->IsClosedByUser()) {
            result = 1;
        } else {
            // The login object outlives the game window's run.
            DM::DMString url = login->GetGameUrl();
            result = url.IsEmpty() ? 0 : RunGame(url);
        }
    }
    return result;
}

int Launcher::RunGame(const wchar_t* url)
{
    DM::DMSmartPtrT<GameWindow> game(new GameWindow(url));
    return game->Run(m_app);
}

int AppMain(HINSTANCE hInstance, DM::DMApp* app, const wchar_t* cmdLine)
{
    if (app->ApplyGlobalDefinitions(L"global") != DM::DM_ECODE_OK)
        return 0;
    Launcher launcher(app);
    // The whole command line, quotes and blanks included, is the game URL.
    if (cmdLine && cmdLine[0])
        return launcher.RunGame(cmdLine);
    DM::DMString startUrl = LoadResString(hInstance, IDS_START_URL);
    if (startUrl.IsEmpty())
        return 0;
    return launcher.RunLogin(startUrl);
}
