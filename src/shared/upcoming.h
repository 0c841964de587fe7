#pragma once
// The subsystems that are not built yet, as the built code calls them: one
// small interface each. The defaults do nothing (a check passes); the issue
// that builds a subsystem implements its interface and installs it in
// app/main.cpp with upcoming::set. Tests install their own through the same
// call; reset() puts the defaults back.
#include <memory>
#include <string>

namespace upcoming {

// Filled by contours and DEM; called by the tile map (elevation views, view
// icons), Create Map and the settings reader.
struct Contours {
    virtual ~Contours() = default;
    virtual void elevation_click(int tile) {}            // left click on a tile in an elevation view
    virtual void cmd_Click(int view) {}                  // the view icons f1.cmd
    virtual void chk13() {}                              // captions of Check13 and Check16
    virtual bool get_contours(int mode) { return true; } // DEM folder and contour files of the selection
    virtual std::string clipcnt() { return {}; }         // existing clipped contour files
};

// Filled by the Style Doctor; called by the style panel's tool strip.
struct Doctor {
    virtual ~Doctor() = default;
    virtual void mdoctor_Click() {}                 // opens the Style Doctor
    virtual bool doctor_visible() { return false; }  // the Style Doctor window is shown
};

// Filled by the language files; called by the settings reader.
struct Languages {
    virtual ~Languages() = default;
    virtual void loadlanguages() {}                          // rebuilds the Languages menu from File4
    virtual void load_language(const std::string& file) {}  // Module1.load_language
};

// Filled by the tool windows; called by start-up and Create Map.
struct Tools {
    virtual ~Tools() = default;
    virtual void downloads() {}  // the "Download Essential Software" window, modal
    virtual void geofab() {}     // the download-site window, modal
    virtual void updat() {}      // the update window, modal
};

// Filled by the main window's panel commands; called by the Garmin installation.
struct PanelCommands {
    virtual ~PanelCommands() = default;
    virtual void Image2_MouseDown(int index, int button) {}  // starts the Garmin program of `index`
};

// Filled by the removal of installed maps; called by Create Map.
struct MapRemoval {
    virtual ~MapRemoval() = default;
    virtual void Image1_MouseDown(int index, int button) {}  // index 1: offers removal of an installed map
};

namespace detail {
template <class T>
std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> p = std::make_unique<T>();
    return p;
}
}  // namespace detail

// The installed implementation of interface T (the do-nothing default until one is set).
template <class T>
T& get() {
    return *detail::slot<T>();
}
// Installs `impl`; nullptr puts the default back.
template <class T>
void set(std::unique_ptr<T> impl) {
    detail::slot<T>() = impl ? std::move(impl) : std::make_unique<T>();
}

inline Contours& contours() { return get<Contours>(); }
inline Doctor& doctor() { return get<Doctor>(); }
inline Languages& languages() { return get<Languages>(); }
inline Tools& tools() { return get<Tools>(); }
inline PanelCommands& panel_commands() { return get<PanelCommands>(); }
inline MapRemoval& map_removal() { return get<MapRemoval>(); }

// Every interface back to its default.
inline void reset() {
    set<Contours>(nullptr);
    set<Doctor>(nullptr);
    set<Languages>(nullptr);
    set<Tools>(nullptr);
    set<PanelCommands>(nullptr);
    set<MapRemoval>(nullptr);
}

}  // namespace upcoming
