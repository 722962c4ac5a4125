#include "host_files.h"

#include <cerrno>
#include <cstring>

#include "tool_messages.h"

bool read_host_file(const std::string& path, std::string& content) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        report_error(path, std::strerror(errno));
        return false;
    }
    content.clear();
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) content.append(chunk, got);
    const bool failed = std::ferror(in);
    const int error = errno;
    std::fclose(in);
    if (failed) {
        report_error(path, std::strerror(error ? error : EIO));
        return false;
    }
    return true;
}

bool write_all(std::FILE* out, std::string_view bytes, const std::string& name) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
        report_error(name, std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}
