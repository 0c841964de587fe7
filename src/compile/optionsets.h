#pragma once
// The rules of the option-set editor that need no window: the dated backup
// name, the search, inserting data-file paths at the caret and adding the
// tile map's input files.
#include <string>
#include <vector>

namespace compile {

// "mkopts" + set number + the date as MM-DD-YYYY ("mkopts3" + "12-14-2026").
std::string option_backup_name(int set_number, int year, int month, int day);

// The search of the editor: `word` lower-cased is looked for, case-sensitive,
// in `text` from the 1-based position `pos` (0 counts as 1). Returns the
// 1-based position of the hit (0 when none) and sets `pos` to the hit + 5, or
// to 1 when nothing was found.
long find_option_text(const std::string& text, const std::string& word, long& pos);

// Add File(s): the paths not yet in `text` go in at `caret` (0-based, counted
// in characters of the UTF-8 text), as a block between line ends followed by
// an empty line.
struct InsertResult {
    std::string text;       // the new text (unchanged unless `inserted`)
    bool inserted = false;
    int message = 0;        // 20 "Please select.", 187 "Please click text ..."; 0 none
    std::string note;       // "Already includes " + the last path already there
};
// `eol` is the line end of `text` (a text box has "\n").
InsertResult insert_paths(const std::string& text, long caret, const std::vector<std::string>& paths,
                          const std::string& eol = "\r\n");

// Select Individual Files: the CRLF-separated `input` pieces not yet in
// `text` are appended, each after a CRLF; `added` collects them with CRLF.
std::string append_inputs(const std::string& text, const std::string& input, std::string& added,
                          const std::string& eol = "\r\n");

// The DEM options one per CRLF line, whether the store joined them with CRLF
// or with the character 31 (as the DEM settings window stores them).
std::string dem_lines(const std::string& stored);

// An option file ("mkopts1".."mkopts8", "splopts", or one the user loads) as
// the program keeps its text: UTF-8 as it stands or, when its bytes are no
// valid UTF-8, read as Windows-1252, so that every character keeps its
// meaning; one "--" option a line. "" when the file is missing.
std::string read_option_file(const std::string& path);
// Writes `text` to the option file `path` in UTF-8 (what mkgmap reads),
// replacing it whole, unless the file already says `text` as
// read_option_file reads it: an unchanged set leaves its file byte for byte.
// False when the file could not be written (a box said why).
bool save_option_file(const std::string& path, const std::string& text);

// Line ends of the stored texts (CRLF) and of a text box (LF).
std::string to_box(const std::string& stored);
std::string from_box(const std::string& box);

}  // namespace compile
