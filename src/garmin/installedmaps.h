#pragma once
// The main window's Garmin installation: the installed-maps list and panel, the
// map product of an install build, its registration and the removal.
#include <cstdint>
#include <string>
#include <vector>

#include <QPointer>

#include "compile/createmap_calls.h"
#include "contours/elevation_calls.h"
#include "garmin/installed_calls.h"
#include "garmin/installed.h"
#include "platform/vbcontrols.h"
#include "shared/mainform.h"
#include "styles/stylepanel_calls.h"

class ActionButton;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
namespace platform {
class FileListBox;
}

namespace garmin {
class surplus;
}

namespace garmin {

class InstalledMaps : public InstalledCalls {
public:
    // What the panel drives: the window's services, its neighbours and the main
    // window's controls it owns (references: the window makes its
    // controls after the panel).
    struct Wiring {
        MainForm& main;
        compile::CreateMapCalls& createmap;      // chk_fids_Click
        contours::ElevationCalls& elevation;     // cmd_Click(0)
        styles::StylePanelCalls& stylepanel;     // clear_popup
        // The installed-maps panel.
        QFrame*& fram1;
        QListWidget*& List2;
        platform::ControlArray<QListWidget>& Li;
        QLabel*& Label16;
        QLabel*& mru;
        QLineEdit*& Text14;
        QPushButton*& Command21;
        platform::ControlArray<QPushButton>& Command2;
        platform::ControlArray<QPushButton>& Command25;
        // Its openers: the "M" icon, the "Remove Maps" link and the Maps menu.
        QLabel*& Picture1;
        QLabel*& Label1;
        platform::ControlArray<QAction>& mrr;
        // What the product and the registration read and show.
        QLineEdit*& Text12;
        QLineEdit*& Text3;
        QCheckBox*& upmaps;
        QCheckBox*& Check7;
        platform::ControlArray<ActionButton>& p44;
        platform::FileListBox*& File3;
        QFrame*& Frame9;
        QLabel*& Label23;
        QTimer*& tm3;
    };
    explicit InstalledMaps(Wiring wiring);
    // Connects the panel's handlers to the window's controls.
    void wire();

    // The family ID bytes of the product made last ("LL,HH"); not empty while a
    // product is ready to register. (Also called tdb_fid.)
    std::string family_id_bytes;
    std::string go_mapsource(const std::string& root, const std::string& path, const std::string& value_name);
    std::string adminmsg(const std::string& detail);
    void nolastone();
    void regi(std::string& path);
    int querymapsource(const std::string& error_text);

    // Installed-maps list, product and registration.
    // Fills Li(0..4), List2, reg_fids and reg_families from the dump; true when a
    // registered family's location lies within `folder`.
    bool DefineList(const RegistryDump& dump, const std::string& folder);
    void get_regvals(const std::string& folder) override;
    void create_mapsourcefiles(bool index_flag) override;
    void start_upload() override;
    int killtemp() override;
    int chkmap_exists(const std::string& name) override;
    // Seconds of the fixed waits of the registration and the removal; tests set them to 0.
    struct GarminWaits {
        double regedit = 3;        // for regedit's import before the import file goes
        double locked_file = 8;    // after asking to close a Garmin program holding a file
    };
    GarminWaits garmin_waits;

    // Installed-maps panel.
    // The Maps menu: 0 "Show Installed Maps" and 2 "Archive Garmin Map Products"
    // read the registry again and show the panel (2 with its "Archive" button);
    // 4 "Show Archives" opens the archive folder. The "M" icon and the "Remove
    // Maps" link open the panel through index 0.
    void mrr_Click(int index);
    // The panel is shown.
    bool panel_visible() const;
    // The icon beside the map name: removes the installed map of that name
    // (index 1; Create Map runs it when the map title is installed).
    void Image1_MouseDown(int index, int button) override;
    // Key pressed in the search box: Enter searches, any other key starts the
    // next search at the top. True when the key was used up.
    bool Text14_KeyPress(int key);
    // The "Unregistered Maps" window, made on first use.
    void show_unregistered();
    QPushButton* Command26 = nullptr;  // "Unregistered Maps" on the panel
    void List2_MouseDown();
    void Command21_Click();
    void Command2_Click(int index);  // 0 Remove, 1 Archive
    void Command25_Click(int index);  // 2 Open Folder
    // The list row where the next search starts (the panel's code also calls it
    // search_next_row, the build's maps_search_pos; the tile map resets it).
    int16_t search_row = 0;
    // Create Map found its map title installed and started the removal (the
    // build's code calls it remove_from_build).
    bool map_exists_flag = false;
    void tell_map_exists(bool exists) override { map_exists_flag = exists; }
    void restart_search() override { search_row = 0; }
    bool search_wrapped() const override { return search_row == 1; }
    void forget_family_id() override { family_id_bytes.clear(); }

private:
    Wiring w;
    QPointer<surplus> surplus_window;
    // The installed-maps list as the hidden column lists hold it.
    std::vector<Row> installed_rows() const;
    void show_installed(const InstalledList& list);
    // The list's tab stops, moved right where a row's column (the header's and
    // the "*" of the current product included) would run past them.
    void fit_columns();
    // Unless the record of the last Create Map shows that a complete build
    // made the map found in the output folder (or the product `ready` made of
    // it) as it is, asks whether to install it all the same; true to go on.
    bool install_anyway(bool ready);
    // The "Add to" button back in the system's button colour.
    void plain_add_button();
    void enable_create_map(bool on);
    // The panel's heading names the pick Remove acts on, else the panel.
    void show_pick();
    // The common end of Remove and Archive.
    void reposition_list();
    void remove_installed();
};

}  // namespace garmin
