// The window program started in-process, on the offscreen platform, with its
// own install folder, Setting.dat and dictionaries, and message boxes
// answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_frame.h"
#include "platform/testing/testing.h"
#include "settings/settings.h"
#include "support/scoped_install_folder.h"

struct FixtureEntry {
    const char* headword;
    const char* text;  // line breaks as CR LF
};

// The small Western PDIC 4 dictionary most tests use: one page.
extern const std::vector<FixtureEntry> FRUIT_ENTRIES;

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();
    ~ProgramTest() override;

    // A PDIC 4 file of Western text in the test's folder; returns its host path.
    std::string write_dictionary(const std::string& name, const std::vector<FixtureEntry>& entries);
    // Changes Setting.dat through one Settings object and saves it.
    void change_settings(const std::function<void(Settings&)>& change);
    void register_slot(int index, const std::u16string& name, const std::string& host_path, int type = DICTIONARY_PDIC);
    void set_current_slot(int index);

    // Makes MainFrame and runs create_main_window as the entry function does.
    int start();
    // Ends the program's windows and MainFrame.
    void stop();

    // Typed into the SearchBox, unit by unit, as the keyboard does.
    void type(std::u16string_view text);
    void press_enter();
    void run();

    HWND main_window() const { return frame->main_window; }
    HWND search_box() const { return frame->search_box.window; }
    HWND result_view() const { return frame->result_view.window; }
    HMENU dictionary_popup() const;
    // Command numbers behind the DICT popup's separator, with their texts
    // and whether each carries the check.
    struct DictionaryItem {
        UINT command;
        std::u16string text;
        bool checked;
        bool operator==(const DictionaryItem&) const = default;
    };
    std::vector<DictionaryItem> dictionary_items() const;

    std::vector<std::u16string> shown_texts() const;

    // The test's Setting.dat: its path, the whole file written, read back.
    std::string settings_file() const { return folder.folder().file("Setting.dat"); }
    void write_record(const std::string& bytes) const { folder.folder().write("Setting.dat", bytes); }
    std::string record_on_disk() const { return TempFolder::read(settings_file()); }

    ScopedInstallFolder folder;
    platform_testing::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainFrame> frame;
    std::string fruit_path;
};

// Where, in a shown page, the entry of `headword` runs: from its first unit
// through the CR before its end marker.
std::pair<int, int> entry_span(const std::u16string& page, const std::u16string& headword);

// The view's selection is exactly the entry of `headword`, as EM_GETSEL
// reads it back in CR LF units.
::testing::AssertionResult selects_entry(HWND view, const std::u16string& headword);

// Empties the clipboard and puts `text` on it (none when null).
void put_on_clipboard(HWND owner, const char16_t* text);

inline constexpr char16_t INSTALL_NOTICE[] = u"Please install and setup dictionary.";
inline constexpr char16_t WRONG_DICTIONARY[] = u"Selected Dictionary is wrong.";
