#include "styles/stylesearch.h"

#include "platform/strutil.h"

namespace styles::search {

namespace {

const std::string kCrlf = "\r\n";

// The text's lines cut at LF, each without a CR before its LF; the piece after
// the last LF counts as a line too.
template <class Fn>
void each_line(const std::string& text, Fn fn) {
    size_t n = 0;
    for (size_t i = 0;; ++n) {
        const size_t j = text.find('\n', i);
        std::string line = text.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        fn(n + 1, line, j == std::string::npos);
        if (j == std::string::npos) return;
        i = j + 1;
    }
}

}  // namespace

std::vector<std::string> terms(const std::string& words) { return str::split(words, "#"); }

bool line_matches(const std::string& line, const std::vector<std::string>& terms, bool case_sensitive) {
    const std::string l = case_sensitive ? line : str::lower(line);
    for (const std::string& t : terms)
        if (!str::contains(l, case_sensitive ? t : str::lower(t))) return false;
    return true;
}

std::string file_hits(const std::string& text, const std::string& words, bool case_sensitive) {
    const std::vector<std::string> t = terms(case_sensitive ? words : str::lower(words));
    std::string hits;
    each_line(text, [&](size_t n, const std::string& line, bool) {
        if (line_matches(line, t, case_sensitive)) hits += std::to_string(n) + " " + line + kCrlf;
    });
    return hits;
}

std::string file_block(const std::string& style, const std::string& entry, const std::string& hits) {
    return "---" + style + "/" + entry + kCrlf + hits + kCrlf;
}

std::string tag_hits(const std::string& tag_text, const std::string& words, bool case_sensitive) {
    const std::string w = case_sensitive ? words : str::lower(words);
    const std::string list = str::lower(tag_text);
    std::string hits;
    each_line(list, [&](size_t, const std::string& line, bool) {
        if (line.empty() || !str::contains(line, w)) return;
        const std::vector<std::string> f = str::split(line, ",");
        if (f.size() >= 2) hits += f[0] + " " + f[1] + kCrlf;
    });
    return hits;
}

bool blank_words(const std::string& words) { return str::trim(words).empty(); }

}  // namespace styles::search
