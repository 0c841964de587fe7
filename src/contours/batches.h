#pragma once
// The batch files of the elevation tools: unpacking SRTM archives with 7-Zip,
// converting HGT cells to contour files with Hgt2Osm and joining PBF files
// with osmconvert. Every path is quoted: folders may hold blanks, and the
// batch interpreter splits a line by Windows rules.
#include <string>
#include <vector>

namespace contours {

// zip.cmd of the contour creator: into the HGT folder, one 7-Zip call per
// archive, "pause" at the end when asked.
std::string creator_zip_batch(const std::string& folder, const std::string& sevenzip,
                              const std::vector<std::string>& archives, bool pause);
// zip.cmd of the unzip window: every *.zip of the folder, then "pause".
std::string unzip_batch(const std::string& folder, const std::string& sevenzip);

// The cell name (upper case, no extension) of an HGT row or path.
std::string cell_of(const std::string& row);
// A plausible cell label: at most 7 characters before the first dot, "N" or
// "S" first and "E" or "W" fourth.
bool chkfile(const std::string& label);
// A decimal number as the user typed it ("." as the point): the value, or
// false when the text is no plain number.
bool plain_number(const std::string& text, double& value);

// One converter block of contours.cmd: the folder, the change into it and the
// Hgt2Osm call for the cell of `hgt_path`.
std::string hgt2osm_block(const std::string& hgt_path, const std::string& hgt2osm, int interval,
                          const std::string& tolerance, bool overwrite);
// The file that block's call writes: the cell in upper case + ".OSM", beside the HGT file.
std::string hgt2osm_output(const std::string& hgt_path);

// The archive address of a cell on the SRTM3 server: base + "/" + continent +
// "/" + cell + ".hgt.zip", with doubled slashes after the scheme made single.
std::string eros_address(const std::string& base, const std::string& continent, const std::string& row);

// conv.cmd of the merge window. The intermediate files are `scratch` + i +
// ".o5m" and `scratch` + "all.o5m" (a unique prefix in the program's temp
// folder), deleted at the end. The target is written as PBF whatever the case
// of its extension (osmconvert takes only ".pbf" in lower case for PBF).
std::string merge_batch(const std::vector<std::string>& inputs, const std::string& osmconvert,
                        const std::string& scratch, const std::string& target);
// The files one merge writes, each named as its batch names it.
struct MergeFiles {
    std::vector<std::string> parts;  // one .o5m per input, in list order
    std::string all, target;
};
MergeFiles merge_files(size_t inputs, const std::string& scratch, const std::string& target);
// Whether osmconvert wrote `file` whole: it ended with exit code 0 (-1: it
// crashed or never ran), said no error or warning, and the file is what its
// kind needs: an .o5m part starts with the o5m header, the target is a PBF file
// that holds a data block.
bool merge_output_whole(const std::string& file, bool target, int exit_code, const std::string& said);

}  // namespace contours
