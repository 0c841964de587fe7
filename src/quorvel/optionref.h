#pragma once
// mkgmap's option reference as the browser reads it: options are the lines that
// begin with "--", every other line is help text of the latest option, and lines
// holding "options:" are section headings that belong to nothing.
#include <QString>
#include <QStringList>
#include <vector>

namespace quorvel {

struct OptionRef {
    // Index 0 holds the text before the first option, index n the help of the
    // n-th option in file order; each line is followed by CRLF.
    std::vector<QString> help_texts{QString()};
    // The option lines in the order the list shows them.
    QStringList sorted_lines;
    // list_order[k]: the option number (from 1) shown at position k of the list.
    std::vector<int> list_order;

    int count() const { return int(sorted_lines.size()); }
    // The help of the option shown at list position k, as the view shows it.
    QString option_view(int k) const;
};

// Cuts a reference text into options and help texts, sorted without regard to
// case (options of one spelling keep their file order). No limit on the count.
OptionRef parse_reference(const QString& text);

// The result text of a search for `term` (compared in lower case): each option
// whose help holds it, with that help. An empty term lists every option that
// has help text.
QString search_text(const OptionRef& ref, const QString& term);

// Start positions of every occurrence of `term` in `text`, without regard to
// case; overlapping ones are not counted twice.
std::vector<int> hit_positions(const QString& text, const QString& term);

// Colour texts: `fmat` pads with "0" on the left to six characters; `rev`
// turns RRGGBB into BBGGRR; `colour_value` reads RRGGBB as a value with red in
// the low byte (as the program stores colours).
QString fmat(const QString& text);
QString rev(const QString& text);
unsigned colour_value(const QString& rrggbb);

// The key filter of the colour box: the character typed (lower case raised to
// upper case), or 0 when the key is swallowed. Backspace (8) and 127 pass.
int colour_key(int code);

// The settings file beside the program: marker, reference path, colour.
struct Settings {
    QString options_path;
    QString highlight_colour = "FF0000";
};
void read_settings(const QString& text, Settings& s);
QString settings_text(const Settings& s);

}  // namespace quorvel
