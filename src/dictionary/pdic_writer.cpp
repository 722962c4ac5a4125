// PDIC files (see pdic_format.h), with an extended header of zeros.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "dictionary/dictionary.h"
#include "dictionary/dictionary_writer.h"
#include "dictionary/pdic_format.h"
#include "dictionary/writer_support.h"

namespace {

constexpr char TITLE[] = "PDIC dictionary written by Kelmo";

// The header's lengths are signed 16-bit and must exceed the longest field,
// so that the readers' buffers keep a zero byte after it.
constexpr std::size_t MAX_FIELD_BYTES = PDIC_MAX_HEADER_FIELD - 1;
constexpr int MAX_INDEX_BLOCKS = PDIC_MAX_HEADER_FIELD;
constexpr int MAX_EXTENDED_HEADER = 1 << 20;
// Every block's page (headword, CR LF, text, CR LF CR LF per entry, then the
// closing NULs) must fit the result page; decoding never makes more units
// than bytes, so bytes bound units.
constexpr std::size_t PAGE_ENTRY_EXTRA = 6;
constexpr std::size_t PAGE_CLOSING_UNITS = 3;
constexpr std::size_t PAGE_LIMIT = RESULT_PAGE_UNITS - PAGE_CLOSING_UNITS;

std::size_t shared_prefix(const std::string& a, const std::string& b)
{
    const std::size_t limit = std::min({a.size(), b.size(), PDIC_MAX_PREFIX});
    std::size_t n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    // Keep at least one headword byte in the tail.
    return std::min(n, b.size() - 1);
}

std::size_t page_units_of(const WriterEntry& entry)
{
    return entry.headword.size() + entry.text.size() + PAGE_ENTRY_EXTRA;
}

// Groups entries into data blocks. Entries with equal headwords stay in one
// block where the page allows it, since a lookup shows only the last block
// whose first headword is not greater than the word: a run of equal
// headwords is moved whole to a new block, or lets its block outgrow
// block_size.
class BlockBuilder {
public:
    BlockBuilder(const PdicWriterOptions& options, PdicDataSink sink)
        : version_(options.version), block_size_(static_cast<std::size_t>(options.block_size)),
          number_width_(options.wide_block_numbers ? PDIC_WIDE_BLOCK_NUMBER_BYTES : PDIC_NARROW_BLOCK_NUMBER_BYTES),
          sink_(std::move(sink))
    {
    }

    void add(const WriterEntry& entry)
    {
        if (!members_.empty() && !fits(entry)) {
            if (members_.back().headword == entry.headword) {
                std::size_t run = members_.size();
                while (run > 0 && members_[run - 1].headword == entry.headword)
                    --run;
                if (run > 0)
                    close_block(run);
                // A run may outgrow block_size, never the page.
                if (units_ + page_units_of(entry) <= PAGE_LIMIT)
                    return push(entry);
            }
            close_block(members_.size());
        }
        push(entry);
    }

    // Ends the last block; false when the sink failed on any block.
    bool finish()
    {
        if (!members_.empty())
            close_block(members_.size());
        return sink_ok_;
    }

    const std::vector<std::string>& first_headwords() const { return first_headwords_; }
    const std::vector<std::uint64_t>& block_numbers() const { return block_numbers_; }

private:
    // Entry bytes after `previous` in the same block (nullptr: first entry).
    std::size_t entry_bytes(const WriterEntry* previous, const WriterEntry& entry) const
    {
        const std::size_t prefix = previous ? shared_prefix(previous->headword, entry.headword) : 0;
        return PDIC_ENTRY_LENGTH_BYTES + PDIC_PREFIX_BYTES + PDIC_ATTRIBUTE_BYTES + (entry.headword.size() - prefix) +
               1 + entry.text.size();
    }

    // Within block_size with the closing zero length, and within the page.
    bool fits(const WriterEntry& entry) const
    {
        return bytes_ + entry_bytes(&members_.back(), entry) + PDIC_ENTRY_LENGTH_BYTES <= block_size_ &&
               units_ + page_units_of(entry) <= PAGE_LIMIT;
    }

    void push(WriterEntry entry)
    {
        bytes_ += members_.empty() ? number_width_ + entry_bytes(nullptr, entry) : entry_bytes(&members_.back(), entry);
        units_ += page_units_of(entry);
        members_.push_back(std::move(entry));
    }

    void append_entry(std::string& block, const WriterEntry* previous, const WriterEntry& entry) const
    {
        const std::size_t prefix = previous ? shared_prefix(previous->headword, entry.headword) : 0;
        const std::string_view tail = std::string_view(entry.headword).substr(prefix);
        // L counts the tail with its zero byte and the text, and the
        // attribute byte in version 4.
        append_u16le(block, static_cast<std::uint32_t>(tail.size() + 1 + entry.text.size() + (version_ == 4 ? 1 : 0)));
        block += static_cast<char>(prefix);
        if (version_ == 5)
            block += '\0';  // attribute before the headword
        block += tail;
        block += '\0';
        if (version_ == 4)
            block += '\0';  // attribute after the headword
        block += entry.text;
    }

    // Writes out the first `count` members as one block; the others start
    // the next. A block that outgrew block_size spans as many whole blocks
    // as it needs and the next block is numbered after them; the leading
    // field says how many.
    void close_block(std::size_t count)
    {
        std::string block(number_width_, '\0');
        for (std::size_t i = 0; i < count; ++i)
            append_entry(block, i ? &members_[i - 1] : nullptr, members_[i]);
        block.append(PDIC_ENTRY_LENGTH_BYTES, '\0');  // the closing zero length
        const std::size_t span = (block.size() + block_size_ - 1) / block_size_;
        block.resize(span * block_size_, '\0');
        if (number_width_ == PDIC_WIDE_BLOCK_NUMBER_BYTES) {
            put_u32le(block, 0, static_cast<std::uint32_t>(span));
        } else {
            put_u16le(block, 0, static_cast<std::uint32_t>(std::min<std::size_t>(span, 0xFFFF)));
        }
        first_headwords_.push_back(members_.front().headword);
        block_numbers_.push_back(blocks_used_);
        blocks_used_ += span;
        if (sink_ok_)
            sink_ok_ = sink_(block);

        std::vector<WriterEntry> rest(std::make_move_iterator(members_.begin() + static_cast<std::ptrdiff_t>(count)),
                                      std::make_move_iterator(members_.end()));
        members_.clear();
        bytes_ = 0;
        units_ = 0;
        for (WriterEntry& entry : rest)
            push(std::move(entry));
    }

    int version_;
    std::size_t block_size_;
    std::size_t number_width_;
    PdicDataSink sink_;
    bool sink_ok_ = true;
    std::vector<WriterEntry> members_;  // entries of the open block
    std::size_t bytes_ = 0;             // their block bytes, leading field included
    std::size_t units_ = 0;             // their page units
    std::vector<std::string> first_headwords_;
    std::vector<std::uint64_t> block_numbers_;
    std::uint64_t blocks_used_ = 0;
};

bool check_options(const PdicWriterOptions& options, std::string& error)
{
    if (options.version != 4 && options.version != 5) {
        error = "the PDIC version must be 4 or 5";
        return false;
    }
    if (options.block_size < PDIC_MIN_BLOCK_SIZE || options.block_size > PDIC_MAX_BLOCK_SIZE) {
        error = "the block size must be " + std::to_string(PDIC_MIN_BLOCK_SIZE) + " to " +
                std::to_string(PDIC_MAX_BLOCK_SIZE) + " bytes";
        return false;
    }
    if (options.extended_header_length < 0 || options.extended_header_length > MAX_EXTENDED_HEADER) {
        error = "the extended header length must be 0 to " + std::to_string(MAX_EXTENDED_HEADER) + " bytes";
        return false;
    }
    return true;
}

std::string check_entry(const WriterEntry& entry)
{
    if (entry.headword.size() > MAX_FIELD_BYTES) {
        return "has a headword longer than " + std::to_string(MAX_FIELD_BYTES) + " bytes";
    }
    if (entry.text.size() > MAX_FIELD_BYTES) {
        return "has a text longer than " + std::to_string(MAX_FIELD_BYTES) + " bytes";
    }
    if (page_units_of(entry) > PAGE_LIMIT) {
        return "is too long for one result page";
    }
    return {};
}

}  // namespace

struct PdicStreamWriter::State {
    State(const PdicWriterOptions& writer_options, PdicDataSink sink)
        : options(writer_options), blocks(writer_options, std::move(sink))
    {
    }
    PdicWriterOptions options;
    BlockBuilder blocks;
    std::size_t longest_headword = 0;
    std::size_t longest_text = 0;
    std::uint64_t data_bytes = 0;
    std::size_t entries = 0;
};

PdicStreamWriter::PdicStreamWriter(const PdicWriterOptions& options, PdicDataSink sink)
{
    // Count the data bytes on their way to the caller's sink.
    auto counted = [this, sink = std::move(sink)](std::string_view block) {
        state_->data_bytes += block.size();
        return sink(block);
    };
    state_ = std::make_unique<State>(options, counted);
}

PdicStreamWriter::~PdicStreamWriter() = default;

bool PdicStreamWriter::check_options(std::string& error) const
{
    return ::check_options(state_->options, error);
}

void PdicStreamWriter::add(const WriterEntry& entry)
{
    state_->longest_headword = std::max(state_->longest_headword, entry.headword.size());
    state_->longest_text = std::max(state_->longest_text, entry.text.size());
    ++state_->entries;
    state_->blocks.add(entry);
}

bool PdicStreamWriter::finish(std::string& head, std::string& error)
{
    const PdicWriterOptions& options = state_->options;
    if (state_->entries == 0) {
        error = "there are no entries to write";
        return false;
    }
    if (!state_->blocks.finish()) {
        error = "the data blocks could not be stored";
        return false;
    }
    const BlockBuilder& blocks = state_->blocks;
    const std::uint64_t max_block_number = options.wide_block_numbers ? 0xFFFFFFFFu : 0xFFFFu;
    if (blocks.block_numbers().back() > max_block_number) {
        error = "the dictionary needs more data blocks than 2-byte block numbers can count; "
                "use wide block numbers or a larger block size";
        return false;
    }

    const std::size_t block_size = static_cast<std::size_t>(options.block_size);
    std::string index;
    for (std::size_t i = 0; i < blocks.block_numbers().size(); ++i) {
        const auto number = static_cast<std::uint32_t>(blocks.block_numbers()[i]);
        if (options.wide_block_numbers) {
            append_u32le(index, number);
        } else {
            append_u16le(index, number);
        }
        index += blocks.first_headwords()[i];
        index += '\0';
    }
    index.append(PDIC_INDEX_END_BYTES, '\0');
    const std::size_t index_blocks = (index.size() + block_size - 1) / block_size;
    if (index_blocks > MAX_INDEX_BLOCKS) {
        error = "the index needs more than " + std::to_string(MAX_INDEX_BLOCKS) + " blocks; use a larger block size";
        return false;
    }
    index.resize(index_blocks * block_size, '\0');

    // Readers place blocks with 32-bit offsets.
    const std::size_t extended = static_cast<std::size_t>(options.extended_header_length);
    const std::uint64_t total = PDIC_HEADER_BYTES + extended + index.size() + state_->data_bytes;
    if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        error = "the dictionary would be larger than 2 GiB";
        return false;
    }

    std::string header(PDIC_HEADER_BYTES, '\0');
    header.replace(0, sizeof TITLE - 1, TITLE);
    put_u16le(header, PDIC_VERSION_AT, options.version == 5 ? PDIC_GENERATION_5 : PDIC_GENERATION_4);
    put_u16le(header, PDIC_HEADWORD_LENGTH_AT, static_cast<std::uint32_t>(state_->longest_headword + 1));
    put_u16le(header, PDIC_TEXT_LENGTH_AT, static_cast<std::uint32_t>(state_->longest_text + 1));
    put_u16le(header, PDIC_BLOCK_SIZE_AT, static_cast<std::uint32_t>(block_size));
    put_u16le(header, PDIC_INDEX_BLOCKS_AT, static_cast<std::uint32_t>(index_blocks));
    header[PDIC_TYPE_FLAGS_AT] = static_cast<char>(options.version == 5 ? PDIC_TYPE_FLAG_BOCU1 : 0);
    header[PDIC_WIDE_BLOCK_NUMBERS_AT] = static_cast<char>(options.wide_block_numbers ? 1 : 0);
    put_u32le(header, PDIC_EXTENDED_HEADER_LENGTH_AT, static_cast<std::uint32_t>(extended));

    head.clear();
    head.reserve(PDIC_HEADER_BYTES + extended + index.size());
    head += header;
    head.append(extended, '\0');
    head += index;
    return true;
}

bool check_pdic_entry(const WriterEntry& entry, std::string& error)
{
    std::vector<WriterEntry> alone{entry};
    return check_and_order_entries(alone, true, check_entry, error);
}

bool write_pdic(std::vector<WriterEntry> entries, const PdicWriterOptions& options, std::string& file_bytes,
                std::string& error)
{
    if (!check_options(options, error))
        return false;
    if (!check_and_order_entries(entries, options.keep_order, check_entry, error))
        return false;
    std::string data;
    PdicStreamWriter writer(options, [&data](std::string_view block) {
        data += block;
        return true;
    });
    for (const WriterEntry& entry : entries)
        writer.add(entry);
    // The entries are no longer needed; the file is built from the blocks.
    entries = std::vector<WriterEntry>();
    std::string head;
    if (!writer.finish(head, error))
        return false;
    file_bytes = std::move(head);
    file_bytes += data;
    return true;
}
