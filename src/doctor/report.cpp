/*
 * Builds the report's entries and writes the quick check's result file. category_word and
 * category_name map 0 and 1 to polygons and lines and any other value to points. putheader adds a
 * heading row and a row of hyphens under it. addlist4 either appends a TAB-joined row to items or,
 * in file mode, appends rows marked TYP to typ_txt, writing the style heading first when the file
 * does not yet exist. append_line and save_text refuse an empty path with an error text and add
 * one CRLF to the text they write.
 */
#include "doctor/report.h"

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"

namespace styledoc {

std::string category_word(int category) {
    switch (category) {
        case 0: return "POLYGONS";
        case 1: return "LINES";
        default: return "POINTS";
    }
}

std::string category_name(int category) {
    switch (category) {
        case 0: return "Polygons";
        case 1: return "Lines";
        default: return "Points";
    }
}

void Report::addlist4(Row& row, bool to_file) {
    if (!to_file) {
        items.push_back(row.c1 + "\t" + row.c2 + "\t" + row.c3);
        return;
    }
    // Rows without "TYP" in column 1 are dropped here. The replacement below also changes the
    // caller's row, since it is taken by reference.
    if (!str::contains(row.c1, "TYP")) return;
    row.c2 = str::replace_all(row.c2, "Polygons", "PGNS");
    std::string error;
    // Tested before anything is written, so a file that this call creates starts with the Style
    // heading line ahead of the row.
    const bool fresh = !platform::is_file(typ_txt);
    bool ok = true;
    if (fresh) ok = append_line(typ_txt, "Style:" + style_name + "\t" + typ_label + "\r\n", &error);
    if (ok) ok = append_line(typ_txt, row.c1 + "\t" + row.c2 + "\t" + row.c3 + "\r\n", &error);
    // A failed first append skips the second, so the error is reported once. With no on_file_error
    // set, it is dropped.
    if (!ok && on_file_error) on_file_error(error);
}

void Report::putheader(int category, bool with_category, const std::string& title) {
    // With with_category false the word is empty, so the heading starts with two blanks.
    const std::string word = with_category ? category_word(category) : std::string();
    items.push_back(" " + word + " " + title + "\t\t");
    // One hyphen per character of the heading above it.
    items.push_back(std::string(str::char_count(title) + str::char_count(word) + 3, '-') + "\t\t");
}

namespace {

bool no_name(std::string* error) {
    if (error) *error = "No file name specified";
    return false;
}

}  // namespace

bool append_line(const std::string& path, const std::string& text, std::string* error) {
    // An empty path fails through no_name without touching the file system.
    return path.empty() ? no_name(error) : platform::append_file(path, text + "\r\n", error);
}

bool save_text(const std::string& path, const std::string& text, std::string* error) {
    return path.empty() ? no_name(error) : platform::write_file_atomic(path, text + "\r\n", error);
}

}  // namespace styledoc
