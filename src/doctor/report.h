#pragma once
// The Style Doctor's report: a list of entries, each a row of three columns
// joined with TABs (or a bare " " spacer), and the quick check's result file
// typ.txt, to which rows go instead of the list in the quick mode.
#include <functional>
#include <string>
#include <vector>

namespace styledoc {

struct Row {
    std::string c1, c2, c3;
};

// "POLYGONS", "LINES" or "POINTS" (also for no category).
std::string category_word(int category);
// "Polygons", "Lines" or "Points".
std::string category_name(int category);

class Report {
public:
    std::vector<std::string> items;

    // typ.txt of the quick check and the heading it starts with.
    std::string typ_txt;
    std::string style_name;  // the window's style label
    std::string typ_label;   // the window's TYP label
    // Told about a file that could not be written (the row is lost).
    std::function<void(const std::string& error)> on_file_error;

    void clear() { items.clear(); }
    void add_item(const std::string& text) { items.push_back(text); }
    // Adds the row to the list, or with `to_file` appends it to typ.txt when
    // its first column holds "TYP" (others are dropped); "Polygons" in the
    // second column becomes "PGNS" there, in the row too.
    void addlist4(Row& row, bool to_file);
    // The two header rows of a report or section.
    void putheader(int category, bool with_category, const std::string& title);
};

// Appends text and CRLF to a file, creating it; false with the error text on failure.
bool append_line(const std::string& path, const std::string& text, std::string* error = nullptr);
// Replaces a file's content with text and CRLF; false with the error text on failure.
bool save_text(const std::string& path, const std::string& text, std::string* error = nullptr);

}  // namespace styledoc
