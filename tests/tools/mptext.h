#pragma once
// Reading .mp text in the converter tests.
#include <string>

namespace mptest {

// How often `what` occurs in `s`.
inline int count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

}  // namespace mptest
