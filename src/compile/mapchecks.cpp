#include "compile/mapchecks.h"

#include <optional>
#include <utility>

#include "compile/maptext.h"
#include "compile/runtext.h"
#include "garmin/product.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace compile {

namespace {

// The longest end the build puts after the map's name in a file name (mkgmap's
// licence text beside the .nsi; the .img, .tdb, .mdx, _mdr.img, .nsi and the
// product's .reg are shorter).
const std::string kLongestEnd = "_license.txt";
constexpr size_t kNameMax = 255;  // bytes in one file name

// Why the map name or overview name (`what`) cannot name the map's files, its
// product folder and its registry key ("" when it can).
std::string name_refusal(const std::string& what, const std::string& name) {
    for (const char c : name) {
        if (!build::unfit_in_file_name(c)) continue;
        const std::string held = c == '\t'                ? "a tab"
                                 : c == '\r' || c == '\n' ? "a line break"
                                 : c == '/'                ? "\"/\""
                                                           : "a control character (code " +
                                                                 std::to_string(static_cast<unsigned char>(c)) + ")";
        return "The " + what + " holds " + held + ", which a file name cannot hold: the map's files are named after it.";
    }
    if (name == "." || name == "..")
        return "The " + what + " \"" + name + "\" cannot name the map's files: \".\" and \"..\" stand for folders.";
    return {};
}

// Why the map's files cannot take `name` as the start of their names: the
// file system holds at most 255 bytes in one file name.
std::string length_refusal(const std::string& what, const std::string& name) {
    const size_t longest = name.size() + kLongestEnd.size();
    if (longest <= kNameMax) return {};
    return "The " + what + " is too long for the map's files: the longest of them, the name followed by \"" +
           kLongestEnd + "\", would take " + std::to_string(longest) + " bytes, and a file name holds at most " +
           std::to_string(kNameMax) + ". Shorten the name by at least " + std::to_string(longest - kNameMax) +
           (longest - kNameMax == 1 ? " byte" : " bytes") + " (a letter with an accent takes 2, many other characters 3 or 4).";
}

// The message of check `c` when it fails. Messages are made only for a failing
// check: the catalogue lookup resets the mouse pointer.
std::optional<std::string> failure(const MapInputs& in, MapCheck c) {
    const std::string& nl = g::crlf;
    switch (c) {
        case MapCheck::none: break;
        case MapCheck::no_output:
            if (!in.gmapsupp && !in.upload) return Module1::msg(72) + in.upload_caption;
            break;
        case MapCheck::clip_folder_missing:
            if (in.clip_dir_idx >= 0 && in.clip_dir_idx < 5 && in.clip &&
                (in.clip_folder.empty() || !in.clip_folder_exists))
                return "Clip folder (" + std::to_string(in.clip_dir_idx + 1) + ") does not exist." + nl + nl +
                       in.clip_folder;
            break;
        case MapCheck::mp_with_elevation:
            if (str::contains(str::lower(in.input_box), ".mp") && (in.dem || in.contours)) return Module1::msg(236);
            break;
        case MapCheck::no_tiles_selected:
            if (in.tiles_selected == 0 && !str::contains(in.input_box, ".mp") && in.use_tiles == 1)
                return std::string("Please select tile(s)");
            break;
        case MapCheck::no_input:
            if (in.input_box.empty() && in.use_tiles == 0) return Module1::msg(59);
            break;
        case MapCheck::tiles_needed:
            if (in.tiles_selected == 0 && in.use_tiles == 1) return Module1::msg(60);
            break;
        case MapCheck::no_style:
            if (in.style.empty() || str::contains(str::lower(in.style), "select style")) return Module1::msg(62);
            break;
        case MapCheck::style_missing:
            if (!in.style_exists) return Module1::msg(63) + in.style;
            break;
        case MapCheck::style_unversioned:
            if (!in.style_has_version) return Module1::msg(64) + nl + nl + in.style;
            break;
        case MapCheck::no_map_target:
            if (in.map_target_dir.empty() || !in.map_target_exists) return Module1::msg(65);
            break;
        case MapCheck::typ_not_found:
            // An empty caption with a current TYP keeps that TYP.
            if (typ_lookup_due(in.cur_typ, in.typ_caption) && !in.typ_found && in.typ &&
                !(in.typ_caption.empty() && !in.cur_typ.empty()))
                return Module1::msg(66) + nl + nl + "Please locate:'" + in.typ_caption + "'";
            break;
        case MapCheck::no_map_name:
            if (in.upload && in.map_name.empty()) return in.upload_target_name + " " + Module1::msg(172);
            break;
        case MapCheck::target_not_absolute:
            if (!str::starts_with(in.map_target_dir, "/")) return Module1::msg(67);
            break;
        case MapCheck::bad_name:
            // Title and overview name become folder and file names of the product.
            for (const auto& [what, name] : {std::pair<std::string, std::string>{"map name", in.map_name},
                                             {"overview name", in.overview_name}})
                if (std::string why = name_refusal(what, str::trim(name)); !why.empty()) return why;
            // The map's files take the overview name as typed, or else the map name.
            if (std::string why = str::trim(in.overview_name).empty()
                                      ? length_refusal("map name", str::trim(in.map_name))
                                      : length_refusal("overview name", in.overview_name);
                !why.empty())
                return why;
            // A name the install would refuse is refused before mkgmap has run,
            // in the install's own words.
            if (in.upload)
                for (const std::string& name : {str::trim(in.overview_name), str::trim(in.map_name)})
                    if (!name.empty()) {
                        const std::string refusal = garmin::install_refusal(name);
                        if (!refusal.empty()) return refusal;
                    }
            break;
        case MapCheck::fid_zero_locked:
            if (in.upload && Module1::val(str::trim(in.fid)) == 0 && in.fid_locked == 1)
                return std::string("FID can't be 0 . Please unlock FID");
            break;
        case MapCheck::input_missing:
            if (in.use_tiles == 0 && !str::trim(in.input_box).empty()) {
                const std::string why = build::input_name_problem(in.input_box, in.input_is_file);
                if (!why.empty()) return why;
            }
            if (in.use_tiles == 0 && (str::trim(in.input_box).empty() || !in.input_is_file))
                return Module1::msg(68) + nl + nl + in.input_box;
            break;
        case MapCheck::no_map_name_for_input:
            if (in.use_tiles == 0 && str::trim(in.map_name).empty() && in.upload)
                return in.upload_target_name + " " + Module1::msg(172);
            break;
        case MapCheck::no_fid:
            if (str::trim(in.fid).empty() && !in.auto_add_fid)
                return Module1::msg(70) + nl + nl + "See Settings to set AUTO ADD FID";
            break;
        case MapCheck::elevation_without_tiles:
            if ((in.dem || in.contours) && in.tile_count == 0) return Module1::msg(in.dem ? 238 : 239);
            break;
    }
    return std::nullopt;
}

}  // namespace

MapCheckResult first_failing(const MapInputs& in, MapCheck from, MapCheck to) {
    for (int c = static_cast<int>(from); c <= static_cast<int>(to); ++c)
        if (std::optional<std::string> message = failure(in, static_cast<MapCheck>(c)))
            return {static_cast<MapCheck>(c), *message};
    return {};
}

bool typ_lookup_due(const std::string& cur_typ, const std::string& caption) {
    return !str::contains(str::lower(cur_typ), str::lower(caption)) || caption.empty();
}

}  // namespace compile
