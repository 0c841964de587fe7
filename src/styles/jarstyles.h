#pragma once
// mkgmap carries its own styles inside its jar (styles/<name>/...). A new user
// has no style of their own; these give them a working start.
#include <string>
#include <vector>

namespace styles {

// A hidden entry: its name begins with ".". A hidden folder is no style.
bool hidden_name(const std::string& name);

// The style folders below `styles_dir` (names of its sub-folders that are not
// hidden, sorted).
std::vector<std::string> style_folders(const std::string& styles_dir);

// What a styles folder holds, as far as mkgmap's own styles go.
enum class StylesFolder {
    missing,  // no such folder
    empty,    // nothing in it but hidden entries: mkgmap's styles may go there
    styles,   // at least one style folder
    no_style  // files, but no style folder (such as one style's own folder)
};
// The one rule for mkgmap's styles: they are copied only into an empty folder.
StylesFolder styles_folder_state(const std::string& styles_dir);

// Copies every style of `jar` into `styles_dir` with 7-Zip, leaving styles that
// are already there alone. Returns the names of the styles copied; sets `error`
// when the jar could not be read or a style could not be placed.
std::vector<std::string> copy_jar_styles(const std::string& jar, const std::string& styles_dir, std::string* error);

}  // namespace styles
