#pragma once
// Language files (*.zlf and the English file "englishcl"): the reader of their
// text and the language state they set. A file is read whole; its sections are
// found by their tags, positional lines by their number, messages by number and
// other windows' captions by key (see captions.cpp).
#include <array>
#include <string>
#include <vector>

namespace lang {

// The text of a language file's bytes as every reader sees it: UTF-8 (bytes
// that are not valid UTF-8 are read as Windows-1252), one "--" option per line,
// empty lines dropped, LF line ends only.
std::string normalise(const std::string& bytes);

// The language's name for the Languages menu: the text after the first
// "mlanguage=" up to the end of its line; "" when there is none.
std::string menu_name(const std::string& text);

// The text from the first "<language>" on (the whole text without the tag).
std::string from_language_tag(const std::string& text);

// The lines of the section opened by "<tag>" and closed by "</tag>": element 0
// is the rest of the opening tag's line, then lines 1, 2, ...; the text between
// the last line end and the closing tag is the last line. Empty when either
// tag is missing.
std::vector<std::string> section(const std::string& text, const std::string& tag);

// The value of a positional line: the text after its first ":" (the whole line
// without one), cut before its first "#". Not trimmed.
std::string line_value(const std::string& line);

// Reads the "<messages>" section of a normalised text into `msgs` (index =
// message number 1..250); numbers the text does not set keep their text.
void read_messages(const std::string& text, std::array<std::string, 251>& msgs);

// The language's command word 1 for the windows' Close buttons; "Close" when
// the language gives none.
std::string close_word();

}  // namespace lang

namespace Module1 {

// Module1.load_lang_messages: the messages section of `text` into lang_msgs.
void load_lang_messages(const std::string& text);

// Module1.load_language without the main window's captions: reads the file at
// `path` into language_text, lang_msgs, lang_words and settings_texts. False
// (and nothing changed) when the file is missing or gives no text.
bool load_language(const std::string& path);

}  // namespace Module1
