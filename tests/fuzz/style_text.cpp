// A style file and the tag list as the style panel and the style text search
// read them: the routing test and the hits of the search words (the text
// after the first NUL; its first byte chooses case sensitivity).
#include "fuzz.h"
#include "styles/stylerules.h"
#include "styles/stylesearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [text, words_part] = fuzz::two_texts(fuzz::text(data, size));
    const bool case_sensitive = !words_part.empty() && (words_part[0] & 1);
    const std::string words = words_part.empty() ? std::string() : words_part.substr(1);
    styles::allows_routing(text);
    const std::string hits = styles::search::file_hits(text, words, case_sensitive);
    if (hits.size() > 2 * text.size() + 24 * (text.size() + 1)) fuzz::fail("more hits than lines");
    styles::search::file_block("style", "lines", hits);
    styles::search::tag_hits(text, words, case_sensitive);
    styles::search::blank_words(words);
    return 0;
}
