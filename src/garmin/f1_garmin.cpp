// The main window's Garmin installation methods that need none of its controls.
#include "garmin/helpers.h"
#include "garmin/regdump.h"
#include "mainwindow/f1.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "shared/globals.h"

std::string f1::getruntext(const std::string& root, const std::string& path, int depth) {
    platform::registry::Tree tree;
    if (!platform::registry::load(tree)) return {};
    return garmin::key_dump_text(tree, root, path, depth);
}

std::string f1::go_mapsource(const std::string& root, const std::string& path, const std::string& value_name) {
    return garmin::go_mapsource(root, path, value_name);
}

std::string f1::GetSID() { return platform::sysinfo::user_sid(); }

std::string f1::adminmsg(const std::string& detail) { return garmin::adminmsg(detail); }

void f1::nolastone() { g::remove_name.clear(); }

void f1::regi(std::string& path) { garmin::regi(path); }
