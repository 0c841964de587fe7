// The free option text of the mkgmap option sets and splitter's options, and
// argument files read one option per line.
#include "compile/runtext.h"
#include "fuzz.h"
#include "shared/module1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    auto [text, command] = fuzz::two_texts(fuzz::text(data + 1, size - 1));
    build::get_opts(text, (flags & 1) != 0, (flags >> 1) & 3, (flags & 8) != 0, command, (flags >> 4) & 1);
    Module1::one_option_per_line(command);
    return 0;
}
