// A reader opened on bytes written to a fresh file, with a lookup that
// checks the page stays sound.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/wide_string.h"
#include "support/dictionary_fixtures.h"
#include "support/temp_folder.h"

template <typename Reader>
struct OpenedReader {
    std::unique_ptr<Reader> reader;
    int result = 0;

    std::u16string look_up(const std::u16string& word, PageBuffer& page) const
    {
        reader->lookup(page.data(), word.c_str());
        EXPECT_TRUE(page.is_sound());
        return page.text();
    }
    std::u16string look_up(const std::u16string& word) const
    {
        PageBuffer page;
        return look_up(word, page);
    }
};

template <typename Reader>
OpenedReader<Reader> open_reader(const TempFolder& folder, const std::string& bytes, std::int32_t index_encoding = 0,
                                 std::int32_t term_encoding = 0)
{
    // A fresh name each time: a reader holds its file without sharing.
    static int serial = 0;
    std::u16string path = utf8_to_utf16(folder.write("dict" + std::to_string(++serial) + ".bin", bytes));
    OpenedReader<Reader> opened;
    opened.reader = std::make_unique<Reader>(path.c_str(), index_encoding, term_encoding);
    opened.result = opened.reader->open();
    return opened;
}

// The bytes of a string as one unit each.
inline std::u16string widen(const std::string& bytes)
{
    std::u16string out;
    for (char c : bytes)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}
