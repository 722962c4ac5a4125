// KDIC record expansion against zlib's inflate on the same text, with memcpy
// as the limit: output bytes per second, run interleaved in rounds, medians
// and ratios printed at the end.
//
// The text is the start of GCIDE (Debian's dict-gcide), cut into records of
// the given sizes; each record is compressed with our record compressor and,
// separately, with zlib at its default level.
//
// usage: kdic_decompress_bench [TEXT_BYTES (default 8 MiB)] [ROUNDS (default 15)]
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/kdic_decompress.h"
#include "dictionary/lz_compressor.h"

namespace {

constexpr const char* GCIDE_DATA = "/usr/share/dictd/gcide.dict.dz";

std::string read_gzip(const char* path, std::size_t limit)
{
    gzFile file = gzopen(path, "rb");
    if (file == nullptr)
        return {};
    std::string text(limit, '\0');
    int got = gzread(file, text.data(), static_cast<unsigned>(limit));
    gzclose(file);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    // Record text holds no NUL: the expanded text ends at its first one.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

struct Record {
    std::string text;
    std::string ours;  // our token stream, with the reader's appended zero byte
    std::string zlib;
};

std::vector<Record> make_records(const std::string& text, std::size_t record_size)
{
    std::vector<Record> records;
    for (std::size_t at = 0; at < text.size(); at += record_size) {
        Record record;
        record.text = text.substr(at, record_size);
        record.ours = lz_compress(record.text);
        record.ours.push_back('\0');
        uLongf size = compressBound(static_cast<uLong>(record.text.size()));
        record.zlib.resize(size);
        compress2(reinterpret_cast<Bytef*>(record.zlib.data()), &size,
                  reinterpret_cast<const Bytef*>(record.text.data()), static_cast<uLong>(record.text.size()),
                  Z_DEFAULT_COMPRESSION);
        record.zlib.resize(size);
        records.push_back(std::move(record));
    }
    return records;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t text_bytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8u << 20;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    const std::string text = read_gzip(GCIDE_DATA, text_bytes);
    if (text.empty()) {
        std::fprintf(stderr, "kdic_decompress_bench: cannot read %s (install dict-gcide)\n", GCIDE_DATA);
        return 2;
    }
    std::vector<unsigned char> output(65536 + 1);
    unsigned long long checksum = 0;

    for (std::size_t record_size : {4096u, 16384u, 58000u}) {
        const std::vector<Record> records = make_records(text, record_size);
        std::size_t ours_bytes = 0, zlib_bytes = 0;
        for (const Record& record : records) {
            ours_bytes += record.ours.size();
            zlib_bytes += record.zlib.size();
            // Ours must give the text back, or the figures mean nothing.
            DecompressResult result =
                decompress_bounded(output.data(), output.size(),
                                   reinterpret_cast<const unsigned char*>(record.ours.data()), record.ours.size());
            if (result.length != record.text.size() ||
                std::memcmp(output.data(), record.text.data(), result.length) != 0) {
                std::fprintf(stderr, "kdic_decompress_bench: a record did not expand to its text\n");
                return 1;
            }
        }
        const std::vector<std::pair<const char*, std::function<void()>>> cases = {
            {"kdic decompress_bounded",
             [&] {
                 for (const Record& record : records)
                     checksum += decompress_bounded(output.data(), output.size(),
                                                    reinterpret_cast<const unsigned char*>(record.ours.data()),
                                                    record.ours.size())
                                     .length;
             }},
            {"zlib uncompress",
             [&] {
                 for (const Record& record : records) {
                     uLongf size = static_cast<uLongf>(output.size());
                     uncompress(output.data(), &size, reinterpret_cast<const Bytef*>(record.zlib.data()),
                                static_cast<uLong>(record.zlib.size()));
                     checksum += size;
                 }
             }},
            {"memcpy",
             [&] {
                 for (const Record& record : records) {
                     std::memcpy(output.data(), record.text.data(), record.text.size());
                     checksum += output[record.text.size() / 2];
                 }
             }},
        };
        std::vector<std::vector<double>> rates(cases.size());
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                // Rotate the order each round so no case always runs first.
                std::size_t c = (i + static_cast<std::size_t>(round)) % cases.size();
                auto start = std::chrono::steady_clock::now();
                cases[c].second();
                std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                rates[c].push_back(static_cast<double>(text.size()) / took.count() / 1e6);
            }
        }
        std::printf("records of %zu bytes (%zu records, %zu bytes of text; ours %.2fx, zlib %.2fx of the text)\n",
                    record_size, records.size(), text.size(), static_cast<double>(ours_bytes) / text.size(),
                    static_cast<double>(zlib_bytes) / text.size());
        const double ours = median(rates[0]);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const double rate = median(rates[c]);
            std::printf("  %-26s %9.1f MB/s of output   ours/this %.2f\n", cases[c].first, rate, ours / rate);
        }
    }
    std::fprintf(stderr, "(checksum %llu)\n", checksum);
    return 0;
}
