// Dialog items by identifier: the children of a dialog, found through the
// window functions, and their text as numbers.
#include <cstdint>

#include "platform/base/wide_string.h"
#include "platform/user/dialog_api.h"
#include "platform/user/window_api.h"

// Looks at direct children only, in sibling order, so grandchildren are not found and the first of
// two children with the same id wins.
HWND GetDlgItem(HWND dialog, int id)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A missing item gives 0, which a caller cannot tell from a window procedure that answered 0.
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageW(item, message, wparam, lparam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0)
        return 0;
    // Emptied before the lookup, so a missing item leaves an empty string and not the buffer's old
    // contents.
    buffer[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? static_cast<UINT>(GetWindowTextW(item, buffer, capacity)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed)
{
    // The longest text, "-2147483648", takes 11 units and a NUL.
    WCHAR text[16];
    if (is_signed)
        wide_format(text, 16, u"%d", static_cast<int>(value));
    else {
        // "%d" would show values above INT_MAX as negative.
        WCHAR digits[16];
        int n = 0;
        // The body runs at least once, so 0 gives "0". Digits come out lowest first: 120 is stored
        // as 0, 2, 1 and turned round by the loop below.
        do {
            digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = 0; i < n; ++i)
            text[i] = digits[n - 1 - i];
        text[n] = 0;
    }
    return SetDlgItemTextW(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed)
{
    // Set first so that each early return reports failure; the result 0 alone could also be a real
    // value.
    if (translated != nullptr)
        *translated = FALSE;
    WCHAR text[64];
    if (GetDlgItem(dialog, id) == nullptr)
        return 0;
    GetDlgItemTextW(dialog, id, text, 64);
    const WCHAR* p = text;
    while (*p == u' ' || *p == u'\t')
        ++p;
    bool negative = false;
    // For an unsigned read the sign stays in place, so "-5" yields no digits and is refused.
    if (is_signed && (*p == u'-' || *p == u'+')) {
        negative = *p == u'-';
        ++p;
    }
    std::uint64_t value = 0;
    int digits = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p, ++digits) {
        value = value * 10 + static_cast<std::uint64_t>(*p - u'0');
        // Checked after each digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and cannot overflow 64 bits.
        if (value > 0xFFFFFFFFull)
            return 0;  // beyond 32 bits
    }
    while (*p == u' ' || *p == u'\t')
        ++p;
    // Only blanks may follow the digits: "12 " is read as 12, "12a" fails.
    if (digits == 0 || *p != 0)
        return 0;
    // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not.
    if (is_signed && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    // Negated in 64 bits, where 0x80000000 still fits, then cut to 32: -5 returns 0xFFFFFFFB.
    return negative ? static_cast<UINT>(-static_cast<std::int64_t>(value)) : static_cast<UINT>(value);
}
