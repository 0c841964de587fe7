#include "doctor/typcheck.h"

#include "platform/strutil.h"
#include "shared/module1.h"

namespace styledoc {

int draworder_level(const std::string& list, const std::string& code) {
    if (code.empty()) return -1;
    const size_t p = list.find(code);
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
    for (const IndexEntry& e : index_walk(c.typ, cat)) {
        if (cat == Polygons) {
            c.colour_types += Module1::hex(static_cast<unsigned long>(c.typ.dt(e.absolute) % 16));
            labels_list += polygon_bmp(c.typ, e.absolute) + "#";
            codes_list += e.code + "#";
        } else if (cat == Lines) {
            codes_list += e.code + "#";
            labels_list += line_bmp(c.typ, e.absolute) + "#";
        } else {
            const bool repeated = str::contains(codes_list, "#" + e.code + "#");
            if (!repeated) codes_list += e.code + "#";
            const std::string label = poi_bmp(c.typ, e.absolute);
            if (!repeated) labels_list += label + "#";
        }
    }

    // C. The style's code list.
    const std::vector<std::string>& style_codes = c.style.codes[static_cast<size_t>(cat)];
    const std::vector<std::string>& style_conds = c.style.conds[static_cast<size_t>(cat)];
    const std::string style_list = "," + str::join(style_codes, ",") + (style_codes.empty() ? "" : ",");

    // D. "Not in TYP".
    codes_list = str::upper(codes_list);
    pump(c);
    const std::string name = category_name(cat);
    for (size_t i = 0; i < style_codes.size(); ++i) {
        const std::string code = pad_code(style_codes[i]);
        if (str::contains(codes_list, "#" + str::upper(code) + "#")) continue;
        Row row{"Not in TYP", name, code + " " + (i < style_conds.size() ? style_conds[i] : std::string())};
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
    for (size_t k = 0; k < codes.size(); ++k) {
        pump(c);
        if (str::trim(codes[k]).empty() || style_codes.empty()) continue;
        const int t = k >= 1 && k - 1 < c.colour_types.size() ? hex_digit(c.colour_types[k - 1]) : 0;
        // A type the draw order lacks is shown at level 0.
        const int found = cat == Polygons ? draworder_level(c.draworder, codes[k]) : -1;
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
        if (!str::contains(style_list, "," + codes[k] + ",")) {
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
