#include "dictionary/dictionary.h"

#include <cstring>

#include "dictionary/kdic_dictionary.h"
#include "dictionary/pdic_dictionary.h"
#include "platform/base/file_api.h"
#include "platform/base/message_box.h"
#include "settings/settings_record.h"

namespace {

// An index read from the reader's file, which outlives it: the reader
// frees its index before it closes the file.
class FileIndexSource final : public IndexSource {
public:
    FileIndexSource(HANDLE file, std::uint64_t start, const IndexOrderFacts& known)
        : file(file), start(start), known(known)
    {
    }
    std::size_t read(std::size_t from, std::size_t count, unsigned char* into) override
    {
        return read_file_at(file, start + from, into, static_cast<DWORD>(count));
    }
    IndexOrderFacts known_order() const override { return known; }

private:
    HANDLE file;
    std::uint64_t start;
    IndexOrderFacts known;  // the order a cache kept of these bytes, or none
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

Dictionary::Dictionary(HANDLE file, std::int32_t index_encoding, std::int32_t term_encoding)
    : file(file), index_encoding(index_encoding), term_encoding(term_encoding)
{
}

Dictionary::~Dictionary()
{
    index.release();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

std::unique_ptr<IndexSource> Dictionary::file_source(std::uint64_t offset, const IndexOrderFacts& known) const
{
    return std::make_unique<FileIndexSource>(file, offset, known);
}

bool Dictionary::adopt_unread_index(std::uint64_t offset, const IndexLayout& layout, const IndexOrderFacts& known)
{
    return index.adopt_unread(file_source(offset, known), layout);
}

void Dictionary::attach_index_cache(const unsigned char* header, std::size_t header_size, std::uint64_t offset,
                                    const IndexLayout& layout)
{
    // An index read as lookups reach it keeps its walk, where the facts it
    // keeps are what the block choice relies on (Western, BOCU-1); an index
    // checked whole when the file is opened (KDIC's, a Japanese one) keeps
    // its settled order.
    const bool walked = layout.position_width != 0 &&
                        (layout.coding == HeadwordCoding::bytes_as_units || layout.coding == HeadwordCoding::bocu1);
    cache_serves = true;
    keeps_table = layout.position_width == 0 && layout.paired;
    const CachedIndexLayout key{offset, layout.size, static_cast<std::uint8_t>(layout.coding),
                                static_cast<std::uint8_t>(layout.position_width)};
    cache_attached = cache_file.attach(file, header, header_size, key);
    if (cache_attached && walked)
        index.use_kept_facts(cache_file.facts());
}

IndexOrderFacts Dictionary::kept_order() const
{
    const IndexFacts& facts = cache_file.facts();
    if (!cache_attached || !cache_file.matched() || !facts.settled)
        return {};
    return order_of(facts);
}

void Dictionary::keep_settled_order()
{
    if (!cache_attached || order_kept || (kept_order().settled && (!keeps_table || kept_table() != nullptr)))
        return;
    // Once per reader: the whole order is checked now, after the first
    // lookup, and kept for the next open.
    order_kept = true;
    const IndexOrderFacts order = index.settle_order();
    IndexFacts& facts = cache_file.facts();
    facts.settled = order.settled;
    facts.bytes_sorted = order.bytes_sorted;
    facts.all_plain = order.all_plain;
    facts.decoded_in_order = order.decoded_in_order;
    if (keeps_table && facts.settled) {
        index.run_table(facts.run_starts, facts.known_end);
        facts.known = static_cast<std::uint32_t>(index.entry_count());
        facts.complete = true;
        facts.in_order = 0;
    }
    if (facts.settled)
        cache_file.save();
}

const IndexFacts* Dictionary::kept_table() const
{
    const IndexFacts& facts = cache_file.facts();
    if (!keeps_table || !cache_attached || !cache_file.matched() || !facts.settled || facts.known == 0)
        return nullptr;
    return &facts;
}

void Dictionary::drop_kept_table()
{
    if (!cache_attached)
        return;
    // Its order came with the table: it is checked again too.
    cache_file.facts() = unlearnt_facts(cache_file.facts());
}

bool Dictionary::choose_position(const WCHAR* word, std::uint32_t& position)
{
    load_whole_index();
    const bool found = index.choose_position(word, position);
    if (cache_attached && index.kept_facts_grew()) {
        const IndexFacts& learnt = index.take_kept_facts();
        cache_file.facts() = learnt;
        cache_file.save();
    }
    return found;
}

Dictionary::IndexCacheState Dictionary::index_cache_state() const
{
    IndexCacheState state;
    state.serves = cache_serves;
    state.kept = cache_attached;
    if (!cache_attached)
        return state;
    state.matched = cache_file.matched();
    state.settled = cache_file.facts().settled;
    state.table = kept_table() != nullptr;
    state.known = cache_file.facts().known;
    state.complete = cache_file.facts().complete;
    state.path = cache_file.path();
    return state;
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

std::unique_ptr<Dictionary> make_dictionary(std::int32_t type, HANDLE file, std::int32_t index_encoding,
                                            std::int32_t term_encoding)
{
    switch (type) {
    case DICTIONARY_PDIC: return std::make_unique<PdicDictionary>(file, index_encoding, term_encoding);
    case DICTIONARY_KDIC: return std::make_unique<KdicDictionary>(file, index_encoding, term_encoding);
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
