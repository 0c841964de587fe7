// An option set as the option-set editor loads it into its box, searches it
// and adds input files to it (the text after the first NUL is the search word
// and the paths, one a line).
#include "compile/optionsets.h"
#include "fuzz.h"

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
    return 0;
}
