// The line table of the settings file: every stored value, once, in file order.
#include "settings/settings_file.h"

#include "shared/globals.h"

#include <map>

namespace settings {

namespace {

// Overload resolution picks the type tag from the variable's declared type, so ref(x) records both
// what x is and where it lives.
Ref ref(std::string& v) { return {Ref::Str, &v}; }
Ref ref(int& v) { return {Ref::Int, &v}; }
Ref ref(int16_t& v) { return {Ref::I16, &v}; }
Ref ref(uint8_t& v) { return {Ref::U8, &v}; }
Ref ref(bool& v) { return {Ref::Bool, &v}; }
Ref ref(float& v) { return {Ref::Float, &v}; }
Ref ref(uint32_t& v) { return {Ref::U32, &v}; }
// A window field carries a Slot with a null pointer instead of a variable's address.
Ref win(Slot s) { return {Ref::Win, nullptr, s}; }

// Builds an indexed name, for example idx("mf", 14) gives "mf(14)".
std::string idx(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

// Fields come out in call order. `next` numbers lines within a section, and `tail` marks the
// section each field belongs to.
class Builder {
public:
    std::vector<Field> out;
    bool tail = false;
    int next = 0;

    // line = next++ means each field takes the next line number, so moving or removing any call
    // shifts the line of every later field in that section. The returned reference points into
    // `out` and may dangle after the next push_back reallocates it.
    Field& add(std::string name, Kind kind, Read read, Ref r, std::string def = {}, Rule rule = Rule::None,
               Form form = Form::OneZero) {
        Field f;
        f.line = next++;
        f.tail = tail;
        f.name = std::move(name);
        f.kind = kind;
        f.read = read;
        f.form = form;
        f.rule = rule;
        f.def = std::move(def);
        f.ref = r;
        out.push_back(std::move(f));
        return out.back();
    }
    void text(std::string name, std::string& v, std::string def = {}, Rule rule = Rule::None) {
        add(std::move(name), Kind::Text, Read::AsRead, ref(v), std::move(def), rule);
    }
    // Every marker shares the name "marker" and every constant the name "constant". The text they
    // carry is kept as their default.
    void marker(const char* textv) { add("marker", Kind::Marker, Read::Ignored, {}, textv); }
    void constant(const char* textv) { add("constant", Kind::Constant, Read::Ignored, {}, textv); }
    void check(const char* name, Slot s, Read read = Read::Leading, Rule rule = Rule::None) {
        // Checkbox fields always default to "0" and refer to a window Slot.
        add(name, Kind::Check, read, win(s), "0", rule);
    }
    void flag(const char* name, bool& v, Form form, Read read, bool def) {
        // The default text follows the form. TrueFalse gives "True" or "False", OneZero gives "1"
        // or "0", and any other form gives "-1" or "0". So auto_add_fid, TrueFalse and true,
        // defaults to "True".
        const char* t = form == Form::TrueFalse ? (def ? "True" : "False") : (def ? (form == Form::OneZero ? "1" : "-1") : "0");
        add(name, Kind::Boolean, read, ref(v), t, Rule::None, form);
    }
};

// Builds the table in two sections. Each section numbers its lines from 0, in the order of the
// calls below.
std::vector<Field> build() {
    using namespace g;
    Builder b;
    // Lines 0 to 51.
    b.marker("\xC2\xA3)*(");  // "£)*(" in the system code page (UTF-8)
    b.add("mkgmap_extra_on", Kind::Switch, Read::Whole, ref(mkgmap_extra_on), "1");
    b.text("last_open_dir", last_open_dir);
    b.marker("$%&W");
    b.text("splitter_jar", splitter_jar);
    b.add("Text4(0)", Kind::Text, Read::AsRead, win(Slot::StyleCaption), "select style", Rule::StyleCaption);
    b.text("mapsource_exe", mapsource_exe);
    b.check("Check2", Slot::Check2, Read::Leading, Rule::BelowTwo);
    b.add("detail_level", Kind::Byte, Read::Leading, ref(detail_level), "3", Rule::DetailLevel);
    b.text("basecamp_exe", basecamp_exe);
    b.text("mkgmap_jar", mkgmap_jar);
    b.add("open_log_after_run", Kind::Switch, Read::Leading, ref(open_log_after_run), "0");
    b.add("splitter_extra_on", Kind::Switch, Read::Leading, ref(splitter_extra_on), "1", Rule::ForceOne);
    b.add("Text2", Kind::Text, Read::AsRead, win(Slot::InputBox), "", Rule::InputBox);
    b.add("settings_int_a", Kind::Int16, Read::Leading, ref(settings_int_a), "0");
    b.add("route_flag", Kind::Constant, Read::Ignored, ref(route_flag), "1", Rule::ForceOne);
    b.check("Check4", Slot::Check4);
    b.check("transp", Slot::transp);
    b.constant("1");
    b.add("java_prefix_on", Kind::Switch, Read::Leading, ref(java_prefix_on), "0");
    b.add("java_mem", Kind::Text, Read::AsRead, ref(java_mem), "1024", Rule::JavaMem);
    b.text("cur_typ", cur_typ);
    b.text("country_name", country_name, "my_country");
    b.check("Check5", Slot::Check5);
    b.text("spare_text_1", spare_text_1);
    b.constant("0");
    b.text("map_target_dir", map_target_dir);
    for (int i = 0; i < 6; ++i)
        b.add(idx("mf", 14 + i), Kind::Text, Read::AsRead,
              win(static_cast<Slot>(static_cast<int>(Slot::Recent14) + i)), i == 2 ? " " : "");
    b.text("typeditor_path", typeditor_path);
    b.check("upmaps", Slot::upmaps);
    b.text("max_nodes", max_nodes, "1000000", Rule::MaxNodes);
    b.constant("0");
    // The date line has no variable behind it and is not read.
    b.add("date", Kind::Date, Read::Ignored, {});
    b.text("max_areas", max_areas, "255");
    b.add("sea_flag", Kind::Switch, Read::Leading, ref(sea_flag), "1", Rule::ForceOne);
    b.check("rght", Slot::rght);
    b.text("download_urls(0)", download_urls[0]);
    b.text("output_dir", output_dir, "", Rule::OutputDir);
    b.text("styleeditor_path", styleeditor_path);
    b.text("pelvrin_exe", pelvrin_exe);
    b.text("tdbeditor_exe", tdbeditor_exe);
    b.text("land_tag", land_tag, "", Rule::LandTag);
    b.add("map_id", Kind::Text, Read::Ignored, ref(map_id), "13224385", Rule::MapId);
    b.text("family_id", family_id);
    b.add("mapid_locked", Kind::Switch, Read::Leading, ref(mapid_locked), "0");
    b.add("fid_locked", Kind::Switch, Read::Leading, ref(fid_locked), "0");
    b.add("typ_count", Kind::TypCount, Read::Ignored, {});  // read by the TYP list itself

    // Lines B + 0 to B + 70.
    b.tail = true;
    b.next = 0;
    b.add("upload_target", Kind::Int16, Read::Leading, ref(upload_target), "0");
    b.text("remove_name", remove_name);
    b.add("new_fid_from", Kind::Int16, Read::Leading, ref(new_fid_from), "0");
    b.add("fid_base_on", Kind::Byte, Read::Leading, ref(fid_base_on), "0");
    b.add("typ_count_again", Kind::TypCount, Read::Ignored, {});
    b.add("split_mb", Kind::Int32, Read::Leading, ref(split_mb), "17");
    b.text("language_file", language_file);
    b.add("land_tag_on", Kind::Switch, Read::Leading, ref(land_tag_on), "0");
    b.text("styles_dir", styles_dir, "", Rule::StylesDir);
    b.add("desc_is_bc_name", Kind::Byte, Read::Leading, ref(desc_is_bc_name), "0");
    b.text("hgt2osm_exe", hgt2osm_exe);
    b.add("add_contours", Kind::Switch, Read::Leading, ref(add_contours), "0", Rule::ZeroOrOne);
    b.text("qlandkarte_exe", qlandkarte_exe);
    b.add("nsis_mode", Kind::Switch, Read::Leading, ref(nsis_mode), "0");
    b.add("spare_int_1", Kind::Int16, Read::Leading, ref(spare_int_1), "0");
    // Both this width and width_again below refer to Slot::Width. This one is ignored on reading;
    // the later one is read whole under the WindowWidth rule.
    b.add("width", Kind::Single, Read::Ignored, win(Slot::Width));
    b.add("height", Kind::Single, Read::Ignored, win(Slot::Height));
    b.text("makensis_exe", makensis_exe, "", Rule::Trimmed);
    b.check("Check7", Slot::Check7);
    b.text("kml2mp_line_type", kml2mp_line_type);
    b.text("kml2mp_line_type2", kml2mp_line_type2);
    b.text("kml2mp_poi_type", kml2mp_poi_type);
    b.text("kml2mp_line_word", kml2mp_line_word, "bridleway");
    b.text("gpx2mp_line_type", gpx2mp_line_type);
    b.text("gpx2mp_line_type2", gpx2mp_line_type2);
    b.text("spare_text_2", spare_text_2);
    b.text("gpx2mp_start_type", gpx2mp_start_type);
    b.text("gpx2mp_half_type", gpx2mp_half_type);
    b.text("gpx2mp_finish_type", gpx2mp_finish_type);
    b.text("split_dir", split_dir, "", Rule::SplitDir);
    b.flag("backup_reminder", backup_reminder, Form::TrueFalse, Read::BoolConv, false);
    b.text("last_backup_month", last_backup_month);
    b.flag("auto_add_fid", auto_add_fid, Form::TrueFalse, Read::BoolConv, true);
    for (int i = 0; i < 6; ++i) b.text(idx("echotags_params", i), echotags_params[i]);
    b.check("Check10", Slot::Check10, Read::Whole);
    b.text("tileset_name", tileset_name);
    b.text("tile_selection", tile_selection);
    b.text("last_split_file", last_split_file);
    b.flag("selargs_ready", selargs_ready, Form::OneZero, Read::CompareOne, false);
    b.add("tile_file_count", Kind::Int16, Read::Leading, ref(tile_file_count), "0", Rule::NonNegative);
    b.text("split_date_text", split_date_text);
    b.text("last_split_date", last_split_date);
    b.text("partial_sel", partial_sel);
    b.add("use_tiles", Kind::Switch, Read::Leading, ref(use_tiles), "0");
    b.add("no_typ_reminder", Kind::Switch, Read::Leading, ref(no_typ_reminder), "1");
    b.flag("tiles_unsaved", tiles_unsaved, Form::OneZero, Read::CompareOne, false);
    b.flag("auto_update_check", auto_update_check, Form::OneZero, Read::CompareOne, true);
    b.text("download_urls(1)", download_urls[1]);
    b.text("download_urls(2)", download_urls[2]);
    // Defaults carry a leading space, so mkgmap_opt_names(0) defaults to " 1". The loop further
    // down continues the pattern with " 5" to " 8".
    for (int i = 0; i < 4; ++i) b.text(idx("mkgmap_opt_names", i), mkgmap_opt_names[i], " " + std::to_string(i + 1));
    b.add("mkgmap_opt_idx", Kind::Int16, Read::Leading, ref(mkgmap_opt_idx), "0");
    b.add("panels", Kind::Text, Read::AsRead, win(Slot::Panels), "", Rule::PanelLine);
    b.flag("script_mode", script_mode, Form::OneZero, Read::CompareOne, false);
    b.text("extra_typ_file", extra_typ_file);
    b.add("extra_typ_flag", Kind::Byte, Read::Whole, ref(extra_typ_flag), "0");
    b.flag("logging_on", logging_on, Form::OneZero, Read::WholeNonZero, false);
    b.text("logging_props", logging_props);
    b.add("width_again", Kind::Single, Read::Whole, win(Slot::Width), "", Rule::WindowWidth);
    b.add("height_again", Kind::Single, Read::Whole, win(Slot::Height), "", Rule::WindowHeight);
    b.text("archives_dir", archives_dir, "", Rule::ArchivesDir);
    b.flag("id_to_gmapsupp", id_to_gmapsupp, Form::OneZero, Read::WholeCompareOne, false);
    b.add("unicode_flag", Kind::Constant, Read::Ignored, ref(unicode_flag), "0", Rule::UnicodeZero);
    b.marker("dm");

    // Lines B + 71 to B + 403.
    for (int s = 0; s < 6; ++s) b.text(idx("profile_extra_a", s), profile_extra_a[s]);
    for (int s = 0; s < 6; ++s) b.text(idx("profile_extra_b", s), profile_extra_b[s]);
    for (int s = 0; s < 6; ++s) b.add(idx("profile_extra_c", s), Kind::Byte, Read::Leading, ref(profile_extra_c[s]), "0");
    b.flag("collect_fids", collect_fids, Form::OneZero, Read::WholeCompareOne, true);
    b.add("window_state", Kind::Int16, Read::Whole, win(Slot::WindowState), "0", Rule::WindowState);
    b.add("profile_index", Kind::Int16, Read::Whole, ref(profile_index), "0");
    b.text("download_urls(3)", download_urls[3]);
    b.text("homeport_exe", homeport_exe);
    for (int s = 6; s < 9; ++s) b.text(idx("profile_extra_a", s), profile_extra_a[s]);
    for (int s = 6; s < 9; ++s) b.text(idx("profile_extra_b", s), profile_extra_b[s]);
    for (int s = 6; s < 9; ++s) b.add(idx("profile_extra_c", s), Kind::Byte, Read::Leading, ref(profile_extra_c[s]), "0");
    // download_urls 0 to 3 sit at separate places earlier; 4 to 6 are written together here.
    for (int i = 4; i < 7; ++i) b.text(idx("download_urls", i), download_urls[i]);
    for (int i = 4; i < 8; ++i) b.text(idx("mkgmap_opt_names", i), mkgmap_opt_names[i], " " + std::to_string(i + 1));
    b.constant("9");
    for (int s = 0; s < 9; ++s) b.text(idx("profile_names", s), profile_names[s], "0", Rule::NumberText);
    for (int s = 0; s < 9; ++s) b.text(idx("profile_fids", s), profile_fids[s], "0", Rule::NumberText);
    // This writes 9 × 20 = 180 lines with j varying fastest, so profile_flags(0,19) comes just
    // before profile_flags(1,0).
    for (int s = 0; s < 9; ++s)
        for (int j = 0; j < 20; ++j)
            b.add("profile_flags(" + std::to_string(s) + "," + std::to_string(j) + ")", Kind::Byte, Read::Leading,
                  ref(profile_flags[s][j]), "0");
    // This adds 9 × 5 = 45 lines, again with the second index varying fastest.
    for (int s = 0; s < 9; ++s)
        for (int j = 0; j < 5; ++j)
            b.text("profile_texts(" + std::to_string(s) + "," + std::to_string(j) + ")", profile_texts[s][j]);
    b.add("mapid_warnings", Kind::Switch, Read::Leading, ref(mapid_warnings), "0");
    b.text("spare_text_3", spare_text_3);
    b.text("last_tdb", last_tdb);
    b.text("spare_text_4", spare_text_4);
    const uint32_t colour_defaults[3] = {RGB(200, 249, 255), RGB(254, 233, 78), RGB(88, 123, 248)};
    for (int i = 0; i < 3; ++i)
        b.add(idx("tile_colours", i), Kind::Colour, Read::Whole, ref(tile_colours[i]),
              std::to_string(colour_defaults[i]));
    b.text("contour_interval", contour_interval);
    for (int i = 0; i < 5; ++i) b.text(idx("hgt_dirs", i), hgt_dirs[i]);
    b.check("Check12", Slot::Check12, Read::Whole);
    b.add("dem_options", Kind::Text, Read::AsRead, ref(dem_options), "", Rule::DemOptions);
    b.text("clip_osmconvert_exe", clip_osmconvert_exe);
    b.check("Check13", Slot::Check13, Read::Whole);
    b.add("log_width", Kind::Single, Read::Whole, win(Slot::LogWidth), "", Rule::LogWidth);
    b.add("log_pane_flag", Kind::Boolean, Read::BoolConv, win(Slot::LogShown), "0", Rule::None, Form::MinusOneZero);
    b.text("sevenzip_exe", sevenzip_exe);
    b.text("unzip_dir", unzip_dir);
    b.add("hgt_dir_idx", Kind::Byte, Read::Leading, ref(hgt_dir_idx), "0");
    b.add("check_sea", Kind::Boolean, Read::Ignored, ref(check_sea), "1", Rule::CheckSea, Form::OneZero);
    // These window values pass no default, so their default text is empty.
    b.add("hs_value_saved", Kind::Int16, Read::Leading, win(Slot::HSValue));
    b.add("vs_value_saved", Kind::Int16, Read::Leading, win(Slot::VSValue));
    b.add("zoom", Kind::Single, Read::Leading, win(Slot::Zoom), "1");
    b.add("scroll_x", Kind::Int32, Read::Leading, win(Slot::ScrollX), "0");
    b.add("scroll_y", Kind::Int32, Read::Leading, win(Slot::ScrollY), "0");
    b.add("hs_max_saved", Kind::Int32, Read::Leading, win(Slot::HSMax));
    b.add("vs_max_saved", Kind::Int32, Read::Leading, win(Slot::VSMax));
    b.text("backup_args_dir", backup_args_dir, "", Rule::BackupArgsDir);
    b.text("auto_script_path", auto_script_path);
    b.add("spare_number_1", Kind::Single, Read::Leading, ref(spare_number_1), "0");
    b.add("max_jobs", Kind::Int16, Read::Leading, ref(max_jobs), "-1");
    b.add("use_max_jobs", Kind::Switch, Read::Leading, ref(use_max_jobs), "0");
    b.add("dp_tolerance", Kind::Single, Read::Leading, ref(dp_tolerance), "0.12");
    b.text("spare_text_5", spare_text_5);
    b.text("merge_dir", merge_dir);
    b.text("merge_osmconvert_exe", merge_osmconvert_exe);
    b.check("Check16", Slot::Check16, Read::Whole, Rule::Check16);
    for (int i = 0; i < 5; ++i) b.text(idx("clip_dirs", i), clip_dirs[i]);
    b.add("clip_dir_idx", Kind::Int16, Read::Whole, ref(clip_dir_idx), "5");
    b.text("draw_priority", draw_priority);
    b.text("eros_continent", eros_continent);
    b.text("eros_base_url", eros_base_url);
    b.text("style_backup_dir", style_backup_dir);
    // Moving the vector out avoids copying the several hundred fields.
    return std::move(b.out);
}

}  // namespace

const std::vector<Field>& fields() {
    // The function-local static is built once, on first call, and never changed. References to it
    // and pointers into it therefore stay valid for the life of the program.
    static const std::vector<Field> table = build();
    return table;
}

const Field* find(const std::string& name) {
    // Built on first use from fields(). Its pointers stay valid because that vector never changes.
    // emplace keeps the first entry for a name, so "marker" and "constant" resolve to the earliest
    // such line.
    static const std::map<std::string, const Field*> by_name = [] {
        std::map<std::string, const Field*> m;
        for (const Field& f : fields()) m.emplace(f.name, &f);
        return m;
    }();
    auto it = by_name.find(name);
    // Lookup is exact and case-sensitive. An unknown name gives nullptr.
    return it == by_name.end() ? nullptr : it->second;
}

}  // namespace settings
