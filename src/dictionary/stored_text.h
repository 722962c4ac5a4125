// Stored headword and text bytes to UTF-16, by the codings the readers use,
// and a guess of the coding of 8-bit text from its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class StoredCoding { western, shift_jis, bocu1 };

std::u16string decode_stored_text(std::string_view bytes, StoredCoding coding);
// The same into a string the caller keeps, so a walk over a whole file
// allocates once.
void decode_stored_text(std::string_view bytes, StoredCoding coding, std::u16string& out);

// Evidence for Shift-JIS against single-byte Western text, gathered over any
// number of samples.
class CodingGuess {
public:
    void add(std::string_view bytes);
    // Shift-JIS when its pairs are there and hardly anything breaks them;
    // Western otherwise (plain ASCII included, where both read the same).
    bool is_shift_jis() const;
    std::uint64_t shift_jis_pairs() const { return pairs_; }
    std::uint64_t broken_bytes() const { return broken_; }
    std::uint64_t high_bytes() const { return high_; }

private:
    std::uint64_t pairs_ = 0;        // valid lead and trail
    std::uint64_t kanji_pairs_ = 0;  // of them, leads 0x81-0x9F, which are no Latin-1 letters
    std::uint64_t broken_ = 0;       // high bytes no Shift-JIS reading explains
    std::uint64_t high_ = 0;         // bytes 0x80 and above
};
