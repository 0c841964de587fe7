// An automation script and its template as the script window reads them:
// filled from the template, searched, and a command inserted at a caret (the
// text after the first NUL is the search word and the command).
#include "fuzz.h"
#include "tools/autoscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [script, extra] = fuzz::two_texts(fuzz::text(data, size));
    tools::ScriptValues v;
    v.file = "/maps/alps.osm.pbf";
    v.mapname = "63240001";
    v.style = "mine";
    tools::fill_script(script, v);
    int start = 1;
    for (int i = 0; i < 4; ++i) {
        const int at = tools::find_text(script, extra, start);
        if (at < 0 || static_cast<size_t>(at) > script.size()) fuzz::fail("a hit outside the text");
        if (at == 0) break;
        start = at + 1;
    }
    const int caret = static_cast<int>(extra.size() % (script.size() + 1));
    const tools::Insertion in = tools::insert_command(script, caret, extra);
    if (in.ok && (in.caret < 0 || static_cast<size_t>(in.caret) > in.text.size())) fuzz::fail("the caret left the text");
    return 0;
}
