#include "dictionary/dictionary.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "platform/base/file_api.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_string.h"
#include "settings/settings_record.h"

namespace {

constexpr int KEY_CHUNK = 64;

std::uint32_t leading_key(const WCHAR* text)
{
    std::uint32_t first = static_cast<std::uint16_t>(text[0]);
    std::uint32_t second = first != 0 ? static_cast<std::uint16_t>(text[1]) : 0;
    return (first << 16) | second;
}

// First i in [from, to) whose key is not below `key`, or `to`.
int first_not_below(const std::uint32_t* keys, int from, int to, std::uint32_t key)
{
    int i = from;
#if defined(__SSE2__)
    // Unsigned 32-bit order through signed compares: flip the sign bits.
    const __m128i bias = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i wanted = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(key)), bias);
    while (i + 16 <= to) {
        const auto* p = reinterpret_cast<const __m128i*>(keys + i);
        __m128i below = _mm_cmpgt_epi32(wanted, _mm_xor_si128(_mm_loadu_si128(p), bias));
        below = _mm_and_si128(below, _mm_cmpgt_epi32(wanted, _mm_xor_si128(_mm_loadu_si128(p + 1), bias)));
        below = _mm_and_si128(below, _mm_cmpgt_epi32(wanted, _mm_xor_si128(_mm_loadu_si128(p + 2), bias)));
        below = _mm_and_si128(below, _mm_cmpgt_epi32(wanted, _mm_xor_si128(_mm_loadu_si128(p + 3), bias)));
        if (_mm_movemask_epi8(below) != 0xFFFF)
            break;
        i += 16;
    }
#endif
    while (i < to && keys[i] < key)
        ++i;
    return i;
}

}  // namespace

Dictionary::Dictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding,
                       DWORD share_mode)
    : index_encoding(index_encoding), term_encoding(term_encoding)
{
    // Without write sharing no other program may change the file under the index.
    file = CreateFileW(path, GENERIC_READ, share_mode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        MessageBoxW(nullptr, u"There is no dictionary file", u"Error", MB_ICONERROR);
}

Dictionary::~Dictionary()
{
    release_index();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

int Dictionary::choose_entry(const WCHAR* word) const
{
    const std::uint32_t key = leading_key(word);
    const int chunks = (index_count + KEY_CHUNK - 1) / KEY_CHUNK;
    int i = 0;
    while (i < index_count) {
        if (i % KEY_CHUNK == 0) {
            // Every headword of a chunk whose largest key is below the
            // word's is smaller than the word.
            const int chunk = first_not_below(chunk_maxima, i / KEY_CHUNK, chunks, key);
            i = std::min(index_count, chunk * KEY_CHUNK);
            if (i == index_count)
                break;
        }
        const int chunk_end = std::min(index_count, (i / KEY_CHUNK + 1) * KEY_CHUNK);
        i = first_not_below(leading_keys, i, chunk_end, key);
        if (i == chunk_end)
            continue;
        if (leading_keys[i] > key || wide_compare(index[i].headword, word) > 0)
            break;
        ++i;
    }
    return i > 0 ? i - 1 : 0;
}

bool Dictionary::allocate_index(int count, std::size_t headword_units)
{
    release_index();
    if (count <= 0)
        return true;
    const int chunks = (count + KEY_CHUNK - 1) / KEY_CHUNK;
    index = new (std::nothrow) IndexEntry[count];
    headword_arena = new (std::nothrow) WCHAR[headword_units];
    leading_keys = new (std::nothrow) std::uint32_t[count];
    chunk_maxima = new (std::nothrow) std::uint32_t[chunks];
    if (index == nullptr || headword_arena == nullptr || leading_keys == nullptr || chunk_maxima == nullptr) {
        release_index();
        return false;
    }
    arena_units = headword_units;
    index_count = count;
    return true;
}

WCHAR* Dictionary::begin_headword(std::size_t units)
{
    if (units == 0 || units > arena_units - arena_used)
        return nullptr;
    WCHAR* slot = headword_arena + arena_used;
    std::memset(slot, 0, units * sizeof(WCHAR));
    pending_units = units;
    return slot;
}

void Dictionary::end_headword(int i, std::uint32_t position)
{
    WCHAR* slot = headword_arena + arena_used;
    std::size_t length = 0;
    while (length + 1 < pending_units && slot[length] != 0)
        ++length;
    slot[length] = 0;
    arena_used += length + 1;
    pending_units = 0;
    index[i].position = position;
    index[i].headword = slot;
}

void Dictionary::finish_index()
{
    static const WCHAR empty[1] = {0};
    // Converted headwords are shorter than the bytes they came from.
    if (arena_used < arena_units) {
        WCHAR* compact = new (std::nothrow) WCHAR[arena_used > 0 ? arena_used : 1];
        if (compact != nullptr) {
            std::memcpy(compact, headword_arena, arena_used * sizeof(WCHAR));
            for (int i = 0; i < index_count; ++i)
                if (index[i].headword != nullptr)
                    index[i].headword = compact + (index[i].headword - headword_arena);
            delete[] headword_arena;
            headword_arena = compact;
            arena_units = arena_used;
        }
    }
    for (int i = 0; i < index_count; ++i) {
        if (index[i].headword == nullptr)
            index[i].headword = const_cast<WCHAR*>(empty);
        leading_keys[i] = leading_key(index[i].headword);
        std::uint32_t& maximum = chunk_maxima[i / KEY_CHUNK];
        if (i % KEY_CHUNK == 0 || leading_keys[i] > maximum)
            maximum = leading_keys[i];
    }
}

void Dictionary::release_index()
{
    delete[] index;
    delete[] headword_arena;
    delete[] leading_keys;
    delete[] chunk_maxima;
    index = nullptr;
    headword_arena = nullptr;
    leading_keys = nullptr;
    chunk_maxima = nullptr;
    index_count = 0;
    arena_units = 0;
    arena_used = 0;
    pending_units = 0;
}

DWORD Dictionary::read_at(std::uint64_t offset, void* buffer, DWORD count)
{
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) ==
        INVALID_SET_FILE_POINTER)
        return 0;
    DWORD got = 0;
    ReadFile(file, buffer, count, &got, nullptr);  // a failed read reports what arrived
    return got;
}

std::uint64_t Dictionary::file_size()
{
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE)
        return 0;
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::unique_ptr<Dictionary> make_dictionary(const DictionarySlot& slot)
{
    // The slot comes from a file: make sure its path ends within the field.
    WCHAR path[SLOT_PATH_UNITS];
    std::memcpy(path, slot.path, sizeof path);
    path[SLOT_PATH_UNITS - 1] = 0;
    if (path[0] == 0)
        return nullptr;
    switch (slot.type) {
    case DICTIONARY_PDIC:
        return std::make_unique<PdicDictionary>(path, slot.index_encoding, slot.term_encoding);
    case DICTIONARY_KDIC:
        return std::make_unique<KdicDictionary>(path, slot.index_encoding, slot.term_encoding);
    default:
        return nullptr;
    }
}
