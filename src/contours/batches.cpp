/*
 * Builds the text of Windows batch files that run 7-Zip, Hgt2Osm and osmconvert, and adds small
 * checks on cell labels, typed numbers and merge results. Each builder returns one string of
 * CRLF-ended lines, with q wrapping every path in double quotes. merge_batch takes its scratch
 * names from merge_files, so a caller can test those same paths afterwards with
 * merge_output_whole. For the target file that check defers to pbf_holds_data from the cells code.
 */
#include "contours/batches.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "contours/cells.h"

#include "platform/paths.h"
#include "platform/strutil.h"

namespace contours {

namespace {

// Every line a builder writes ends with this Windows line end.
const std::string kCrlf = "\r\n";

std::string q(const std::string& s) { return "\"" + s + "\""; }

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The trailing slash is kept so a file name can be appended directly; a path without '/' gives
    // an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string creator_zip_batch(const std::string& folder, const std::string& sevenzip,
                              const std::vector<std::string>& archives, bool pause) {
    // cd /d also switches the drive, so the extraction lands in the HGT folder even when the batch
    // starts on another drive.
    std::string t = "cd /d " + q(folder) + kCrlf;
    for (const std::string& a : archives) t += q(sevenzip) + " e " + q(a) + kCrlf;
    if (pause) t += "pause" + kCrlf;
    return t;
}

std::string unzip_batch(const std::string& folder, const std::string& sevenzip) {
    return " cd /d " + q(folder) + kCrlf + q(sevenzip) + " e *.zip" + kCrlf + "pause" + kCrlf;
}

std::string cell_of(const std::string& row) {
    std::string name = platform::file_part(row);
    // For example '/x/n47e008.hgt.zip' gives 'N47E008'; a name without a dot is kept whole,
    // because find returns npos.
    return str::upper(name.substr(0, name.find('.')));
}

bool chkfile(const std::string& label) {
    std::string name = platform::file_part(label);
    name = name.substr(0, name.find('.'));
    // name[0] is read only after the empty check and name[3] only after the length check.
    // 'N47E008.hgt' passes; 'N47' fails on its length.
    return !name.empty() && name.size() <= 7 && (name[0] == 'N' || name[0] == 'S') && name.size() >= 4 &&
           (name[3] == 'E' || name[3] == 'W');
}

bool plain_number(const std::string& text, double& value) {
    std::string t = str::trim_ws(text);
    // from_chars does not accept a leading '+', so it is dropped first.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    // The fixed format refuses exponents such as '1e3', and from_chars ignores the locale, so ','
    // never serves as the decimal point. The ptr check rejects trailing text.
    auto r = std::from_chars(t.data(), end, value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

std::string hgt2osm_block(const std::string& hgt_path, const std::string& hgt2osm, int interval,
                          const std::string& tolerance, bool overwrite) {
    const std::string cell = cell_of(hgt_path);
    int lat = 0, lon = 0;
    // Cell 'S01W001' gives lat -1 from '01' and lon -1 from '001'. A cell shorter than seven
    // characters leaves both at 0.
    if (cell.size() >= 7) {
        lat = std::atoi(cell.substr(1, 2).c_str());
        lon = std::atoi(cell.substr(4, 3).c_str());
        if (cell[0] == 'S') lat = -lat;
        if (cell[3] == 'W') lon = -lon;
    }
    const std::string options = " --WriteElevationType=False --FakeDistance=-0.5 --MinVerticePoints=3 "
                                "--MinBoundingbox=0.00016 --DouglasPeucker=" +
                                tolerance + " --MinorDistance=" + std::to_string(interval) + " ";
    // The converter takes the longitude as --Lat and the latitude as --Lon.
    std::string call = q(hgt2osm) + " --HgtPath=. --Lat=" + std::to_string(lon) + " --Lon=" + std::to_string(lat) +
                       " " + options + " ";
    if (overwrite) call += " --OutputOverwrite=True ";
    // Only the file name is used, because the block has already changed into the HGT folder.
    call += " --Outfile=" + platform::file_part(hgt2osm_output(hgt_path));
    // The folder comes from folder_of with its trailing slash; the cd line quotes it through the
    // batch variable.
    return "set Pathname=" + folder_of(hgt_path) + kCrlf + "cd /d \"%Pathname%\"" + kCrlf + call + kCrlf;
}

std::string hgt2osm_output(const std::string& hgt_path) { return folder_of(hgt_path) + cell_of(hgt_path) + ".OSM"; }

std::string eros_address(const std::string& base, const std::string& continent, const std::string& row) {
    // Backslashes become slashes first, so file_part also finds the name in Windows-style rows.
    std::string name = platform::file_part(str::replace_all(row, "\\", "/"));
    name = name.substr(0, name.find('.'));
    std::string a = base + "/" + continent + "/" + name;
    a = str::replace_all(a, "\\", "/");
    const size_t scheme = a.find("://");
    // Collapsing starts after '://', so the scheme's double slash survives. A base ending in '/'
    // plus the added '/' gives '//', which becomes one slash.
    const size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    std::string head = a.substr(0, from), rest = a.substr(from);
    while (str::contains(rest, "//")) rest = str::replace_all(rest, "//", "/");
    return head + rest + ".hgt.zip";
}

MergeFiles merge_files(size_t inputs, const std::string& scratch, const std::string& target) {
    MergeFiles f;
    // For example, 3 inputs with scratch '/t/ab' give /t/ab0.o5m, /t/ab1.o5m and /t/ab2.o5m, plus
    // /t/aball.o5m.
    for (size_t i = 0; i < inputs; ++i) f.parts.push_back(scratch + std::to_string(i) + ".o5m");
    f.all = scratch + "all.o5m";
    f.target = target;
    return f;
}

bool merge_output_whole(const std::string& file, bool target, int exit_code, const std::string& said) {
    // The text test ignores case: any mention of error or warning fails the output, even with exit
    // code 0.
    if (exit_code != 0) return false;
    const std::string words = str::lower(said);
    if (str::contains(words, "error") || str::contains(words, "warning")) return false;
    if (target) return pbf_holds_data(file);
    // An o5m file begins with a reset byte and its header "o5m2".
    static const char kO5m[] = "\xff\xe0\x04o5m2";
    char head[7] = {};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    // A file shorter than the seven header bytes fails.
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == sizeof head && std::memcmp(head, kO5m, sizeof head) == 0;
}

std::string merge_batch(const std::vector<std::string>& inputs, const std::string& x, const std::string& scratch,
                        const std::string& target) {
    const MergeFiles files = merge_files(inputs.size(), scratch, target);
    const auto part = [&](size_t i) { return files.parts[i]; };
    const std::string& all = files.all;
    std::string t = "@ECHO OFF" + kCrlf + "@echo Merging " + std::to_string(inputs.size()) + " files." + kCrlf;
    t += "@echo ." + kCrlf + "@echo ." + kCrlf + "@echo ." + kCrlf + "@echo Please Wait..." + kCrlf + "@echo ." + kCrlf;
    for (size_t i = 0; i < inputs.size(); ++i) {
        t += "@echo converting " + inputs[i] + kCrlf;
        t += q(x) + " " + q(inputs[i]) + " -o=" + q(part(i)) + kCrlf;
        // A failed conversion is only reported; the batch goes on to the merge line, which lists
        // every part.
        t += "if not exist " + q(part(i)) + " echo " + platform::file_part(inputs[i]) + " not included" + kCrlf;
    }
    t += q(x);
    for (size_t i = 0; i < inputs.size(); ++i) t += " " + q(part(i));
    t += " -o=" + q(all) + kCrlf;
    t += "@echo ." + kCrlf + "@echo Creating:" + target + kCrlf + "@echo ." + kCrlf;
    t += q(x) + " " + q(all) + " --out-pbf -o=" + q(target) + kCrlf;
    // Scratch files are deleted whether or not the merge worked. Only after that is the target's
    // presence reported.
    for (size_t i = 0; i < inputs.size(); ++i) t += "if exist " + q(part(i)) + " del " + q(part(i)) + kCrlf;
    t += "if exist " + q(all) + " del " + q(all) + kCrlf;
    t += "if exist " + q(target) + " echo " + target + " created." + kCrlf;
    t += "if not exist " + q(target) + " echo Not successful " + kCrlf;
    t += "@echo ." + kCrlf + "@echo ." + kCrlf + "pause" + kCrlf;
    return t;
}

}  // namespace contours
