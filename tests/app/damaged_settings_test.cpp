// A Setting.dat holding anything at all, as a damaged disk or another
// program may leave it: the program starts, searches and ends cleanly (the
// sanitizer build checks "cleanly").
#include "program_fixture.h"

#include <climits>
#include <cstring>
#include <random>

namespace {

class DamagedSettingsTest : public ProgramTest {
protected:
    void search_and_stop()
    {
        type(u"apple");
        press_enter();
        run();
        stop();
    }
};

TEST_F(DamagedSettingsTest, FontSizesAtTheEndsOfTheirRangeStartCleanly)
{
    const std::int32_t sizes[] = {INT_MIN, INT_MIN + 1, -46'341, 46'341, 1'000'000, INT_MAX};
    for (std::int32_t size : sizes) {
        SCOPED_TRACE(size);
        change_settings([&](Settings& settings) {
            settings.record.index_font_size = size;
            settings.record.result_font_size = size;
            settings.record.quick_font_size = size;
        });
        register_slot(0, u"Fruit", fruit_path);
        EXPECT_EQ(start(), 1);
        search_and_stop();
    }
}

TEST_F(DamagedSettingsTest, RandomRecordsStartCleanly)
{
    std::mt19937 random(3560);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        SettingsRecord record{};
        auto* bytes = reinterpret_cast<unsigned char*>(&record);
        for (std::size_t i = 0; i < sizeof record; ++i)
            bytes[i] = static_cast<unsigned char>(random());
        // Random bytes would almost never turn the icon on; with it on, its
        // random position meets the desktop's coordinates, ends included.
        static constexpr std::int32_t ends[] = {INT_MIN, INT_MAX - 15, INT_MAX};
        if (round % 2 == 0) {
            record.nav_icon_enabled = 1;
            if (round % 4 == 0)
                record.icon_position = ends[(round / 4) % 3];
        }
        folder.folder().write("Setting.dat", std::string(reinterpret_cast<const char*>(&record), sizeof record));
        start();  // whether it gets as far as the window depends on the bytes
        search_and_stop();
    }
}

}  // namespace
