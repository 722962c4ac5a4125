// Setting.dat as a stranger wrote it: load it, read every field, save it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/base/install_folder.h"
#include "platform/base/wide_string.h"
#include "settings/settings.h"

namespace {

// Runs at process exit. rmdir removes only an empty folder, so the files by these three names go
// first; a name that does not exist just makes its remove fail, which is ignored.
void remove_fuzz_folder()
{
    std::remove((install_folder() + "/Setting.dat").c_str());
    std::remove((install_folder() + "/Setting.dat.new").c_str());
    std::remove((install_folder() + "/Setting.dat.unreadable").c_str());
    ::rmdir(install_folder().c_str());
}

// The folder is made on the first call and serves each later input in the same process. mkdtemp
// writes the real name over the X's, so pattern must be a writable array and holds the final path
// afterwards.
const std::string& fuzz_folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/kelmo-fuzz-settings-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        set_install_folder(pattern);
        // Registered before the static string is complete, so the handler runs after that string
        // is destroyed; this is why it asks install_folder() for the path.
        std::atexit(remove_fuzz_folder);
        return std::string(pattern);
    }();
    return folder;
}

// Reading through the copies must stay inside their destinations.
std::size_t read_names(const Settings& settings)
{
    // Each value read goes into the total, and the caller stores that in a volatile, so the
    // compiler cannot drop the reads.
    std::size_t total = 0;
    WCHAR face[FACE_NAME_UNITS];
    settings.get_index_font_name(face);
    total += wide_length(face);
    settings.get_result_font_name(face);
    total += wide_length(face);
    settings.get_quick_font_name(face);
    total += wide_length(face);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        DictionarySlot slot;
        settings.get_slot(slot, i);
        total += wide_length(slot.name) + wide_length(slot.path);
        total += settings.is_slot_used(i) ? 1 : 0;
        // XOR takes any stored numbers without the signed overflow that a sum could hit; the mask
        // then adds 0 or 1.
        total += static_cast<std::size_t>(slot.index_encoding ^ slot.term_encoding ^ slot.type) & 1;
    }
    DictionarySlot current;
    settings.get_slot(current, settings.current_slot_index());
    total += wide_length(current.name);
    const SettingsRecord& r = settings.record;
    total += static_cast<std::size_t>(r.record_tag ^ r.index_font_size ^ r.result_font_size ^ r.quick_font_size ^
                                      r.nav_icon_enabled ^ r.viewer_support ^ r.quick_paste ^ r.quick_check ^
                                      r.icon_position ^ r.current_slot) &
             1;
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string path = fuzz_folder() + "/Setting.dat";
    // Mode "wb" empties the file, so nothing of an earlier input or its save remains.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size)
        std::abort();
    // Closing flushes the buffered bytes, which must be on file before the Settings object below
    // is built.
    std::fclose(out);

    Settings settings;
    volatile std::size_t sink = read_names(settings);
    (void)sink;
    if (!settings.save())
        std::abort();  // we hold the file: the save must succeed
    return 0;
}
