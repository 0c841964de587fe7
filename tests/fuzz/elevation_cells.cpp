// The elevation data of a tile: its caption (from splitter's areas.list), the
// list of land cells, and the names of the files in an HGT folder, each line
// of the third text one name, as the elevation views read them.
#include "contours/batches.h"
#include "contours/cells.h"
#include "fuzz.h"

#include "platform/strutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [caption, rest] = fuzz::two_texts(fuzz::text(data, size));
    const auto [land, names] = fuzz::two_texts(rest);
    const std::vector<std::string> cells = contours::tile_cells(caption, land);
    if (cells.size() > 180 * 360) fuzz::fail("more cells than the globe holds");
    const std::string list = contours::tile_cell_text(caption, land);
    if (contours::split_cells(list) != cells) fuzz::fail("the cell list does not split back into its cells");
    contours::missing_files(list.substr(0, 11 * 4), contours::hgt_view, fuzz::root() + "/hgt", fuzz::root() + "/clip");
    contours::crlf_entries(names);
    for (const std::string& row : str::split_lines(names)) {
        contours::cell_of(row);
        contours::chkfile(row);
        contours::trycont(row);
        contours::clip_output(fuzz::root() + "/clip", row);
        double v;
        contours::plain_number(row, v);
    }
    const std::string stored = contours::dem_options_for_store(names);
    if (contours::dem_options_for_store(contours::dem_options_for_edit(stored)) != stored)
        fuzz::fail("DEM options change on their way through the box");
    return 0;
}
