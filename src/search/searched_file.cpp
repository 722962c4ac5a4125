/*
 * Puts PDIC and KDIC files behind one set of calls, each branching on the kind that open() stored.
 * open() has to succeed first, since it fills the layout the others rely on; parts() then gives
 * the numbers to pass to read_part(). Only the pointer to the file's bytes is kept, so they must
 * outlive this object.
 */
#include "search/searched_file.h"

#include <algorithm>
#include <thread>

#include "dictionary/pdic_format.h"
#include "search/block_chain.h"
#include "search/ordered_work.h"

bool SearchedFile::open(const unsigned char* data, std::size_t size, FileKind kind, StoredCoding headwords,
                        StoredCoding texts, std::string& error)
{
    data_ = data;
    size_ = size;
    kind_ = kind;
    headword_coding_ = headwords;
    text_coding_ = texts;
    if (kind == FileKind::kdic)
        return read_kdic_layout(data, size, kdic_, error);
    if (kind != FileKind::pdic) {
        error = "not a PDIC or KDIC file";
        return false;
    }
    if (!read_pdic_layout(data, size, pdic_, error))
        return false;
    // The generation is known only once the layout is read, so the codings stored above are
    // replaced here.
    if (pdic_.generation == PDIC_GENERATION_5)
        headword_coding_ = text_coding_ = StoredCoding::bocu1;
    return true;
}

std::vector<std::uint32_t> SearchedFile::parts(const ProblemSink& problems) const
{
    std::vector<std::uint32_t> found;
    const auto file_problem = [&](const std::string& reason) {
        if (problems)
            problems({0, true, reason});
    };
    if (kind_ == FileKind::kdic) {
        if (kdic_.offsets.size() < kdic_.record_count)
            file_problem("the file ends inside the record list");
        // Record 0 is left out: a count of 4 gives 1, 2 and 3. The count bounds the loop even when
        // fewer offsets were read.
        for (std::uint32_t i = 1; i < kdic_.record_count; ++i)
            found.push_back(i);
        return found;
    }
    if (pdic_.data_start > size_)
        file_problem("the file ends inside the index area");
    // The index is read on a thread of its own while the chain is walked.
    std::vector<std::uint32_t> named;
    // Declared after `named` on purpose: locals are destroyed in reverse order and a jthread joins
    // as it goes, so the vector outlives the thread writing to it even if an exception leaves
    // early.
    std::jthread index_reader;
    if (problems)
        index_reader = std::jthread([&] { named = pdic_index_blocks(data_, size_, pdic_); });
    const std::vector<ChainedBlock> chain = chain_pdic_blocks(data_, size_, pdic_, search_threads());
    std::vector<std::uint64_t> reached;
    reached.reserve(chain.size());
    found.reserve(chain.size());
    for (const ChainedBlock& block : chain) {
        // Empty and unparsed blocks count as reached too, though neither is returned.
        reached.push_back(block.number);
        if (block.parsed && block.has_entries)
            found.push_back(static_cast<std::uint32_t>(block.number));
        else if (!block.parsed && problems)
            problems({static_cast<std::uint32_t>(block.number), false, block.reason});
    }
    if (problems) {
        // `named` may be read only after the join, as the thread fills it until then.
        index_reader.join();
        report_unreached_pdic_blocks(size_, pdic_, reached, named,
                                     [&](std::uint32_t number, const std::string& reason) {
                                         problems({number, false, reason});
                                     });
    }
    return found;
}

bool SearchedFile::read_part(std::uint32_t part, bool texts, std::vector<unsigned char>& work,
                             std::vector<RawEntry>& entries, std::string& reason, std::string_view* stored) const
{
    // Cleared first, so a KDIC record or a failed read does not leave the caller an earlier
    // block's bytes.
    if (stored)
        *stored = {};
    if (kind_ == FileKind::kdic)
        return read_kdic_record(data_, size_, kdic_, part, work, entries, reason);
    std::uint64_t next = 0;
    if (!step_pdic_block(data_, size_, pdic_, part, texts, entries, next, reason))
        return false;
    if (stored)
        *stored = pdic_bytes_between(part, next);  // the block runs up to where the next starts
    return true;
}

std::string_view SearchedFile::pdic_bytes_between(std::uint32_t part, std::uint64_t until) const
{
    const std::uint64_t block_size = static_cast<std::uint64_t>(pdic_.block_size);
    // Where a block starts, or the file's end for one past it (no product
    // overflows).
    const auto place = [&](std::uint64_t number) -> std::uint64_t {
        // The first test keeps the subtraction from wrapping. Dividing bounds the number before it
        // is multiplied: with 768 bytes of data and blocks of 256, number 3 gives the file's end
        // by the product and 4 gives it here.
        if (pdic_.data_start >= size_ || number > (size_ - pdic_.data_start) / block_size)
            return size_;
        return pdic_.data_start + number * block_size;
    };
    const std::uint64_t start = place(part);
    // An `until` before `part` gives an empty view instead of a length that wraps.
    const std::uint64_t end = std::max(start, place(until));
    return {reinterpret_cast<const char*>(data_ + start), static_cast<std::size_t>(end - start)};
}
