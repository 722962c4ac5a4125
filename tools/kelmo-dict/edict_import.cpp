#include "edict_import.h"

#include <iconv.h>

#include <cerrno>

#include <vector>

#include "word_list_line.h"

namespace {

// EUC-JP to UTF-8 through the C library; a byte it cannot convert becomes
// U+FFFD and the conversion goes on after it.
class EucJpToUtf8 {
public:
    EucJpToUtf8() : handle_(iconv_open("UTF-8", "EUC-JP")) {}
    ~EucJpToUtf8() {
        if (valid()) iconv_close(handle_);
    }
    EucJpToUtf8(const EucJpToUtf8&) = delete;
    EucJpToUtf8& operator=(const EucJpToUtf8&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    std::string convert(std::string_view in) {
        std::string out;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in.data());
        std::size_t source_left = in.size();
        buffer_.resize(in.size() * 3 + 16);
        while (source_left > 0) {
            char* target = buffer_.data();
            std::size_t target_left = buffer_.size();
            const std::size_t result = iconv(handle_, &source, &source_left, &target, &target_left);
            out.append(buffer_.data(), target - buffer_.data());
            if (result == static_cast<std::size_t>(-1) && source_left > 0) {
                if (errno == E2BIG) continue;
                out += "\xEF\xBF\xBD";
                ++source;
                --source_left;
                iconv(handle_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    iconv_t handle_;
    std::vector<char> buffer_;
};

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// One converted line; false when it holds no entry.
bool append_edict_entry(std::string_view line, std::string& word_list) {
    const auto glosses_at = line.find(" /");
    if (glosses_at == std::string_view::npos) return false;
    std::string_view head = trim(line.substr(0, glosses_at));
    std::string_view reading;
    if (const auto open = head.find(" ["); open != std::string_view::npos && head.back() == ']') {
        reading = head.substr(open + 2, head.size() - open - 3);
        head = trim(head.substr(0, open));
    }
    std::string text;
    if (!reading.empty()) {
        text += '[';
        text += reading;
        text += ']';
    }
    std::string_view rest = line.substr(glosses_at + 2);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view gloss = trim(rest.substr(0, slash));
        if (!gloss.empty()) {
            if (!text.empty()) text += text.back() == ']' ? " " : "; ";
            text += gloss;
        }
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return append_word_list_line(word_list, head, text);
}

}  // namespace

ImportCounts import_edict(std::string_view content, std::string& word_list) {
    ImportCounts counts;
    EucJpToUtf8 converter;
    if (!converter.valid()) return counts;
    bool first_line = true;
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view raw = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string line = converter.convert(raw);
        // The first line describes the file ("? /EDICT, ... /"), it is no entry.
        const bool header = first_line && line.find("/EDICT") != std::string::npos;
        first_line = false;
        if (header || line.empty()) {
            if (header) ++counts.skipped;
            continue;
        }
        if (append_edict_entry(line, word_list))
            ++counts.entries;
        else
            ++counts.skipped;
    }
    return counts;
}
