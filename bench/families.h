#pragma once
// Registry text of map families as the registration writes them, for the
// benchmarks of the installed-maps list.
#include <cstdio>
#include <string>

#include "garmin/product.h"

// `n` families below Garmin's Families key, each as the registration writes
// it (ID, TYP and a subkey "1" with LOC, BMAP and TDB) in a folder of its own
// below `folder` (which need not exist). The names vary in first letter, case
// and length, so that the list's order has work to do.
inline std::string garmin_families(int n, const std::string& folder) {
    const std::string header = "REGEDIT4\r\n\r\n";
    std::string text = header;
    char id[8];
    for (int f = 0; f < n; ++f) {
        const std::string name = std::string(1, "aAbBmMzZ"[f % 8]) + "ap " + std::to_string((f * 7919) % 100003);
        std::snprintf(id, sizeof id, "%02X,%02X", (1000 + f) % 256, (1000 + f) / 256 % 256);
        std::string stem = name;
        for (char& c : stem)
            if (c == ' ') c = '_';
        const std::string family = garmin::family_text({name, stem, folder + "/" + std::to_string(f), "map.typ", id});
        text += family.substr(header.size()) + "\r\n";
    }
    return text;
}
