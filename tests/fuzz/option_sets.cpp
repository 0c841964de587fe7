// An option set as the option-set editor loads it into its box, searches it
// and adds input files to it (the text after the first NUL is the search word
// and the paths, one a line); as a file, it reads as UTF-8 and saving what
// was read leaves the file byte for byte.
#include "compile/optionsets.h"
#include "fuzz.h"

#include <cstdio>

#include "platform/fileio.h"
#include "platform/strutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [stored, extra] = fuzz::two_texts(fuzz::text(data, size));
    const std::string box = compile::to_box(stored);
    compile::from_box(box);
    const std::vector<std::string> paths = str::split_lines(extra);
    long pos = 0;
    for (int i = 0; i < 4 && !paths.empty(); ++i)
        if (compile::find_option_text(box, paths[0], pos) == 0) break;
    compile::insert_paths(box, static_cast<long>(extra.size() % (box.size() + 1)), paths, "\n");
    std::string added;
    compile::append_inputs(stored, extra, added);

    const std::string file = fuzz::write_file("mkopts1", stored);
    const std::string read = compile::read_option_file(file);
    if (!str::valid_utf8(read)) fuzz::fail("an option file read as no valid UTF-8");
    compile::save_option_file(file, read);
    std::string after;
    platform::read_file(file, after);
    if (after != stored) fuzz::fail("saving an option file as read rewrote it");
    std::remove(file.c_str());
    return 0;
}
