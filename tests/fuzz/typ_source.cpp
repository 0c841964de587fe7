// A mkgmap style as the TYP source generator reads it. The input is the
// style's "polygons", "lines" and "points" files and an include file
// "inc/a", separated by NULs.
#include "fuzz.h"
#include "styles/typsource.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string style = fuzz::folder("typstyle");
    std::string rest = fuzz::text(data, size);
    for (const char* name : {"polygons", "lines", "points", "inc/a"}) {
        const auto [first, others] = fuzz::two_texts(rest);
        fuzz::write_file(std::string("typstyle/") + name, first);
        rest = others;
    }
    styles::typ::Random rnd(1);
    styles::typ::Generator g(fuzz::root() + "/typstyle.txt", rnd);
    std::string error;
    if (!g.get_types("glp", style, &error)) fuzz::fail(error);
    return 0;
}
