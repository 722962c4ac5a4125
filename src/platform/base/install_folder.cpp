/*
 * Keeps one process-wide install folder path and translates program paths into host paths beneath
 * it. The environment is read once, on first use; set_install_folder then overwrites the stored
 * value, which later calls to host_path and create_install_folder use.
 */
#include "platform/base/install_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/base/wide_string.h"

namespace {

std::string default_folder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return std::string(data) + "/kelmo";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share/kelmo";
}

std::string& folder()
{
    static std::string value = default_folder();
    return value;
}

bool is_separator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

}  // namespace

void set_install_folder(std::string host_folder)
{
    // host_path appends a rest that begins with a slash, so "/data/" is stored as "/data"; a lone
    // "/" is kept.
    while (host_folder.size() > 1 && host_folder.back() == '/')
        host_folder.pop_back();
    folder() = std::move(host_folder);
}

const std::string& install_folder()
{
    return folder();
}

bool create_install_folder()
{
    const std::string& path = folder();
    // Makes each parent in turn: "/a/b" gives "/a" at i = 2 and "/a/b" at i = 4.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string part = path.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir reports for a plain file, so the end result must prove to be a
    // directory.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string host_path(std::u16string_view program_path)
{
    std::u16string_view prefix = PROGRAM_FOLDER;
    if (program_path.size() >= prefix.size()) {
        bool same = true;
        for (std::size_t i = 0; i < prefix.size() && same; ++i) {
            char16_t a = program_path[i];
            char16_t b = prefix[i];
            same = is_separator(b) ? is_separator(a) : a == b;
        }
        // The prefix must end at a separator or at the path's end, so "/Program Files/Kelmo2" is
        // not mapped.
        if (same && (program_path.size() == prefix.size() || is_separator(program_path[prefix.size()]))) {
            std::u16string rest(program_path.substr(prefix.size()));
            for (char16_t& c : rest)
                if (c == u'\\')
                    c = u'/';
            return folder() + utf16_to_utf8(rest);
        }
    }
    return utf16_to_utf8(program_path);
}
