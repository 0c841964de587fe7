#pragma once
// Apply of the Settings dialog as a plain function: the entries the dialog
// holds in, the program-wide variables and the messages out. Checks run in a
// fixed order; one that fails stops Apply, and the variables that the steps
// before it assigned keep their new values.
#include <functional>
#include <string>

namespace settings_apply {

// What the dialog's controls hold. Check boxes are 0 (unticked), 1 (ticked)
// or 2 (greyed).
struct Entries {
    std::string hidden_count = "10";  // Text2
    int max_jobs_on = 0;              // maxj
    std::string max_jobs = "0";       // Text6
    int desc_is_bc_name = 0;          // Check6
    int mapid_warnings = 0;           // Check15
    std::string map_target;           // Text1(18)
    std::string detail_text;          // Combo1's text
    std::string tdb_editor;           // Text1(1)
    int land_tag_on = 0;              // Check3
    std::string land_tag = "27";      // Text3
    std::string mapsource;            // Text1(2)
    int script_on = 0;                // Check10
    std::string script;               // txt6
    std::string basecamp, mkgmap_jar, styles_dir, splitter_jar, style_editor, qlandkarte, homeport, split_dir,
        makensis, typ_editor, pelvrin;  // Text1(3), (4), (10), (5), (6), (13), (20), (14), (15), (7), (8)
    std::string output_dir;            // Text1(9); Apply may reset it to temp_dir
    std::string max_nodes = " 6324000";  // Text4(5)
    std::string java_mem = "1024";     // Text8
    std::string archives_dir;          // Text1(17)
    std::string logging_props;         // Text9
    std::string backup_args_dir;       // Text1(19)
    int upload_target = -1;            // the ticked Option1, -1 none
    int backup_reminder = 0;           // Check5
    int auto_add_fid = 0;              // Check7
    int logging_on = 0;                // Check12
    int id_to_gmapsupp = 0;            // Check13
    int typ_reminder = 0;              // Check8 (ticked: the reminder is shown)
    int auto_update = 0;               // Check9
    int collect_fids = 0;              // Check14
    std::string split_mb = "16";       // Text5
};

// The detail-level words of the combo box, index 0 to 6.
extern const char* const kDetailWords[7];

enum class Outcome {
    Done,           // every step ran: the dialog unloads
    Stopped,        // a check failed after its message: the dialog stays open
    TargetRetry,    // the Map Target Folder is missing and the user wants to retry
};

// The dialog's side of Apply (each may be empty). Messages go through
// platform::msgbox.
struct View {
    std::function<void(int tab)> select_tab;
    std::function<void()> focus_map_target;
};

// Runs Apply over `e`. `e.output_dir` holds temp_dir afterwards when the
// Output Directory was refused, for the dialog to show.
Outcome apply(Entries& e, const View& view = {});

// The land tag that Apply keeps of a typed one: "" unless it is a non-zero
// hexadecimal number.
std::string clean_land_tag(const std::string& typed);

}  // namespace settings_apply
