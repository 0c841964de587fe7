#pragma once
// Small text helpers shared by every subsystem.
#include <cstdint>
#include <string>
#include <vector>

namespace str {

std::string trim(const std::string& s);         // blanks (spaces) at both ends
std::string trim_ws(const std::string& s);      // spaces, TABs, CR and LF at both ends
// The characters of `set` cut off at both ends, or at the start only.
std::string trim_set(const std::string& s, const char* set);
std::string trim_start(const std::string& s, const char* set);
// ASCII case, the same in every locale (under tr_TR the C library keeps "I"
// as "I"): A-Z and a-z change, every other byte stays, so UTF-8 stays whole.
// Names, extensions and keywords compare "without regard to case" by it.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
std::string lower(std::string s);  // ascii_lower of every byte
std::string upper(std::string s);  // ascii_upper of every byte
// Lower case for every letter of UTF-8 text, capitals outside ASCII too ("Ünter"
// gives "ünter", "İ" gives "i", a Greek capital sigma that ends a word gives
// "ς"); bytes that are no valid UTF-8 stay as they are.
std::string lower_text(const std::string& s);
// Every letter's case folded (Unicode case folding: "ÄRGER" and "ärger" fold
// alike, so do "Σ", "σ" and "ς"), for searches of typed text and names that
// compare as Windows compares them. Text that is no valid UTF-8 folds by the
// ASCII rule only.
std::string fold_case(const std::string& s);
// How often `part` occurs in `text`, without overlaps (0 for an empty part).
int count_of(const std::string& text, const std::string& part);
// The characters of UTF-8 text: a byte that is no part of a valid UTF-8
// sequence counts as one character of its own.
size_t char_count(const std::string& s);
// The first `count` characters (never a part of one).
std::string left_chars(const std::string& s, size_t count);
// Every byte that is no part of a valid UTF-8 sequence and equals `byte`
// replaced by `with`; the characters of the text stay whole.
std::string replace_stray_byte(const std::string& s, unsigned char byte, const std::string& with);
// UTF-8 text with its letters composed (Unicode NFC: "e" + combining acute
// becomes "é").
std::string composed(const std::string& utf8);
bool contains(const std::string& s, const std::string& part);
// Without regard to ASCII case (`lower`).
bool icontains(const std::string& s, const std::string& part);
bool iequals(const std::string& a, const std::string& b);
bool starts_with(const std::string& s, const std::string& prefix);
bool ends_with(const std::string& s, const std::string& suffix);
// One left-to-right pass; replaced text is not searched again.
std::string replace_all(const std::string& s, const std::string& from, const std::string& to);
// Splits at `sep`; empty parts are kept.
std::vector<std::string> split(const std::string& s, const std::string& sep);
// Splits text into lines at LF, dropping a CR before it, so CRLF and LF files
// give the same lines. A final line end does not make an extra empty line.
std::vector<std::string> split_lines(const std::string& text);
std::string join(const std::vector<std::string>& parts, const std::string& sep);
// Windows-1252 bytes to UTF-8 (binary Garmin formats carry Windows-1252 text).
std::string cp1252_to_utf8(const std::string& s);
std::string utf8_to_cp1252(const std::string& s);
// True when every byte belongs to a valid UTF-8 sequence (no overlong forms,
// no surrogates, nothing above U+10FFFF).
bool valid_utf8(const std::string& s);
// True when every byte is ASCII (below 0x80).
bool is_ascii(const std::string& s);
// UTF-8 text in Windows code page `codepage` (1250, 1251, 1252, ...), its
// letters composed first; a letter the page holds only as a base letter plus
// combining marks (1258: "ộ" is "ô" + dot below) is written so. False when the
// code page is unknown or holds not every character of the text.
bool to_codepage(const std::string& utf8, int codepage, std::string& out);
// One to `max_digits` hexadecimal digits (either case) as a number; false for
// anything else.
bool hex_number(const std::string& s, size_t max_digits, uint32_t& out);

}  // namespace str
