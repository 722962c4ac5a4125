#include "dictionary/dictionary.h"

#include <cstring>

#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "platform/base/file_api.h"
#include "platform/base/message_box.h"
#include "settings/settings_record.h"

namespace {

DWORD read_file_at(HANDLE file, std::uint64_t offset, void* buffer, DWORD count)
{
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return 0;
    DWORD got = 0;
    ReadFile(file, buffer, count, &got, nullptr);  // a failed read reports what arrived
    return got;
}

// An index read from the reader's file, which outlives it: the reader
// frees its index before it closes the file.
class FileIndexSource final : public IndexSource {
public:
    FileIndexSource(HANDLE file, std::uint64_t start) : file(file), start(start) {}
    std::size_t read(std::size_t from, std::size_t count, unsigned char* into) override
    {
        return read_file_at(file, start + from, into, static_cast<DWORD>(count));
    }

private:
    HANDLE file;
    std::uint64_t start;
};

}  // namespace

Dictionary::Dictionary(const WCHAR* path, std::int32_t index_encoding, std::int32_t term_encoding, DWORD share_mode)
    : index_encoding(index_encoding), term_encoding(term_encoding)
{
    // Without write sharing no other program may change the file under the index.
    file = CreateFileW(path, GENERIC_READ, share_mode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        MessageBoxW(nullptr, u"There is no dictionary file", u"Error", MB_ICONERROR);
}

Dictionary::~Dictionary()
{
    index.release();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

bool Dictionary::adopt_unread_index(std::uint64_t offset, const IndexLayout& layout)
{
    return index.adopt_unread(std::make_unique<FileIndexSource>(file, offset), layout);
}

DWORD Dictionary::read_at(std::uint64_t offset, void* buffer, DWORD count) const
{
    return read_file_at(file, offset, buffer, count);
}

std::uint64_t Dictionary::file_size()
{
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE)
        return 0;
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::unique_ptr<Dictionary> make_dictionary(std::int32_t type, const WCHAR* path, std::int32_t index_encoding,
                                            std::int32_t term_encoding, DWORD share_mode)
{
    switch (type) {
    case DICTIONARY_PDIC: return std::make_unique<PdicDictionary>(path, index_encoding, term_encoding, share_mode);
    case DICTIONARY_KDIC: return std::make_unique<KdicDictionary>(path, index_encoding, term_encoding, share_mode);
    default: return nullptr;
    }
}

std::unique_ptr<Dictionary> make_dictionary(const DictionarySlot& slot)
{
    // The slot comes from a file: make sure its path ends within the field.
    WCHAR path[SLOT_PATH_UNITS];
    std::memcpy(path, slot.path, sizeof path);
    path[SLOT_PATH_UNITS - 1] = 0;
    if (path[0] == 0)
        return nullptr;
    return make_dictionary(slot.type, path, slot.index_encoding, slot.term_encoding);
}
