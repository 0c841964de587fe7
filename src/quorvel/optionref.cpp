/*
 * Turns mkgmap's option reference text into an OptionRef and builds, from it, the option view and
 * the search results the browser shows; it also converts the colour and settings texts the window
 * keeps. parse_reference must run first. option_view and search_text read help_texts through
 * list_order, whose numbers start at 1 because slot 0 holds the text before any option. The colour
 * helpers chain fmat, rev and colour_value.
 */
#include "quorvel/optionref.h"

#include <algorithm>
#include <numeric>

#include "platform/strutil.h"

namespace quorvel {

static const QString CRLF = QStringLiteral("\r\n");

QString OptionRef::option_view(int k) const {
    if (k < 0 || k >= count()) return {};
    // The option number is also the help_texts index, since slot 0 is the preamble.
    const int n = list_order[size_t(k)];
    return CRLF + sorted_lines[k] + CRLF + CRLF + help_texts[size_t(n)];
}

OptionRef parse_reference(const QString& text) {
    OptionRef ref;
    QStringList options;
    QString t = text;
    t.replace('\t', ' ');
    const QStringList lines = t.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        // A final line end does not make a line of its own.
        if (i == lines.size() - 1 && line.isEmpty()) break;
        // Each option line opens a new help slot for the lines after it; lines before the first
        // option go into slot 0.
        if (line.startsWith("--")) {
            options.push_back(line);
            ref.help_texts.emplace_back();
        } else if (!line.contains("options:")) {
            ref.help_texts.back() += line + CRLF;
        }
    }
    std::vector<int> order(size_t(options.size()));
    std::iota(order.begin(), order.end(), 0);
    // For "--b", "--A" the order is [1, 0], giving sorted_lines "--A", "--b" and list_order [2,
    // 1].
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return options[a].compare(options[b], Qt::CaseInsensitive) < 0;
    });
    for (int i : order) {
        ref.sorted_lines.push_back(options[i]);
        ref.list_order.push_back(i + 1);
    }
    return ref;
}

QString search_text(const OptionRef& ref, const QString& term) {
    const QString t = term.toLower();
    // Where each option stands in the list, looked up once per hit.
    std::vector<int> place(ref.help_texts.size(), -1);
    // Inverts list_order: place[n] is the list position of option n; slot 0 stays -1 and so gets
    // an empty name.
    for (size_t k = ref.list_order.size(); k-- > 0;) {
        const int n = ref.list_order[k];
        if (n >= 0 && size_t(n) < place.size()) place[size_t(n)] = int(k);
    }
    QString out;
    for (size_t b = 0; b < ref.help_texts.size(); ++b) {
        const QString& help = ref.help_texts[b];
        if (help.isEmpty() || !help.toLower().contains(t)) continue;
        out += CRLF;
        // The text before the first option has no name.
        QString name;
        if (place[b] >= 0 && place[b] < ref.sorted_lines.size()) name = ref.sorted_lines[place[b]];
        out += "   " + name + " " + CRLF + CRLF + help + CRLF;
    }
    return out;
}

std::vector<int> hit_positions(const QString& text, const QString& term) {
    std::vector<int> hits;
    if (term.isEmpty()) return hits;
    qsizetype p = 0;
    while ((p = text.indexOf(term, p, Qt::CaseInsensitive)) >= 0) {
        hits.push_back(int(p));
        // Moving past the whole hit means "aa" in "aaaa" gives 0 and 2, not 1.
        p += term.size();
    }
    return hits;
}

QString fmat(const QString& text) {
    return text.size() >= 6 ? text : QString(6 - text.size(), '0') + text;
}

QString rev(const QString& text) {
    const QString t = fmat(text);
    // For "12AB": padded to "0012AB", then "AB" + "12" + "00" gives "AB1200".
    return t.right(2) + t.mid(2, 2) + t.left(2);
}

unsigned colour_value(const QString& rrggbb) {
    bool ok = false;
    const unsigned v = rev(rrggbb).toUInt(&ok, 16);
    return ok ? v : 0;
}

int colour_key(int code) {
    if (code == 8 || code == 127) return code;
    // Lowers codes above 96 by 32, so 'a' (97) becomes 'A' (65); any code that does not land on a
    // hex digit is swallowed.
    if (code > 96) code -= 32;
    if (code > 0 && code < 128 && QStringLiteral("ABCDEF0123456789").contains(QChar(code))) return code;
    return 0;
}

void read_settings(const QString& text, Settings& s) {
    QStringList lines = text.split('\n');
    for (QString& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    // The first line, the marker, is skipped unchecked; a missing line leaves the value already in
    // s.
    if (lines.size() > 1) s.options_path = lines[1];
    if (lines.size() > 2) s.highlight_colour = lines[2];
}

QString settings_text(const Settings& s) {
    return QString::fromUtf8("\xC2\xA3)*(") + CRLF + s.options_path + CRLF + s.highlight_colour + CRLF;
}

}  // namespace quorvel
