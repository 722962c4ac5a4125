// Folding of text before it is compared, so that forms a reader takes as the
// same compare equal: Unicode simple case folding, full-width and half-width
// forms, hiragana and katakana. Text and pattern are folded alike.
//
// Guarantees: the folded text is never longer than the text; characters
// outside the chosen foldings are left as they are.
#pragma once

#include <string>
#include <string_view>

struct FoldOptions {
    bool case_fold = false;  // simple case folding (CaseFolding.txt, C and S)
    bool width = false;      // full-width ASCII to ASCII, half-width katakana to full width
    bool kana = false;       // hiragana to katakana
    bool any() const { return case_fold || width || kana; }
};

// How the full-width forms of ASCII symbols fold: as other text, or left as
// they are, for patterns whose ASCII symbols mean something (* and ? of a
// wildcard, the syntax of a regular expression).
enum class FoldSymbols { fold, keep };

class TextFolder {
public:
    explicit TextFolder(FoldOptions options, FoldSymbols symbols = FoldSymbols::fold);

    bool folds() const { return options_.any(); }
    // `out` becomes the folded text (the text itself when nothing folds).
    void fold(std::u16string_view text, std::u16string& out) const;
    std::u16string fold(std::u16string_view text) const;

private:
    FoldOptions options_;
    const char16_t* table_ = nullptr;  // one unit to one unit, for all 65,536
};
