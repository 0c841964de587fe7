/*
 * Turns the build's output folder into an installed map product. create_mapsourcefiles lists the
 * output files and takes the family name and the family ID bytes from the .tdb file. It checks the
 * names and the target folder, then copies every file through platform::StagedFiles into a product
 * folder below the map target folder and stages the family's REGEDIT4 .reg file there.
 * family_text, settings_blocks and registered_files build the registration text and the list of
 * files it names. The staged set is committed only when no copy failed and each named file is
 * present; each failure shows a box and returns a Product whose made flag stays false.
 */
#include "garmin/product.h"

#include "garmin/helpers.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace garmin {

namespace {

// Line end of every line of the generated registration text; a reference, so it always follows
// g::crlf.
const std::string& n = g::crlf;

// A key header line: key "A\B" gives "[A\B]" plus the line end.
std::string key_line(const std::string& key) { return "[" + key + "]" + n; }
// A named string value; quoting and escaping of the text are left to platform::registry::quoted.
std::string text_line(const std::string& name, const std::string& text) {
    return "\"" + name + "\"=" + platform::registry::quoted(text) + n;
}
// A named value whose data goes in unquoted, for the "hex:" and "dword:" forms.
std::string raw_line(const std::string& name, const std::string& data) { return "\"" + name + "\"=" + data + n; }

// "LL,HH": two bytes as upper-case hexadecimal digits.
bool valid_fid_bytes(const std::string& s) {
    // Exactly five characters with the comma in the middle: "B4,18" passes, "B4,1" and "B418" do
    // not.
    if (s.size() != 5 || s[2] != ',') return false;
    // Positions 0, 1, 3 and 4 are the two digit pairs around the comma.
    for (size_t i : {0u, 1u, 3u, 4u})
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Waits until the file exists with a length above 0; false when cancelled or out of time.
bool wait_for_file(const std::string& path, const ProductRequest& req) {
    const double start = platform::seconds();
    // A file that exists but is still empty counts as not yet written, so polling goes on.
    while (!(platform::is_file(path) && platform::file_size(path) > 0)) {
        // The cancel callback is optional; without one only the time limit ends the wait, 120
        // seconds unless the request says otherwise.
        if ((req.cancelled && req.cancelled()) || platform::seconds() - start > req.index_wait_seconds) return false;
        Module1::do_events();
        // Polls about every 50 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Without a notice callback the progress text is dropped.
void show_notice(const ProductRequest& req, const std::string& text) {
    if (req.notice) req.notice(text);
}

// No product: the box of the failed build, with the hint to look at the run.
Product& unsuccessful(Product& p, const ProductRequest& req, int message) {
    // The hint of message 232 is added only when Pause DOS is not ticked; otherwise the box ends
    // in two empty lines.
    const std::string hint = req.pause_dos_ticked ? "" : Module1::msg(232);
    platform::msgbox(Module1::msg(message) + n + n + hint);
    // Tells the caller to stop its build monitor; p keeps made false.
    p.stop_build_monitor = true;
    return p;
}

}  // namespace

// Each blank becomes "_": "Bayern 12.2026" gives "Bayern_12.2026".
std::string file_stem(const std::string& family) { return str::replace_all(family, " ", "_"); }

std::string family_of_file(const std::string& name) {
    const std::string file = Module1::path_part(name, 0);
    // Only the last dot is cut, so the version dots in the name stay; a name without a dot comes
    // back whole.
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

namespace {
// The install's refusal of `family` for the reason `why`; "" when there is none.
std::string refusal_text(const std::string& family, const std::string& why) {
    // An empty reason means the family can be installed.
    return why.empty() ? std::string() : "Cannot install the map '" + family + "': " + why + ".";
}
}  // namespace

// Wraps name_problem's reason in the refusal wording.
std::string install_refusal(const std::string& family) { return refusal_text(family, name_problem(family)); }

std::vector<std::string> registered_files(const FamilyReg& reg) {
    const std::string base = reg.folder + "/" + reg.stem;
    // The .img and .tdb are always named; the index files only when the registration carries IDX
    // and MDR, as family_text writes them.
    std::vector<std::string> files = {base + ".img", base + ".tdb"};
    if (reg.index) {
        files.push_back(base + ".mdx");
        files.push_back(base + "_mdr.img");
    }
    // The TYP file keeps its own name rather than the stem.
    if (!reg.typ_name.empty()) files.push_back(reg.folder + "/" + reg.typ_name);
    return files;
}

std::string dword_text(const std::string& fid_bytes) {
    // Too short to hold both bytes: an empty dword.
    if (fid_bytes.size() < 5) return {};
    // High byte, low byte, then "0001": "B4,18" gives "18B40001".
    return fid_bytes.substr(3, 2) + fid_bytes.substr(0, 2) + "0001";
}

std::string family_text(const FamilyReg& reg) {
    // On a 64-bit system the key goes under Wow6432Node, the 32-bit view of the key.
    const std::string key = std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\") + (reg.is64 ? "Wow6432Node\\" : "") +
                            "Garmin\\MapSource\\Families\\" + reg.family;
    const std::string folder = reg.folder + "/";
    // REGEDIT4 header, an empty line, then the family key with its ID as hex bytes.
    std::string t = "REGEDIT4" + n + n + key_line(key) + raw_line("ID", "hex:" + reg.fid_bytes);
    if (reg.index) {
        t += text_line("IDX", folder + reg.stem + ".mdx");
        t += text_line("MDR", folder + reg.stem + "_mdr.img");
    }
    // The extra line end leaves an empty line before the subkey's header.
    if (!reg.typ_name.empty()) t += text_line("TYP", folder + reg.typ_name) + n;
    // The subkey "1" holds the product folder and the paths of its .img and .tdb; every folder
    // path ends in "/".
    t += key_line(key + "\\1");
    t += text_line("LOC", folder);
    t += text_line("BMAP", folder + reg.stem + ".img");
    t += text_line("TDB", folder + reg.stem + ".tdb");
    return t;
}

std::string settings_blocks(const std::string& fid_bytes, bool is64, const std::string& sid) {
    // Two forms of one value: bytes 01,00,low,high, and a dword whose little-endian bytes are the
    // same, e.g. 0x18B40001 is stored as 01 00 B4 18.
    const std::string hex = raw_line("MRUProduct", "hex:01,00," + fid_bytes);
    const std::string dword = raw_line("MRUProduct", "dword:" + dword_text(fid_bytes));
    // The first settings key gets the binary form on 64-bit systems and the dword form otherwise.
    std::string t = n + key_line("HKEY_CURRENT_USER\\SOFTWARE\\Garmin\\Basecamp\\Settings") + (is64 ? hex : dword);
    if (is64) {
        t += key_line("HKEY_CURRENT_USER\\Software\\Garmin\\MapSource\\Settings") + dword;
        // The per-user key under HKEY_USERS is reached through the given SID; both extra blocks
        // are written only on 64-bit systems.
        t += key_line("HKEY_USERS\\" + sid + "\\Software\\Garmin\\BaseCamp\\Settings") + hex;
    }
    // The last block is written in both cases.
    t += key_line("HKEY_CURRENT_USER\\Software\\Garmin\\HomePort\\Settings") + dword;
    return t;
}

Product create_mapsourcefiles(const ProductRequest& req) {
    Product p;
    // Testing mode returns with changed false, so the caller leaves its state alone.
    if (req.testing_mode) return p;
    p.changed = true;

    p.output_dir = req.output_dir;
    // An output folder that is missing or not absolute falls back to the temp folder.
    if (!platform::is_dir(p.output_dir) || p.output_dir[0] != '/') p.output_dir = req.temp_dir;
    const std::string out = p.output_dir;
    p.files = list_files(out, "*.*");
    // Nothing was written: the caller is asked to tick Pause DOS.
    if (p.files.empty()) {
        platform::msgbox(Module1::msg(76));
        p.tick_pause_dos = true;
        return p;
    }

    // Examine the listed files: the copy list, the TYP copy, the family's .tdb.
    std::vector<std::string> copies;
    std::string typ_copy;
    std::string family, fid_bytes;
    // The zero-length question is asked once; after a Yes, later empty files are copied without
    // asking.
    bool zero_accepted = false;
    for (const std::string& name : p.files) {
        // ".tmp" files are left out of the check since the copy loop skips them.
        if (!zero_accepted && platform::file_size(out + "/" + name) == 0 && !str::contains(name, ".tmp")) {
            const std::string extra = req.mkgmap_extra ? n + n + "Try removing some extra options." : "";
            if (platform::msgbox(Module1::msg(77) + n + n + name + extra + n + n + Module1::msg(171), platform::vbYesNo) !=
                platform::vbYes) {
                // No means stop: no product from what was listed so far.
                p.small_mp = true;
                return unsuccessful(p, req, 78);
            }
            zero_accepted = true;
        }
        copies.push_back(name);
        // A name holding "~tmp" is the TYP copy; with several, the last listed wins.
        if (str::contains(name, "~tmp")) typ_copy = name;
        // Any name holding "tdb" sets the family and its ID bytes; the last one listed decides.
        if (str::contains(name, "tdb")) {
            family = family_of_file(name);
            fid_bytes = Module1::read_tdb_header(out + "/" + name, 3);
        }
    }
    p.overview_name = family;
    // Without a .tdb there is no family to register.
    if (family.empty()) return unsuccessful(p, req, p.small_mp ? 78 : 200);
    // An unreadable or foreign .tdb has no family ID: a registration would be corrupt.
    if (!valid_fid_bytes(fid_bytes)) return unsuccessful(p, req, 200);

    if (!req.script_mode) {
        p.set_remove_name = true;
        p.remove_name = req.map_name;
    }
    // The TYP file's name in the product folder is the copy's name without "~tmp".
    const std::string typ_name = str::replace_all(typ_copy, "~tmp", "");
    std::string target = req.map_target_dir;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    // The first reason found is shown: the family name's own, then the TYP name's, then a target
    // that is not absolute, then the target's text.
    std::string refusal = install_refusal(family);
    std::string why = text_problem(typ_name);
    if (why.empty() && (target.empty() || target[0] != '/')) why = "the map target folder is not a full path";
    if (why.empty()) why = text_problem(target);
    if (refusal.empty()) refusal = refusal_text(family, why);
    // A refusal returns before any folder is made.
    if (!refusal.empty()) {
        platform::msgbox(refusal);
        return p;
    }

    // The product folder is the target plus the stem: "/maps" and "Bayern 12" give
    // "/maps/Bayern_12".
    FamilyReg reg{family, file_stem(family), target + "/" + file_stem(family), typ_name, fid_bytes, req.index_flag, req.is64};
    p.install_dir = reg.folder;
    Module1::busy_cursor();
    const std::string text = family_text(reg);
    // Whether the folder was there before decides whether a failed install may remove it.
    const bool existed = platform::is_dir(reg.folder);
    Module1::make_folders(reg.folder + "/");
    Module1::do_events();
    Module1::do_events();
    // Whether make_folders worked is judged only by the folder being there now.
    if (!platform::is_dir(reg.folder)) {
        Module1::normal_cursor();
        platform::msgbox("Cannot create the product folder" + n + n + reg.folder);
        return p;
    }

    // With an index, both index files are waited for and added to the copy list when the listing
    // missed them; the code goes on whatever the wait returns.
    if (req.index_flag) {
        for (const std::string& name : {family + "_mdr.img", family + ".mdx"}) {
            wait_for_file(out + "/" + name, req);
            if (std::find(copies.begin(), copies.end(), name) == copies.end()) copies.push_back(name);
        }
    }

    // Copy the output into the product folder: every file goes to a temporary
    // name first, and only a complete set replaces what the folder held.
    show_notice(req, "Please Wait...");
    platform::StagedFiles staged;
    std::vector<std::string> failed;
    std::vector<std::pair<std::string, std::string>> lines;  // target, its line in the failure box
    // Every target and its box line are recorded before copying, so the commit failure and the
    // registered-file check can find them.
    auto copy = [&](const std::string& name, const std::string& to) {
        std::string why;
        lines.push_back({to, name + " -> " + to});
        // A failed copy only records its reason; the loop goes on so the box lists every failure.
        if (!staged.copy(out + "/" + name, to, &why)) failed.push_back(lines.back().second + ": " + why);
    };
    const size_t count = copies.size();
    // i starts at 1 so the last file shows 100: with 4 files the notice shows 25, 50, 75, 100.
    for (size_t i = 1; i <= count; ++i) {
        const std::string& e = copies[i - 1];
        // The "~tmp" TYP copy goes to the product folder under its plain name and to the output
        // folder as "x" plus that name.
        if (str::contains(e, "~tmp")) {
            const std::string plain = str::replace_all(e, "~tmp", "");
            copy(e, reg.folder + "/" + plain);
            copy(e, out + "/x" + plain);
            Module1::do_events();
        } else if (str::contains(e, ".typ")) {
            // A .typ file gets an "x" copy in the output folder and goes to the product folder
            // with blanks as "_".
            copy(e, out + "/x" + e);
            copy(e, reg.folder + "/" + file_stem(e));
        } else if (!str::contains(e, ".tmp")) {
            // Every other file except ".tmp" ones goes to the product folder with blanks as "_".
            copy(e, reg.folder + "/" + file_stem(e));
        }
        show_notice(req, " " + std::to_string(std::min<size_t>(100, i * 100 / count)) + "%");
        Module1::do_events();
    }
    const std::string reg_file = reg.folder + "/" + reg.stem + ".reg";
    std::string reason;
    // The .reg file is staged only when every copy succeeded; its text gets two more line ends.
    if (failed.empty() && !staged.write(reg_file, text + n + "\r\n", &reason)) failed.push_back(reg_file + ": " + reason);
    // The registration names these files: each must be there once the copies
    // are in place, a copy of this install's or a file the folder holds.
    std::vector<std::string> missing;
    // A registered file counts as present when this install copies to it or the folder already
    // holds it.
    for (const std::string& f : registered_files(reg)) {
        const bool copied = std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.first == f; });
        if (!copied && !platform::is_file(f)) missing.push_back(f);
    }
    std::string failed_target;
    // Commit runs only with nothing failed or missing; on failure the target it reports is shown
    // with its copy line, the last line for that target winning.
    if (failed.empty() && missing.empty() && !staged.commit(&failed_target, &reason)) {
        std::string line = failed_target;
        for (const auto& [to, said] : lines)
            if (to == failed_target) line = said;
        failed.push_back(line + ": " + reason);
    }

    if (!failed.empty() || !missing.empty()) {
        // A product with missing files must not be registered, and the files
        // of the product installed before stay as they were.
        staged.discard();
        std::error_code ec;
        // Only a folder this call created is removed; fs::remove with an error code just reports
        // when it is not empty.
        if (!existed) fs::remove(fs::path(reg.folder), ec);  // only while empty
        show_notice(req, "");
        Module1::normal_cursor();
        // Copy failures are listed in preference to missing files.
        const std::string list = !failed.empty() ? "These files could not be copied:" + n + str::join(failed, n)
                                                 : "The registration would name files that are not there:" + n +
                                                       str::join(missing, n);
        platform::msgbox(list + n + n + Module1::msg(200));
        return p;
    }

    // The SID is read only on 64-bit systems, the only case settings_blocks puts it in the text.
    p.reg_settings_text = text + settings_blocks(fid_bytes, req.is64, req.is64 ? platform::sysinfo::user_sid() : "");
    p.family_id_bytes = fid_bytes;
    p.mapsrc_pending = false;
    // made is set only here, after a full commit.
    p.made = true;
    show_notice(req, "");
    Module1::normal_cursor();
    return p;
}

}  // namespace garmin
