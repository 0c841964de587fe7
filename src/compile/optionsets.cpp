/*
 * Holds the editor rules that need no widgets: backup names, search, inserting paths and input
 * files, line-end conversion, and reading and writing the option files. The window converts the
 * box's LF text with to_box and from_box. Its positions are 1-based bytes (search) or 0-based
 * characters (insert).
 */
#include "compile/optionsets.h"

#include <cstdio>

#include "platform/strutil.h"
#include "shared/module1.h"

namespace compile {

std::string option_backup_name(int set_number, int year, int month, int day) {
    char date[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", month, day, year);
    return "mkopts" + std::to_string(set_number) + date;
}

long find_option_text(const std::string& text, const std::string& word, long& pos) {
    // A position 0 or below counts as 1.
    if (pos < 1) pos = 1;
    const std::string w = str::lower(word);
    // Starting past the end finds nothing, so the search starts over.
    const size_t at = size_t(pos - 1) <= text.size() ? text.find(w, size_t(pos - 1)) : std::string::npos;
    if (w.empty() || at == std::string::npos) {
        pos = 1;
        return 0;
    }
    const long p = long(at) + 1;
    // The next search starts five bytes after the hit. With "a--x" and the word "--", it returns 2
    // and pos becomes 7.
    pos = p + 5;
    return p;
}

InsertResult insert_paths(const std::string& text, long caret, const std::vector<std::string>& paths,
                          const std::string& eol) {
    InsertResult r;
    r.text = text;
    std::string added;
    for (const std::string& p : paths) {
        // Only the original text is checked. The note keeps the last path that was already there.
        if (str::contains(text, p))
            r.note = "Already includes " + p;
        else
            added += p + eol;
    }
    if (added.empty()) {
        if (r.note.empty()) r.message = 20;
        return r;
    }
    // The note is dropped as soon as any path is added.
    r.note.clear();
    if (caret <= 0) {
        r.message = 187;
        return r;
    }
    // The caret counts characters; a character outside ASCII takes several bytes.
    const size_t at = str::left_chars(text, static_cast<size_t>(caret)).size();
    // With "ab", caret 1, path "p" and eol "\n", the result is "a\np\n\nb".
    r.text = text.substr(0, at) + eol + added + eol + text.substr(at);
    r.inserted = true;
    return r;
}

std::string append_inputs(const std::string& text, const std::string& input, std::string& added,
                          const std::string& eol) {
    std::string out = text;
    added.clear();
    for (const std::string& piece : str::split(input, "\r\n")) {
        // The growing text is checked, so a piece repeated in `input` is appended once.
        if (piece.empty() || str::contains(out, piece)) continue;
        out += eol + piece;
        added += piece + "\r\n";
    }
    return out;
}

std::string dem_lines(const std::string& stored) { return str::replace_all(stored, std::string(1, '\x1f'), "\r\n"); }

std::string read_option_file(const std::string& path) { return Module1::read_user_textfile(path, 0); }

bool save_option_file(const std::string& path, const std::string& text) {
    if (read_option_file(path) == Module1::one_option_per_line(text)) return true;
    return Module1::save_textfile(path, text);
}

std::string to_box(const std::string& stored) { return str::replace_all(stored, "\r\n", "\n"); }

std::string from_box(const std::string& box) {
    // CRLF is first reduced to LF, so an existing CRLF is not doubled: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    return str::replace_all(str::replace_all(box, "\r\n", "\n"), "\n", "\r\n");
}

}  // namespace compile
