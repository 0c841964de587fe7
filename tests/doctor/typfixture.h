#pragma once
// TYP files compiled by the real mkgmap from the TYP sources in tests/data,
// once per test program: "small" (3-byte index entries), "medium" (4-byte)
// and "large" (5-byte, its POIs made from a one-POI template repeated for
// 224 types). Labels are Windows-1252 bytes (--code-page=1252).
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "platform/strutil.h"
#include "testutil.h"

namespace typtest {

inline std::string data(const std::string& name) { return std::string(CARTOLOOM_TEST_DATA) + "/doctor/" + name; }

// The POI types of the large TYP, in the order its source defines them.
inline std::vector<std::pair<int, int>> large_types() {
    std::vector<std::pair<int, int>> v;
    for (int t = 0x2a; t <= 0x30; ++t)
        for (int s = 0; s < 0x20; ++s) v.emplace_back(t, s);
    return v;
}

inline std::string large_source() {
    const std::string tmpl = testutil::read(data("typ_large_point.txt"));
    std::string src = "[_id]\nFID=7003\nProductCode=1\n[end]\n\n";
    char t[8], s[8];
    for (const auto& [type, sub] : large_types()) {
        std::snprintf(t, sizeof t, "0x%02x", type);
        std::snprintf(s, sizeof s, "0x%02x", sub);
        src += str::replace_all(str::replace_all(tmpl, "@TYPE@", t), "@SUB@", s) + "\n";
    }
    return src;
}

// The path of the compiled TYP file `name` ("small", "medium", "large").
inline std::string compiled(const std::string& name) {
    static testutil::TempDir dir;
    static std::map<std::string, std::string> done;
    auto it = done.find(name);
    if (it != done.end()) return it->second;
    const std::string txt = dir.file(name + ".txt");
    const std::string src = name == "large" ? large_source() : testutil::read(data("typ_" + name + ".txt"));
    if (src.empty() || !testutil::write(txt, src)) {
        ADD_FAILURE() << "no TYP source " << name;
        return {};
    }
    std::string out;
    testutil::run("java", {"-jar", testutil::kMkgmapJar, "--family-id=7001", "--code-page=1252",
                           QString::fromStdString("--output-dir=" + dir.path()), QString::fromStdString(txt)},
                  QString::fromStdString(dir.path()), &out);
    const std::string typ = dir.file(name + ".typ");
    if (!testutil::exists(typ)) {
        ADD_FAILURE() << "mkgmap made no TYP file from " << name << ": " << out;
        return {};
    }
    return done[name] = typ;
}

}  // namespace typtest
