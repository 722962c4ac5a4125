// GetOpenFileNameW: reads the request, asks the presenter, and hands the
// path back only if it fits the caller's buffer.
#include "platform/commdlg/commdlg_api.h"
#include "platform/commdlg/open_file_request.h"

namespace {

bool cancel(const OpenFileRequest&, std::u16string&)
{
    return false;
}

OpenFilePresenter& presenter()
{
    static OpenFilePresenter current = cancel;
    return current;
}

// Reads pairs of strings up to the empty one that ends the list; a bounded
// number of them, since the end is only marked by that empty string.
std::vector<std::pair<std::u16string, std::u16string>> read_filters(LPCWSTR filter)
{
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    if (filter == nullptr)
        return pairs;
    const WCHAR* p = filter;
    while (*p != 0 && pairs.size() < 64) {
        std::u16string description(p);
        p += description.size() + 1;
        if (*p == 0)
            break;  // the list ended without patterns for this description
        std::u16string patterns(p);
        p += patterns.size() + 1;
        pairs.emplace_back(std::move(description), std::move(patterns));
    }
    return pairs;
}

}  // namespace

OpenFilePresenter set_open_file_presenter(OpenFilePresenter replacement)
{
    OpenFilePresenter previous = presenter();
    presenter() = replacement != nullptr ? replacement : cancel;
    return previous;
}

BOOL GetOpenFileNameW(OPENFILENAMEW* info)
{
    if (info == nullptr ||
        (info->lStructSize != OPENFILENAMEW_HANDHELD_SIZE && info->lStructSize != sizeof(OPENFILENAMEW)))
        return FALSE;
    if (info->lpstrFile == nullptr || info->nMaxFile == 0)
        return FALSE;
    OpenFileRequest request;
    request.owner = info->hwndOwner;
    request.filters = read_filters(info->lpstrFilter);
    request.filter_index = info->nFilterIndex;
    request.flags = info->Flags;
    request.capacity = info->nMaxFile;
    if (info->lpstrTitle != nullptr)
        request.title = info->lpstrTitle;
    if (info->lpstrInitialDir != nullptr)
        request.initial_folder = info->lpstrInitialDir;
    std::u16string chosen;
    if (!presenter()(request, chosen) || chosen.empty())
        return FALSE;
    if (chosen.size() + 1 > info->nMaxFile)
        return FALSE;  // never past the caller's buffer
    for (std::size_t i = 0; i < chosen.size(); ++i)
        info->lpstrFile[i] = chosen[i];
    info->lpstrFile[chosen.size()] = 0;
    std::size_t slash = chosen.find_last_of(u'/');
    std::size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    std::size_t dot = chosen.find_last_of(u'.');
    info->nFileOffset = static_cast<WORD>(std::min<std::size_t>(name, 0xFFFF));
    info->nFileExtension =
        static_cast<WORD>(dot != std::u16string::npos && dot >= name ? std::min<std::size_t>(dot + 1, 0xFFFF) : 0);
    return TRUE;
}
