/*
 * Builds the text of automation scripts and serves the script editor. fill_script turns a template
 * into one "<tag>value</tag>" line per known tag, filled from ScriptValues. default_template and
 * default_commands give the shipped tag list and its help lines. insert_command puts a tag pair at
 * the caret, and find_text searches without regard to case. Each function works only on the
 * strings it is given and keeps no state between calls.
 */
#include "tools/autoscript.h"

#include "platform/strutil.h"

#include <map>

namespace tools {

namespace {
const std::string kCrlf = "\r\n";
const char* yes_no(bool b) { return b ? "yes" : "no"; }
}  // namespace

std::string fill_script(const std::string& template_text, const ScriptValues& v) {
    std::string contours = "no";
    // The add flag must be exactly 1. Then clip_contours 0 gives "yes" and any other value gives
    // "clip"; otherwise "no".
    if (v.add_contours == 1) contours = v.clip_contours == 0 ? "yes" : "clip";
    // A blank or space-only fid becomes "auto".
    const std::string fid = str::trim(v.fid).empty() ? "auto" : v.fid;
    // hgt slots 0..4 are written as "1".."5", and 5 as "auto".
    const std::map<std::string, std::string> values = {
        {"cartoloom", v.version},
        {"file", v.file},
        {"mapname", v.mapname},
        {"gmapsupp_name", v.gmapsupp_name},
        {"basecamp", yes_no(v.basecamp)},
        {"memory", v.memory},
        {"maxnodes", v.maxnodes},
        {"gmapsupp", yes_no(v.gmapsupp)},
        {"fid", fid},
        {"country", v.country},
        {"description", v.description},
        {"typ", "current"},
        {"style", v.style},
        {"dem", yes_no(v.dem)},
        {"contours", contours},
        {"hgt", v.hgt_dir_idx == 5 ? std::string("auto") : std::to_string(v.hgt_dir_idx + 1)},
    };
    std::string out;
    // Only the template is lower-cased, so tags match the keys while the values keep their case.
    for (const std::string& line : str::split(str::lower(template_text), kCrlf)) {
        if (line.empty()) continue;
        const size_t gt = line.find('>');
        // The tag is everything from the second character up to the first '>', so "<maxnodes>"
        // gives "maxnodes". A line without '>' uses all of it after the first character.
        const std::string tag = gt == std::string::npos ? line.substr(1) : line.substr(1, gt - 1);
        const auto it = values.find(tag);
        // Lines with unknown tags, such as "<mapid>" or "<option>", pass through as they are.
        out += (it != values.end() ? "<" + tag + ">" + it->second + "</" + tag + ">" : line) + kCrlf;
    }
    return out;
}

std::string default_template() {
    std::string t;
    for (const char* tag : {"cartoloom", "file", "mapname", "gmapsupp_name", "basecamp", "memory", "maxnodes",
                            "gmapsupp", "fid", "mapid", "country", "description", "typ", "style", "dem", "contours",
                            "hgt", "option"})
        t += std::string("<") + tag + ">" + kCrlf;
    return t;
}

std::string default_commands() {
    static const char* const lines[] = {
        "<file> input file: an OSM extract or a .mp file",
        "<mapname> name of the map",
        "<gmapsupp_name> name of the gmapsupp.img copy",
        "<basecamp> yes or no: add the map to BaseCamp",
        "<memory> Java memory in MB",
        "<maxnodes> splitter's max nodes",
        "<gmapsupp> yes or no: build a gmapsupp.img",
        "<fid> family ID, or auto",
        "<mapid> map ID (8 digits)",
        "<country> country name",
        "<description> map description",
        "<typ> TYP file, or current",
        "<style> style name",
        "<dem> yes or no",
        "<contours> yes, clip or no",
        "<hgt> HGT folder slot 1 to 5, or auto",
        "<option> an mkgmap option",
    };
    std::string t;
    for (const char* l : lines) t += std::string(l) + kCrlf;
    return t;
}

Insertion insert_command(const std::string& text, int caret, const std::string& item, const std::string& nl) {
    Insertion r;
    // A caret of 0 or less leaves ok false and the text empty.
    if (caret <= 0) return r;
    const size_t gt = item.find('>');
    // An item without '>' is used whole as the tag. Every '<' in the tag becomes "</" for the
    // closing tag.
    const std::string tag = gt == std::string::npos ? item : item.substr(0, gt + 1);
    const std::string closing = str::replace_all(tag, "<", "</");
    // A caret beyond the end is held to size+1, which appends at the end.
    const size_t c = std::min(static_cast<size_t>(caret), text.size() + 1);
    r.ok = true;
    // For example, text "ab", caret 2 and item "<mapid> map ID" give "a", CRLF, "<mapid>
    // </mapid>", CRLF, "b", with the caret at 1+2+7=10.
    r.text = text.substr(0, c - 1) + nl + tag + " " + closing + nl + text.substr(c - 1);
    // Directly after the inserted opening tag.
    r.caret = static_cast<int>(c - 1 + nl.size() + tag.size());
    return r;
}

int find_text(const std::string& text, const std::string& what, int start) {
    if (what.empty()) return 0;
    // A start below 1 searches from the beginning.
    const size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
    if (from > text.size()) return 0;
    // For example, "Abc abc", "ABC" and start 2 search from index 1, find index 4 and return 5.
    const size_t at = str::lower(text).find(str::lower(what), from);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace tools
