#pragma once
// What a finished mkgmap run said and made: Java's severe level in the
// languages it prints it in, the notices that are no failure, the tiles of the
// run's argument file, the tiles the run left out and the elevation cells it
// could not read. Plain functions: no widgets, no boxes.
#include <string>
#include <vector>

namespace build {

// A line that begins with Java's name of the severe level ("SEVERE (global):
// ..."), in any language Java's logging prints it in ("SCHWERWIEGEND",
// "GRAVE", "重大", ...).
bool severe_level(const std::string& line);
// A line that a tool prints at a severe level though it reports no failure:
// mkgmap's notice that an option is deprecated (it prints one for every tile).
bool no_failure_notice(const std::string& line);
// The line in which mkgmap reports an error in the style's rules ("" when none).
std::string style_error_line(const std::string& log);

// The lines of a run's output that name the file `input` (by its name, after
// a "/", a blank, a quote or at the start), stack frames and notices that are
// no failure left out; trimmed, in their order.
std::vector<std::string> lines_about(const std::string& log, const std::string& input);

// A tile the run wrote no map of, and what the run said of it.
struct LeftOut {
    std::string tile;               // the input file as the argument file names it
    std::vector<std::string> said;  // lines_about the tile
};
// The box of a build that left out tiles: its text names the first tiles, the
// details every one.
struct LeftOutBox {
    std::string text, details;
};
LeftOutBox left_out_box(const std::vector<LeftOut>& tiles);

// The lines in which mkgmap's HGT reader says that it ignored an elevation
// cell (at the severe level, as "... has unexpected size 1441200 and is
// ignored") or did not find one that should exist ("... Height values will be
// 0."): the map is made with heights of 0 there. Each line once, trimmed, in
// their order; a cell it expects to cover sea is no loss, and neither is a
// cell in `told` (cell names such as "N49E008.hgt"): the user was told of it
// before the build and chose to build without its heights.
std::vector<std::string> lost_height_lines(const std::string& log, const std::vector<std::string>& told = {});
// The box of a build that lost heights: its text shows the first lines, the
// details every one.
LeftOutBox lost_heights_box(const std::vector<std::string>& lines);

}  // namespace build
