/*
 * Folds UTF-16 text one unit at a time through a table of 65,536 entries, so a unit costs one
 * lookup whichever foldings are chosen. A folder takes its table when it is constructed, and
 * folders with the same options share it, across threads too. A half-width katakana followed by
 * its voiced mark needs two units to decide, which no table entry can express, so the loop in fold
 * joins those itself.
 */
#include "search/text_folding.h"

#include <array>
#include <memory>
#include <mutex>

#include "search/case_folding_table.h"

namespace {

constexpr char16_t HALF_WIDTH_VOICED_MARK = 0xFF9E;
constexpr char16_t HALF_WIDTH_SEMI_VOICED_MARK = 0xFF9F;

// Full-width katakana for the half-width forms U+FF61 to U+FF9F, in order.
constexpr char16_t HALF_WIDTH_KATAKANA[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
// fold_width indexes by c - 0xFF61 with no check of its own, so the table must have an entry for
// each unit of the range.
static_assert(sizeof HALF_WIDTH_KATAKANA / sizeof HALF_WIDTH_KATAKANA[0] == 0xFF9F - 0xFF61 + 1);

// The half-width symbols U+FFE0 to U+FFE6 and their usual forms.
constexpr char16_t FULL_WIDTH_SIGNS[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9};

bool is_ascii_symbol(char16_t c)
{
    return c >= 0x21 && c <= 0x7E && !((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
}

// Under keep, letters and digits still fold. U+FF0A stays as it is under keep, but becomes 0xFF0A
// - 0xFF01 + 0x21 = 0x2A, the asterisk, under fold.
char16_t fold_width(char16_t c, FoldSymbols symbols)
{
    if (c >= 0xFF01 && c <= 0xFF5E) {
        const auto ascii = static_cast<char16_t>(c - 0xFF01 + 0x21);
        return symbols == FoldSymbols::keep && is_ascii_symbol(ascii) ? c : ascii;
    }
    if (c == 0x3000)
        return symbols == FoldSymbols::keep ? c : u' ';
    if (c >= 0xFF61 && c <= 0xFF9F)
        return HALF_WIDTH_KATAKANA[c - 0xFF61];
    if (c >= 0xFFE0 && c <= 0xFFE6)
        return FULL_WIDTH_SIGNS[c - 0xFFE0];
    return c;
}

char16_t fold_kana(char16_t c)
{
    // Hiragana lie 0x60 below their katakana: U+3042 becomes U+30A2. The sound marks U+3099 to
    // U+309C fall between the tested ranges and stay.
    if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E)
        return static_cast<char16_t>(c + 0x60);
    return c;
}

// The katakana a half-width voiced or semi-voiced mark makes of the one
// before it, or 0 when it makes none.
char16_t with_mark(char16_t katakana, char16_t mark)
{
    const bool voiced = mark == HALF_WIDTH_VOICED_MARK;
    // ka to to: the voiced form follows each (tsu included).
    if (voiced && katakana >= 0x30AB && katakana <= 0x30C8) {
        // Plain and voiced forms alternate until small tsu (U+30C3) breaks the pattern, so
        // counting restarts at U+30C4. Chi, U+30C1, gives step 22 and becomes U+30C2; small tsu
        // gives -1 and takes no mark.
        const int step = katakana < 0x30C3 ? katakana - 0x30AB : katakana - 0x30C4;
        return step >= 0 && step % 2 == 0 ? static_cast<char16_t>(katakana + 1) : 0;
    }
    // ha to ho: voiced, then semi-voiced.
    if (katakana >= 0x30CF && katakana <= 0x30DB && (katakana - 0x30CF) % 3 == 0)
        return static_cast<char16_t>(katakana + (voiced ? 1 : 2));
    if (voiced && katakana == 0x30A6)
        return 0x30F4;
    if (voiced && (katakana == 0x30EF || katakana == 0x30F2))
        return static_cast<char16_t>(katakana + 8);
    return 0;
}

using Table = std::array<char16_t, 0x10000>;

const char16_t* table_for(FoldOptions options, FoldSymbols symbols)
{
    // One table per combination, made on first use and kept for the process.
    static std::unique_ptr<Table> tables[16];
    static std::once_flag made[16];
    const int key = (options.case_fold ? 1 : 0) | (options.width ? 2 : 0) | (options.kana ? 4 : 0) |
                    (symbols == FoldSymbols::keep ? 8 : 0);
    // Concurrent first users of a combination wait here until its table is complete; other
    // combinations have their own flag and are not held up.
    std::call_once(made[key], [&] {
        auto table = std::make_unique<Table>();
        Table case_folded;
        for (std::size_t c = 0; c < case_folded.size(); ++c)
            case_folded[c] = static_cast<char16_t>(c);
        for (std::size_t i = 0; i < CASE_FOLDING_PAIR_COUNT; ++i)
            case_folded[CASE_FOLDING_PAIRS[i].from] = CASE_FOLDING_PAIRS[i].to;
        for (std::size_t c = 0; c < table->size(); ++c) {
            auto unit = static_cast<char16_t>(c);
            if (options.width)
                unit = fold_width(unit, symbols);
            if (options.kana)
                unit = fold_kana(unit);
            // Each folding takes the result of the one before: with width and case, U+FF21 becomes
            // U+0041, then U+0061.
            if (options.case_fold)
                unit = case_folded[unit];
            (*table)[c] = unit;
        }
        tables[key] = std::move(table);
    });
    return tables[key]->data();
}

}  // namespace

TextFolder::TextFolder(FoldOptions options, FoldSymbols symbols) : options_(options)
{
    if (options_.any())
        table_ = table_for(options_, symbols);
}

// The text must not be a view of out: joining reads text[i - 1] after its folded form has been
// written.
void TextFolder::fold(std::u16string_view text, std::u16string& out) const
{
    out.resize(text.size());
    if (!table_) {
        text.copy(out.data(), text.size());
        return;
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A half-width voiced mark joins the half-width katakana before it.
        if (options_.width && (c == HALF_WIDTH_VOICED_MARK || c == HALF_WIDTH_SEMI_VOICED_MARK) && i > 0 &&
            text[i - 1] >= 0xFF61 && text[i - 1] <= 0xFF9D) {
            const char16_t joined = with_mark(fold_width(text[i - 1], FoldSymbols::fold), c);
            if (joined != 0) {
                // The unit before is no mark, so it was itself written last and length is at least
                // 1. U+FF76 U+FF9E first writes U+30AB, then replaces it with U+30AC.
                out[length - 1] = table_[joined];
                continue;
            }
        }
        out[length++] = table_[c];
    }
    out.resize(length);
}

std::u16string TextFolder::fold(std::u16string_view text) const
{
    std::u16string out;
    fold(text, out);
    return out;
}
