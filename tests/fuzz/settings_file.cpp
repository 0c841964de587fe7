// The settings file (ctlm6.dat and its backups) as the program reads it at
// start-up and from "Load Settings Backup". The reader makes a missing split
// folder that a line names by an absolute path, so every such path is taken
// below the fuzz folder.
#include "fuzz.h"
#include "platform/strutil.h"
#include "settings/memory_window.h"
#include "settings/settings_file.h"
#include "shared/globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    settings::reset_variables();
    MemoryWindow w;
    settings::read(fuzz::rooted_paths(fuzz::text(data, size)), w);
    if (str::starts_with(g::split_dir, "/") && !str::starts_with(g::split_dir, fuzz::root() + "/"))
        fuzz::fail("the split folder " + g::split_dir + " lies outside the fuzz folder");
    // What was read is written back whole: one line per value and TYP path.
    const std::string out = settings::write(w);
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    if (lines != static_cast<size_t>(settings::line_count(static_cast<int>(w.typs.size()))))
        fuzz::fail("the settings written back have " + std::to_string(lines) + " lines");
    return 0;
}
