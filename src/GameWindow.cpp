#include "GameWindow.h"

GameWindow::GameWindow(const wchar_t* url) : m_strUrl(url)
{
}

int GameWindow::Run(DM::DMApp* app)
{
    return 0;
}
