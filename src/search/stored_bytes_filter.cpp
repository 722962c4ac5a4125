#include "search/stored_bytes_filter.h"

#include "encoding/bocu1_decoder.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Bytes after which a BOCU-1 text may decode to an ASCII unit that is not
// its own byte: the three-byte leads (0x21 to 0x24, 0xFB to 0xFE; their
// differences wrap around to any unit) and the reset byte 0xFF, which may
// stand between two characters. Looked for anywhere, trail bytes included.
bool is_wrapping_byte(unsigned char b)
{
    return (b >= 0x21 && b <= 0x24) || b >= 0xFB;
}

bool holds_wrapping_byte(std::string_view stored)
{
    const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
    const unsigned char* end = p + stored.size();
#ifdef __SSE2__
    const __m128i low = _mm_set1_epi8(0x21), low_span = _mm_set1_epi8(0x24 - 0x21);
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xFB)), high_span = _mm_set1_epi8(0xFF - 0xFB);
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // x - low <= span, unsigned, is x within [low, low + span].
        const __m128i a = _mm_sub_epi8(x, low), b = _mm_sub_epi8(x, high);
        const __m128i in_low = _mm_cmpeq_epi8(_mm_min_epu8(a, low_span), a);
        const __m128i in_high = _mm_cmpeq_epi8(_mm_min_epu8(b, high_span), b);
        if (_mm_movemask_epi8(_mm_or_si128(in_low, in_high)) != 0)
            return true;
    }
#endif
    for (; p < end; ++p)
        if (is_wrapping_byte(*p))
            return true;
    return false;
}

// The difference a three-byte lead stands for, before its trails.
long three_byte_base(unsigned char lead)
{
    return lead <= 0x24 ? (lead - 0x25L) * BOCU1_TRAIL_COUNT * BOCU1_TRAIL_COUNT - BOCU1_REACH_2
                        : (lead - 0xFBL) * BOCU1_TRAIL_COUNT * BOCU1_TRAIL_COUNT + BOCU1_REACH_2;
}

// Whether the three-byte form at `lead` (a wrapping byte other than the
// reset, two bytes following) decodes from the initial state to an ASCII
// unit; the difference is worked out as the decoder does, trails that are
// none counting -1.
bool wraps_to_ascii(const unsigned char* lead)
{
    const long difference = three_byte_base(lead[0]) +
                            bocu1_trail_value(lead[1]) * static_cast<long>(BOCU1_TRAIL_COUNT) +
                            bocu1_trail_value(lead[2]);
    return ((BOCU1_INITIAL_PREV + static_cast<unsigned long>(difference)) & 0xFFFF) < 0x80;
}

// The bytes that may follow a three-byte lead in a form that decodes to an
// ASCII unit from the initial state. The third byte's value (-1 to 242)
// moves the unit over 244 places after what lead and second give, and the
// units that keep ASCII's low 16 bits repeat every 65,536, so only a few
// second bytes reach them for any lead. Worked out once.
struct WrappingSeconds {
    std::array<unsigned char, 16> bytes{};
    std::size_t count = 0;  // more than 16: every byte may be one
};

const WrappingSeconds& wrapping_seconds()
{
    static const WrappingSeconds seconds = [] {
        WrappingSeconds found;
        constexpr long SPAN = 0x10000;
        std::size_t all = 0;
        for (unsigned second = 1; second < 256; ++second) {
            bool may = false;
            for (unsigned lead = 0x21; lead <= 0xFE; ++lead) {
                if (!is_wrapping_byte(static_cast<unsigned char>(lead)))
                    continue;
                // The units the third byte may give, lowest to highest.
                const long lowest =
                    BOCU1_INITIAL_PREV + three_byte_base(static_cast<unsigned char>(lead)) +
                    bocu1_trail_value(static_cast<unsigned char>(second)) * static_cast<long>(BOCU1_TRAIL_COUNT) - 1;
                const long highest = lowest + BOCU1_TRAIL_COUNT;
                // The highest repeat of U+0000 at or below the highest unit.
                const long repeat = (highest >= 0 ? highest / SPAN : -((-highest + SPAN - 1) / SPAN)) * SPAN;
                may = may || repeat + 0x7F >= lowest;
            }
            if (!may)
                continue;
            if (all < found.bytes.size())
                found.bytes[all] = static_cast<unsigned char>(second);
            ++all;
        }
        found.count = all;
        return found;
    }();
    return seconds;
}

// The same where it counts: a reset byte where a character starts, or a
// three-byte form that from the initial state (the state inside the window,
// after an ASCII character) decodes to an ASCII unit. Which bytes start a
// character follows from the bytes alone (each lead tells its length), so a
// text read from its first byte is walked by its leads.
// Canonical BMP text has no such form: it is written only for characters
// beyond U+FFFF, whose low 16 bits the decoder keeps.
bool holds_wrapping_lead(std::string_view stored)
{
    if (!holds_wrapping_byte(stored))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
    const std::size_t n = stored.size();
    for (std::size_t i = 0; i < n;) {
#ifdef __SSE2__
        // Sixteen bytes at a time while none is a lead or a reset: each of
        // them is one character.
        while (n - i >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i low = _mm_sub_epi8(x, _mm_set1_epi8(0x21));
            const __m128i high = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(0xD0)));
            const __m128i leads =
                _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(0x4F - 0x21)), low),
                             _mm_cmpeq_epi8(_mm_min_epu8(high, _mm_set1_epi8(static_cast<char>(0xFF - 0xD0))), high));
            if (_mm_movemask_epi8(leads) != 0)
                break;
            i += 16;
        }
        if (i >= n)
            break;
#endif
        const unsigned char b = p[i];
        if (b == 0xFF)
            return true;
        if (is_wrapping_byte(b)) {
            if (i + 2 >= n)
                return false;  // cut short: the decoder writes nothing for it
            if (wraps_to_ascii(p + i))
                return true;
            i += 3;
            continue;
        }
        i += (b >= 0x25 && b <= 0x4F) || (b >= 0xD0 && b <= 0xFA) ? 2 : 1;  // two-byte leads
    }
    return false;
}

}  // namespace

std::unique_ptr<StoredBytesFilter> StoredBytesFilter::make(std::u16string_view folded, FoldOptions fold,
                                                           StoredCoding coding)
{
    if (coding != StoredCoding::western && coding != StoredCoding::bocu1)
        return nullptr;
    const TextFolder folder(fold);
    const auto fold_unit = [&](char16_t unit) { return folder.fold(std::u16string_view(&unit, 1)).at(0); };
    std::unique_ptr<StoredBytesFilter> filter(new StoredBytesFilter);
    if (coding == StoredCoding::western) {
        // Each byte is the character of the same number.
        filter->window_ = folded;
        for (unsigned b = 1; b < 256; ++b)
            filter->unit_of_[b] = fold_unit(static_cast<char16_t>(b));
    } else {
        const std::size_t first = folded.find_first_not_of(u' ');
        if (first == std::u16string_view::npos)
            return nullptr;
        const std::u16string_view rest = folded.substr(first);
        // DEL is left out: a two-byte lead before a byte that is no trail
        // decodes to it.
        if (std::any_of(rest.begin(), rest.end(), [](char16_t c) { return c == 0 || c >= 0x7F; }))
            return nullptr;
        // A character beyond ASCII that folds into the string would be
        // written in more than one byte, and move the decoder's state.
        if (folder.folds()) {
            std::array<bool, 0x80> in_rest{};
            for (const char16_t c : rest)
                in_rest[c] = true;
            std::u16string beyond_ascii;
            for (unsigned c = 0x80; c <= 0xFFFF; ++c)
                beyond_ascii.push_back(static_cast<char16_t>(c));
            for (const char16_t c : folder.fold(beyond_ascii))
                if (c < 0x80 && in_rest[c])
                    return nullptr;
        }
        // The first character may follow any other, so its bytes depend on
        // what comes before; each one after it follows an ASCII character,
        // and the decoder reads it from the initial state.
        filter->bocu1_ = true;
        filter->window_ = rest.substr(1);
        for (unsigned b = 1; b <= 0x20; ++b)
            filter->unit_of_[b] = fold_unit(static_cast<char16_t>(b));
        for (unsigned b = 0x51; b <= 0xCF; ++b)  // single-byte differences from 0x40
            filter->unit_of_[b] = fold_unit(static_cast<char16_t>(b - 0x50));
    }
    const std::u16string& window = filter->window_;
    if (window.empty() || window.find(u'\0') != std::u16string::npos)
        return nullptr;
    const std::size_t m = window.size();
    for (unsigned b = 0; b < 256; ++b)
        filter->in_window_[b] = filter->unit_of_[b] != 0 && window.find(filter->unit_of_[b]) != std::u16string::npos;
    for (unsigned b = 0; b < 256; ++b) {
        std::size_t shift = m;
        for (std::size_t j = 0; j + 1 < m; ++j)
            if (filter->unit_of_[b] != 0 && filter->unit_of_[b] == window[j])
                shift = m - 1 - j;
        filter->shifts_[b] = shift;
    }
    // The bytes of the first and last characters, the list padded with its
    // first byte (a byte compared twice finds nothing new).
    const auto edge_bytes = [&](char16_t c, std::array<unsigned char, EDGE_BYTES>& out) {
        std::size_t count = 0;
        for (unsigned b = 1; b < 256; ++b) {
            if (filter->unit_of_[b] != c)
                continue;
            if (count == EDGE_BYTES)
                return false;
            out[count++] = static_cast<unsigned char>(b);
        }
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), out[0]);
        return count > 0;
    };
    filter->edges_ = edge_bytes(window.front(), filter->first_bytes_) && edge_bytes(window.back(), filter->last_bytes_);
    return filter;
}

bool StoredBytesFilter::may_match(std::string_view stored) const
{
    return may_hold_window(stored) || (bocu1_ && holds_wrapping_lead(stored));
}

bool StoredBytesFilter::may_match_within(std::string_view bytes) const
{
    return may_hold_window(bytes) || (bocu1_ && holds_wrapping_form_within(bytes));
}

// Where the texts' characters start is not known among other bytes, so each
// wrapping byte is taken for a lead. A three-byte form matters only where it
// decodes to an ASCII unit; a reset only where it stands between two of the
// window's characters (the window's state is the initial one, which a reset
// leaves as it is, so it only parts the window's bytes), so one whose
// neighbours stand for none of them, as a reset read as a trail mostly does,
// is passed over.
bool StoredBytesFilter::holds_wrapping_form_within(std::string_view bytes) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const auto wraps = [&](std::size_t i) {
        if (p[i] == 0xFF) {
            const auto parts_window = [&](std::size_t at) { return p[at] == 0xFF || in_window_[p[at]]; };
            return (i == 0 || parts_window(i - 1)) && (i + 1 == n || parts_window(i + 1));
        }
        return i + 2 >= n || wraps_to_ascii(p + i);
    };
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen places at a time: resets, and leads followed by a second byte
    // that may make them wrap.
    const WrappingSeconds& seconds = wrapping_seconds();
    if (seconds.count <= seconds.bytes.size()) {
        const __m128i low = _mm_set1_epi8(0x21), low_span = _mm_set1_epi8(0x24 - 0x21);
        const __m128i high = _mm_set1_epi8(static_cast<char>(0xFB)), high_span = _mm_set1_epi8(0xFE - 0xFB);
        const __m128i reset = _mm_set1_epi8(static_cast<char>(0xFF));
        __m128i second_bytes[16];
        for (std::size_t k = 0; k < seconds.count; ++k)
            second_bytes[k] = _mm_set1_epi8(static_cast<char>(seconds.bytes[k]));
        for (; n - i >= 17; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i a = _mm_sub_epi8(x, low), b = _mm_sub_epi8(x, high);
            const __m128i leads = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(a, low_span), a),
                                               _mm_cmpeq_epi8(_mm_min_epu8(b, high_span), b));
            const __m128i resets = _mm_cmpeq_epi8(x, reset);
            if (_mm_movemask_epi8(_mm_or_si128(leads, resets)) == 0)
                continue;  // most sixteen bytes of Western text
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            __m128i second = _mm_setzero_si128();
            for (std::size_t k = 0; k < seconds.count; ++k)
                second = _mm_or_si128(second, _mm_cmpeq_epi8(y, second_bytes[k]));
            const __m128i found = _mm_or_si128(resets, _mm_and_si128(leads, second));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask != 0; mask &= mask - 1)
                if (wraps(i + static_cast<unsigned>(__builtin_ctz(mask))))
                    return true;
        }
    }
#endif
    for (; i < n; ++i)
        if (is_wrapping_byte(p[i]) && wraps(i))
            return true;
    return false;
}

bool StoredBytesFilter::window_at(const unsigned char* bytes) const
{
    for (std::size_t j = 0; j < window_.size(); ++j)
        if (unit_of_[bytes[j]] != window_[j])
            return false;
    return true;
}

// Sixteen places at a time where both the first and the last character's
// bytes stand, each one then compared whole; the rest by Horspool's search,
// each byte compared as the folded character it stands for, so that every
// byte of a class shifts alike.
bool StoredBytesFilter::may_hold_window(std::string_view stored) const
{
    const std::size_t m = window_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    std::size_t at = 0;
#ifdef __SSE2__
    if (edges_) {
        const auto any_of = [](__m128i x, const std::array<unsigned char, EDGE_BYTES>& of) {
            __m128i found = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(of[0])));
            for (std::size_t i = 1; i < EDGE_BYTES; ++i)
                found = _mm_or_si128(found, _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(of[i]))));
            return found;
        };
        for (; at + m - 1 + 16 <= stored.size(); at += 16) {
            const __m128i first = any_of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), first_bytes_);
            const __m128i last =
                any_of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + m - 1)), last_bytes_);
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, last))); mask != 0;
                 mask &= mask - 1)
                if (window_at(bytes + at + static_cast<unsigned>(__builtin_ctz(mask))))
                    return true;
        }
    }
#endif
    const char16_t last = window_[m - 1];
    while (at + m <= stored.size()) {
        const unsigned char b = bytes[at + m - 1];
        if (unit_of_[b] == last && window_at(bytes + at))
            return true;
        at += shifts_[b];
    }
    return false;
}
