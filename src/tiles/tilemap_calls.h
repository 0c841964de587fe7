#pragma once
// What the tile map's neighbours (Create Map, the elevation views, the
// installed-maps panel) ask of it. The tile map on the main window fills it.
#include <cstdint>
#include <string>
#include <vector>

namespace tiles {

class TileMapCalls {
public:
    // 0 recolour and re-place, 1 rebuild, 2 re-read and re-place keeping colours.
    virtual void plot(int mode) = 0;
    virtual std::string create_poly(int unused) = 0;
    virtual bool createselectedarg(int unused) = 0;
    // The tile files of the selection that the last createselectedarg found
    // missing and left out, each as message 35 named it.
    virtual std::vector<std::string> missing_tiles() const = 0;
    virtual void set_cols(int flag) = 0;
    virtual void set_splitterfiles() = 0;
    virtual void reset_tile_states() = 0;
    virtual void mark_built() = 0;
    virtual void mark_progress(int k) = 0;
    // Zoom buttons: 0 "+", 1 "-", 4 back to zoom 1.
    virtual void Command4_MouseDown(int index) = 0;
    // Create Map asks for a split before a build (or withdraws the ask).
    virtual void ask_split(bool asked) = 0;
    // A new run: the running split's template.args is to be read again.
    virtual void forget_template() = 0;
    // The map is drawn larger than the frame.
    virtual bool zoomed() const = 0;
    // The tiles as the elevation views read and colour them (1..count).
    virtual bool tile_exists(int k) const = 0;
    virtual std::string tile_caption(int k) const = 0;
    virtual void set_tile_colour(int k, uint32_t rgb) = 0;
    // The tooltip of every tile.
    virtual void set_tile_tip(const std::string& tip) = 0;
    // Back to zoom 1: the map redrawn, its scroll bars at rest.
    virtual void rest_zoom() = 0;

protected:
    ~TileMapCalls() = default;
};

}  // namespace tiles
