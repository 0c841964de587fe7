#pragma once
// The SRTM cells of the tiles and the elevation files that belong to them:
// which 1-degree cells a tile covers, where their files lie, what is still
// missing, and the colour a tile gets in an elevation view. Plain rules, no
// widgets: callers pass the folders and lists in.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/strutil.h"

namespace contours {

// The elevation views of the tile map.
enum View : int { map_view = 0, hgt_view = 1, contour_view = 2, clipped_view = 3 };

// The cell row or column of a coordinate: its whole part toward zero, one less
// below zero (52.9 -> 52, -0.5 -> -1, -3 -> -4).
int cell_index(double v);
// "N47E008.hgt" for the cell (47, 8), "S01W001.hgt" for (-1, -1).
std::string cell_name(int lat_index, int lon_index);
// A corner line "lat,lon" with "." as decimal point, whatever the locale.
// False when either number cannot be read or is not finite.
bool parse_corner(const std::string& line, double& lat, double& lon);
// The cells a tile needs, from its caption (CRLF lines: ID, description,
// lower corner, upper corner), south to north and west to east, each once.
// A cell whose stem is not in a non-empty `land_list` is sea and dropped. A
// caption without readable corners gives none.
std::vector<std::string> tile_cells(const std::string& caption, const std::string& land_list);
// The same, run together without separator (the tile's cell list).
std::string tile_cell_text(const std::string& caption, const std::string& land_list);
// A cell list cut after each ".hgt" (the names keep their ".hgt").
std::vector<std::string> split_cells(const std::string& list);
// A list of that kind with each entry once, in the order first met: tiles that
// share a cell add it once each.
std::string each_cell_once(const std::string& list);
// The CRLF-terminated entries of a list; the piece after the last CRLF is not one.
std::vector<std::string> crlf_entries(const std::string& list);
// How often `part` occurs in `text`.
using str::count_of;

// folder + "/" + name with a doubled separator made single.
std::string in_folder(const std::string& folder, const std::string& name);
// The HGT file of a cell exists in `folder` as .hgt, .zip or .hgt.zip.
bool hgt_present(const std::string& folder, const std::string& cell);
// True when an HGT file of `bytes` bytes holds a grid of 16-bit heights that
// mkgmap reads: n x n samples for a whole n > 1 (2 * 1201 * 1201 bytes for a
// 3" cell, 2 * 3601 * 3601 for a 1" cell), or 1801 x 3601 (the 1" cells of
// high latitudes). An empty or cut file is none: mkgmap ignores it.
bool hgt_size_readable(long long bytes);
// The cell's HGT file in `folder` under its exact name when mkgmap would
// ignore it (hgt_size_readable) and no zipped form of the cell (.hgt.zip,
// .zip) lies beside it for mkgmap to take instead: the path and its size, as
// "/srtm/N47E008.hgt (0 bytes)"; "" otherwise.
std::string unreadable_hgt(const std::string& folder, const std::string& cell);
// Auto Search: the first of slots 0..4 (empty ones skipped) that holds any of
// the cells of `cell_list` as .hgt, .zip or .hgt.zip; "" when none does.
std::string find_slot(const std::array<std::string, 6>& slots, const std::string& cell_list);
// What a tile still lacks in `view`: the full paths of the missing files run
// together (each once for the map and HGT views).
std::string missing_files(const std::string& cell_list, int view, const std::string& hgt_dir,
                          const std::string& clip_dir);

// The colour (red in the low byte) of a selected tile in an elevation view.
// `cells`: the tile's cells; `missing`: HGT files missing (HGT view);
// `found`: contour or clipped files found (the other views); `no_folder`:
// Auto Search found no HGT folder.
uint32_t view_colour(int view, int cells, int missing, int found, bool no_folder);

// The contour file that belongs to an HGT file: the file name lower-cased,
// ".zip" removed and ".hgt" made ".osm" (N47E008.hgt.zip -> n47e008.osm,
// N47E008.zip -> n47e008); the folder keeps its spelling.
std::string trycont(const std::string& hgt_path);
// True when the contour file `path` (found without regard to case) is a whole
// OSM document: its closing "</osm>" tag ends it, blanks and line ends aside.
// A converter that stopped while writing leaves a file without it.
bool contour_whole(const std::string& path);

// ---- the clipping batch ---------------------------------------------------------
// The clipped file of a contour file: clip folder + the file name up to its
// first dot + "clp.pbf".
std::string clip_output(const std::string& clip_folder, const std::string& input);
// The name a clipping run with the token `part` writes a clipped file under
// first ("/c/n47e008clp.pbf", "7-1" -> "/c/n47e008clp.part7-1.pbf"): only a
// clip that holds data replaces the one before. An empty token: the file itself.
std::string clip_part(const std::string& output, const std::string& part);
// The file that clip.cmd sends what osmconvert says about input `index`
// (from 0) to, in `folder`: "clip" + part + "-" + (index + 1) + ".txt".
std::string clip_log(const std::string& folder, const std::string& part, size_t index);
// clip.cmd for the inputs (all existing): one osmconvert call each, cut to
// `poly`, writing the clip_part of the output and, with a `log_folder`, its
// warnings and errors to the clip_log there; after the first one a check
// that it was written.
std::string clip_batch(const std::vector<std::string>& inputs, const std::string& clip_folder,
                       const std::string& osmconvert, const std::string& poly, const std::string& part = "",
                       const std::string& log_folder = "");
// True when the .pbf file holds map data: a data block after its header.
// osmconvert writes the header alone when it read no objects (an input cut
// in its first lines, or nothing inside the polygon).
bool pbf_holds_data(const std::string& path);

// ---- DEM options ----------------------------------------------------------------------
// The default options that Reset puts in.
std::string default_dem_options();
// Stored form (lines joined by character 31) to the edited form (CRLF) and back.
std::string dem_options_for_edit(const std::string& stored);
std::string dem_options_for_store(const std::string& edited);

}  // namespace contours
