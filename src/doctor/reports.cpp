/*
 * Builds the Style Doctor's rule reports from a LoadedStyle. Each report clears the Report and
 * adds its header rows. It then walks the category text and each loaded include text line by line,
 * turning matching lines into three-column rows through Report::addlist4, never in file mode. Most
 * reports go through scan, which matches on the trimmed, lowercased line and keeps the raw line in
 * column 3. Check Style indexes each text with RuleLines, so searches for later lines on a tag
 * come from a substring index. ROAD CLASS and RESOLUTION first collect entries, then stable-sort
 * them before writing. issue_count is only ever increased.
 */
#include "doctor/reports.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include "doctor/substrings.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "shared/module1.h"

namespace styledoc {

namespace {

// The scanned texts: the category text (-1), then each loaded include text.
template <class Fn>
void each_text(const LoadedStyle& s, Fn fn) {
    // The category text gets index -1, which line_label turns into a bare number. Include texts
    // get 0, 1, … and so a letter.
    fn(-1, s.category_text);
    int j = 0;
    // At most include_count + 1 include texts are visited, fewer if the list ends first. With
    // include_count below 0, none are visited.
    for (auto it = s.include_texts.begin(); j <= s.include_count && it != s.include_texts.end(); ++it, ++j) fn(j, *it);
}

std::string close_up_equals(const std::string& text) {
    // Only one blank on each side goes. For example, "a  = b" becomes "a = b" after the first pass
    // and "a =b" after the second.
    return str::replace_all(str::replace_all(text, " =", "="), "= ", "=");
}

// The rule lines of every text with the report's own spacing rule, and the
// rows that `pick` makes of them (an empty column 1 from `pick` skips the line).
template <class Pick>
void scan(const LoadedStyle& s, Report& r, bool bare_numbers, Pick pick) {
    each_text(s, [&](int j, const std::string& text) {
        const std::vector<std::string> lines = str::split(close_up_equals(text), "\n");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string l = str::trim(str::lower(lines[i]));
            if (l.empty()) continue;
            std::string c1;
            // A line becomes a row only when pick returns true. pick sees the lowered, trimmed
            // line and the raw one.
            if (!pick(l, lines[i], c1)) continue;
            // With bare_numbers, column 2 is the number alone, without the include letter.
            Row row{c1, bare_numbers ? std::to_string(i + 1) : line_label(j, static_cast<int>(i + 1)), lines[i]};
            r.addlist4(row, false);
        }
    });
}

// The tag token of a line from the first `what` on.
std::string token(const std::string& l, const std::string& what) {
    // Precondition: l holds `what`; otherwise find gives npos and substr throws std::out_of_range.
    // The callers test contains first. Example: token("highway=x & mkgmap:foo=1 [0x01]",
    // "mkgmap:") cuts "mkgmap:foo=1 [0x01]" at "=" to "mkgmap:foo".
    std::string t = l.substr(l.find(what));
    if (size_t p = t.find('='); p != std::string::npos) t = t.substr(0, p);
    if (size_t p = t.find('!'); p != std::string::npos) t = t.substr(0, p);
    // The blank search starts at 1, so a blank that `what` itself starts with is not taken as the
    // end.
    if (size_t p = t.find(' ', 1); p != std::string::npos) t = t.substr(0, p);
    return t;
}

}  // namespace

std::string line_label(int include_index, int line_number) {
    // For example, line_label(-1, 12) is "12" and line_label(1, 12) is "b) 12".
    if (include_index < 0) return std::to_string(line_number);
    return include_letter(include_index) + ") " + std::to_string(line_number);
}

void parsename(const LoadedStyle& s, int category, Report& r) {
    r.clear();
    r.putheader(category, true, "NAME");
    scan(s, r, false, [](const std::string& l, const std::string&, std::string& c1) {
        // Column 1 is a blank spacer. Every line holding "name" anywhere is listed, commented
        // lines included.
        c1 = " ";
        return str::contains(l, "name");
    });
}

void parse_mkg(const LoadedStyle& s, int category, Report& r) {
    r.clear();
    r.putheader(category, true, "mkgmap:");
    scan(s, r, false, [](const std::string& l, const std::string&, std::string& c1) {
        if (!str::contains(l, "mkgmap:")) return false;
        // The prefix is removed from the token. For example, "mkgmap:label:1=…" gives "label:1".
        c1 = str::replace_all(token(l, "mkgmap:"), "mkgmap:", "");
        return true;
    });
}

bool parse_own(const LoadedStyle& s, const std::string& tag, Report& r, std::string* message) {
    r.clear();
    // Fails only when the tag text is missing from the category text and no include was loaded.
    // Otherwise the scan runs even if nothing matches. This report adds no header rows.
    if (!str::contains(s.category_text, tag) && s.include_count < 0) {
        if (message) *message = "'" + tag + "' not found.";
        return false;
    }
    scan(s, r, false, [&tag](const std::string& l, const std::string&, std::string& c1) {
        if (!str::contains(l, tag)) return false;
        c1 = token(l, tag);
        // A token cut inside a "$" reference or an open brace gets its closing character back. For
        // example, tag "{set" on "{set x='y'}" is cut at the blank to "{set" and becomes "{set}".
        if (str::contains(c1, "'$")) c1 += "'";
        if (str::contains(c1, "{") && !str::contains(c1, "}")) c1 += "}";
        return true;
    });
    return true;
}

bool parseaddset(const LoadedStyle& s, int category, const std::string& action, Report& r, std::string* message) {
    // The trailing blank makes "add" match "add " but not a word such as "address".
    const std::string word = action + " ";
    r.clear();
    r.putheader(category, true, str::upper(word));
    // Only the category text is tested, as written. The header rows stay on failure, and the
    // include texts are scanned only when this passes.
    if (!str::contains(s.category_text, word)) {
        if (message) *message = "'" + word + "' not found.";
        return false;
    }
    scan(s, r, false, [&word, &action](const std::string& l, const std::string& raw, std::string& c1) {
        // Commented lines, lines without the action, and lines without an action block are
        // skipped.
        if (str::starts_with(l, "#") || !str::contains(l, word) || !str::contains(l, "{")) return false;
        const std::string rule = str::trim(raw);
        const size_t p1 = l.find(word);
        // Column 1 runs to the first ";" after the action, or to "}" when there is none. For
        // example, "highway=x {add access=no; set y=1}" gives "access=no", taken from the trimmed
        // raw line so that its case is kept.
        size_t p2 = l.find(';', p1);
        if (p2 == std::string::npos) p2 = l.find('}', p1);
        if (p2 == std::string::npos) {
            // Neither ";" nor "}" follows the action, so column 1 is just the action word.
            c1 = action;
        } else {
            const size_t from = p1 + word.size();
            // When the end stands at or before the action's text, column 1 is empty, but the row
            // is still added.
            c1 = p2 > from ? rule.substr(from, p2 - from) : std::string();
        }
        if (str::contains(c1, "{") && !str::contains(c1, "}")) c1 += "}";
        if (str::contains(c1, "'$")) c1 += "'";
        return true;
    });
    return true;
}

void parse_notused(const LoadedStyle& s, int category, Report& r) {
    r.clear();
    r.putheader(category, true, "#");
    scan(s, r, true, [](const std::string& l, const std::string&, std::string& c1) {
        c1 = "Not Used";
        // Commented lines that still look like a rule: a "#" start, both brackets and a "0x" type.
        return str::starts_with(l, "#") && str::contains(l, "[") && str::contains(l, "]") && str::contains(l, "0x");
    });
}

// ---- Check Style ---------------------------------------------------------------------

std::string gettag(const std::string& rule) {
    // The first key in this list that the rule holds wins, not the first in the line. For example,
    // "highway=bus_stop & amenity=shelter [0x2f]" gives "amenity=shelter".
    static const char* const keys[] = {"amenity=", "landuse=", "natural=", "leisure=", "sport=", "shop=", "military=",
                                       "waterway=", "tourism=", "man_made=", "power=", "power_source=", "highway=",
                                       "railway=", "aeroway=", "historic=", "building=", "boundary=", "barrier="};
    for (const char* key : keys) {
        const size_t p = rule.find(key);
        if (p == std::string::npos) continue;
        const size_t b = rule.find('[', p);
        // A key found with no "[" after it gives "", and later keys are not tried.
        if (b == std::string::npos) return {};
        std::string tag = rule.substr(p, b - p);
        while (!tag.empty() && tag.back() == ' ') tag.pop_back();
        return tag;
    }
    return {};
}

namespace {

// The rule lines of one text with where each begins and where its first "#"
// stands, and the text's substrings, so that a rule looks up the lines it
// concerns instead of searching the text and every later line again.
class RuleLines {
public:
    // Each line's start is counted as its length plus one, the "\n" the split removed. hashes_
    // keeps each line's first "#" column, or npos.
    explicit RuleLines(const std::string& text) : lines_(str::split(text, "\n")), index_(text) {
        size_t at = 0;
        for (const std::string& l : lines_) {
            starts_.push_back(at);
            hashes_.push_back(l.find('#'));
            at += l.size() + 1;
        }
    }
    const std::vector<std::string>& lines() const { return lines_; }
    const Substrings& index() const { return index_; }
    // The lines after `line` that hold `part` with no "#" at or before where
    // it first stands, in order. `part` holds no line end.
    std::vector<size_t> uncommented_after(size_t line, const std::string& part) const {
        std::vector<size_t> out;
        for (size_t p : index_.all(part)) {
            // This is the last line whose start is at or before p. For example, with starts {0,
            // 10, 25} and p = 12, upper_bound points at 25, so k = 1.
            const size_t k = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), p) - starts_.begin()) - 1;
            // A match counts when it lies on a later line and that line has no "#", or has its "#"
            // after the match's column.
            if (k > line && (hashes_[k] == std::string::npos || hashes_[k] > p - starts_[k])) out.push_back(k);
        }
        // A line holding `part` several times is listed once.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    std::vector<std::string> lines_;
    Substrings index_;
    std::vector<size_t> starts_;
    std::vector<size_t> hashes_;
};

}  // namespace

void parse(const LoadedStyle& s, int category, Report& r, int& issue_count) {
    r.clear();
    r.putheader(category, true, "Style Check");
    // An include file named on many lines is one text: indexed once.
    const std::string* indexed = nullptr;
    std::string text;
    std::unique_ptr<RuleLines> index;
    each_text(s, [&](int j, const std::string& original) {
        // The index is rebuilt only when the text object changes. `text` keeps the closed-up copy
        // that the index and the positions from first() refer to.
        if (&original != indexed || !index) {
            indexed = &original;
            text = close_up_equals(original);
            index = std::make_unique<RuleLines>(text);
        }
        const RuleLines& rule_lines = *index;
        const std::vector<std::string>& lines = rule_lines.lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& raw = lines[i];
            const std::string rl = str::trim(str::lower(raw));
            if (rl.empty()) continue;
            const std::string number = std::to_string(i + 1);
            const bool hashed = str::starts_with(rl, "#");
            // Hashed lines are excluded from checks A and B. Check C tests for a "#" before "]"
            // itself.
            const bool commented_rule = hashed && str::contains(rl, "[") && str::contains(rl, "]") && str::contains(rl, "0x");
            // A. Rules on house or post tags: the POIs after them need a look.
            if (!commented_rule && !hashed && (str::contains(rl, ":house") || str::contains(rl, ":post")) &&
                !str::contains(rl, " continue") && str::contains(rl, "[")) {
                Row row{"Check POIs after " + number, number, raw};
                r.addlist4(row, false);
            }
            // B. A rule that deletes the main tag it tests.
            if (!commented_rule && !hashed && str::contains(rl, "delete") && str::contains(rl, "{") &&
                str::contains(rl, "}")) {
                // `key` is what "delete" removes: the text from one blank past "delete" up to "}".
                // For example, "highway=footway {delete highway}" gives key "highway" and
                // condition "highway=footway ".
                const size_t d = rl.find("delete");
                const size_t e = rl.find('}', d);
                std::string cond = rl.substr(0, rl.find('{'));
                // Conditions joined with "&" are not checked.
                if (e != std::string::npos && !str::contains(cond, "&")) {
                    std::string key = d + 7 <= e ? rl.substr(d + 7, e - (d + 7)) : std::string();
                    key = str::replace_all(key, " ", "");
                    // Blanks are dropped, and for a "|" list only the first name is kept.
                    key = key.substr(0, key.find('|'));
                    cond = str::replace_all(str::replace_all(str::replace_all(cond, "  ", ""), "'", ""), "\"", "");
                    // K is the condition from the deleted key on, up to any "|". In the example
                    // above it is "highway=footway ", blank included, and that text is searched
                    // for in the later lines.
                    const size_t k = cond.find(key + "=");
                    if (k != std::string::npos) {
                        std::string K = cond.substr(k);
                        K = K.substr(0, K.find('|'));
                        const size_t eq = K.find('=');
                        const std::string name = eq == std::string::npos ? std::string() : K.substr(0, eq);
                        // The key name is looked up as a substring of the joined list of main
                        // keys.
                        if (eq != std::string::npos && str::contains("highway=amenity=landuse=natural=man_made=leisure=", name)) {
                            bool any = false;
                            // Each later uncommented line with the same condition gets a Check
                            // row. A single Parsed row goes before them and a " " spacer after
                            // them.
                            for (size_t jj : rule_lines.uncommented_after(i, K)) {
                                if (!any) {
                                    Row head{"Parsed:", number, rl};
                                    r.addlist4(head, false);
                                    any = true;
                                }
                                Row hit{"Check", line_label(j, static_cast<int>(jj + 1)), lines[jj]};
                                r.addlist4(hit, false);
                            }
                            if (any) r.add_item(" ");
                        }
                    }
                }
            }
            // C. A single-condition rule without "continue" hides later rules on its tag.
            const size_t close = rl.find(']');
            if (close != std::string::npos && str::contains(rl, "[")) {
                const size_t hash = rl.find('#');
                // Skips a rule whose "#" stands at or before its "]".
                if (hash != std::string::npos && hash <= close) continue;
                std::string tag = gettag(rl);
                // Only single-condition rules that do not already continue are checked.
                if (tag.empty() || str::contains(rl, "continue") || str::contains(rl, " & ")) continue;
                // The rule's line as a search of the text finds it first, and
                // whether its tag and a blank come again after that line.
                const size_t at = rule_lines.index().first(raw);
                const size_t lf = at == std::string::npos ? std::string::npos : text.find('\n', at + 2);
                if (lf == std::string::npos) continue;
                // Quick reject: when the last place of the tag and a blank comes before this
                // line's end, no later line can hold it, and uncommented_after is not called.
                const size_t again = rule_lines.index().last(tag + " ");
                if (again == std::string::npos || again < lf) continue;
                // A wildcard such as "highway=*" becomes "highway=", so the later lines are
                // searched for "highway= ".
                tag = str::replace_all(tag, "*", "");
                bool any = false;
                for (size_t jj : rule_lines.uncommented_after(i, tag + " ")) {
                    if (!any) {
                        Row head{"Add 'continue':", number, rl};
                        r.addlist4(head, false);
                        any = true;
                    }
                    // Counted once per Not rendered line, not once per rule.
                    ++issue_count;
                    Row hit{"Not rendered", std::to_string(jj + 1), lines[jj]};
                    r.addlist4(hit, false);
                }
                if (any) r.add_item(" ");
            }
        }
    });
    // Two items means only the header rows were written. For category 1, no note is added.
    if (r.items.size() == 2 && category != 1) r.add_item("No issues found.");
}

void parseplaces(const LoadedStyle& s, int category, Report& r) {
    r.clear();
    r.putheader(category, true, "PLACES");
    each_text(s, [&](int j, const std::string& text) {
        const std::vector<std::string> lines = str::split(text, "\n");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string l = str::lower(lines[i]);
            // l is not trimmed here, so a line with blanks before its "#" is not skipped.
            if (!str::contains(l, "place=") || !str::contains(l, "resolution") || str::starts_with(l, "#")) continue;
            const size_t open = l.find('[');
            if (open == std::string::npos) continue;
            const size_t next = l.find('[', open + 1);
            // b is the first bracket's content, and c drops its first two characters, the "0x".
            // For example, "place=city [0x0100 resolution 16]" gives code "0100", so v = 0x100,
            // which falls below 0x0600 and is marked " BOLD & BIG".
            const std::string b = l.substr(open + 1, next == std::string::npos ? std::string::npos : next - open - 1);
            const std::string c = b.size() > 2 ? b.substr(2) : std::string();
            if (!str::contains(c, "resolution")) continue;
            const std::string code = c.substr(0, c.find(' '));
            // Only 1 to 8 lowercase hex digits pass, so stoul cannot throw and the value fits an
            // unsigned long.
            if (code.empty() || code.size() > 8 || code.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
            const unsigned long v = std::stoul(code, nullptr, 16);
            // Codes of 0x1E40 and above are left out of the report.
            if (v >= 0x1E40) continue;
            const char* cls = v < 0x0600 ? " BOLD & BIG" : v < 0x0B00 ? " BIG" : v < 0x0E00 ? " small" : " BIG & NORMAL";
            Row row{code + cls, line_label(j, static_cast<int>(i + 1)), lines[i]};
            r.addlist4(row, false);
        }
    });
}

// ---- ROAD CLASS, RESOLUTION and LEVELS ----------------------------------------------

std::string get_resolution(const std::string& line) {
    // For example, "[0x01 resolution 24]" gives "24", "resolution 24 continue" gives "24", and
    // "resolution 20-24" gives "". The 10 skipped characters are the word itself.
    const std::string l = str::lower(line);
    const size_t p = l.find("resolution");
    if (p == std::string::npos) return {};
    const std::string rest = str::trim(l.substr(p + 10));
    if (str::contains(rest, "-")) return {};
    if (size_t b = rest.find(' '); b != std::string::npos) return rest.substr(0, b);
    // A value followed by neither a blank nor "]" gives "".
    if (size_t b = rest.find(']'); b != std::string::npos) return rest.substr(0, b);
    return {};
}

long long road_class(const std::string& text) {
    // A Long, as the class is kept: a larger number saturates.
    return std::clamp<long long>(platform::round_even(Module1::val(text)), INT32_MIN, INT32_MAX);
}

int parse_roadclass(const LoadedStyle& s, int category, bool button_mode, Report& r, int& issue_count) {
    if (button_mode) {
        r.clear();
        r.putheader(category, true, "ROAD CLASS");
    }
    // Added in both modes. Without button_mode it goes after what the report already holds.
    r.add_item("\t\t**Non routable** means take out road_class=xx and road_speed=xx");
    r.add_item(" ");
    struct Entry {
        std::string rule;
        int number;
        long long key;
    };
    std::vector<Entry> entries;
    // notes counts "Type expects Roadclass" lines, "Non routable" rules and the counted advice
    // entries.
    int notes = 0;
    const std::vector<std::string> lines = str::split(close_up_equals(s.category_text), "\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string l = str::trim(str::lower(lines[i]));
        if (l.empty()) continue;
        const int number = static_cast<int>(i + 1);
        if (!str::starts_with(l, "#") && str::contains(l, "road_class")) {
            // close_up_equals has already turned "road_class = 3" into "road_class=3". The search
            // is in the raw line, so a differently cased key is not found and reads as class 0.
            const size_t p = lines[i].find("road_class=");
            const long long rc = p == std::string::npos ? 0 : road_class(lines[i].substr(p + 11));
            // The key is the class plus one, so lines without road_class (key 0) sort first. For
            // example, road_class=0 gives key 1 and road_class=3 gives key 4.
            entries.push_back({lines[i], number, rc + 1});
            continue;
        }
        entries.push_back({lines[i], number, 0});
        if (str::starts_with(l, "#") || !str::contains(l, "[")) continue;
        const int64_t t = get_type(l);
        // A line whose type cannot be read gives 0, so it counts as routable.
        const bool routable = t < 0x14 || t == 0x15 || t == 0x16 || t == 0x1A || t == 0x1B || t == 0x2D || t == 0x2E;
        if (!get_resolution(l).empty() && routable) {
            Row row{"Type expects Roadclass", std::to_string(number), lines[i]};
            r.addlist4(row, false);
            ++notes;
        }
    }
    // An empty category word and a title of 12 blanks make a spacer heading.
    r.putheader(category, false, std::string(12, ' '));
    // The sort is stable, so lines keep file order within a class.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    struct Advice {
        const char* text;
        int kind;  // 0: rc >= min, 1: rc != value, 2: trunk, 3: motorway
        int value;
        const char* suggestion;
        bool counted;
    };
    // Kind 0 advises when the class is at least `value`; the other kinds advise when it differs,
    // with kind 2 excluding roundabouts and kind 3 excluding tunnels. For example, "=primary" with
    // class 4 gets "(change road_class:3)". The trailing blank keeps "=trunk " and "=motorway "
    // from matching the link types.
    static const Advice advice[] = {
        {"=cycleway", 0, 1, "(change road_class:0)", true},    {"=bridleway", 0, 1, "(change road_class:0)", true},
        {"=footway", 0, 1, "(change road_class:0)", true},     {"=track", 0, 1, "(change road_class:0)", true},
        {"=path", 0, 1, "(change road_class:0)", true},        {"=steps", 0, 1, "(change road_class:0)", true},
        {"=residential", 0, 1, "(change road_class:0)", true}, {"=service", 0, 1, "(change road_class:0)", true},
        {"=unclassified", 0, 2, "(change road_class:1)", true}, {"=tertiary", 0, 2, "(change road_class:1)", true},
        {"=secondary", 0, 3, "(change road_class:2)", true},   {"=primary", 0, 4, "(change road_class:3)", true},
        {"=trunk ", 2, 4, "(change road_class:4)", true},      {"=motorway_link", 1, 3, "(change road_class:3)", false},
        {"=trunk_link", 1, 3, "(change road_class:3)", false}, {"=motorway ", 3, 4, "(change road_class:4)", true},
    };
    // prev starts at the first key, so the first group gets no group row. When some lines lack
    // road_class, that first group is key 0.
    long long prev = entries.empty() ? 0 : entries.front().key;
    for (const Entry& e : entries) {
        if (button_mode && e.key != prev) {
            Row group{"", "", " Road Class  " + std::to_string(e.key - 1)};
            r.addlist4(group, false);
            prev = e.key;
        }
        // Lines without road_class only help place group rows and are never written.
        if (e.key == 0) continue;
        const long long rc = e.key - 1;
        const int before = notes;
        const int64_t t = get_type(e.rule);
        std::string note;
        // Types above 0x16 are flagged, except 0x1A and 0x1B.
        if (t > 0x16 && t != 0x1A && t != 0x1B) {
            note += "**Non routable**";
            ++notes;
        }
        for (const Advice& a : advice) {
            if (!str::contains(e.rule, a.text)) continue;
            bool holds = false;
            switch (a.kind) {
                case 0: holds = rc >= a.value; break;
                case 1: holds = rc != a.value; break;
                case 2: holds = !str::contains(e.rule, "roundabout ") && rc != a.value; break;
                case 3: holds = !str::contains(e.rule, "=tunnel ") && rc != a.value; break;
            }
            if (!holds) continue;
            note += a.suggestion;
            // Link advice is shown but not counted, so on its own it adds no issue.
            if (a.counted) ++notes;
        }
        if (button_mode || !note.empty()) {
            Row row{note, std::to_string(e.number), e.rule};
            r.addlist4(row, false);
        }
        // issue_count grows once per rule that got at least one counted note.
        if (notes > before) ++issue_count;
    }
    return notes;
}

namespace {

// Str$ of a number: a blank before a value that is not negative.
std::string str_number(double v) {
    char buf[64];
    // Up to seven significant digits. For example, 24 gives " 24" and -1 gives "-1".
    std::snprintf(buf, sizeof buf, "%.7g", v);
    std::string s = buf;
    return v < 0 ? s : " " + s;
}

}  // namespace

void resolution_report(const LoadedStyle& s, int category, bool levels, Report& r) {
    struct Entry {
        std::string rule;
        double value;
        std::string ref;
    };
    std::vector<Entry> entries;
    // "level " carries its blank; for "resolution" the blank is skipped by the + 1 below.
    const std::string word = levels ? "level " : "resolution";
    each_text(s, [&](int j, const std::string& text) {
        const std::vector<std::string> lines = str::split(str::lower(text), "\n");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string l = str::trim(lines[i]);
            if (l.empty() || str::starts_with(l, "#") || !str::contains(l, word)) continue;
            const size_t p = l.find(word);
            std::string v = levels ? str::trim(l.substr(p + word.size()))
                                   : (p + word.size() + 1 <= l.size() ? l.substr(p + word.size() + 1) : std::string());
            // A "]" written right after the value is split off. For example, "resolution 22]"
            // gives "22 ]" and then "22".
            v = str::replace_all(v, "]", " ]");
            if (v.empty()) continue;
            v += " ";
            v = v.substr(0, v.find(' '));
            // Category text lines get a leading blank before their number.
            const std::string ref = j < 0 ? " " + std::to_string(i + 1) : line_label(j, static_cast<int>(i + 1));
            // A value that starts with a blank is cut to "" and reads as 0.
            entries.push_back({l, v.empty() ? 0.0 : Module1::val(v), ref});
        }
    });
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value < b.value; });
    // The report is cleared only after all texts are scanned.
    r.clear();
    r.putheader(category, true, levels ? "LEVELS" : "RESOLUTION");
    const std::string group = levels ? "LEVEL" : "RESOLUTION";
    // The first group line is written whatever the value, also for no rule at all.
    r.add_item(group + str_number(entries.empty() ? 0.0 : entries.front().value));
    for (size_t k = 0; k < entries.size(); ++k) {
        // A new group row appears only for a changed value below 25. Lines of 25 and above stay
        // under the last group row.
        if (k > 0 && entries[k].value != entries[k - 1].value && entries[k].value < 25)
            r.add_item(group + str_number(entries[k].value));
        Row row{"  ", entries[k].ref, entries[k].rule};
        r.addlist4(row, false);
    }
}

}  // namespace styledoc
