#pragma once
// Every Garmin test has its own program folder, registry store, home and known
// folders, and answers its message boxes from a script.
#include "platform/registry.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <string>

class GarminTest : public ::testing::Test {
protected:
    testutil::TempDir root;
    testutil::ScopedEnv home{"CARTOLOOM_HOME", root.file("prog")};
    testutil::ScopedEnv store{"CARTOLOOM_REGISTRY", root.file("config/registry.reg")};
    testutil::ScopedEnv user_home{"HOME", root.file("home")};
    testutil::ScopedEnv appdata{"APPDATA", root.file("appdata")};
    testutil::ScopedEnv programdata{"PROGRAMDATA", root.file("programdata")};
    testutil::Answers answers;

    void import(const std::string& text) {
        std::string error;
        ASSERT_TRUE(platform::registry::import_text(text, &error)) << error;
    }

    // The first 500 bytes of a MapSource TDB file: product name and family ID.
    static std::string tdb_bytes(const std::string& product, unsigned fid) { return testutil::tdb_bytes(product, fid); }
};
