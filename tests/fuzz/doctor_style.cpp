// A mkgmap style as the Style Doctor loads it and reports on it. The input is
// the category file followed by include files "a", "b" and "c", separated by
// NULs; the first byte chooses the category.
#include "doctor/reports.h"
#include "fuzz.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int category = data[0] % 3;
    static const char* const files[] = {"polygons", "lines", "points"};
    const std::string style = fuzz::folder("style");
    for (const char* name : {"polygons", "lines", "points", "a", "b", "c"}) std::remove((style + "/" + name).c_str());
    std::string rest = fuzz::text(data + 1, size - 1);
    for (const char* name : {files[category], "a", "b", "c"}) {
        const auto [first, others] = fuzz::two_texts(rest);
        fuzz::write_file(std::string("style/") + name, first);
        rest = others;
        if (rest.empty()) break;
    }
    styledoc::StyleTypes types;
    const styledoc::LoadedStyle s = styledoc::load_category(style, category, types, "Style Doctor");
    if (s.include_count + 1 > static_cast<int>(s.include_texts.size())) fuzz::fail("more includes counted than kept");
    styledoc::Report r;
    int issues = 0;
    std::string message;
    styledoc::parsename(s, category, r);
    styledoc::parse_mkg(s, category, r);
    styledoc::parse_own(s, "highway", r, &message);
    styledoc::parseaddset(s, category, "add", r, &message);
    styledoc::parseaddset(s, category, "set", r, &message);
    styledoc::parse_notused(s, category, r);
    styledoc::parse(s, category, r, issues);
    styledoc::parseplaces(s, category, r);
    styledoc::parse_roadclass(s, category, true, r, issues);
    styledoc::resolution_report(s, category, false, r);
    styledoc::resolution_report(s, category, true, r);
    return 0;
}
