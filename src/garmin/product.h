#pragma once
// The map product of an install build: mkgmap's output folder copied into a
// product folder below the map target folder, the family's REGEDIT4 file
// written there, and the registration text that the "Add to" action imports.
#include <functional>
#include <string>
#include <vector>

namespace garmin {

// What the family's REGEDIT4 text is made of.
struct FamilyReg {
    std::string family;     // the family name: the registry key's name, blanks kept
    std::string stem;       // the family name with blanks as "_": the product's file names
    std::string folder;     // the product folder, no trailing "/"
    std::string typ_name;   // the TYP file's name in the product folder, "" for none
    std::string fid_bytes;  // the family ID's low and high byte: "B4,18"
    bool index = false;     // name the index files (IDX, MDR)
    bool is64 = true;       // a 64-bit system: Wow6432Node keys and four settings blocks
};

// The file stem of a family name.
std::string file_stem(const std::string& family);
// The family name of a file mkgmap wrote for it: the file name without its
// last extension ("Bayern 12.2026.tdb" gives "Bayern 12.2026").
std::string family_of_file(const std::string& name);
// Why a family of this name cannot be installed, as the install says it
// ("Cannot install the map 'X': it holds '/' or '\'."); "" when it can.
std::string install_refusal(const std::string& family);
// The files the family's registration names, below its product folder.
std::vector<std::string> registered_files(const FamilyReg& reg);
// The eight hexadecimal digits of the dword whose bytes are 01, 00, low, high.
std::string dword_text(const std::string& fid_bytes);
// The family text: the product's .reg file without its closing empty lines.
std::string family_text(const FamilyReg& reg);
// The blocks that make the family the current product of BaseCamp, MapSource and HomePort.
std::string settings_blocks(const std::string& fid_bytes, bool is64, const std::string& sid);

// One call of the product maker, with the values it reads from the program.
struct ProductRequest {
    std::string output_dir;
    std::string temp_dir;
    std::string map_target_dir;
    std::string map_name;  // the map name box
    bool index_flag = false;
    bool testing_mode = false;
    bool script_mode = false;
    bool pause_dos_ticked = false;  // "Pause DOS"
    bool mkgmap_extra = false;      // extra mkgmap options are set
    bool is64 = true;
    // The notice label: "Please Wait..." and the percentage while copying; "" hides it.
    std::function<void(const std::string&)> notice;
    // Tested while waiting for the index files (Esc / Cancel).
    std::function<bool()> cancelled;
    // How long to wait for an index file before going on without it.
    double index_wait_seconds = 120;
};

// What the product maker did, for the program to take over.
struct Product {
    bool changed = false;  // false in testing mode: the program's state stays as it was
    bool made = false;     // a complete product, ready to register
    bool mapsrc_pending = true;
    bool small_mp = false;            // the user declined to go on after a zero-length file
    bool tick_pause_dos = false;      // tick "Pause DOS"
    bool stop_build_monitor = false;  // disable the build monitor and empty the progress bar
    bool set_remove_name = false;
    std::string remove_name;
    std::string output_dir;               // the output folder used (the temp folder when the set one is unusable)
    std::vector<std::string> files;       // the output folder's files, as listed
    std::string overview_name;            // the family name
    std::string family_id_bytes;          // not empty only when a product was made
    std::string install_dir;              // the product folder
    std::string reg_settings_text;        // the family text and the settings blocks
};

// Makes the product from the output folder (f1.create_mapsourcefiles) and shows
// its messages itself. A refused name, a folder that cannot be made or a copy that
// fails makes no product: no .reg file is written, a product folder made by this
// call is removed again, and nothing is left to register.
Product create_mapsourcefiles(const ProductRequest& request);

}  // namespace garmin
