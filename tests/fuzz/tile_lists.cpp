// splitter's areas.list with its template.args (the two texts are separated
// by the first NUL of the input), as the tile map reads them.
#include "fuzz.h"
#include "tiles/tilefiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool tile_lines = (data[0] & 1) != 0;
    const auto [areas, args] = fuzz::two_texts(fuzz::text(data + 1, size - 1));
    const tiles::TileList t = tiles::read_tiles(areas, args, tile_lines);
    if (t.corner_x.size() != t.corner_lon.size() || t.corner_y.size() != t.corner_lat.size())
        fuzz::fail("corners as texts and as numbers differ in count");
    tiles::descriptions_of(tiles::template_entries(args), t.ids);
    tiles::generated_date(areas);
    tiles::count_mapnames(args);
    tiles::Box box;
    for (size_t a = 0; a + 1 < t.corner_lat.size() && a + 1 < t.corner_lon.size(); a += 2)
        tiles::widen(box, t.corner_lat[a] + "," + t.corner_lon[a], t.corner_lat[a + 1] + "," + t.corner_lon[a + 1]);
    tiles::poly_text(box);
    return 0;
}
