// Points the program's install folder at a fresh temporary folder for the
// object's lifetime, and back afterwards.
#pragma once

#include <string>

#include "platform/base/install_folder.h"
#include "support/temp_folder.h"

class ScopedInstallFolder {
public:
    ScopedInstallFolder() : saved_(install_folder()) { set_install_folder(folder_.path()); }
    ~ScopedInstallFolder() { set_install_folder(saved_); }
    ScopedInstallFolder(const ScopedInstallFolder&) = delete;
    ScopedInstallFolder& operator=(const ScopedInstallFolder&) = delete;

    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
    std::string saved_;
};
