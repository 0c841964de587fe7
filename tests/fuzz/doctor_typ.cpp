// A compiled TYP file as the Style Doctor reads it: the index walks, the label
// of every element, the draw order, and the check of each category against a
// small style.
#include "doctor/typcheck.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const styledoc::TypFile typ(fuzz::text(data, size));
    for (int cat = 0; cat < 3; ++cat) {
        const std::vector<styledoc::IndexEntry> entries = styledoc::index_walk(typ, cat);
        if (entries.size() > size) fuzz::fail("more index entries than bytes");
        for (const styledoc::IndexEntry& e : entries) {
            if (e.code.size() != 5) fuzz::fail("a type code of " + e.code);
            if (cat == styledoc::Polygons) styledoc::polygon_bmp(typ, e.absolute);
            else if (cat == styledoc::Lines) styledoc::line_bmp(typ, e.absolute);
            else styledoc::poi_bmp(typ, e.absolute);
        }
    }
    styledoc::StyleTypes style;
    style.codes = {{{"00100", "00300"}, {"00100", "10f00"}, {"00200", "2f000"}}};
    style.conds = {{{"natural=water", "landuse=forest"}, {"highway=motorway"}, {"amenity=pub"}}};
    for (int cat = 0; cat < 3; ++cat) {
        styledoc::TypCheck check;
        check.typ = typ;
        check.category = cat;
        check.style = style;
        styledoc::Report report;
        styledoc::chk_typstl_rows(check, report);
        if (check.rows < 0 || static_cast<size_t>(check.rows) > report.items.size())
            fuzz::fail("more rows counted than listed");
    }
    return 0;
}
