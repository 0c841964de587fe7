// A language file (*.zlf, "englishcl") as the program reads it for its menus,
// messages and captions.
#include "fuzz.h"
#include "shared/languages.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = lang::normalise(fuzz::text(data, size));
    lang::menu_name(text);
    const std::string body = lang::from_language_tag(text);
    for (const char* tag : {"commands", "settings", "menus", "tooltiptxt", "labels", "messages"})
        for (const std::string& line : lang::section(body, tag)) lang::line_value(line);
    std::array<std::string, 251> msgs;
    lang::read_messages(text, msgs);
    return 0;
}
