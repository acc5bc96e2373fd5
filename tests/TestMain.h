// The main of a test program whose first argument is a path: a fixture directory, a skin
// pack, an executable.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

#include "TestText.h"
#include "WinTool.h"

// Runs every test with argument 1, as Windows sees it, in path; 2 and a usage line naming
// the argument (what) without it.
inline int RunWithPathArg(int argc, char** argv, std::wstring& path, const char* what)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        path = wintool::WindowsPath(Widen(argv[1]));
    if (path.empty()) {
        fprintf(stderr, "usage: %s %s\n", argv[0], what);
        return 2;
    }
    return RUN_ALL_TESTS();
}
