// Language files: their text, sections, messages and the language state.
#include "shared/languages.h"

#include <cmath>

#include "platform/fileio.h"
#include "platform/strutil.h"
#include "platform/textcodec.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace lang {

// Decoding comes first so the later steps work on text; each "\r" is then removed, which leaves LF
// line ends only.
std::string normalise(const std::string& bytes) {
    const std::string text = str::decode_text(bytes);
    return str::replace_all(Module1::one_option_per_line(text), "\r", "");
}

std::string menu_name(const std::string& text) {
    const std::string key = "mlanguage=";
    const size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    // With no line end after the key, find gives npos and the huge count makes substr take the
    // rest of the text, so "mlanguage=Deutsch" at the very end still gives "Deutsch".
    return text.substr(from, text.find('\n', from) - from);
}

std::string from_language_tag(const std::string& text) {
    const size_t at = text.find("<language>");
    return at == std::string::npos ? text : text.substr(at);
}

std::vector<std::string> section(const std::string& text, const std::string& tag) {
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const size_t start = text.find(open);
    if (start == std::string::npos) return {};
    const size_t from = start + open.size();
    const size_t end = text.find(close, from);
    if (end == std::string::npos) return {};
    std::vector<std::string> lines;
    size_t i = from;
    for (size_t lf; (lf = text.find('\n', i)) != std::string::npos && lf < end; i = lf + 1)
        lines.push_back(text.substr(i, lf - i));
    lines.push_back(text.substr(i, end - i));
    return lines;
}

std::string line_value(const std::string& line) {
    const size_t colon = line.find(':');
    std::string value = colon == std::string::npos ? line : line.substr(colon + 1);
    return value.substr(0, value.find('#'));
}

void read_messages(const std::string& text, std::array<std::string, 251>& msgs) {
    const std::string tag = "<messages>";
    const size_t at = text.find(tag);
    if (at == std::string::npos) return;
    const size_t from = at + tag.size();
    // The part ends at a second "<messages>" tag, not at a closing tag, so any closing tag's line
    // reads like any other line and is skipped only when it has no colon.
    const size_t next = text.find(tag, from);
    const std::string part = text.substr(from, next == std::string::npos ? std::string::npos : next - from);
    // The test uses <= and the min caps npos, so the last line is read even without a trailing LF.
    for (size_t i = 0; i <= part.size();) {
        const size_t lf = std::min(part.find('\n', i), part.size());
        const std::string line = part.substr(i, lf - i);
        i = lf + 1;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The leading number, halves to even; anything out of range is no message.
        const double n = std::nearbyint(Module1::val(line.substr(0, colon)));
        // The negated test also drops a NaN. A number read as 250.5 becomes 250 and is kept.
        if (!(n >= 1 && n <= 250)) continue;
        const std::string value = line.substr(colon + 1);
        // A number given twice keeps the text of its last line.
        msgs[static_cast<size_t>(n)] = value.substr(0, value.find('#'));
    }
}

std::string close_word() { return g::lang_words[1].empty() ? "Close" : g::lang_words[1]; }

}  // namespace lang

namespace Module1 {

void load_lang_messages(const std::string& text) { lang::read_messages(text, g::lang_msgs); }

bool load_language(const std::string& path) {
    // Both early returns come before any global is written, so a failed load leaves the previous
    // language in place.
    if (path.empty() || dir_safe(path, 0).empty()) return false;
    const std::string text = lang::normalise(read_textfile(path, 12));
    if (text.empty()) return false;
    // Messages are read from the whole text, before it is cut at "<language>".
    load_lang_messages(text);
    g::language_text = lang::from_language_tag(text);
    const std::vector<std::string> words = lang::section(g::language_text, "commands");
    // Element 0 is the rest of the tag's line, so the words start at 1. A section with fewer lines
    // leaves the remaining words as they were.
    for (size_t k = 1; k <= 7 && k < words.size(); ++k) g::lang_words[k] = lang::line_value(words[k]);
    const std::vector<std::string> settings = lang::section(g::language_text, "settings");
    for (size_t k = 1; k <= 5 && k < settings.size(); ++k) g::settings_texts[k - 1] = lang::line_value(settings[k]);
    normal_cursor();
    return true;
}

}  // namespace Module1
