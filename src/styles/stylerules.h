#pragma once
// Rules of the style folders and the TYP list, apart from the widgets that show
// them: which files of a style get a label and in what order, the routing test,
// the TYP list's lookups and the TYP editor's path repair.
#include <string>
#include <vector>

namespace styles {

// A file of a style folder gets a label when its name, in lower case, holds
// neither "." nor "info".
bool is_style_file(const std::string& name);

// The label texts of a style: the qualifying names of `files` (the style
// folder's files in listing order), "relations", "points", "lines" and
// "polygons" moved to places 0 to 3 as far as there are labels for them, then
// the qualifying names of `sub_files` as `sub_name` + "/" + name. The files of
// the sub-folder are only added when the folder itself gave a label.
std::vector<std::string> style_file_labels(const std::vector<std::string>& files, const std::string& sub_name,
                                           const std::vector<std::string>& sub_files);

// The swap passes over the labels: each of the four names goes to its place
// (relations 0, points 1, lines 2, polygons 3) when that place exists.
void order_first_four(std::vector<std::string>& labels);

// True when a style's "lines" text names road classes or speeds.
bool allows_routing(const std::string& lines_text);

// Position of `path` in `paths` compared without regard to case, or -1.
int find_typ_path(const std::vector<std::string>& paths, const std::string& path);

// The first of `paths` whose lower-case text contains the lower-case caption;
// "" when the caption is blank or nothing matches.
std::string typ_for_caption(const std::vector<std::string>& paths, const std::string& caption);

// The TYP editor's path with every "/5.exe" turned into "/wdl5.exe";
// `looks_known` tells whether the result names a known editor ("/wdl" or "vrix").
std::string repair_typeditor_path(const std::string& path, bool* looks_known = nullptr);

}  // namespace styles
