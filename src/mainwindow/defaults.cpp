// Built-in defaults and the program folders.
#include "mainwindow/f1.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "shared/globals.h"
#include "shared/module1.h"

#include <filesystem>

// Every call sets collect_fids and the caption words 1, 2, 3, 4 and 7. With `reset` false it stops
// there, so only those words change. With `reset` true it also restores the map and routing
// values, makes the program folders, and points the language folder and the current TYP at the
// program folder.
void f1::get_default(bool reset) {
    g::collect_fids = true;
    g::lang_words[1] = "Close";
    g::lang_words[2] = "Apply";
    g::lang_words[3] = "Cancel";
    g::lang_words[4] = "Continue?";
    g::lang_words[7] = "Output Directory";
    if (!reset) return;

    g::used_mapids = ",";
    g::route_flag = 1;
    g::sea_flag = 1;
    g::max_nodes = "1000000";
    g::max_areas = "255";
    g::check_sea = true;
    g::map_id = "13224385";

    // Passing false skips the archives folder. `languages_dir` is built from `app_dir` only after
    // this call, so it does not depend on the folders just made.
    make_program_folders(false);
    const std::string& a = g::app_dir;
    g::languages_dir = a + "/languages";
    g::cur_typ = a + "/mapnik65001.typ";
    g::auto_update_check = true;
    // An empty result from dir_safe is taken to mean the folder is missing. The error_code
    // overload keeps a failed create_directory from throwing, so a folder that cannot be made is
    // simply left absent.
    if (Module1::dir_safe(g::languages_dir, 16).empty()) {
        std::error_code ec;
        std::filesystem::create_directory(g::languages_dir, ec);
    }
    g::tile_colours = {RGB(200, 249, 255), RGB(254, 233, 78), RGB(88, 123, 248)};
    // The extra splitter options end in a CRLF pair.
    g::splitter_extra = "--output=o5m\r\n";
}

void f1::make_program_folders(bool archives) {
    const std::string& a = g::app_dir;
    g::files_dir = Module1::make_folders(a + "/files");
    g::styles_dir = Module1::make_folders(a + "/styles");
    g::temp_dir = Module1::make_folders(a + "/temp");
    if (archives) g::archives_dir = Module1::make_folders(a + "/archives");
    g::gmapsupp_dir = Module1::make_folders(a + "/gmapsupp");
    g::scripts_dir = Module1::make_folders(a + "/scripts");
    g::hgt_root = Module1::make_folders(a + "/hgt");
    g::hgt_dirs[0] = Module1::make_folders(a + "/hgt/Europe");
    g::hgt_dirs[0] = Module1::make_folders(a + "/hgt/Europe/3");
    g::hgt_dirs[1] = Module1::make_folders(a + "/hgt/Australia");
}

// Linux has no drive letters that can be "not ready": nothing to report.
std::string f1::get_cd() { return {}; }

// The bool from sysinfo is turned into 1 or 0 for callers that expect an integer.
int f1::Is64bit() { return platform::sysinfo::is64bit() ? 1 : 0; }
