/*
 * Creates a uniquely named folder, exports it as XDG_RUNTIME_DIR for this process and its later
 * children, and returns the path for the later removal.
 */
#include "support/private_station.h"

#include <cstdlib>
#include <filesystem>

std::string use_private_station()
{
    char folder[] = "/tmp/kelmo-test-station-XXXXXX";  // mkdtemp makes it 0700
    if (mkdtemp(folder) == nullptr)
        return {};
    setenv("XDG_RUNTIME_DIR", folder, 1);
    return folder;
}

void remove_private_station(const std::string& folder)
{
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}
