// Command lines split by Windows rules (batch lines, shell_execute parameters,
// the command runner).
#include "fuzz.h"
#include "platform/cmdline.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line = fuzz::text(data, size);
    std::vector<size_t> ends;
    const std::vector<std::string> args = platform::split_args(line, nullptr, &ends);
    if (ends.size() != args.size()) fuzz::fail("an end offset missing");
    for (size_t e : ends)
        if (e > line.size()) fuzz::fail("an end offset past the line");
    // Every argument, quoted for a command line, reads back as itself.
    for (const std::string& a : platform::split_params(line)) {
        if (a.find('\0') != std::string::npos) continue;  // no command line holds a NUL
        const std::vector<std::string> back = platform::split_params(platform::quote_arg(a));
        if (back.size() != 1 || back[0] != a) fuzz::fail("quote_arg does not keep \"" + a + "\"");
    }
    return 0;
}
