/*
 * Byte-string helpers for UTF-8 text: trimming, splitting, ASCII case changes and comparisons, and
 * Unicode-aware lowering, folding, counting and cutting. The private utf8_sequence judges each
 * multibyte sequence; bytes it rejects are handled as stray single bytes rather than errors, so
 * the functions accept any byte string. Conversion to single-byte Windows code pages uses per-page
 * reverse tables built from Qt's decoders, cached, and a fallback that splits a letter into a base
 * and combining marks.
 */
#include "platform/strutil.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

namespace str {

std::string trim(const std::string& s) { return trim_set(s, " "); }

std::string trim_ws(const std::string& s) { return trim_set(s, " \t\r\n"); }

// A string made only of characters in `set`, or an empty one, gives "".
std::string trim_set(const std::string& s, const char* set) {
    const size_t a = s.find_first_not_of(set);
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(set) - a + 1);
}

std::string trim_start(const std::string& s, const char* set) {
    const size_t a = s.find_first_not_of(set);
    return a == std::string::npos ? std::string() : s.substr(a);
}

// Counts non-overlapping matches, resuming after each one: "aaaa" holds "aa" twice, not three
// times; an empty `part` counts 0.
int count_of(const std::string& text, const std::string& part) {
    if (part.empty()) return 0;
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Only ASCII letters change; every other byte, including UTF-8, is kept.
std::string lower(std::string s) {
    for (char& c : s) c = ascii_lower(c);
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = ascii_upper(c);
    return s;
}

namespace {

// The length of the valid UTF-8 sequence at `i` (its code point in `cp`); 0 when
// the bytes there are no valid sequence.
size_t utf8_sequence(const std::string& s, size_t i, char32_t& cp) {
    const auto b = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    struct Lead { unsigned char first, last; size_t n; unsigned char bits; char32_t min; };
    // Each row gives the lead byte range, the sequence length, the mask of the lead's payload bits
    // and the smallest code point that length may encode. Lead bytes outside these rows, and
    // continuation bytes, start no sequence.
    static const Lead leads[] = {{0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
    const Lead* lead = nullptr;
    for (const Lead& l : leads)
        if (c >= l.first && c <= l.last) lead = &l;
    if (!lead) return 0;
    const size_t n = lead->n;
    const char32_t min = lead->min;
    cp = c & lead->bits;
    // A sequence cut off by the end of the string is invalid, so no byte past the end is read.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    // Rejects overlong forms, code points above U+10FFFF and surrogates: E0 80 80 decodes to 0,
    // which is below 0x800, so it gives 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Encodes without checking; the only caller passes the lowercase of a code point that decoded
// validly.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Lowers ASCII and each valid UTF-8 character by Qt's mapping; a stray byte goes through
// ascii_lower on its own and is copied as one byte.
std::string lower_text(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // The code point of the character at `i`, or none for an ASCII or stray byte.
    const auto letter_at = [&s](size_t i) {
        char32_t cp = 0;
        if (i >= s.size()) return false;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) return ascii_letter(static_cast<char>(c));
        return utf8_sequence(s, i, cp) != 0 && QChar::isLetter(cp);
    };
    // Whether the previous character was a letter, for the final-sigma rule: "ΟΔΟΣ" ends in ς,
    // while the Σ of "ΣΑ" becomes σ.
    bool after_letter = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        const size_t n = c < 0x80 ? 0 : utf8_sequence(s, i, cp);
        if (n == 0) {
            out += ascii_lower(static_cast<char>(c));
            after_letter = ascii_letter(static_cast<char>(c));
            ++i;
            continue;
        }
        char32_t low = QChar::toLower(cp);
        if (cp == 0x130) low = 'i';  // Turkish dotted capital I
        // A capital sigma that ends a word is the final sigma.
        if (cp == 0x3A3 && after_letter && !letter_at(i + n)) low = 0x3C2;
        append_utf8(out, low);
        after_letter = QChar::isLetter(cp);
        i += n;
    }
    return out;
}

// Qt's case folding is used only when the bytes round-trip through QString unchanged; text with a
// stray byte would come back altered, so it falls back to ASCII lowering.
std::string fold_case(const std::string& s) {
    if (!is_ascii(s)) {
        const QByteArray bytes(s.data(), static_cast<qsizetype>(s.size()));
        const QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() == bytes) return text.toCaseFolded().toStdString();
    }
    return lower(s);
}

// Each valid sequence and each stray byte counts as one: "a", C3 A9, FF gives 3.
size_t char_count(const std::string& s) {
    size_t count = 0;
    char32_t cp = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        const size_t n = static_cast<unsigned char>(s[i]) < 0x80 ? 1 : utf8_sequence(s, i, cp);
        i += n == 0 ? 1 : n;
    }
    return count;
}

// Cuts after `count` characters on a character boundary, never inside a valid sequence; a larger
// count returns the whole string.
std::string left_chars(const std::string& s, size_t count) {
    char32_t cp = 0;
    size_t i = 0;
    for (size_t k = 0; k < count && i < s.size(); ++k) {
        const size_t n = static_cast<unsigned char>(s[i]) < 0x80 ? 1 : utf8_sequence(s, i, cp);
        i += n == 0 ? 1 : n;
    }
    return s.substr(0, i);
}

// Only bytes outside any valid sequence are replaced: with `byte` A9, the A9 inside C3 A9 stays.
std::string replace_stray_byte(const std::string& s, unsigned char byte, const std::string& with) {
    std::string out;
    out.reserve(s.size());
    char32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : utf8_sequence(s, i, cp);
        if (n == 0) {
            if (c == byte) out += with;
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        out.append(s, i, n);
        i += n;
    }
    return out;
}

std::string composed(const std::string& utf8) {
    // ASCII text is already in composed form, so Qt is skipped.
    if (is_ascii(utf8)) return utf8;
    return QString::fromStdString(utf8).normalized(QString::NormalizationForm_C).toStdString();
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
// Both compare ASCII case only; iequals checks sizes first, since lower keeps the length.
bool icontains(const std::string& s, const std::string& part) { return lower(s).find(lower(part)) != std::string::npos; }
bool iequals(const std::string& a, const std::string& b) { return a.size() == b.size() && lower(a) == lower(b); }
bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0 && s.size() >= p.size(); }
bool ends_with(const std::string& s, const std::string& x) {
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// Matches do not overlap and the search resumes after each one, so a `to` that contains `from` is
// not replaced again; an empty `from` returns `s` as it is.
std::string replace_all(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (true) {
        size_t j = s.find(from, i);
        if (j == std::string::npos) break;
        out.append(s, i, j - i);
        out += to;
        i = j + from.size();
    }
    out.append(s, i, std::string::npos);
    return out;
}

// Adjacent or edge separators give empty parts: "a,,b" gives "a", "", "b" and "" gives one empty
// part.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    if (sep.empty()) {
        parts.push_back(s);
        return parts;
    }
    size_t i = 0;
    while (true) {
        size_t j = s.find(sep, i);
        if (j == std::string::npos) {
            parts.push_back(s.substr(i));
            break;
        }
        parts.push_back(s.substr(i, j - i));
        i = j + sep.size();
    }
    return parts;
}

// One CR before each LF is dropped, a final newline adds no empty line and empty text gives no
// lines: "a\r\nb\n" gives "a", "b".
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        size_t end = j;
        if (end > i && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(i, end - i));
        i = j + 1;
    }
    return lines;
}

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

std::string cp1252_to_utf8(const std::string& s) {
    QStringDecoder dec("Windows-1252");
    // Without a Windows-1252 codec in Qt, bytes are read as Latin-1, which differs only at 0x80 to
    // 0x9F.
    if (!dec.isValid()) return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())).toStdString();
    QString u = dec(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
    return u.toStdString();
}

std::string utf8_to_cp1252(const std::string& s) {
    QStringEncoder enc("Windows-1252");
    QString u = QString::fromStdString(s);
    if (!enc.isValid()) return u.toLatin1().toStdString();
    QByteArray b = enc(u);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

bool valid_utf8(const std::string& s) {
    char32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t n = utf8_sequence(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool is_ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

namespace {

// The bytes 0x80 to 0xFF of a single-byte Windows code page by character; read
// once per page from the page's own table. Empty for a page Qt does not know.
const std::unordered_map<char32_t, char>& upper_half(int codepage) {
    // The tables live in a std::map whose nodes never move, so returned references stay valid
    // while other pages are added under the mutex.
    static std::mutex lock;
    static std::map<int, std::unordered_map<char32_t, char>> pages;
    const std::lock_guard<std::mutex> hold(lock);
    const auto known = pages.find(codepage);
    if (known != pages.end()) return known->second;
    // A page Qt cannot decode is stored as an empty table, so the failed lookup is not repeated.
    std::unordered_map<char32_t, char>& table = pages[codepage];
    QStringDecoder dec(("windows-" + std::to_string(codepage)).c_str());
    if (!dec.isValid()) return table;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char b = static_cast<char>(byte);
        // Each byte is decoded alone; a byte the codec turns into U+FFFD, into several characters
        // or into ASCII is left out of the table.
        const QList<uint> chars = QString(dec(QByteArrayView(&b, 1))).toUcs4();
        // A byte the page leaves undefined stands for no character.
        if (chars.size() == 1 && chars[0] != 0xFFFD && chars[0] >= 0x80) table.emplace(chars[0], b);
    }
    return table;
}

}  // namespace

bool to_codepage(const std::string& utf8, int codepage, std::string& out) {
    out.clear();
    // Only the single-byte pages (874, 1250 to 1258); not 65001, which is UTF-8.
    if (codepage != 874 && (codepage < 1250 || codepage > 1258)) return false;
    const std::unordered_map<char32_t, char>& table = upper_half(codepage);
    if (table.empty()) return false;
    // A byte that is no UTF-8 has no character to write.
    if (!valid_utf8(utf8)) return false;
    const auto byte_of = [&table](char32_t cp, std::string& to) {
        if (cp < 0x80) {
            to += static_cast<char>(cp);
            return true;
        }
        const auto at = table.find(cp);
        if (at == table.end()) return false;
        to += at->second;
        return true;
    };
    out.reserve(utf8.size());
    // Composing first lets a letter written as a base plus marks find a precomposed byte in the
    // page.
    for (char32_t cp : QString::fromStdString(composed(utf8)).toUcs4()) {
        if (byte_of(cp, out)) continue;
        // The letter as a base the page holds followed by the combining marks
        // it holds ("ộ": "ô" + dot below in 1258).
        const QList<uint> parts = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_D).toUcs4();
        QList<uint> base{parts.value(0)};
        std::string marks;
        for (qsizetype k = 1; k < parts.size(); ++k)
            if (!byte_of(parts[k], marks)) base.push_back(parts[k]);
        const QList<uint> letter = QString::fromUcs4(reinterpret_cast<const char32_t*>(base.constData()), base.size())
                                       .normalized(QString::NormalizationForm_C)
                                       .toUcs4();
        // Fails when no mark could be written as a byte, the rest does not recompose into one
        // character, or the page lacks that character; `out` is cleared, so a partial conversion
        // is never returned.
        if (marks.empty() || letter.size() != 1 || !byte_of(letter[0], out)) {
            out.clear();
            return false;
        }
        out += marks;
    }
    return true;
}

// At most `max_digits` digits and never more than 8, so the value fits 32 bits; no prefix or sign
// is accepted and `out` changes only on success. "1aF" gives 431 (1·256 + 10·16 + 15).
bool hex_number(const std::string& s, size_t max_digits, uint32_t& out) {
    if (s.empty() || s.size() > max_digits || max_digits > 8) return false;
    uint32_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    out = v;
    return true;
}

}  // namespace str
