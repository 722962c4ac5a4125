/*
 * Tells PDIC from KDIC by a file's bytes and guesses whether its headwords and texts are Shift-JIS
 * or Western. detect_codings reads the layout and feeds samples to two separate guesses, which
 * settle turns into encodings with a reason for each. apply_codings then fills in only what the
 * user left open, so explicit options keep their values. choose_from_content joins these steps for
 * a path, after the options have been read.
 */
#include "kelmo-dict/content_detection.h"

#include "dictionary/dictionary.h"
#include "dictionary/pdic_format.h"
#include "dictionary/stored_text.h"
#include "kelmo-dict/mapped_file.h"

namespace {

// Enough text for a clear majority, little enough to keep a lookup fast.
constexpr std::uint64_t SAMPLE_BLOCKS = 64;
constexpr std::size_t SAMPLE_HEADWORDS = 4096;

// With no byte above the ASCII range there is nothing to count, so the text says that and not "0
// Shift-JIS pairs".
std::string describe(const CodingGuess& guess)
{
    if (guess.high_bytes() == 0)
        return "all bytes ASCII";
    return std::to_string(guess.shift_jis_pairs()) + " Shift-JIS pairs, " + std::to_string(guess.broken_bytes()) +
           " bytes no Shift-JIS reading explains";
}

void settle(DetectedCodings& found, const CodingGuess& index, const CodingGuess& text)
{
    // Each side is first judged alone; the borrowing below relies on both values being set. If the
    // headwords are all ASCII and the texts are Shift-JIS, the index becomes Japanese as well. If
    // both are ASCII, neither branch runs and the separate results stand.
    found.index_encoding = index.is_shift_jis() ? ENCODING_JAPANESE : ENCODING_WESTERN;
    found.term_encoding = text.is_shift_jis() ? ENCODING_JAPANESE : ENCODING_WESTERN;
    found.index_reason = describe(index);
    found.term_reason = describe(text);
    // ASCII reads the same either way, so a side that is all ASCII in the
    // sample says nothing; a file is written in one encoding, and the
    // headwords the sample missed (an English-Japanese file's few Japanese
    // ones) are then read as its texts are.
    if (index.high_bytes() == 0 && text.high_bytes() > 0) {
        found.index_encoding = found.term_encoding;
        found.index_reason += ", so as the texts";
    } else if (text.high_bytes() == 0 && index.high_bytes() > 0) {
        found.term_encoding = found.index_encoding;
        found.term_reason += ", so as the headwords";
    }
}

}  // namespace

DetectedCodings detect_codings(const unsigned char* data, std::size_t size)
{
    DetectedCodings found;
    found.kind = detect_file_kind(data, size);
    CodingGuess index, text;
    WalkVisitor visitor;
    // Captures both guesses by reference, so they must outlive the walks below.
    visitor.entries = [&](std::uint32_t, const std::vector<RawEntry>& entries) {
        for (const RawEntry& entry : entries) {
            index.add(entry.headword);
            text.add(entry.text);
        }
    };
    std::string error;
    if (found.kind == FileKind::pdic) {
        PdicLayout layout;
        // Returns with the kind set but known still false, so a caller can use the type and must
        // leave the encodings alone.
        if (!read_pdic_layout(data, size, layout, error))
            return found;
        found.known = true;
        found.generation = layout.generation;
        // Version 5 needs no guess, so nothing is sampled.
        if (layout.generation == PDIC_GENERATION_5) {
            found.index_encoding = found.term_encoding = ENCODING_UNICODE;
            found.index_reason = found.term_reason = "version 5 is always BOCU-1";
            return found;
        }
        // The index adds headwords only; the block walk after it adds headwords and texts.
        for (const PdicIndexEntry& entry : read_pdic_index(data, size, layout, SAMPLE_HEADWORDS))
            index.add(entry.headword);
        walk_pdic_entries(data, size, layout, visitor, SAMPLE_BLOCKS);
    } else if (found.kind == FileKind::kdic) {
        KdicLayout layout;
        if (!read_kdic_layout(data, size, layout, error))
            return found;
        found.known = true;
        for (std::string_view headword : read_kdic_headwords(data, size, layout, SAMPLE_HEADWORDS))
            index.add(headword);
        walk_kdic_entries(data, size, layout, visitor, SAMPLE_BLOCKS);
    } else {
        return found;
    }
    settle(found, index, text);
    return found;
}

void apply_detection(const ParsedOptions& parsed, const unsigned char* data, std::size_t size, DictionaryChoice& choice)
{
    apply_codings(parsed, detect_codings(data, size), choice);
}

void apply_codings(const ParsedOptions& parsed, const DetectedCodings& found, DictionaryChoice& choice)
{
    // Runs before the type comparison below, which needs the final choice. With --type kdic on a
    // PDIC file the choice stays KDIC, the types differ and the guessed encodings are not applied.
    if (!parsed.has("type") && found.kind != FileKind::unknown)
        choice.type = found.kind == FileKind::kdic ? DICTIONARY_KDIC : DICTIONARY_PDIC;
    // A guess made for the other type says nothing about this reading.
    const bool same_type = (found.kind == FileKind::kdic) == (choice.type == DICTIONARY_KDIC);
    if (!found.known || !same_type)
        return;
    if (!parsed.has("index-encoding"))
        choice.index_encoding = found.index_encoding;
    if (!parsed.has("term-encoding"))
        choice.term_encoding = found.term_encoding;
}

// A type other than DICTIONARY_KDIC counts as PDIC.
const char* kind_mismatch(FileKind content, std::int32_t type)
{
    if (content == FileKind::unknown)
        return "not a PDIC or KDIC dictionary";
    if (type == DICTIONARY_KDIC && content != FileKind::kdic)
        return "not a KDIC dictionary";
    if (type != DICTIONARY_KDIC && content != FileKind::pdic)
        return "not a PDIC dictionary";
    return nullptr;
}

bool choose_from_content(const ParsedOptions& parsed, const std::string& path, DictionaryChoice& choice,
                         std::string& error)
{
    // Comes first because it fills in the options and defaults that detection then refines.
    if (!read_dictionary_choice(parsed, path, choice, error))
        return false;
    // With all three options given, detection could change nothing, so the file is not opened.
    if (parsed.has("type") && parsed.has("index-encoding") && parsed.has("term-encoding"))
        return true;
    MappedFile file;
    std::string unreadable;
    // An unreadable file keeps the defaults; opening it reports why.
    if (file.open(path, unreadable))
        apply_detection(parsed, file.data(), file.size(), choice);
    return true;
}
