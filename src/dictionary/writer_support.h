// Pieces both dictionary writers share: numbers stored into the file being
// built, entry naming in error messages, the common checks and ordering of
// entries, and the threads that compress pieces side by side.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/dictionary_writer.h"

void put_u16le(std::string& out, std::size_t at, std::uint32_t value);
void put_u32le(std::string& out, std::size_t at, std::uint32_t value);
void put_u16be(std::string& out, std::size_t at, std::uint32_t value);
void put_u32be(std::string& out, std::size_t at, std::uint32_t value);
void append_u16le(std::string& out, std::uint32_t value);
void append_u32le(std::string& out, std::uint32_t value);
void append_u64le(std::string& out, std::uint64_t value);

// "entry 3 (\"apple\")": 1-based position in the caller's list, headword
// bytes outside printable ASCII as \xNN, cut after 40 bytes.
std::string describe_entry(std::size_t index, const std::string& headword);

// What a format refuses in one entry: empty when the entry is fine, else the
// reason, which follows the entry's description in the error.
using EntryCheck = std::function<std::string(const WriterEntry&)>;

// Refuses an empty list, an empty headword, a zero byte in a headword or text
// and whatever format_check refuses, naming the entry by its place in the
// caller's list; then sorts by headword bytes (stable) unless keep_order.
bool check_and_order_entries(std::vector<WriterEntry>& entries, bool keep_order, const EntryCheck& format_check,
                             std::string& error);

// Runs `work` on the calling thread and on as many more as help, at most
// `useful` in all (no more than the cores, up to MAX_WORKERS), and waits for
// them. Each run shares the pieces out itself (an atomic counter), so the
// result does not depend on how many ran; a thread that cannot start leaves
// its share to the others. What a run throws (memory running out) is thrown
// here, once every run has stopped.
inline constexpr unsigned MAX_WORKERS = 8;
void run_on_workers(std::size_t useful, const std::function<void()>& work);
