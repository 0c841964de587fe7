#pragma once
// mkgmap carries its own styles inside its jar (styles/<name>/...). A new user
// has no style of their own; these give them a working start.
#include <string>
#include <vector>

namespace styles {

// The style folders below `styles_dir` (names of its sub-folders, sorted).
std::vector<std::string> style_folders(const std::string& styles_dir);

// Copies every style of `jar` into `styles_dir` with 7-Zip, leaving styles that
// are already there alone. Returns the names of the styles copied; sets `error`
// when the jar could not be read or a style could not be placed.
std::vector<std::string> copy_jar_styles(const std::string& jar, const std::string& styles_dir, std::string* error);

}  // namespace styles
