#pragma once
// Automation scripts (.auto): a new script from the template, the insertion of
// a command tag at the caret and the text search of the script editor.
#include <string>

namespace tools {

// The values a new script takes from the main window.
struct ScriptValues {
    std::string version, file, mapname, gmapsupp_name;
    bool basecamp = false;
    std::string memory, maxnodes;
    bool gmapsupp = false;
    std::string fid, country, description, style;
    bool dem = false;
    int add_contours = 0;   // Check6
    int clip_contours = 0;  // Check13
    int hgt_dir_idx = 0;    // 5 = Auto Search
};

// The template (as read, one line per CRLF) filled with the values: lower-cased,
// empty lines dropped, each known tag's line "<tag>value</tag>".
std::string fill_script(const std::string& template_text, const ScriptValues& v);

// The tags shipped in the template "newscrpt" and the command list "commands".
std::string default_template();
std::string default_commands();

// A command inserted at the caret (characters before it). `ok` is false when
// the caret is at the very start.
struct Insertion {
    bool ok = false;
    std::string text;
    int caret = 0;
};
// `nl` is the text's line separator.
Insertion insert_command(const std::string& text, int caret, const std::string& item, const std::string& nl = "\r\n");

// The 1-based position of `what` in `text` from `start` on, without regard to
// case; 0 when it is not there.
int find_text(const std::string& text, const std::string& what, int start);

}  // namespace tools
