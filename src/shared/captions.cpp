// Captions that a language file replaces by key.
#include <QObject>
#include <QVariant>

#include "shared/globals.h"
#include "shared/module1.h"

namespace Module1 {

// Returns the rest of the line after the first "key:" in the loaded language text. The result is
// empty when the key is empty, absent or its line has no closing newline.
std::string keyed_caption(const std::string& key) {
    const std::string& text = g::language_text;
    const size_t at = text.find(key + ":");
    if (key.empty() || at == std::string::npos) return {};
    const size_t from = at + key.size() + 1;
    const size_t end = text.find('\n', from);
    if (end == std::string::npos) return {};
    std::string caption = text.substr(from, end - from);
    // For example, "op1:Open #x\n" gives "Open #x" and then "Open ". Only op3 keeps its '#' text.
    if (key != "op3") caption = caption.substr(0, caption.find('#'));
    return caption;
}

// An empty caption leaves the control's current text in place.
void apply_caption(QObject* ctl, const std::string& key) {
    const std::string caption = keyed_caption(key);
    if (ctl && !caption.empty()) ctl->setProperty("text", QString::fromStdString(caption));
}

}  // namespace Module1
