/*
 * Takes lists of published windows through the window record: encoded to bytes, parsed back into
 * entries, and searched by class and title or by handle. The parsed entries come in the reverse
 * order of publishing, which decides the winner when several windows match. Damaged bytes must
 * give no record at all, and too long a list must lose its oldest windows. The last test also
 * writes a record to a folder under a number and reads it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/station/window_handle.h"
#include "platform/station/window_record.h"
#include "support/temp_folder.h"

namespace {

std::optional<std::vector<RecordedWindow>> parse(const std::string& bytes)
{
    return parse_window_record(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Takes a new handle on each call, so windows with the same class and title can still be told
// apart.
PublishedWindow published(const std::u16string& class_name, const std::u16string& title, HWND child = nullptr)
{
    return PublishedWindow{allocate_window_handle(), class_name, title, child};
}

TEST(WindowRecord, HoldsTheWindowsLatestFirstAndMatchesAsTheRegistryDoes)
{
    HWND child = allocate_window_handle();
    std::vector<PublishedWindow> windows = {
        published(u"Kelmo_", u"Kelmo", child),
        published(u"Kelmo_", u"Kelmo"),  // published later: found first
        published(u"Zentor_", u"\u65E5\u672C.txt"),
        published(u"Marvik_", std::u16string(STATION_TITLE_LIMIT + 1, u'x')),
        published(u"", u""),
    };
    std::optional<std::vector<RecordedWindow>> record = parse(encode_window_record(windows));
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), windows.size());
    // The order is turned round: windows[4] becomes entry 0, and windows[0], the one with a child,
    // becomes entry 4.
    EXPECT_EQ((*record)[0].window, windows.back().window);
    EXPECT_EQ((*record)[4].first_child, child);

    // A nullopt accepts anything, while an empty string matches only an empty text. With both left
    // open the latest window, windows[4], wins.
    struct Case {
        std::optional<std::u16string_view> class_name, title;
        HWND expected;
    } cases[] = {
        {u"Kelmo_", u"Kelmo", windows[1].window},
        {u"Zentor_", std::nullopt, windows[2].window},
        {std::nullopt, u"\u65E5\u672C.txt", windows[2].window},
        {u"", u"", windows[4].window},
        {u"Kelmo_", u"Kelm", nullptr},
        // A title too long to record is found only by a search taking any title.
        {u"Marvik_", std::nullopt, windows[3].window},
        {u"Marvik_", std::u16string_view(windows[3].title), nullptr},
        {std::nullopt, std::nullopt, windows[4].window},
    };
    for (const Case& c : cases) {
        const RecordedWindow* found = match_recorded_window(*record, c.class_name, c.title);
        EXPECT_EQ(found ? found->window : nullptr, c.expected);
    }
    EXPECT_EQ(find_recorded_window(*record, windows[0].window)->first_child, child);
    EXPECT_EQ(find_recorded_window(*record, nullptr), nullptr);
}

TEST(WindowRecord, BrokenRecordsAreRefusedWhole)
{
    std::string good = encode_window_record({published(u"Kelmo_", u"Kelmo")});
    std::string empty = encode_window_record({});
    // Changes one byte in a copy of the good record, so each case breaks a single thing. The
    // header takes 8 bytes, with the version at 4 and the entry count at 6. Within the entry, byte
    // 17 is the high byte of the class length, turning 6 into 0x7F06, and byte 20 is the low byte
    // of the first class unit, so clearing it makes 'K' a NUL.
    auto with = [&](std::size_t at, char byte) {
        std::string bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"a cut header", empty.substr(0, 7)},
        {"another magic", with(0, 'X')},
        {"another version", with(4, 9)},
        {"more entries counted than held", with(6, 2)},
        {"fewer entries counted than held", with(6, 0)},
        {"a cut entry", good.substr(0, good.size() - 1)},
        {"bytes after the entries", good + "x"},
        {"a class length past the limit", with(8 + 17, 0x7F)},
        {"a NUL in the class", with(8 + 20, 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parse(c.bytes)) << c.what;
    // The unchanged records must parse, or the refusals above would prove nothing.
    EXPECT_TRUE(parse(good));
    EXPECT_TRUE(parse(empty));
}

TEST(WindowRecord, KeepsTheLatestWindowsWhenThereAreTooMany)
{
    std::vector<PublishedWindow> windows;
    // Three windows more than fit, each with a title of full length, so the entry limit and the
    // size limit are both put to the test.
    for (std::size_t i = 0; i < WINDOW_RECORD_ENTRY_LIMIT + 3; ++i)
        windows.push_back(published(u"Kelmo_", std::u16string(STATION_TITLE_LIMIT, u'a')));
    std::string bytes = encode_window_record(windows);
    EXPECT_LE(bytes.size(), WINDOW_RECORD_MAX_SIZE);
    std::optional<std::vector<RecordedWindow>> record = parse(bytes);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), WINDOW_RECORD_ENTRY_LIMIT);
    EXPECT_EQ(record->front().window, windows.back().window);

    TempFolder folder;
    ASSERT_TRUE(write_window_record(folder.path(), 42, windows));
    EXPECT_EQ(read_window_record(folder.path(), 42).size(), WINDOW_RECORD_ENTRY_LIMIT);
    // A number without a record reads as an empty list.
    EXPECT_TRUE(read_window_record(folder.path(), 43).empty());
}

}  // namespace
