#include "compile/runresult.h"

#include <algorithm>
#include <cctype>

#include "platform/strutil.h"

namespace build {

namespace {

const std::string kCrlf = "\r\n";

// Java's name of the severe level in English and in every language its
// logging resources translate it to (de; fr, es, it and pt_BR; ja; ko; zh_CN;
// zh_TW and zh_HK; sv), as Level.SEVERE.getLocalizedName() gives them.
const char* const kSevere[] = {"SEVERE",
                               "SCHWERWIEGEND",
                               "GRAVE",
                               "\xE9\x87\x8D\xE5\xA4\xA7",
                               "\xEC\x8B\xAC\xEA\xB0\x81",
                               "\xE4\xB8\xA5\xE9\x87\x8D",
                               "\xE5\x9A\xB4\xE9\x87\x8D",
                               "ALLVARLIG"};

bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// `line` names the file `name` as a whole name, not as a part of a longer one.
bool names_file(const std::string& line, const std::string& name) {
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const bool starts = at == 0 || std::string("/ '\"\t:=").find(line[at - 1]) != std::string::npos;
        const size_t end = at + name.size();
        if (starts && (end == line.size() || !name_char(line[end]))) return true;
    }
    return false;
}

std::string tile_lines(const LeftOut& t) {
    if (t.said.empty()) return t.tile + ": mkgmap wrote no map of it and said nothing of it." + kCrlf;
    std::string out = t.tile + ": " + t.said.front() + kCrlf;
    for (size_t i = 1; i < t.said.size(); ++i) out += "    " + t.said[i] + kCrlf;
    return out;
}

}  // namespace

bool severe_level(const std::string& line) {
    return std::any_of(std::begin(kSevere), std::end(kSevere), [&](const char* level) {
        const std::string l = level;
        return str::starts_with(line, l) && (line.size() == l.size() || line[l.size()] == ' ' || line[l.size()] == ':');
    });
}

bool no_failure_notice(const std::string& line) { return str::icontains(line, " option is deprecated"); }

std::string style_error_line(const std::string& log) {
    for (const std::string& raw : str::split_lines(log)) {
        const std::string line = str::trim_ws(raw);
        if (str::contains(line, "Error in style")) return line;
    }
    return {};
}

std::vector<std::string> lines_about(const std::string& log, const std::string& input) {
    std::vector<std::string> out;
    const std::string name = input.substr(input.rfind('/') == std::string::npos ? 0 : input.rfind('/') + 1);
    if (name.empty()) return out;
    for (const std::string& raw : str::split_lines(log)) {
        const std::string line = str::trim_ws(raw);
        if (line.empty() || str::starts_with(line, "at ") || no_failure_notice(line)) continue;
        if (names_file(line, name)) out.push_back(line);
    }
    return out;
}

namespace {

// A box whose text shows the first entries after `head`, and whose details
// hold every entry when not all are shown; `what` names the entries.
LeftOutBox listed_box(const std::string& head, const std::vector<std::string>& entries, const std::string& what) {
    constexpr size_t kShown = 12;
    LeftOutBox box;
    box.text = head + kCrlf + kCrlf;
    std::string all;
    for (size_t i = 0; i < entries.size(); ++i) {
        all += entries[i];
        if (i < kShown) box.text += entries[i];
    }
    if (entries.size() > kShown) {
        box.text += "... and " + std::to_string(entries.size() - kShown) + " more (every " + what +
                    " is in the details)" + kCrlf;
        box.details = all;
    }
    return box;
}

}  // namespace

LeftOutBox left_out_box(const std::vector<LeftOut>& tiles) {
    const size_t n = tiles.size();
    std::vector<std::string> entries;
    for (const LeftOut& t : tiles) entries.push_back(tile_lines(t));
    return listed_box("The build left out " + std::to_string(n) + (n == 1 ? " tile" : " tiles") +
                          " of the selection; the map is not complete.",
                      entries, "tile");
}

std::vector<std::string> lost_height_lines(const std::string& log, const std::vector<std::string>& told) {
    std::vector<std::string> out;
    // mkgmap names a cell by its name, in its folder or in a zip of it ("N49E008.hgt", "N49E008.hgt.zip").
    const auto names_told_cell = [&](const std::string& line) {
        const std::string low = str::lower(line);
        return std::any_of(told.begin(), told.end(), [&](const std::string& cell) {
            const std::string base = str::lower(cell.substr(0, cell.find('.')));
            for (size_t at = base.empty() ? std::string::npos : low.find(base); at != std::string::npos;
                 at = low.find(base, at + 1)) {
                const size_t end = at + base.size();
                if ((at == 0 || !name_char(low[at - 1])) && (end == low.size() || !std::isalnum(static_cast<unsigned char>(low[end]))))
                    return true;
            }
            return false;
        });
    };
    for (const std::string& raw : str::split_lines(log)) {
        const std::string line = str::trim_ws(raw);
        // mkgmap's own words are English whatever the language; Java names the level.
        if (!str::contains(line, "HGTReader")) continue;
        if (!severe_level(line) && !str::contains(line, "Height values will be 0")) continue;
        if (names_told_cell(line)) continue;
        if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
    }
    return out;
}

LeftOutBox lost_heights_box(const std::vector<std::string>& lines) {
    std::vector<std::string> entries;
    for (const std::string& line : lines) entries.push_back(line + kCrlf);
    return listed_box("mkgmap could not read every elevation cell (HGT file) the map needs, so the map has no "
                      "heights there. mkgmap said:",
                      entries, "line");
}

}  // namespace build
