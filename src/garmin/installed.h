#pragma once
// The installed-maps list: every map product the Garmin programs know of, from
// Garmin's registry families, BaseCamp's map folder and Garmin's Installed key;
// the ID lists of registered family IDs and names; the current-product mark and
// the install check after a registration.
#include "garmin/regdump.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace garmin {

// One product: family name (or "Installed"), product name, family ID, TYP file,
// location; the main window keeps them in the hidden lists Li(0) to Li(4).
using Row = std::array<std::string, 5>;

// The header row of the visible list, and its tab stops.
extern const std::string kListHeader;
inline const std::vector<double> kListTabs{72, 144, 168, 220};

struct InstalledList {
    std::vector<Row> rows;
    // The registry key each row was read from, below HKEY_LOCAL_MACHINE, spelled
    // as the registry keeps it; "" for a folder row or an Installed-key row.
    std::vector<std::string> keys;
    // The visible list: the header, then one fitted text per row (rows[k - 1] for line k).
    std::vector<std::string> lines;
    std::string reg_fids = ",";      // "," + each non-zero family ID + ","
    std::string reg_families = ",";  // "," + each registry family name + ","
    // True when a registered family's location lies within the folder asked about.
    bool found = false;
};

// A column text fitted to the visible list's width.
std::string fit_column(const std::string& text, int column);
// A row's visible text: each fitted column followed by a TAB.
std::string visible_row(const Row& row);
// Orders the rows by family name: first letter without regard to case, then,
// among rows with the same first character, by the rest of the text.
// `keys`, when given, moves with its rows; it is first made as long as `rows`.
void sort_rows(std::vector<Row>& rows, std::vector<std::string>* keys = nullptr);

// BaseCamp's map folder: the one below ProgramData, else the one below AppData.
std::string basecamp_maps_dir();
// The .gmap product folders in BaseCamp's map folder, each as a full path.
std::vector<std::string> basecamp_products();

// Rebuilds the list from the registry dump and the folders (f1.DefineList).
InstalledList define_list(const RegistryDump& dump, const std::string& folder);
// Reads the registry store and rebuilds the list (the reading part of f1.get_regvals);
// nullopt, with the reason, when the store cannot be read: the lists then stay as they were.
std::optional<InstalledList> read_installed(const std::string& folder, std::string* store_error = nullptr);

// The panel's search through the visible lines for a text, without regard to
// case. It starts at line `start` (0 counts as 1: the header is never searched)
// and, when nothing matches below, once more from line 1.
struct SearchHit {
    int line = -1;     // the matching line, -1 when none
    int16_t next = 1;  // where the next search starts
};
SearchHit search_lines(const std::vector<std::string>& lines, const std::string& wanted, int16_t start);

// The mark of the product a Garmin program opened last.
struct CurrentMark {
    int line = -1;        // the visible line to get a leading "*", -1 for none
    std::string caption;  // the current-product label's new caption
};
CurrentMark mark_current(const InstalledList& list, const std::string& family_id, const std::string& prefix);
// Reads the upload target's MRUProduct value and marks its row.
CurrentMark current_product(const InstalledList& list, int upload_target);

// What the install check after a registration tells the user.
struct InstallCheck {
    bool registered = false;
    std::string failure_box;  // the OK box shown when it did not register
    bool open_settings = false;  // then open the Settings dialog on the "Essential" tab
    std::string open_folder;     // then open this folder in the file manager
};
InstallCheck install_check(bool found, const std::string& map_target_dir, const std::string& overview_name);

// The question that offers to start the Garmin program after a registration.
std::string launch_question(bool script_mode, const std::string& map_name, int upload_target);

}  // namespace garmin
