/*
 * Splits the desktop's families by Japanese coverage, sorts each group and appends both to the
 * handheld's own faces. Case is folded for A to Z only, and it affects the order, not identity:
 * names that differ only in case remain separate entries.
 */
#include "platform/gdi/font_family_order.h"

#include <algorithm>
#include <initializer_list>

const char16_t* const HANDHELD_FACES[1] = {u"Tahoma"};

namespace {

char16_t folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool folded_less(const std::u16string& a, const std::u16string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return folded(x) < folded(y); });
}

bool alphabetically(const std::u16string& a, const std::u16string& b)
{
    if (folded_less(a, b))
        return true;
    // Without this tie-break "Arial" and "arial" would count as equivalent, and equal names might
    // not end up side by side for std::unique; with it, "Arial" comes first.
    return !folded_less(b, a) && a < b;  // names that differ only in case: a fixed order
}

}  // namespace

std::vector<std::u16string> font_enumeration_order(const std::vector<DesktopFamily>& desktop)
{
    std::vector<std::u16string> ordered(std::begin(HANDHELD_FACES), std::end(HANDHELD_FACES));
    std::vector<std::u16string> japanese, rest;
    for (const DesktopFamily& family : desktop) {
        if (family.name.empty() || std::find(ordered.begin(), ordered.end(), family.name) != ordered.end())
            continue;
        (family.covers_japanese ? japanese : rest).push_back(family.name);
    }
    for (auto* group : {&japanese, &rest}) {
        std::sort(group->begin(), group->end(), alphabetically);
        group->erase(std::unique(group->begin(), group->end()), group->end());
    }
    // A family both with and without Japanese (two foundries) is listed once, with Japanese.
    std::erase_if(rest, [&](const std::u16string& name) {
        // The binary search needs the very order the group was sorted by, so this must run after
        // the loop above and with the same comparison.
        return std::binary_search(japanese.begin(), japanese.end(), name, alphabetically);
    });
    ordered.insert(ordered.end(), japanese.begin(), japanese.end());
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    return ordered;
}
