#include "compile/mapchecks.h"

#include <optional>

#include "compile/maptext.h"
#include "compile/runtext.h"
#include "garmin/product.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace compile {

namespace {

// A map title or overview name becomes a folder and a registry key: it must
// stay one name.
bool name_ok(const std::string& name) { return name.empty() || build::safe_file_name(name, "") == name; }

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
            if (!name_ok(str::trim(in.map_name)) || !name_ok(str::trim(in.overview_name)))
                return std::string(
                    "The map name and the overview name must not hold \"/\" or line breaks, nor be \".\" or \"..\".");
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
