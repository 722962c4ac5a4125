// The walk that dump, info and export make over a whole file, on arbitrary
// bytes taken as PDIC and as KDIC: every entry it yields decodes in each
// coding, and nothing reads outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dictionary/entry_walk.h"
#include "dictionary/stored_text.h"

namespace {

void decode_all(const std::vector<RawEntry>& entries)
{
    CodingGuess guess;
    for (const RawEntry& entry : entries) {
        if (entry.headword.empty())
            std::abort();
        guess.add(entry.headword);
        guess.add(entry.text);
        for (StoredCoding coding : {StoredCoding::western, StoredCoding::shift_jis, StoredCoding::bocu1}) {
            if (decode_stored_text(entry.text, coding).size() > entry.text.size())
                std::abort();
            decode_stored_text(entry.headword, coding);
        }
    }
    guess.is_shift_jis();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WalkVisitor visitor;
    visitor.entries = [](std::uint32_t, const std::vector<RawEntry>& entries) { decode_all(entries); };
    visitor.problem = [](std::uint32_t, const std::string& reason) {
        if (reason.empty())
            std::abort();
    };
    std::string error;
    detect_file_kind(data, size);
    PdicLayout pdic;
    if (read_pdic_layout(data, size, pdic, error)) {
        read_pdic_index(data, size, pdic);
        walk_pdic_entries(data, size, pdic, visitor);
    }
    KdicLayout kdic;
    if (read_kdic_layout(data, size, kdic, error)) {
        read_kdic_headwords(data, size, kdic);
        walk_kdic_entries(data, size, kdic, visitor, 64);
    }
    return 0;
}
