#include "doctor/typcheck.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/strutil.h"
#include "shared/module1.h"

namespace styledoc {

namespace {

// The level written after the code found at `p` of a draw-order list.
int level_at(const std::string& list, const std::string& code, size_t p) {
    if (p == std::string::npos) return -1;
    // The item reads code, comma, level, blank.
    const size_t start = p + code.size() + 1;
    if (start > list.size()) return 0;
    const size_t end = list.find(' ', start);
    const std::string digits = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int level = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || level > 100000) break;
        level = level * 10 + (c - '0');
    }
    return level;
}

bool separator(char c) { return c == ' ' || c == ','; }

// Where each code first stands in a draw-order list, found without searching
// the list once per polygon type. A code holds no blank or comma, so when no
// run of the list between those is longer than the code, the code can only
// stand as a whole run; any other code is searched for as before.
class DrawOrderIndex {
public:
    explicit DrawOrderIndex(const std::string& list) : list_(list) {
        for (size_t i = 0; i < list.size();) {
            if (separator(list[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < list.size() && !separator(list[j])) ++j;
            longest_ = std::max(longest_, j - i);
            first_.try_emplace(list.substr(i, j - i), i);
            i = j;
        }
    }
    size_t find(const std::string& code) const {
        if (code.empty() || code.size() < longest_ || std::any_of(code.begin(), code.end(), separator))
            return list_.find(code);
        const auto it = first_.find(code);
        return it == first_.end() ? std::string::npos : it->second;
    }

private:
    const std::string& list_;
    size_t longest_ = 0;
    std::unordered_map<std::string, size_t> first_;
};

// The items that stand between two delimiters of a list such as "#a#b#", kept
// up to date as the list grows: delimiter + x + delimiter occurs in the list
// exactly when x, free of the delimiter, is one of them.
class ListedItems {
public:
    ListedItems(const std::string& list, char delimiter) : delimiter_(delimiter) { appended(list); }
    void appended(const std::string& text) {
        for (char c : text) {
            if (c != delimiter_) {
                tail_ += c;
                continue;
            }
            if (open_) items_.insert(tail_);
            open_ = true;
            tail_.clear();
        }
    }
    // Whether delimiter + x + delimiter occurs in the list.
    bool has(const std::string& x, const std::string& list) const {
        if (x.find(delimiter_) != std::string::npos) return str::contains(list, delimiter_ + x + delimiter_);
        return items_.count(x) > 0;
    }

private:
    char delimiter_;
    bool open_ = false;  // a delimiter has been seen
    std::string tail_;   // the text after the last delimiter
    std::unordered_set<std::string> items_;
};

}  // namespace

int draworder_level(const std::string& list, const std::string& code) {
    if (code.empty()) return -1;
    return level_at(list, code, list.find(code));
}

namespace {

void pump(const TypCheck& c) {
    if (c.do_events) c.do_events();
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

void chk_typstl_rows(TypCheck& c, Report& report) {
    const int cat = c.category;
    report.clear();
    report.putheader(cat, true, "REPORT");
    c.rows = c.issue_count = 0;
    if (cat == Polygons) c.draworder = get_draworder(c.typ);

    // B. The TYP side of the category.
    std::string& codes_list = c.typ_codes[static_cast<size_t>(cat)];
    std::string& labels_list = c.typ_labels[static_cast<size_t>(cat)];
    ListedItems listed_codes(codes_list, '#');
    for (const IndexEntry& e : index_walk(c.typ, cat)) {
        if (cat == Polygons) {
            c.colour_types += Module1::hex(static_cast<unsigned long>(c.typ.dt(e.absolute) % 16));
            labels_list += polygon_bmp(c.typ, e.absolute) + "#";
            codes_list += e.code + "#";
        } else if (cat == Lines) {
            codes_list += e.code + "#";
            labels_list += line_bmp(c.typ, e.absolute) + "#";
        } else {
            const bool repeated = listed_codes.has(e.code, codes_list);
            if (!repeated) {
                codes_list += e.code + "#";
                listed_codes.appended(e.code + "#");
            }
            const std::string label = poi_bmp(c.typ, e.absolute);
            if (!repeated) labels_list += label + "#";
        }
    }

    // C. The style's code list.
    const SharedTexts& style_codes = c.style.codes[static_cast<size_t>(cat)];
    const SharedTexts& style_conds = c.style.conds[static_cast<size_t>(cat)];
    std::string style_list = ",";
    for (const std::string& code : style_codes) style_list += code + ",";

    // D. "Not in TYP".
    codes_list = str::upper(codes_list);
    const ListedItems typ_listed(codes_list, '#');
    pump(c);
    const std::string name = category_name(cat);
    auto cond = style_conds.begin();
    for (const std::string& listed : style_codes) {
        const std::string code = pad_code(listed);
        // The condition listed beside the code, read in step with it.
        const std::string* beside = cond != style_conds.end() ? &*cond : nullptr;
        if (beside) ++cond;
        if (typ_listed.has(str::upper(code), codes_list)) continue;
        Row row{"Not in TYP", name, code + " " + (beside ? *beside : std::string())};
        report.addlist4(row, c.to_file);
        ++c.rows;
        ++c.issue_count;
    }
    if (c.to_file) return;

    // E. "NOT in STYLE" and the draw order.
    const std::vector<std::string> codes = str::split(codes_list, "#");
    std::vector<std::string> labels = str::split(labels_list, "#");
    labels.resize(std::max(labels.size(), codes.size()));
    std::string other;
    const ListedItems style_listed(style_list, ',');
    const DrawOrderIndex draw_order(c.draworder);
    for (size_t k = 0; k < codes.size(); ++k) {
        pump(c);
        if (str::trim(codes[k]).empty() || style_codes.empty()) continue;
        const int t = k >= 1 && k - 1 < c.colour_types.size() ? hex_digit(c.colour_types[k - 1]) : 0;
        // A type the draw order lacks is shown at level 0.
        const int found = cat == Polygons ? level_at(c.draworder, codes[k], draw_order.find(codes[k])) : -1;
        const int level = found < 0 ? 0 : found;
        bool below = false;
        auto annotate = [&] {
            labels[k] = "(" + std::to_string(level) + ") " + labels[k];
            if (t >= 9 && t != 13) {
                labels[k] += " (transparent) ";
                if (level < c.draworder_min) {
                    labels[k] += " draworder below " + std::to_string(c.draworder_min);
                    below = true;
                }
            }
        };
        if (!style_listed.has(codes[k], style_list)) {
            ++c.issue_count;
            ++c.rows;
            if (cat == Polygons) annotate();
            Row row{"NOT in STYLE", name, codes[k] + " " + labels[k]};
            report.addlist4(row, false);
        } else if (cat == Polygons) {
            if (found < 0) {
                Row row{"No draworder", "Polygon", "0x" + codes[k] + " " + labels[k]};
                report.addlist4(row, false);
            }
            annotate();
            if (below) other += "Polygons#" + codes[k] + "#" + labels[k] + "\r\n";
        }
    }

    // F. "OTHER".
    if (!other.empty()) {
        report.add_item(" ");
        report.putheader(cat, false, "OTHER");
        const std::vector<std::string> records = str::split(other, "\r\n");
        for (size_t i = 0; i + 1 < records.size(); ++i) {
            const std::vector<std::string> f = str::split(records[i], "#");
            Row row{"In Style", f.size() > 0 ? f[0] : "", (f.size() > 1 ? f[1] : "") + " " + (f.size() > 2 ? f[2] : "")};
            report.addlist4(row, false);
        }
    }
}

}  // namespace styledoc
