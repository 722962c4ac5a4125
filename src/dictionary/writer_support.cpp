/*
 * Stores fixed-width integers into a byte string in either byte order, checks and sorts dictionary
 * entries, and runs one job on several threads. The append functions first grow the string with
 * zero bytes and then overwrite them, because the storing functions need the space to exist
 * already. Entry checks stop at the first refusal, and sorting comes after them. Threads share one
 * job, and what a run throws waits until the others have been joined.
 */
#include "dictionary/writer_support.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

#include "platform/base/byte_order.h"

namespace {

// The bytes from `at` on must already be in the string, and the pointer holds only until the
// string next grows.
unsigned char* bytes_at(std::string& out, std::size_t at)
{
    return reinterpret_cast<unsigned char*>(out.data() + at);
}

// One worker's run. Memory that runs out in a worker must not end the
// process there: what it threw is kept and thrown again on the calling
// thread, once every worker has stopped.
struct WorkerRun {
    const std::function<void()>* work = nullptr;
    std::exception_ptr thrown;
};

void run_caught(WorkerRun& run)
{
    try {
        (*run.work)();
    } catch (...) {
        run.thrown = std::current_exception();
    }
}

void* run_work(void* argument)
{
    run_caught(*static_cast<WorkerRun*>(argument));
    return nullptr;
}

}  // namespace

// Keeps the low 16 bits: 0x12345 is stored as the bytes 45 23.
void put_u16le(std::string& out, std::size_t at, std::uint32_t value)
{
    store_u16le(bytes_at(out, at), static_cast<std::uint16_t>(value & 0xFFFF));
}

void put_u32le(std::string& out, std::size_t at, std::uint32_t value)
{
    store_u32le(bytes_at(out, at), value);
}

void put_u16be(std::string& out, std::size_t at, std::uint32_t value)
{
    store_u16be(bytes_at(out, at), static_cast<std::uint16_t>(value & 0xFFFF));
}

void put_u32be(std::string& out, std::size_t at, std::uint32_t value)
{
    store_u32be(bytes_at(out, at), value);
}

void append_u16le(std::string& out, std::uint32_t value)
{
    out.append(2, '\0');
    put_u16le(out, out.size() - 2, value);
}

void append_u32le(std::string& out, std::uint32_t value)
{
    out.append(4, '\0');
    put_u32le(out, out.size() - 4, value);
}

void append_u64le(std::string& out, std::uint64_t value)
{
    out.append(8, '\0');
    store_u64le(bytes_at(out, out.size() - 8), value);
}

std::string describe_entry(std::size_t index, const std::string& headword)
{
    constexpr std::size_t shown = 40;
    std::string text = "entry " + std::to_string(index + 1) + " (\"";
    for (std::size_t i = 0; i < headword.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(headword[i]);
        // A quote or backslash is escaped too (a quote becomes \x22), so the closing quote of the
        // message stays unmistakable.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    if (headword.size() > shown)
        text += "...";
    return text + "\")";
}

bool check_and_order_entries(std::vector<WriterEntry>& entries, bool keep_order, const EntryCheck& format_check,
                             std::string& error)
{
    if (entries.empty()) {
        error = "there are no entries to write";
        return false;
    }
    // Checked before sorting, while i is still the position in the caller's list.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WriterEntry& entry = entries[i];
        std::string reason;
        if (entry.headword.empty()) {
            reason = "has an empty headword";
        } else if (entry.headword.find('\0') != std::string::npos) {
            reason = "has a zero byte in its headword";
        } else if (entry.text.find('\0') != std::string::npos) {
            reason = "has a zero byte in its text";
        } else {
            // Runs last, so format_check can count on a non-empty headword and no zero bytes.
            reason = format_check(entry);
        }
        if (!reason.empty()) {
            error = describe_entry(i, entry.headword) + " " + reason;
            return false;
        }
    }
    // std::string compares bytes as unsigned, like memcmp.
    if (!keep_order) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const WriterEntry& a, const WriterEntry& b) { return a.headword < b.headword; });
    }
    return true;
}

void run_on_workers(std::size_t useful, const std::function<void()>& work)
{
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. With 16
    // cores and useful = 3, wanted is 3; with useful = 0 the work still runs once, on the calling
    // thread.
    const std::size_t wanted =
        std::min<std::size_t>({std::max(std::thread::hardware_concurrency(), 1u), MAX_WORKERS, useful});
    // Fixed before any thread starts: each holds a pointer to its own run.
    std::vector<WorkerRun> runs(std::max<std::size_t>(wanted, 1), WorkerRun{&work, nullptr});
    std::vector<pthread_t> threads;
    // Starts at 1 because runs[0] belongs to the calling thread.
    for (std::size_t i = 1; i < wanted; ++i) {
        pthread_t thread;
        // pthread_create says when a thread cannot start; std::thread would throw.
        if (pthread_create(&thread, nullptr, run_work, &runs[i]) != 0)
            break;
        threads.push_back(thread);
    }
    // Caught here as well, so that an exception cannot skip the joins while threads still use runs
    // and work.
    run_caught(runs[0]);
    for (pthread_t thread : threads)
        pthread_join(thread, nullptr);
    // When several runs threw, the lowest-numbered one wins, the calling thread's first.
    for (const WorkerRun& run : runs)
        if (run.thrown)
            std::rethrow_exception(run.thrown);
}
