#pragma once
// The style text search's rules, apart from its window: which lines match the
// search words and how the hits of a style file or of the tag list read.
#include <string>
#include <vector>

namespace styles::search {

// The words split at "#": several terms that must all occur in a line.
std::vector<std::string> terms(const std::string& words);

// True when `line` holds every term (an empty term counts as found); without
// `case_sensitive` both sides are compared with every letter's case folded.
bool line_matches(const std::string& line, const std::vector<std::string>& terms, bool case_sensitive);

// The hits of one style file: for each matching line its number (from 1), a
// blank, the line and CR LF. Lines end at LF; a CR before it is dropped.
std::string file_hits(const std::string& text, const std::string& words, bool case_sensitive);

// The block a file with hits adds to the results: "---", the style's name,
// "/", the file's entry, CR LF, the hits and one more CR LF.
std::string file_block(const std::string& style, const std::string& entry, const std::string& hits);

// The hits of the tag list (one "key,value,..." per line, read with every
// letter in lower case): the words as one term; each matching line gives its
// first two fields joined by a blank, and CR LF; lines with fewer fields give
// nothing.
std::string tag_hits(const std::string& tag_text, const std::string& words, bool case_sensitive);

// True when the words are empty or only blanks: there is nothing to search.
bool blank_words(const std::string& words);

}  // namespace styles::search
