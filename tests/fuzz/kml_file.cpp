// A KML file as the KML converter reads it: cut into pieces (small ones here,
// so that placemarks straddle them) and converted to a Polish-format file.
#include "fuzz.h"
#include "tools/converters.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string in = fuzz::write_file("kml/in.kml", fuzz::text(data + 1, size - 1));
    const std::string out = fuzz::root() + "/kml/out.mp";
    std::remove(out.c_str());
    tools::KmlConverter c;
    c.temp_dir = fuzz::folder("kml/pieces");
    c.piece_size = 16 + static_cast<size_t>(data[0]) * 16;
    c.boxes.line_type = "0x01";
    c.boxes.line_type2 = "0x16";
    c.boxes.word = "trail";
    c.boxes.add_pois = (data[0] & 1) != 0;
    c.boxes.poi_type = "0x2f00";
    if (!c.loadbinary(in)) fuzz::fail("the input file was not read");
    std::string error;
    if (c.parse(out, error)) fuzz::fail("the output was not written: " + error);
    // Input without data to convert leaves no map (nor anything else) there.
    if (c.output_made())
        fuzz::check_mp_file(out);
    else if (FILE* f = std::fopen(out.c_str(), "rb")) {
        std::fclose(f);
        fuzz::fail("no data was converted, yet a map was written");
    }
    c.report("Created", out, "Lines:");
    return 0;
}
