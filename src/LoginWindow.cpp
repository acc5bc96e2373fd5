#include "LoginWindow.h"

LoginWindow::LoginWindow(const wchar_t* startUrl, const wchar_t* prefix)
    : m_strStartUrl(startUrl), m_strPrefix(prefix)
{
}

int LoginWindow::Run(DM::DMApp* app)
{
    return 0;
}
