/*
 * Text rules behind the style panel and the TYP list, working only on strings passed in. They
 * choose which style files get a label and in what order, test a lines file for routing, look
 * paths up in the TYP list without regard to case, and rewrite the TYP editor's path. No function
 * keeps state, so they can be called in any order.
 */
#include "styles/stylerules.h"

#include "platform/strutil.h"

namespace styles {

bool is_style_file(const std::string& name) {
    // The test runs on the lower-case name, so "Lines.txt" (a dot) and "ReadInfo" (contains
    // "info") get no label, "LINES" gets one and an empty name gets none.
    const std::string l = str::lower(name);
    return !l.empty() && !str::contains(l, ".") && !str::contains(l, "info");
}

void order_first_four(std::vector<std::string>& labels) {
    struct Place {
        const char* name;
        size_t target;
    };
    // Trace of the passes: ["lines","points","relations"] swaps "lines" from 0 to place 2, giving
    // ["relations","points","lines"], and the next pass swaps nothing. With only three labels,
    // "polygons" keeps its own place because place 3 does not exist.
    static const Place places[] = {{"relations", 0}, {"points", 1}, {"lines", 2}, {"polygons", 3}};
    // A pass that swaps nothing ends it; each swap settles one name for good,
    // so this runs at most five passes.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i < labels.size(); ++i)
            for (const Place& p : places)
                if (labels[i] == p.name && i != p.target && p.target < labels.size()) {
                    std::swap(labels[i], labels[p.target]);
                    swapped = true;
                }
    }
}

std::vector<std::string> style_file_labels(const std::vector<std::string>& files, const std::string& sub_name,
                                           const std::vector<std::string>& sub_files) {
    std::vector<std::string> labels;
    for (const std::string& f : files)
        if (is_style_file(f)) labels.push_back(f);
    if (labels.empty()) return labels;
    // The order is settled before the sub-folder entries are appended, so those always follow, in
    // their listing order.
    order_first_four(labels);
    for (const std::string& f : sub_files)
        if (is_style_file(f)) labels.push_back(sub_name + "/" + f);
    return labels;
}

bool allows_routing(const std::string& lines_text) {
    return str::contains(lines_text, "road_class") || str::contains(lines_text, "road_speed");
}

int find_typ_path(const std::vector<std::string>& paths, const std::string& path) {
    for (size_t i = 0; i < paths.size(); ++i)
        if (str::iequals(paths[i], path)) return static_cast<int>(i);
    return -1;
}

std::string typ_for_caption(const std::vector<std::string>& paths, const std::string& caption) {
    const std::string name = str::lower(caption);
    if (str::trim(name).empty()) return {};
    for (const std::string& p : paths)
        if (str::contains(str::lower(p), name)) return p;
    return {};
}

std::string repair_typeditor_path(const std::string& path, bool* looks_known) {
    // For example, "/tools/5.exe" becomes "/tools/wdl5.exe", and `looks_known` is then true. A
    // null `looks_known` skips only the flag.
    std::string p = str::contains(path, "/5.exe") ? str::replace_all(path, "/5.exe", "/wdl5.exe") : path;
    if (looks_known) *looks_known = str::contains(p, "/wdl") || str::contains(p, "vrix");
    return p;
}

}  // namespace styles
