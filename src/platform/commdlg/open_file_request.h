// Implemented in commdlg/open_file_name.cpp.
// The open-file dialog's request as the presenter sees it. The presenter is
// replaceable: the desktop's dialog in the program, a script in tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/user/window_types.h"

struct OpenFileRequest {
    HWND owner = nullptr;
    std::vector<std::pair<std::u16string, std::u16string>> filters;  // description, patterns
    DWORD filter_index = 0;
    DWORD flags = 0;
    DWORD capacity = 0;
    std::u16string title;
    std::u16string initial_folder;
};

// Returns false when the user cancelled; otherwise `chosen` is the path.
using OpenFilePresenter = bool (*)(const OpenFileRequest& request, std::u16string& chosen);

// Returns the previous presenter; nullptr restores the one that cancels.
OpenFilePresenter set_open_file_presenter(OpenFilePresenter presenter);
