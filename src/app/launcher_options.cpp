/*
 * Turns the argument list into one LauncherOptions, reading from left to right. Values are stored
 * as they are met, and the first bad argument ends the reading with a usage_error that holds its
 * message but none of the values read before it. A repeated option overwrites the earlier value.
 */
#include "app/launcher_options.h"

#include <string_view>
#include <utility>

namespace {

// A whole number from 1 to LARGEST_SCALE, else 0.
int read_scale(std::string_view text)
{
    // The length test and the single digit belong together: "8" gives 8, while "", "0", "9" and
    // "12" give 0. A LARGEST_SCALE above 9 would need another parser.
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + LARGEST_SCALE)
        return 0;
    return text[0] - '0';
}

// An argument as it may be echoed: control bytes as \xNN, cut to 60 bytes.
std::string shown(std::string_view argument)
{
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : argument.substr(0, 60)) {
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // The high four bits come first, so a tab (0x09) becomes \x09. Bytes from 0x80 up pass
            // unchanged.
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return argument.size() > 60 ? out + "..." : out;
}

LauncherOptions refused(std::string error)
{
    LauncherOptions options;
    options.action = LauncherOptions::Action::usage_error;
    options.error = std::move(error);
    return options;
}

}  // namespace

LauncherOptions read_launcher_options(int argc, const char* const* argv)
{
    LauncherOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // "--name VALUE" and "--name=VALUE" alike.
        auto value_of = [&](std::string_view name, std::string_view& value) {
            if (argument == name) {
                if (i + 1 >= argc)
                    return false;
                // Moves the outer loop's own index, captured by reference, so the value is not
                // read again as an option. Even a value that starts with a dash is taken.
                value = argv[++i];
                return true;
            }
            if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
                argument[name.size()] == '=') {
                value = argument.substr(name.size() + 1);
                return true;
            }
            return false;
        };
        std::string_view value;
        if (argument == "--help" || argument == "-h") {
            options.action = LauncherOptions::Action::help;
            // Later arguments go unread, but a bad one before this point has already been refused.
            return options;
        }
        if (argument == "--version" || argument == "-V") {
            options.action = LauncherOptions::Action::version;
            return options;
        }
        // The "=" in the prefix keeps longer names such as "--data-dirs" out; they end as unknown
        // options.
        if (argument == "--data-dir" || argument.rfind("--data-dir=", 0) == 0) {
            if (!value_of("--data-dir", value) || value.empty())
                return refused("--data-dir needs a folder");
            options.data_dir = value;
        } else if (argument == "--scale" || argument.rfind("--scale=", 0) == 0) {
            if (!value_of("--scale", value) || (options.scale = read_scale(value)) == 0)
                return refused("--scale needs a whole number from 1 to " + std::to_string(LARGEST_SCALE));
        } else if (!argument.empty() && argument[0] == '-') {
            return refused("unknown option '" + shown(argument) + "'");
        } else {
            return refused("unexpected argument '" + shown(argument) + "'");
        }
    }
    return options;
}
