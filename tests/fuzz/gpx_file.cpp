// A GPX file as the GPX converter reads it: cut into pieces (small ones here,
// so that segments straddle them) and converted to a Polish-format file. The
// first byte chooses the window's ticks and the answer to the label question.
#include "fuzz.h"
#include "tools/converters.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const std::string in = fuzz::write_file("gpx/in.gpx", fuzz::text(data + 1, size - 1));
    const std::string out = fuzz::root() + "/gpx/out.mp";
    std::remove(out.c_str());
    tools::GpxConverter c;
    c.temp_dir = fuzz::folder("gpx/pieces");
    c.piece_size = 32 + static_cast<size_t>(flags >> 4) * 64;
    c.line_type = (flags & 8) ? "0016" : "0x01";
    c.start_type = "0x2f00";
    c.half_type = "0x2f01";
    c.finish_type = "0x2f02";
    c.add_pois = (flags & 1) != 0;
    c.polygon = (flags & 2) != 0;
    c.override_on = (flags & 4) != 0;
    if (c.override_on) c.override_label = "Trip";
    c.ui.ask = [flags](const std::string&) { return (flags & 8) ? 6 : 7; };
    if (!c.loadbinary(in)) fuzz::fail("the input file was not read");
    std::string error;
    c.parsegpx(out, error);
    if (!error.empty()) fuzz::fail("the output was not written: " + error);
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
