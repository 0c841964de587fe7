// splitter's template.args as a build renumbers it for mkgmap, with the
// contour list and the map ID (texts separated by NULs), and the input list
// of a single-file build.
#include "compile/maptext.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [source, rest] = fuzz::two_texts(fuzz::text(data, size));
    const auto [contours, map_id] = fuzz::two_texts(rest);
    const build::NewTemplate t = build::renumber_template(source, map_id, "Alps", "OSM Alps", "/maps/", contours);
    if (t.contour_count < 0) fuzz::fail("a negative count of contour files");
    std::string options;
    build::single_input_args(source, map_id, "Alps", &options);
    build::mapid_number(map_id);
    return 0;
}
