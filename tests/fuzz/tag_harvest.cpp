// An OpenStreetMap XML file as the Style Doctor's tag harvest scans it, fed in
// pieces whose size the first byte chooses (a line cut at a piece's end is
// carried over to the next).
#include "doctor/harvest.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string text = fuzz::text(data + 1, size - 1);
    styledoc::TagHarvest whole, cut;
    whole.feed(text);
    whole.finish();
    for (size_t at = 0; at < text.size(); at += piece) cut.feed_bytes(text.data() + at, std::min(piece, text.size() - at));
    cut.finish();
    if (whole.lists() != cut.lists() || whole.others() != cut.others() || whole.tags_seen() != cut.tags_seen())
        fuzz::fail("the harvest depends on where the pieces end");
    whole.tag_list_lines();
    whole.category_lines();
    const std::string style = "highway=primary [0x02]\nname=*";
    whole.unused({&style, &text});
    return 0;
}
