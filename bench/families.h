#pragma once
// Registry text of map families as the registration writes them, for the
// benchmarks of the installed-maps list.
#include <cstdio>
#include <string>

// `n` families below Garmin's Families key, each with ID, TYP and a subkey "1"
// with LOC, BMAP and TDB naming files below `folder` (which need not exist).
// The names vary in first letter, case and length, so that the list's order
// has work to do.
inline std::string garmin_families(int n, const std::string& folder) {
    std::string text = "REGEDIT4\r\n\r\n";
    const std::string families = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\";
    char id[32];
    for (int f = 0; f < n; ++f) {
        const std::string name = std::string(1, "aAbBmMzZ"[f % 8]) + "ap " + std::to_string((f * 7919) % 100003);
        const std::string dir = folder + "/" + std::to_string(f) + "/";
        std::snprintf(id, sizeof id, "hex:%02x,%02x", (1000 + f) % 256, (1000 + f) / 256 % 256);
        text += "[" + families + name + "]\r\n\"ID\"=" + id + "\r\n\"TYP\"=\"" + dir + "map.typ\"\r\n\r\n[" + families +
                name + "\\1]\r\n\"LOC\"=\"" + dir + "\"\r\n\"BMAP\"=\"" + dir + "basemap.img\"\r\n\"TDB\"=\"" + dir +
                "basemap.tdb\"\r\n\r\n";
    }
    return text;
}
