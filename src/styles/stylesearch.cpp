/*
 * Works out line hits for the style text search. The words are split at "#" into terms, and a line
 * matches only when it holds all of them. Each matching line of a file is numbered and collected,
 * and a file with hits is wrapped in a block under a "---" heading. The tag list is searched
 * differently: the words stay one term and only the first two fields of a matching line are
 * reported.
 */
#include "styles/stylesearch.h"

#include "platform/strutil.h"

namespace styles::search {

namespace {

const std::string kCrlf = "\r\n";

}  // namespace

std::vector<std::string> terms(const std::string& words) { return str::split(words, "#"); }

bool line_matches(const std::string& line, const std::vector<std::string>& terms, bool case_sensitive) {
    const std::string l = case_sensitive ? line : str::fold_case(line);
    for (const std::string& t : terms)
        if (!str::contains(l, case_sensitive ? t : str::fold_case(t))) return false;
    return true;
}

std::string file_hits(const std::string& text, const std::string& words, bool case_sensitive) {
    const std::vector<std::string> t = terms(case_sensitive ? words : str::fold_case(words));
    std::string hits;
    const std::vector<std::string> lines = str::split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
        if (line_matches(lines[i], t, case_sensitive)) hits += std::to_string(i + 1) + " " + lines[i] + kCrlf;
    return hits;
}

std::string file_block(const std::string& style, const std::string& entry, const std::string& hits) {
    return "---" + style + "/" + entry + kCrlf + hits + kCrlf;
}

std::string tag_hits(const std::string& tag_text, const std::string& words, bool case_sensitive) {
    const std::string w = case_sensitive ? words : str::fold_case(words);
    // The whole list is lowered before any test, so the reported fields are always in lower case.
    const std::string list = str::lower_text(tag_text);
    std::string hits;
    for (const std::string& line : str::split_lines(list)) {
        if (line.empty() || !str::contains(case_sensitive ? line : str::fold_case(line), w)) continue;
        const std::vector<std::string> f = str::split(line, ",");
        // For example, the line "highway,primary,road" gives "highway primary".
        if (f.size() >= 2) hits += f[0] + " " + f[1] + kCrlf;
    }
    return hits;
}

bool blank_words(const std::string& words) { return str::trim(words).empty(); }

}  // namespace styles::search
