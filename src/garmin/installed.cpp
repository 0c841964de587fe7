#include "garmin/installed.h"

#include "garmin/helpers.h"
#include "platform/canonical.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QString>
#include <algorithm>

namespace garmin {

const std::string kListHeader = "     \tProduct\tFID\tTYP File\tLocation";

namespace {

constexpr size_t kColumnWidth = 17;

std::string without_quotes(const std::string& s) { return str::replace_all(s, "\"", ""); }

// The text from the line's first double quote on, without quotes; nullopt without a quote.
bool quoted_tail(const std::string& line, std::string& out) {
    size_t q = line.find('"');
    if (q == std::string::npos) return false;
    out = without_quotes(line.substr(q));
    return true;
}

// Every ".typ", in any case, taken out.
std::string without_typ(const std::string& s) {
    std::string out = s;
    for (size_t p; (p = str::lower(out).find(".typ")) != std::string::npos;) out.erase(p, 4);
    return out;
}

std::string fid_of(const std::string& low_hex, const std::string& high_hex) {
    if (low_hex.size() != 2 || high_hex.size() != 2) return {};
    long lo = std::strtol(low_hex.c_str(), nullptr, 16), hi = std::strtol(high_hex.c_str(), nullptr, 16);
    return std::to_string(hi * 256 + lo);
}

// The first .tdb file of a product folder, "" when there is none.
std::string first_tdb(const std::string& product_dir) {
    if (!platform::is_dir(product_dir)) return {};
    std::vector<std::string> tdbs = list_files(product_dir, "*.tdb");
    return tdbs.empty() ? std::string() : product_dir + "/" + tdbs.front();
}

// Product name and family ID from a product folder's TDB file; false leaves the row as it is.
bool read_product(Row& row, const std::string& product_dir) {
    std::string tdb = first_tdb(product_dir);
    if (tdb.empty()) return false;
    std::vector<std::string> parts = str::split(Module1::read_tdb_header(tdb, 4), "\r");
    if (parts.size() != 5) return false;
    std::string fid = fid_of(parts[1], parts[2]);
    if (fid.empty()) return false;
    row[1] = parts[0];
    row[2] = fid;
    return true;
}

// The family ID of a family that names only a TYP file: from the first .tdb of
// the "Product1" folder beside the TYP file.
std::string fid_beside_typ(const std::string& typ_path) {
    std::string folder = Module1::path_part(typ_path, 2);
    if (folder.empty() || folder == "/") return "???";
    std::string tdb = first_tdb(folder + "Product1");
    std::vector<std::string> bytes = str::split(Module1::read_tdb_header(tdb, 3), ",");
    std::string fid = bytes.size() == 2 ? fid_of(bytes[0], bytes[1]) : std::string();
    return fid.empty() ? "???" : fid;
}

// One registry family block: its row, and whether its location lies in `folder`.
Row family_row(const std::string& block, const std::string& folder, bool& found) {
    const bool no_tdb = !str::contains(block, ".tdb");
    std::vector<std::string> lines = str::split(block, "\r\n");
    Row row{str::trim(lines[0]), "XXXXX", "XXXXX", "XXXXX", "XXXXX"};
    if (no_tdb) row[1] = " ";
    for (std::string line : lines) {
        std::string text;
        // An unreadable TDB file leaves the placeholder.
        if (str::icontains(line, ".tdb") && quoted_tail(line, text)) {
            std::string product = Module1::read_tdb_header(text, 1);
            if (!product.empty()) row[1] = product;
        }
        // The family ID line is the only one that starts with "#"; a "#" or "$"
        // inside a path must not be taken for it.
        if (str::starts_with(line, "#")) {
            line = str::replace_all(str::replace_all(line, "#", ""), "$", "");
            row[2] = str::trim(line);
        }
        if (str::icontains(line, ".tdb") && quoted_tail(line, line)) {
            line = str::replace_all(line, "//", "/");
            if (str::contains(line, "/")) {
                line = line.substr(0, line.rfind('/') + 1);
                // Only the folder under exactly this name is the product's.
                if (!platform::is_dir_exact(line)) line = "?? " + line;
                row[4] = line;
            }
            if (!line.empty() && str::contains(folder, line)) found = true;
        }
        if (str::contains(line, "> TYP =") && quoted_tail(line, text)) {
            // The TYP column shows the name in lower case; the location keeps the
            // path's spelling, which a case-sensitive file system needs.
            std::string path = without_typ(text);
            if (no_tdb) {
                row[2] = fid_beside_typ(text);
                row[4] = path;
            }
            row[3] = Module1::path_part(str::lower(path), 0);
        }
    }
    return row;
}

unsigned first_code(const std::string& s, bool fold) {
    if (s.empty()) return 0;
    return static_cast<unsigned char>(fold ? str::ascii_lower(s[0]) : s[0]);
}

}  // namespace

std::string fit_column(const std::string& name, int column) {
    // Composed before it is counted and cut.
    const std::string text = str::composed(name);
    std::string out = text;
    const size_t n = str::char_count(text);
    if (n > kColumnWidth) {
        if (column != 4) out = str::left_chars(text, kColumnWidth - 1);
    } else if (column != 2) {
        out += std::string(kColumnWidth - n, '.');
    }
    return str::trim(out).empty() ? "???" : out;
}

std::string visible_row(const Row& row) {
    std::string out;
    for (int c = 0; c < 5; ++c) out += fit_column(row[static_cast<size_t>(c)], c) + "\t";
    return out;
}

void sort_rows(std::vector<Row>& rows, std::vector<std::string>* keys) {
    if (keys) keys->resize(rows.size());
    if (rows.size() < 2) return;
    Module1::busy_cursor();
    // The rows are ordered in two passes that only ever exchange neighbours.
    // Such exchanges reach one and the same order whatever their sequence, so
    // the order is built here directly. Pass 1: a stable sort by the first
    // letter without regard to case.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto name = [&rows](size_t i) -> const std::string& { return rows[i][0]; };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return first_code(name(a), true) < first_code(name(b), true); });
    // Pass 2 compares only neighbours of the same first character and only up
    // to the end of the shorter name, so a name that ends at character d never
    // passes a name it begins: it stays in place and splits the rows around it.
    // Between such names, the rows are ordered by character d, then each group
    // of the same character by the next one, and so on.
    struct Range {
        size_t begin, end, depth;
    };
    std::vector<Range> todo;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        const std::string& a = name(order[i]);
        while (j < order.size() && !a.empty() && !name(order[j]).empty() && name(order[j])[0] == a[0]) ++j;
        if (j - i > 1) todo.push_back({i, j, 1});
        i = j;
    }
    const auto code_at = [&](size_t i, size_t depth) { return static_cast<unsigned char>(name(order[i])[depth]); };
    size_t since_events = 0;
    while (!todo.empty()) {
        const Range r = todo.back();
        todo.pop_back();
        for (size_t i = r.begin; i < r.end;) {
            if (name(order[i]).size() <= r.depth) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < r.end && name(order[j]).size() > r.depth) ++j;
            std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j),
                             [&](size_t a, size_t b) {
                                 return static_cast<unsigned char>(name(a)[r.depth]) <
                                        static_cast<unsigned char>(name(b)[r.depth]);
                             });
            for (size_t g = i; g < j;) {
                size_t h = g + 1;
                while (h < j && code_at(h, r.depth) == code_at(g, r.depth)) ++h;
                if (h - g > 1) todo.push_back({g, h, r.depth + 1});
                g = h;
            }
            // The window keeps painting while a long list is ordered.
            since_events += j - i;
            if (since_events >= 512) {
                since_events = 0;
                Module1::do_events();
            }
            i = j;
        }
    }
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
    if (keys) {
        std::vector<std::string> moved;
        moved.reserve(keys->size());
        for (size_t i : order) moved.push_back(std::move((*keys)[i]));
        *keys = std::move(moved);
    }
    Module1::do_events();
}

std::string basecamp_maps_dir() {
    const std::string shared = platform::programdata_dir() + "/Garmin/Maps";
    if (platform::is_dir(shared)) return platform::resolve(shared);
    return platform::resolve(platform::appdata_dir() + "/Garmin/Maps");
}

std::vector<std::string> basecamp_products() {
    std::vector<std::string> out;
    const std::string maps = basecamp_maps_dir();
    for (const std::string& sub : list_folders(maps))
        if (str::icontains(sub, ".gmap")) out.push_back(maps + "/" + sub);
    return out;
}

InstalledList define_list(const RegistryDump& dump, const std::string& folder) {
    InstalledList list;
    std::string families;
    for (size_t p = dump.pieces.size(); p-- > 1;) {
        if (dump.pieces[p].empty()) continue;
        list.rows.push_back(family_row(dump.pieces[p], folder, list.found));
        list.keys.push_back(p < dump.keys.size() ? dump.keys[p] : std::string());
        families += "," + list.rows.back()[0];
        Module1::do_events();
    }
    list.reg_families = families + ",";

    for (const std::string& full : basecamp_products()) {
        std::vector<std::string> typs = list_files(full, "*.typ");
        if (typs.empty()) continue;
        Row row{"Installed", "XXX", "XXX", typs.front(), full};
        read_product(row, full + "/Product1");
        Module1::do_events();
        list.rows.push_back(row);
    }

    if (!dump.installed.empty()) {
        std::vector<std::string> pieces = str::split(without_quotes(dump.installed), "\r");
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            size_t eq = piece.find('=');
            if (eq == std::string::npos) continue;
            size_t next = piece.find('=', eq + 1);
            std::string value = str::trim(piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1));
            if (value.empty()) continue;
            const std::string product = str::replace_all(value + "/Product1", "//", "/");
            if (first_tdb(product).empty()) continue;
            // A header that cannot be read leaves the placeholders: the product is still listed.
            Row row{"Installed", "XXX", "XXX", "XXX", product};
            read_product(row, product);
            Module1::do_events();
            list.rows.push_back(row);
        }
    }

    // Rows of the Installed key have no key of their own: sorting gives them "".
    sort_rows(list.rows, &list.keys);
    list.lines.push_back(kListHeader);
    std::string fids;
    for (const Row& row : list.rows) {
        if (Module1::val(row[2]) != 0) fids += "," + row[2];
        list.lines.push_back(visible_row(row));
    }
    list.reg_fids = fids + ",";
    Module1::normal_cursor();
    return list;
}

std::optional<InstalledList> read_installed(const std::string& folder, std::string* store_error) {
    std::string error;
    RegistryDump dump = registry_dump(&error);
    if (store_error) *store_error = error;
    if (!error.empty()) return std::nullopt;
    return define_list(dump, folder);
}

SearchHit search_lines(const std::vector<std::string>& lines, const std::string& wanted, int16_t start) {
    const QString text = QString::fromStdString(wanted).toLower();
    int16_t row = start;
    for (int pass = 0; pass < 2; ++pass) {
        if (row <= 0) row = 1;
        for (size_t r = static_cast<size_t>(row); r < lines.size(); ++r)
            if (QString::fromStdString(lines[r]).toLower().contains(text))
                return {static_cast<int>(r), static_cast<int16_t>(std::min<size_t>(r + 1, 32767))};
        if (row <= 1) break;
        row = 1;
    }
    return {-1, row};
}

CurrentMark mark_current(const InstalledList& list, const std::string& family_id, const std::string& prefix) {
    CurrentMark mark;
    if (family_id.empty()) return mark;
    for (size_t k = 0; k < list.lines.size(); ++k) {
        if (!str::contains(list.lines[k], family_id)) continue;
        mark.line = static_cast<int>(k);
        mark.caption = "* " + prefix + " Current : " + (k >= 1 && k - 1 < list.rows.size() ? list.rows[k - 1][1] : "");
        break;
    }
    return mark;
}

CurrentMark current_product(const InstalledList& list, int upload_target) {
    const std::string prefix = upload_target == 0 ? "Basecamp" : "Mapsource:";
    return mark_current(list, go_mapsource("HKEY_CURRENT_USER", mru_settings_key(upload_target), "MRUProduct"), prefix);
}

InstallCheck install_check(bool found, const std::string& map_target_dir, const std::string& overview_name) {
    InstallCheck check;
    check.registered = found;
    if (found) return check;
    const std::string problem = platform::registry::store_problem();
    const std::string& n = g::crlf;
    if (!problem.empty()) {
        check.failure_box = adminmsg("Access to Registry denied." + n + n + problem);
    } else if (map_target_dir != platform::garmin_maps_dir()) {
        check.failure_box = "Use " + platform::garmin_maps_dir() + " as your map target directory and recreate map.";
        check.open_settings = true;
    } else {
        check.failure_box = Module1::msg(97) + n + "Run program as Administrator" + n + n +
                            "or go Tools --> 'Fix Registry Problem'" + n + n +
                            "Install manually : Tools -->'Create Window Installer'." + n + n + "or double click on .reg file.";
        // Only the family name had its blanks replaced in the product folder's name.
        check.open_folder = map_target_dir + "/" + str::replace_all(overview_name, " ", "_") + "/";
    }
    return check;
}

std::string launch_question(bool script_mode, const std::string& map_name, int upload_target) {
    static const char* const kTargets[] = {"Basecamp", "Mapsource", "QLandkarteGT", "HomePort"};
    const std::string name = script_mode ? "Map" : "'" + map_name + "'";
    std::string target = upload_target >= 0 && upload_target < 4 ? kTargets[upload_target] : "";
    if (g::language_text.empty()) target = "Launch " + target;
    const std::string head = name + " " + Module1::msg(194) + g::crlf + g::crlf;
    if (g::language_file.empty()) return head + g::lang_words[5] + " " + target + "?";
    return head + Module1::msg(23);
}

}  // namespace garmin
