// A first look for a fixed string in a text's stored bytes, before the text
// is decoded: a text whose bytes cannot hold the string is passed over
// without decoding it, and only the others are decoded and matched.
//
// Guarantees: exact. "No" is answered only where the decoded and folded text
// provably does not hold the string; everywhere else the answer is "maybe",
// which costs a decode and nothing more. Western texts (one byte, one
// character) are filtered for any string. BOCU-1 texts are filtered for
// strings of ASCII characters (DEL aside) that no other character folds to; BOCU-1
// writes such a string's characters after its first non-space one as one
// byte each, in every encoding the decoder reads, except through a reset
// byte or a three-byte form that wraps around to an ASCII unit (written only
// for characters beyond U+FFFF); a text holding either is always "maybe"
// (bytes among others: any such form wherever it may start, a reset only
// between bytes that stand for characters of the string). Other codings are
// never filtered.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "dictionary/stored_text.h"
#include "search/text_folding.h"

class StoredBytesFilter {
public:
    // Null when the coding, the string or the foldings leave nothing exact
    // to look for. `folded` is the string as the matcher gets it.
    static std::unique_ptr<StoredBytesFilter> make(std::u16string_view folded, FoldOptions fold, StoredCoding coding);

    // False only when the text whose stored bytes these are cannot match.
    bool may_match(std::string_view stored) const;
    // False only when no text stored within these bytes (among others: a
    // whole PDIC block) can match.
    bool may_match_within(std::string_view bytes) const;

private:
    StoredBytesFilter() = default;
    bool may_hold_window(std::string_view stored) const;
    bool window_at(const unsigned char* bytes) const;
    bool holds_wrapping_form_within(std::string_view bytes) const;

    // Up to this many bytes stand for the window's first or last character
    // for the vector search; more (a fold of many forms) search byte by byte.
    static constexpr std::size_t EDGE_BYTES = 4;

    bool bocu1_ = false;
    std::u16string window_;                 // the part of the string looked for
    std::array<char16_t, 256> unit_of_{};   // the folded character a byte stands for; 0 for none
    std::array<bool, 256> in_window_{};     // the byte stands for one of the window's characters
    std::array<std::size_t, 256> shifts_{}; // Horspool's shifts, by byte
    bool edges_ = false;                    // the edge bytes below are all there are
    std::array<unsigned char, EDGE_BYTES> first_bytes_{}, last_bytes_{};
};
