/*
 * Loads a style category file and its include files into a LoadedStyle, normalising their spacing,
 * and lists each rule's type code and condition in StyleTypes. load_category reads the category
 * file through loadbinary, then takes the quoted include lines that chk_include picks. Each named
 * file is read once, and its text is shared by every line naming it through SharedTexts.
 * SharedTexts keeps texts in shared blocks with running end counts, so appending another list
 * copies block pointers instead of strings. get_type and type_code turn the hex type in a rule's
 * element bracket into a five-character code.
 */
#include "doctor/styleload.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/paths.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace styledoc {

std::string second_normalise(const std::string& text) {
    // Order matters. Tabs become blanks before double blanks close up, and CRs go before "\n{" and
    // "\n[" join a brace or bracket onto the line before it.
    static const std::pair<const char*, const char*> passes[] = {
        {"\t", " "}, {"  ", " "}, {" =", "="}, {"[ ", "["}, {"\r", ""},
        {" ]", "]"}, {" {", "{"}, {" }", "}"}, {"\n{", "{"}, {"\n[", "["},
    };
    std::string s = text;
    for (const auto& [from, to] : passes) s = str::replace_all(s, from, to);
    return s;
}

std::string chk_include(const std::string& text) {
    const std::vector<std::string> lines = str::split(text, "\n");
    // A one-line text, or one without "include" anywhere, gives "".
    if (lines.size() <= 1 || !str::contains(str::lower(text), "include")) return {};
    std::string out;
    for (const std::string& line : lines) {
        const std::string l = str::trim(str::lower(line));
        // Kept lines are joined with no separator. For example, "include 'a';" and "include 'b';"
        // give "include 'a';include 'b';", which load_category later splits on "include".
        if (str::contains(line, "'") && !str::starts_with(l, "#") && str::contains(l, "include")) out += line;
    }
    return out;
}

namespace {

// The first "0x" outside quoted text and outside the action block {...}: the
// type in the rule's element bracket, not a value an action sets.
size_t element_type_at(const std::string& line) {
    // Quotes and braces are tracked. For example, "x {set t='0x05'} [0x01 resolution 24]" finds
    // the "0x01" of the bracket.
    char quote = 0;
    int depth = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth > 0) --depth;
        } else if (depth == 0 && c == '0' && line[i + 1] == 'x') {
            return i;
        }
    }
    // Without a "0x" outside quotes and braces, the first one anywhere is taken, or npos.
    return line.find("0x");
}

}  // namespace

int64_t get_type(const std::string& line) {
    const size_t x = element_type_at(line);
    // The hex digits run up to the first blank. For example, "0x2f resolution 24" gives 0x2f. The
    // result is 0 when no blank follows, when a blank follows at once, for more than 8 digits, or
    // for a non-hex character such as the "]" in "[0x2f]".
    const std::string rest = x == std::string::npos ? line.substr(line.empty() ? 0 : 1) : line.substr(x + 2);
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos || blank == 0) return 0;
    const std::string digits = rest.substr(0, blank);
    if (digits.size() > 8) return 0;
    int64_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return 0;
        v = v * 16 + d;
    }
    return v;
}

std::string pad_code(std::string code) {
    // For example, "2f" becomes "2f00" and then "02f00", while "10f" only gets zeros in front:
    // "0010f".
    if (code.size() < 3) code += "00";
    if (code.size() < 5) code.insert(0, 5 - code.size(), '0');
    return code;
}

std::string type_code(int64_t type) { return pad_code(Module1::hex(static_cast<unsigned long>(type))); }

std::string category_file(const std::string& style_path, int category) {
    static const char* const names[] = {"/polygons", "/lines", "/points"};
    // Out-of-range categories fall back to polygons.
    return style_path + names[category < 0 || category > 2 ? 0 : category];
}

std::string include_letter(int index) {
    const int c = 'a' + index;
    return std::string(1, static_cast<char>(c <= 126 ? c : '?'));
}

int category_of_path(const std::string& path) {
    // Later tests win. For example, "polylines" gives 0, and any path holding "points" gives 2.
    int k = 0;
    if (str::contains(path, "lines")) k = 1;
    if (str::contains(path, "poly")) k = 0;
    if (str::contains(path, "points")) k = 2;
    return k;
}

void get_styletypes(bool remember, const std::string& text, const std::string& kept_path, int cur_category,
                    StyleTypes& types) {
    if (text.empty()) return;
    // With remember, the current category's lists are emptied. The new codes go under the category
    // that kept_path names.
    if (remember && cur_category >= 0 && cur_category <= 2) {
        types.codes[cur_category].clear();
        types.conds[cur_category].clear();
    }
    const int k = category_of_path(kept_path);
    const std::vector<std::string> lines = str::split(text, "\n");
    std::set<std::string> seen;
    // The last piece after the final line end is not examined.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string line = str::trim(lines[i]);
        if (!str::contains(line, "0x") || str::starts_with(line, "#")) continue;
        const std::string code = type_code(get_type(line));
        // A code already seen in this text adds neither a code nor a condition.
        if (!seen.insert(code).second) continue;
        const size_t bracket = line.find('[');
        // A line without "[" adds a code but no condition, so the two lists can differ in length.
        if (bracket != std::string::npos) types.conds[k].push_back(line.substr(0, bracket));
        types.codes[k].push_back(code);
    }
}

std::string ftrim(const std::string& path, int mode) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    return mode == 0 ? path.substr(0, slash + 1) : path.substr(slash + 1);
}

std::string loadbinary(const std::string& file_in, bool remember, int cur_category, StyleTypes& types, bool* found) {
    if (found) *found = false;
    // Backslashes become slashes. An empty path, one ending in "/", or a missing file gives ""
    // with found false.
    const std::string file = str::replace_all(file_in, "\\", "/");
    if (file.empty() || str::ends_with(file, "/") || !platform::is_file(file)) return {};
    if (found) *found = true;
    const std::string text = Module1::load_style_text(file, remember, false);
    get_styletypes(remember, text, remember ? file : g::style_file_kept, cur_category, types);
    return text;
}

SharedTexts::SharedTexts(std::initializer_list<std::string> texts) {
    for (const std::string& t : texts) push_back(t);
}

SharedTexts::SharedTexts(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) push_back(t);
}

const std::string& SharedTexts::operator[](size_t i) const {
    // ends_ holds running totals. For example, with ends {3, 5} and i = 4, the text is item 1 of
    // block 1.
    const size_t b = static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), i) - ends_.begin());
    return (*blocks_[b])[i - (b == 0 ? 0 : ends_[b - 1])];
}

void SharedTexts::push_back(std::string text) {
    // A block another list also holds is left as it is: the text opens a new one.
    if (blocks_.empty() || blocks_.back().use_count() != 1) {
        blocks_.push_back(std::make_shared<std::vector<std::string>>());
        // The new block's end starts at the current size and is raised by each push.
        ends_.push_back(size());
    }
    blocks_.back()->push_back(std::move(text));
    ++ends_.back();
}

void SharedTexts::append(const SharedTexts& other) {
    // Copied first: `other` may be this list.
    const std::vector<Block> blocks = other.blocks_;
    for (const Block& b : blocks) {
        blocks_.push_back(b);
        // Each appended block's end is the running total after it.
        ends_.push_back(size() + b->size());
    }
}

void SharedTexts::clear() {
    blocks_.clear();
    ends_.clear();
}

bool operator==(const SharedTexts& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

LoadedStyle load_category(const std::string& style_path, int category, StyleTypes& types,
                          const std::string& version_caption) {
    LoadedStyle out;
    out.category_file = category_file(style_path, category);
    out.caption = version_caption;
    bool found = false;
    out.category_text = second_normalise(loadbinary(out.category_file, true, category, types, &found));
    // report_cleared is set only when the category file exists.
    out.report_cleared = found;
    out.caption = out.category_file;
    const std::string includes = chk_include(out.category_text);
    if (includes.empty()) return out;
    // Quotes and semicolons are removed before splitting. For example, "include a/roadsinclude b"
    // gives "", " a/roads" and " b".
    const std::string plain = str::replace_all(str::replace_all(includes, "'", ""), ";", "");
    const std::vector<std::string> pieces = str::split(plain, "include");
    // A file named on many include lines is read once: each later line takes
    // the same text and lists the same type codes again, as a new read would,
    // sharing the memory of the first listing.
    struct Read {
        SharedTexts text;  // one text, its block shared by every line naming the file
        StyleTypes added;  // the codes and conditions the read listed
    };
    std::map<std::string, Read> read;
    std::string label = "include:";
    for (const std::string& piece : pieces) {
        const std::string name = str::replace_all(str::trim(piece), "\\", "/");
        const std::string file = style_path + "/" + name;
        // Empty names and missing files are skipped, take no letter and are not counted.
        if (name.empty() || !platform::is_file(file)) continue;
        label += " " + include_letter(out.include_count + 1) + ")" + piece;
        // Keyed by the full path, so a file named again finds its first read.
        auto [it, fresh] = read.try_emplace(file);
        StyleTypes& added = it->second.added;
        if (fresh)
            it->second.text.push_back(second_normalise(loadbinary(file, false, category, added)));
        for (size_t k = 0; k < 3; ++k) {
            // The first read's codes are appended again for every line naming the file, just as a
            // fresh read would add them.
            types.codes[k].append(added.codes[k]);
            types.conds[k].append(added.conds[k]);
        }
        out.caption = version_caption;
        // The include list shares the file's block instead of copying its text.
        out.include_texts.append(it->second.text);
        ++out.include_count;
    }
    out.include_label = label;
    return out;
}

}  // namespace styledoc
