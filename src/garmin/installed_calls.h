#pragma once
// What the installed-maps panel's neighbours (Create Map, the tile map) ask of
// it. The installed-maps panel on the main window fills it.
#include <string>

namespace garmin {

class InstalledCalls {
public:
    virtual void get_regvals(const std::string& folder) = 0;
    virtual void create_mapsourcefiles(bool index_flag) = 0;
    virtual void start_upload() = 0;
    virtual int killtemp() = 0;
    virtual int chkmap_exists(const std::string& name) = 0;
    // Index 1: offers removal of an installed map.
    virtual void Image1_MouseDown(int index, int button) = 0;
    // The removal question starts with "this map exists already" (or not).
    virtual void tell_map_exists(bool exists) = 0;
    // The next search starts again at the first row.
    virtual void restart_search() = 0;
    // The last search had just wrapped round to the first row.
    virtual bool search_wrapped() const = 0;
    // The family ID bytes read from a product are no longer current.
    virtual void forget_family_id() = 0;

protected:
    ~InstalledCalls() = default;
};

}  // namespace garmin
