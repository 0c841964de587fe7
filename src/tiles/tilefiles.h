#pragma once
// splitter's output files as the tile map reads them, the rewritten
// template.args, the tile selection text, the tile geometry, the argument file
// of the selected tiles and the clip polygon. Plain functions: no widgets.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tiles {

// The tiles of areas.list with their captions and corners.
struct TileList {
    std::vector<std::string> ids;       // tile k is ids[k - 1]
    std::vector<std::string> captions;  // id, CRLF, description [, CRLF corner, CRLF corner, CRLF]
    // Two corners per tile in reading order, as the texts read, and as numbers.
    std::vector<std::string> corner_lon, corner_lat;
    std::vector<double> corner_x, corner_y;
    float min_lon = 1677721600.f, max_lon = -1677721600.f, min_lat = 1677721600.f, max_lat = -1677721600.f;
};

// Reads areas.list (normalised text) with the entries of template.args.
// With `tile_lines` the corners are those of the tile lines in map units and
// captions hold the id alone (the first view during a split); otherwise the
// corners come from the "#" corner lines in degrees.
TileList read_tiles(const std::string& areas_text, const std::string& template_text, bool tile_lines = false);

// The template.args entries: the pieces after each "mapname:".
std::vector<std::string> template_entries(const std::string& template_text);
// The description of tile `id`: the first entry holding the id, after
// "description:" (the whole entry without one), up to its first CRLF.
std::string description_of(const std::vector<std::string>& entries, const std::string& id);
// description_of for each of `ids`, for many ids at once.
std::vector<std::string> descriptions_of(const std::vector<std::string>& entries, const std::vector<std::string>& ids);
// Number of "mapname:" in the text.
int count_mapnames(const std::string& text);
// The "generated" date of areas.list: the rest of the first line holding
// "generated" (any case), 10 characters after its start.
std::string generated_date(const std::string& areas_text);
// The body of the rewritten template.args: `file_date` + CRLF + text, every
// blank removed ("" for an empty text).
std::string dated_body(const std::string& normalised_text, const std::string& file_date);
// Its first line: "#" + input + "(" + date + ")"; a line break in the input
// becomes a blank.
std::string header_line(const std::string& input, const std::string& date);
// A file's last-modified date and time as text ("" when missing).
std::string file_date_text(const std::string& path);

// ---- tile selection ("#3#7#12#") ----------------------------------------------
bool is_selected(const std::string& selection, int k);
// Every "#k#" replaced by "#".
std::string unselect(const std::string& selection, int k);
// Pieces between "#" minus 2, never below 0.
int selection_count(const std::string& selection);
// Adds k at the end; a selection that does not end in "#" (an empty one) gets
// one first, so that the tile reads as selected.
std::string select(const std::string& selection, int k);
// The same, in place: the text is not copied.
void add_selected(std::string& selection, int k);
// A selection read once, for asking about many tiles: has(k) is
// is_selected(selection, k).
class SelectedTiles {
public:
    // Tiles up to `last` are looked up directly; others in the text.
    SelectedTiles(const std::string& selection, int last);
    bool has(int k) const;

private:
    std::string selection_;
    std::vector<bool> in_;  // index k
};

// ---- tile colours ----------------------------------------------------------------
// What Create Map and the split are doing with a tile.
enum class TileState { none, building, built, splitting };
// The colour a tile is drawn in: a tile of a running split is grey; otherwise
// a selected tile shows its build state (colours: selected, being built,
// built), an unselected one is white.
uint32_t tile_colour(bool selected, TileState state, const std::array<uint32_t, 3>& colours);

// ---- geometry ------------------------------------------------------------------
struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
};
struct View {
    double W = 0, H = 0, Wo = 0, Ho = 0;  // inner and outer size of the map panel, twips
    double zoom = 1;
    double dx = 0, dy = 0;  // scroll offsets, twips
    double x0 = 0, y0 = 0;  // where the shown part of the panel starts, twips
};
// The rectangle of a tile with corners (lon_a, lat_a) and (lon_b, lat_b);
// false for a zero span. North is up.
bool tile_rect(double lon_a, double lat_a, double lon_b, double lat_b, float min_lon, float min_lat, float span_lon,
               float span_lat, const View& v, Rect& out);

// The range of a scroll bar of the tile map around its rest position 50
// (offset 0, the offset being (50 - position) x 5): its ends move a map zoomed
// by `zoom` in a panel `extent` twips long just far enough to show the map's
// edges.
struct ScrollRange {
    int min = 50, max = 50;
};
ScrollRange scroll_range(double extent, double zoom);

// ---- argument file of the selected tiles ---------------------------------------
// The tile file of tile `id`: id.osm.pbf or id.o5m in the split folder, else
// id.o5m in the backup folder; "" when none exists, and then `missing` gets
// the file the split folder would hold (what a message names): id.o5m when
// the split wrote .o5m tiles, else id.osm.pbf.
std::string tile_file(const std::string& split_dir, const std::string& backup_dir, const std::string& id,
                      std::string* missing = nullptr);
// One entry: "mapname:", "description:", "input-file:" lines with CRLF; a line
// break inside a value becomes a blank so that a value never starts a line.
std::string arg_entry(const std::string& mapname, const std::string& description, const std::string& input);

// ---- clip polygon --------------------------------------------------------------
struct Box {
    float west = 360, east = -360, south = 180, north = -180;
};
// Widens the box by the two corner lines ("lat,lon") of a tile caption.
void widen(Box& box, const std::string& corner1, const std::string& corner2);
// 7 significant digits, plain decimal, no trailing zeros, "." as separator.
std::string single_text(float v);
// The polygon file text (without the final CRLF the writer adds).
std::string poly_text(const Box& box);
// "west,south,east,north".
std::string box_text(const Box& box);

// ---- split folder -----------------------------------------------------------
// Why the split folder and the output folder cannot both be used, as the
// first lines of a message naming both ("" when they can): one is the other,
// or lies inside the other (decided by device and inode). An emptying of one
// would then delete the results of the other's run.
std::string folders_overlap(const std::string& split_dir, const std::string& output_dir);

}  // namespace tiles
