#include "dictionary/lz_compressor.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int MIN_COPY = 2;
constexpr int MAX_COPY = 17;
constexpr std::size_t WINDOW_BLOCK = 512;
constexpr std::size_t MAX_DISTANCE = 513;
constexpr int LITERAL_BITS = 1 + 8;
constexpr int COPY_BITS = 1 + 9 + 4;

class BitWriter {
public:
    // Appends the low `count` bits of value, most significant first.
    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ == 0) bytes_.push_back('\0');
            if ((value >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> used_));
            used_ = (used_ + 1) % 8;
        }
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
    int used_ = 0;  // bits of the last byte already filled
};

struct Match {
    int length = 0;    // 0: no copy possible here
    int position = 0;  // window position naming the source
};

// Longest copy for every offset, found through chains of earlier offsets
// that start with the same two bytes.
std::vector<Match> find_matches(std::string_view text) {
    const std::size_t n = text.size();
    std::vector<Match> matches(n);
    std::vector<std::int32_t> head(65536, -1);
    std::vector<std::int32_t> previous(n, -1);
    auto key = [&](std::size_t i) {
        return (static_cast<unsigned char>(text[i]) << 8) | static_cast<unsigned char>(text[i + 1]);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int longest = static_cast<int>(std::min<std::size_t>(MAX_COPY, n - i));
        Match best;
        for (std::int32_t s = head[key(i)]; s >= 0; s = previous[s]) {
            const std::size_t source = static_cast<std::size_t>(s);
            if (i - source > MAX_DISTANCE) break;  // chains only get older
            if (i - source < 2) continue;
            const int position = lz_window_position(i, source);
            if (position == 0) continue;
            int length = 0;
            while (length < longest && text[source + length] == text[i + length]) ++length;
            if (length > best.length) {
                best = {length, position};
                if (length == longest) break;
            }
        }
        if (best.length >= MIN_COPY) matches[i] = best;
        previous[i] = head[key(i)];
        head[key(i)] = static_cast<std::int32_t>(i);
    }
    return matches;
}

}  // namespace

int lz_window_position(std::size_t written, std::size_t source) {
    if (source >= written || written - source < 2 || written - source > MAX_DISTANCE) return 0;
    const std::size_t r = written % WINDOW_BLOCK;
    const std::size_t base = written - r;
    // p < r names offset p - 1 of the current block, p >= r the previous one.
    std::size_t p;
    if (source >= base) {
        p = source - base + 1;
        if (p >= r) return 0;
    } else {
        p = source + WINDOW_BLOCK - base + 1;
        if (p < r || p >= WINDOW_BLOCK) return 0;
    }
    return static_cast<int>(p);
}

std::string lz_compress(std::string_view text) {
    const std::size_t n = text.size();
    const std::vector<Match> matches = find_matches(text);

    // Cheapest encoding of the rest of the text from each offset; a copy may
    // be cut short of its longest length when that pays further on.
    std::vector<std::uint32_t> cost(n + 1, 0);
    std::vector<std::uint8_t> step(n + 1, 1);  // 1: literal, 2..17: copy length
    for (std::size_t i = n; i-- > 0;) {
        cost[i] = LITERAL_BITS + cost[i + 1];
        step[i] = 1;
        for (int length = MIN_COPY; length <= matches[i].length; ++length) {
            const std::uint32_t c = COPY_BITS + cost[i + length];
            if (c < cost[i]) {
                cost[i] = c;
                step[i] = static_cast<std::uint8_t>(length);
            }
        }
    }

    BitWriter out;
    for (std::size_t i = 0; i < n; i += step[i]) {
        if (step[i] == 1) {
            out.put(1, 1);
            out.put(static_cast<unsigned char>(text[i]), 8);
        } else {
            out.put(0, 1);
            out.put(static_cast<std::uint32_t>(matches[i].position), 9);
            out.put(static_cast<std::uint32_t>(step[i] - MIN_COPY), 4);
        }
    }
    out.put(0, 1 + 9);
    return out.take();
}
