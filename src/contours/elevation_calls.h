#pragma once
// What the elevation views' neighbours (the tile map, Create Map, the
// installed-maps panel, the settings) ask of them. The elevation behaviour on
// the main window fills it.
#include <string>
#include <vector>

namespace contours {

class ElevationCalls {
public:
    // Left click on a tile in an elevation view.
    virtual void elevation_click(int tile) = 0;
    // The view icons f1.cmd.
    virtual void cmd_Click(int view) = 0;
    // Captions of Check13 and Check16.
    virtual void chk13() = 0;
    // DEM folder and contour files of the selection; false stops the build.
    virtual bool get_contours(int mode) = 0;
    // The elevation cells (such as "N49E008.hgt") that the last check before a
    // build named to the user as missing or unreadable, and that the user chose
    // to build without.
    virtual std::vector<std::string> cells_told() const = 0;
    // Existing clipped contour files.
    virtual std::string clipcnt() = 0;

protected:
    ~ElevationCalls() = default;
};

}  // namespace contours
