#include "search/searched_file.h"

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
        for (std::uint32_t i = 1; i < kdic_.record_count; ++i)
            found.push_back(i);
        return found;
    }
    if (pdic_.data_start > size_)
        file_problem("the file ends inside the index area");
    std::vector<std::uint64_t> reached;
    for (const ChainedBlock& block : chain_pdic_blocks(data_, size_, pdic_, search_threads())) {
        reached.push_back(block.number);
        if (block.parsed && block.has_entries)
            found.push_back(static_cast<std::uint32_t>(block.number));
        else if (!block.parsed && problems)
            problems({static_cast<std::uint32_t>(block.number), false, block.reason});
    }
    if (problems)
        report_unreached_pdic_blocks(data_, size_, pdic_, reached, [&](std::uint32_t number, const std::string& reason) {
            problems({number, false, reason});
        });
    return found;
}

bool SearchedFile::read_part(std::uint32_t part, bool texts, std::vector<unsigned char>& work,
                             std::vector<RawEntry>& entries, std::string& reason) const
{
    if (kind_ == FileKind::kdic)
        return read_kdic_record(data_, size_, kdic_, part, work, entries, reason);
    return read_pdic_block(data_, size_, pdic_, part, texts, entries, reason);
}
