// The settings file engine: its table, the writer and the reader.
#include <gtest/gtest.h>

#include <QDate>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>

#include "memory_window.h"
#include "settings/settings_file.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "testutil.h"

using namespace settings;

namespace {

// Runs before any other test of this program touches the variables: the
// table's start values must be those the variables are declared with.
TEST(SettingsTable, StartValuesAgreeWithTheDeclarations) {
    // Only fields that hold a variable are compared; window slots, constants and fields with no
    // reference are skipped, because they have no declared start value to compare with.
    MemoryWindow w;
    for (const Field& f : fields()) {
        if (f.ref.type == Ref::None || f.ref.type == Ref::Win || f.kind == Kind::Constant) continue;
        EXPECT_EQ(get(f, w), f.def) << f.name;
    }
}

// Head and tail lines are numbered separately, each from 0 with no gaps, and every name other than
// markers and constants appears once.
TEST(SettingsTable, EveryLineOnceInOrder) {
    int head = 0, tail = 0;
    std::set<std::string> names;
    for (const Field& f : fields()) {
        if (f.tail)
            EXPECT_EQ(f.line, tail++) << f.name;
        else
            EXPECT_EQ(f.line, head++) << f.name;
        if (f.kind != Kind::Marker && f.kind != Kind::Constant) {
            EXPECT_TRUE(names.insert(f.name).second) << f.name;
        }
    }
    // 52 head lines plus 404 tail lines give the 456 value lines a file holds without TYP paths.
    EXPECT_EQ(head, 52);
    EXPECT_EQ(tail, 404);
    // One field of every stretch of the file, at the line the format gives it.
    const std::pair<const char*, int> head_lines[] = {
        {"mkgmap_extra_on", 1}, {"Text4(0)", 5}, {"mkgmap_jar", 10}, {"Text2", 13}, {"java_mem", 20},
        {"map_target_dir", 26}, {"mf(14)", 27},  {"mf(19)", 32},     {"max_areas", 38}, {"land_tag", 46},
        {"family_id", 48},      {"fid_locked", 50}};
    // Each sample field must be in the head at the stated line. ASSERT stops before find(name) is
    // dereferenced when the name is missing.
    for (auto [name, line] : head_lines) {
        ASSERT_TRUE(find(name)) << name;
        EXPECT_FALSE(find(name)->tail) << name;
        EXPECT_EQ(find(name)->line, line) << name;
    }
    const std::pair<const char*, int> tail_lines[] = {
        {"split_mb", 5},           {"styles_dir", 8},          {"makensis_exe", 17},     {"split_dir", 29},
        {"Check10", 39},           {"tile_file_count", 44},    {"auto_update_check", 51}, {"panels", 59},
        {"width_again", 65},       {"archives_dir", 67},       {"profile_extra_c(5)", 88}, {"collect_fids", 89},
        {"window_state", 90},      {"profile_index", 91},      {"homeport_exe", 93},     {"download_urls(6)", 105},
        {"mkgmap_opt_names(7)", 109}, {"profile_names(0)", 111}, {"profile_fids(0)", 120}, {"profile_flags(0,0)", 129},
        {"profile_flags(8,19)", 308}, {"profile_texts(0,0)", 309}, {"profile_texts(8,4)", 353},
        {"mapid_warnings", 354},   {"tile_colours(0)", 358},   {"hgt_dirs(4)", 366},     {"dem_options", 368},
        {"log_pane_flag", 372},    {"check_sea", 376},         {"zoom", 379},            {"hs_max_saved", 382},
        {"backup_args_dir", 384},  {"dp_tolerance", 389},      {"Check16", 393},         {"clip_dirs(4)", 398},
        {"clip_dir_idx", 399},     {"style_backup_dir", 403}};
    // Tail lines are counted from after the TYP list, so in the file a tail line sits at 52 + the
    // TYP count + its tail line.
    for (auto [name, line] : tail_lines) {
        ASSERT_TRUE(find(name)) << name;
        EXPECT_TRUE(find(name)->tail) << name;
        EXPECT_EQ(find(name)->line, line) << name;
    }
}

// Every stored variable and window value set directly, each to a value no
// other one of its kind has, so a line written in another's place shows.
void set_known_state(MemoryWindow& w) {
    // Each string gets "t" and each number gets its own place in this list (1 to 112), so a value
    // written on another field's line shows up in the comparison with the golden file.
    g::mkgmap_extra_on = 1;
    g::last_open_dir = "t2";
    g::splitter_jar = "t3";
    g::mapsource_exe = "t4";
    g::detail_level = 5;
    g::basecamp_exe = "t6";
    g::mkgmap_jar = "t7";
    g::open_log_after_run = 8;
    g::splitter_extra_on = 9;
    g::settings_int_a = 10;
    g::route_flag = 11;
    g::java_prefix_on = 12;
    g::java_mem = "t13";
    g::cur_typ = "t14";
    g::country_name = "t15";
    g::spare_text_1 = "t16";
    g::map_target_dir = "t17";
    g::typeditor_path = "t18";
    g::max_nodes = "t19";
    g::max_areas = "t20";
    g::sea_flag = 21;
    g::download_urls[0] = "t22";
    g::output_dir = "t23";
    g::styleeditor_path = "t24";
    g::pelvrin_exe = "t25";
    g::tdbeditor_exe = "t26";
    g::land_tag = "t27";
    g::map_id = "t28";
    g::family_id = "t29";
    g::mapid_locked = 30;
    g::fid_locked = 31;
    g::upload_target = 32;
    g::remove_name = "t33";
    g::new_fid_from = 34;
    g::fid_base_on = 35;
    g::split_mb = 36;
    g::language_file = "t37";
    g::land_tag_on = 38;
    g::styles_dir = "t39";
    g::desc_is_bc_name = 40;
    g::hgt2osm_exe = "t41";
    g::add_contours = 42;
    g::qlandkarte_exe = "t43";
    g::nsis_mode = 44;
    g::spare_int_1 = 45;
    g::makensis_exe = "t46";
    g::kml2mp_line_type = "t47";
    g::kml2mp_line_type2 = "t48";
    g::kml2mp_poi_type = "t49";
    g::kml2mp_line_word = "t50";
    g::gpx2mp_line_type = "t51";
    g::gpx2mp_line_type2 = "t52";
    g::spare_text_2 = "t53";
    g::gpx2mp_start_type = "t54";
    g::gpx2mp_half_type = "t55";
    g::gpx2mp_finish_type = "t56";
    g::split_dir = "t57";
    g::backup_reminder = false;
    g::last_backup_month = "t59";
    g::auto_add_fid = false;
    g::tileset_name = "t61";
    g::tile_selection = "t62";
    g::last_split_file = "t63";
    g::selargs_ready = false;
    g::tile_file_count = 65;
    g::split_date_text = "t66";
    g::last_split_date = "t67";
    g::partial_sel = "t68";
    g::use_tiles = 69;
    g::no_typ_reminder = 70;
    g::tiles_unsaved = true;
    g::auto_update_check = false;
    g::download_urls[1] = "t73";
    g::download_urls[2] = "t74";
    g::mkgmap_opt_idx = 75;
    g::script_mode = false;
    g::extra_typ_file = "t77";
    g::extra_typ_flag = 78;
    g::logging_on = true;
    g::logging_props = "t80";
    g::archives_dir = "t81";
    g::id_to_gmapsupp = false;
    g::unicode_flag = 83;
    g::collect_fids = false;
    g::profile_index = 85;
    g::download_urls[3] = "t86";
    g::homeport_exe = "t87";
    g::mapid_warnings = 88;
    g::spare_text_3 = "t89";
    g::last_tdb = "t90";
    g::spare_text_4 = "t91";
    g::contour_interval = "t92";
    g::dem_options = "t93";
    g::clip_osmconvert_exe = "t94";
    g::sevenzip_exe = "t95";
    g::unzip_dir = "t96";
    g::hgt_dir_idx = 97;
    g::check_sea = false;
    g::backup_args_dir = "t99";
    g::auto_script_path = "t100";
    g::spare_number_1 = 101.25f;
    g::max_jobs = 102;
    g::use_max_jobs = 103;
    g::dp_tolerance = 104.25f;
    g::spare_text_5 = "t105";
    g::merge_dir = "t106";
    g::merge_osmconvert_exe = "t107";
    g::clip_dir_idx = 108;
    g::draw_priority = "t109";
    g::eros_continent = "t110";
    g::eros_base_url = "t111";
    g::style_backup_dir = "t112";
    // Array entries carry their index in their text, so two entries that are swapped are told
    // apart.
    for (int i = 4; i < 7; ++i) g::download_urls[static_cast<size_t>(i)] = "url" + std::to_string(i);
    for (int i = 0; i < 8; ++i) g::mkgmap_opt_names[static_cast<size_t>(i)] = "set" + std::to_string(i);
    for (int i = 0; i < 6; ++i) g::echotags_params[static_cast<size_t>(i)] = "echo" + std::to_string(i);
    // Colours are 0x010203, 0x020406 and 0x030609, all different.
    for (int i = 0; i < 3; ++i) g::tile_colours[static_cast<size_t>(i)] = 0x010203u * static_cast<uint32_t>(i + 1);
    for (int i = 0; i < 5; ++i) g::hgt_dirs[static_cast<size_t>(i)] = "hgt" + std::to_string(i);
    for (int i = 0; i < 5; ++i) g::clip_dirs[static_cast<size_t>(i)] = "clip" + std::to_string(i);
    for (size_t p = 0; p < 9; ++p) {
        g::profile_extra_a[p] = "pa" + std::to_string(p);
        g::profile_extra_b[p] = "pb" + std::to_string(p);
        g::profile_extra_c[p] = static_cast<uint8_t>(200 + p);
        g::profile_names[p] = std::to_string(700 + p);
        g::profile_fids[p] = std::to_string(800 + p);
        // p*20+j runs from 0 to 179, so every flag fits a byte and differs from the others; the %
        // 251 never takes effect.
        for (size_t j = 0; j < 20; ++j) g::profile_flags[p][j] = static_cast<uint8_t>((p * 20 + j) % 251);
        for (size_t j = 0; j < 5; ++j) g::profile_texts[p][j] = "pt" + std::to_string(p) + "." + std::to_string(j);
    }
    using settings::Slot;
    // The window checkboxes take the values 0, 1 and 2 in turn, so a box that is not written or is
    // read as another shows.
    const Slot checks[] = {Slot::Check2, Slot::Check4, Slot::Check5, Slot::Check7, Slot::Check10, Slot::Check12,
                           Slot::Check13, Slot::Check14, Slot::Check16, Slot::transp, Slot::rght, Slot::upmaps};
    for (size_t i = 0; i < std::size(checks); ++i) w.numbers[checks[i]] = static_cast<double>(i % 3);
    w.texts[Slot::StyleCaption] = "my style";
    w.texts[Slot::PriorityCaption] = "17";
    w.texts[Slot::InputBox] = "/maps/in.pbf";
    w.texts[Slot::Panels] = "101010101";
    // The six recent-file slots are taken as consecutive from Recent14.
    for (int i = 0; i < 6; ++i) w.texts[static_cast<Slot>(static_cast<int>(Slot::Recent14) + i)] = "/recent/" + std::to_string(i);
    w.numbers[Slot::Width] = 15000;
    w.numbers[Slot::Height] = 11000;
    w.numbers[Slot::WindowState] = 2;
    w.numbers[Slot::LogWidth] = 4000;
    w.numbers[Slot::LogShown] = -1;
    w.numbers[Slot::HSValue] = 31;
    w.numbers[Slot::VSValue] = 32;
    w.numbers[Slot::HSMax] = 41;
    w.numbers[Slot::VSMax] = 42;
    w.numbers[Slot::Zoom] = 1.5;
    w.numbers[Slot::ScrollX] = -7;
    w.numbers[Slot::ScrollY] = 9;
    w.typs = {"/typ/a.typ", "/typ/b.typ"};
}

// The known state is written and compared line by line, so a failure names the line, and then
// compared whole to catch any line-end differences.
TEST(SettingsFile, AKnownStateIsWrittenByteForByte) {
    MemoryWindow w;
    set_known_state(w);
    std::string text = settings::write(w);
    // write() may change variables (java_mem and land_tag are normalised), so they are reset for
    // the later tests.
    reset_variables();
    // The date of writing is the one line that differs from day to day.
    std::vector<std::string> lines = str::split(text, "\r\n");
    ASSERT_GT(lines.size(), 37u);
    EXPECT_EQ(lines[37], QDate::currentDate().toString("MM-dd-yyyy").toStdString());
    lines[37] = "MM-DD-YYYY";
    text = str::join(lines, "\r\n");
    const std::string golden = std::string(CARTOLOOM_SOURCE_DIR) + "/tests/data/settings/known.ctlm6.dat";
    const std::vector<std::string> want = str::split(testutil::read(golden), "\r\n");
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "line " << i;
    EXPECT_EQ(text, testutil::read(golden));
}

// A file holds 456 value lines and one per TYP path, then its closing empty
// line; one that holds fewer was cut short, and says how many it holds.
TEST(SettingsFile, LengthTellsAFileCutShort) {
    reset_variables();
    MemoryWindow none, three;
    three.typs = {"/t/a.typ", "/t/b.typ", "/t/c.typ"};
    const std::string plain = write(none), typs = write(three);
    reset_variables();
    // Returns the first n lines of text, each ended with CR LF.
    auto first = [](const std::string& text, size_t n) {
        const std::vector<std::string> lines = str::split_lines(text);
        std::string out;
        for (size_t i = 0; i < n; ++i) out += lines[i] + "\r\n";
        return out;
    };
    struct {
        const char* what;
        std::string bytes;
        int read, written;
        bool cut;
    } cases[] = {
        {"as written", plain + "\r\n", 456, 456, false},
        {"with three TYP paths", typs + "\r\n", 459, 459, false},
        {"without its closing line", plain, 456, 456, false},
        {"cut after 60 lines", first(plain, 60), 60, 456, true},
        {"cut in its 61st line", first(plain, 60) + "C:/pa", 61, 456, true},
        {"three TYP paths, cut after 100 lines", first(typs, 100), 100, 459, true},
        {"cut before its TYP count", first(typs, 40), 40, 456, true},
        {"empty", "", 0, 456, true},
    };
    for (const auto& c : cases) {
        const Length l = length(c.bytes);
        EXPECT_EQ(l.read, c.read) << c.what;
        EXPECT_EQ(l.written, c.written) << c.what;
        EXPECT_EQ(l.short_file(), c.cut) << c.what;
    }
}

// whole_number accepts spaces around the value, exponents, a leading dot, &H hex and &O octal. It
// refuses empty text, trailing junk, bad hex digits, a bare exponent and a doubled sign.
TEST(SettingsConversions, Numbers) {
    double v = 0;
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12", true, 12},   {" -3.5 ", true, -3.5}, {"1e3", true, 1000}, {"&H1F", true, 31},
                 {"&O17", true, 15}, {"", false, 0},        {"12abc", false, 0}, {"abc", false, 0},
                 {".5", true, 0.5},  {"&Hzz", false, 0},    {"1e", false, 0},    {"--1", false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(whole_number(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    long long n = 0;
    // fit_integer rounds halves to the even neighbour and fails when the result does not fit the
    // bit width. 40000 is beyond 16 bits, and for 8 bits both 256 and -1 are refused.
    EXPECT_TRUE(fit_integer(2.5, 16, n));
    EXPECT_EQ(n, 2);  // halves to even
    EXPECT_TRUE(fit_integer(3.5, 16, n));
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(fit_integer(40000, 16, n));
    EXPECT_FALSE(fit_integer(256, 8, n));
    EXPECT_FALSE(fit_integer(-1, 8, n));
    EXPECT_TRUE(fit_integer(40000, 32, n));
    // single_text prints the shortest form, with no trailing zeros or decimal point for whole
    // values.
    EXPECT_EQ(single_text(0.12f), "0.12");
    EXPECT_EQ(single_text(3000), "3000");
    EXPECT_EQ(single_text(1.0f), "1");
}

// ---- round trip ---------------------------------------------------------------------

class RoundTrip : public ::testing::TestWithParam<int> {
protected:
    testutil::TempDir dir;
    // The reader checks folders and the language file, so the paths sample() returns are created
    // before every test.
    void SetUp() override {
        reset_variables();
        g::app_dir = dir.path();
        g::temp_dir = dir.file("temp");
        testutil::write(dir.file("styles/x/version"), "1");
        testutil::write(dir.file("temp/x"), "");
        testutil::write(dir.file("out/x"), "");
        testutil::write(dir.file("split/x"), "");
        testutil::write(dir.file("languages/de.zlf"), "x");
    }
    void TearDown() override { reset_variables(); }

    // A value of the field's kind that differs from its start value.
    std::string sample(const Field& f) {
        // Values the reader accepts as they are. java_mem is a plain number, dem_options holds the
        // 0x1F byte the writer uses for line breaks, and the window sizes are repeated in their
        // second lines.
        static const std::map<std::string, std::string> special = {
            {"java_mem", "2048"},
            {"max_nodes", "500000"},
            {"land_tag", "1A"},
            {"detail_level", "5"},
            {"upload_target", "3"},
            {"add_contours", "1"},
            {"extra_typ_flag", "1"},
            {"mkgmap_opt_idx", "7"},
            {"profile_index", "-1"},
            {"window_state", "2"},
            {"width", "12345"},
            {"height", "9876"},
            {"width_again", "12345"},
            {"height_again", "9876"},
            {"log_width", "5000"},
            {"Check13", "2"},
            {"Check2", "1"},
            {"dem_options", std::string("one\x1ftwo")},
            {"panels", "100100100"},
            {"last_backup_month", "03/2020"},
            {"tile_selection", "#1#3#"},
            {"partial_sel", "a,b,c"},
            {"zoom", "1.8"},
            {"dp_tolerance", "0.25"},
            {"scroll_x", "-2500"},
            {"clip_dir_idx", "3"},
        };
        auto it = special.find(f.name);
        if (it != special.end()) return it->second;
        if (f.name == "output_dir") return dir.file("out");
        if (f.name == "styles_dir") return dir.file("styles");
        if (f.name == "split_dir") return dir.file("split");
        if (f.name == "language_file") return dir.file("languages/de.zlf");
        // Profile names and fids must be numeric to be read back (ValueRules shows a name "Alps"
        // read as "0"), so they get 100 plus the field's line.
        if (str::starts_with(f.name, "profile_names") || str::starts_with(f.name, "profile_fids"))
            return std::to_string(100 + f.line);
        switch (f.kind) {
            case Kind::Text: return "v " + f.name;
            // Each default differs from the field's start value. Switches flip, and True/False
            // booleans flip. Other booleans go from 0 to 1, or to -1 unless the form is OneZero.
            case Kind::Switch: return f.def == "1" ? "0" : "1";
            case Kind::Boolean:
                if (f.form == Form::TrueFalse) return f.def == "True" ? "False" : "True";
                return f.def == "0" ? (f.form == Form::OneZero ? "1" : "-1") : "0";
            // 1000+line stays within 16 bits, and 100+line%100 stays within 100..199 and so fits a
            // byte.
            case Kind::Int16: return std::to_string(1000 + f.line);
            case Kind::Int32: return std::to_string(100000 + f.line);
            case Kind::Byte: return std::to_string(100 + f.line % 100);
            case Kind::Single: return "2.5";
            case Kind::Check: return "1";
            case Kind::Colour: return std::to_string(0x102030 + f.line);
            default: return {};
        }
    }
    // Fields whose read value is set by a rule, whatever their line says; these are checked
    // separately after the read.
    static bool forced(const Field& f) {
        return f.rule == Rule::ForceOne || f.rule == Rule::MapId || f.rule == Rule::UnicodeZero ||
               f.rule == Rule::CheckSea;
    }
    // Compared are fields that hold a reference, are not constants, are not forced and are not
    // ignored by the reader.
    static bool compared(const Field& f) {
        return f.ref.type != Ref::None && f.kind != Kind::Constant && !forced(f) && f.read != Read::Ignored;
    }
};

// Each field gets its sample through put(), and get() gives the form that is expected back. Then N
// TYP paths are added, the state is written, read into a fresh window and every compared field is
// checked.
TEST_P(RoundTrip, EveryFieldComesBack) {
    const int n = GetParam();
    MemoryWindow out;
    std::map<std::string, std::string> want;
    for (const Field& f : fields()) {
        if (f.ref.type == Ref::None || f.kind == Kind::Constant) continue;
        std::string v = sample(f);
        ASSERT_TRUE(put(f, out, v)) << f.name << " = " << v;
        want[f.name] = get(f, out);
    }
    for (int i = 0; i < n; ++i) out.typs.push_back(dir.file("typ/t" + std::to_string(i) + ".typ"));

    const std::string text = write(out);
    // Exactly 456 + N value lines; the file writer adds the closing empty line.
    ASSERT_TRUE(str::ends_with(text, "\r\n"));
    // The final CR LF is dropped before splitting, so the count is exactly line_count(n) with no
    // empty element.
    std::vector<std::string> lines = str::split(text.substr(0, text.size() - 2), "\r\n");
    ASSERT_EQ(static_cast<int>(lines.size()), line_count(n));
    const int b = 52 + n;
    EXPECT_EQ(lines[0], "\xC2\xA3)*(");
    EXPECT_EQ(lines[3], "$%&W");
    EXPECT_EQ(lines[51], std::to_string(n));
    EXPECT_EQ(lines[static_cast<size_t>(b + 4)], std::to_string(n));
    EXPECT_EQ(lines[static_cast<size_t>(b + 70)], "dm");
    EXPECT_EQ(lines[static_cast<size_t>(b + 368)], "one\x1ftwo");
    for (int i = 0; i < n; ++i) EXPECT_EQ(lines[static_cast<size_t>(52 + i)], out.typs[static_cast<size_t>(i)]);
    for (const Field& f : fields())
        if (f.kind == Kind::Text && f.ref.type == Ref::Str) {
            EXPECT_EQ(lines[static_cast<size_t>(f.file_line(n))], get(f, out)) << f.name;
        }

    reset_variables();
    MemoryWindow in;
    // The extra CR LF stands for the closing empty line the file writer adds.
    read(text + "\r\n", in);
    for (const Field& f : fields()) {
        if (!compared(f)) continue;
        EXPECT_EQ(get(f, in), want[f.name]) << f.name;
    }
    EXPECT_EQ(in.typs, out.typs);
    // The Text2 line lands in g::input_file, and window state 2 is read as maximized.
    EXPECT_EQ(g::input_file, "v Text2");
    EXPECT_EQ(in.maximized, 1);
    EXPECT_EQ(in.languages_loaded, std::vector<std::string>{dir.file("languages/de.zlf")});
    // The forced values.
    EXPECT_EQ(g::splitter_extra_on, 1);
    EXPECT_EQ(g::route_flag, 1);
    EXPECT_EQ(g::sea_flag, 1);
    EXPECT_EQ(g::map_id, "13224385");
    EXPECT_TRUE(g::check_sea);
    EXPECT_EQ(in.number(Slot::Check14), 1);
    // The counts the reader derives.
    EXPECT_EQ(g::tiles_selected, 2);
    EXPECT_EQ(g::partial_count, 1);
}

// Runs with 0 and with 3 TYP paths, so the tail is checked both unshifted and shifted.
INSTANTIATE_TEST_SUITE_P(TypPaths, RoundTrip, ::testing::Values(0, 3));

// ---- single lines -------------------------------------------------------------------

struct Reader : ::testing::Test {
    testutil::TempDir dir;
    MemoryWindow w;
    std::vector<std::string> lines;
    void SetUp() override {
        reset_variables();
        g::app_dir = dir.path();
        g::temp_dir = dir.file("temp");
        g::styles_dir = dir.file("styles");
        lines.assign(456, "");
        lines[51] = "0";
    }
    void TearDown() override { reset_variables(); }
    std::string& at(const std::string& name) {
        const Field* f = find(name);
        return lines[static_cast<size_t>(f->file_line(static_cast<int>(Module1::val(lines[51]))))];
    }
    // The joined lines get the file's closing line and a final CR LF.
    void run() { read(str::join(lines, "\r\n") + "\r\n\r\n", w); }
    // A fresh file and window for the next case.
    void again() {
        // Variables and window are reset between cases, so each case reads only its own line.
        SetUp();
        w = MemoryWindow();
    }
};

TEST_F(Reader, ValueRules) {
    struct Case {
        const char* field;
        const char* line;
        std::function<std::string()> value;
        const char* want;
    };
    // The getters capture the variable by reference, so its value is read after run(), not when
    // the table is built.
    auto s = [](std::string& v) { return [&v] { return v; }; };
    auto n = [](auto& v) { return [&v] { return std::to_string(v); }; };
    // java_mem loses "-Xmx" and "m". Unusable land tags become empty. Max nodes below the limit
    // becomes 1000000, and a detail level out of range keeps 3. Numbers too wide for their field
    // or not numeric leave the start value.
    const Case cases[] = {
        {"java_mem", "-Xmx3000m", s(g::java_mem), "3000"},
        {"java_mem", "3000", s(g::java_mem), "3000"},
        {"java_mem", "Xmx", s(g::java_mem), ""},
        {"land_tag", " ", s(g::land_tag), ""},
        {"land_tag", "zz", s(g::land_tag), ""},
        {"land_tag", "0", s(g::land_tag), ""},
        {"land_tag", "1A", s(g::land_tag), "1A"},
        {"max_nodes", "800", s(g::max_nodes), "1000000"},
        {"max_nodes", "8000", s(g::max_nodes), "8000"},
        {"detail_level", "-5", n(g::detail_level), "3"},
        {"detail_level", "300", n(g::detail_level), "3"},  // unchanged from its start value
        {"detail_level", "6", n(g::detail_level), "6"},
        {"map_id", "42", s(g::map_id), "13224385"},
        {"profile_names(2)", "Alps", s(g::profile_names[2]), "0"},
        {"profile_fids(2)", "6500x", s(g::profile_fids[2]), "6500"},
        {"add_contours", "7", n(g::add_contours), "0"},
        {"tile_file_count", "-4", n(g::tile_file_count), "0"},
        {"split_mb", "garbage", n(g::split_mb), "0"},
        {"settings_int_a", "99999", n(g::settings_int_a), "0"},  // too wide for 16 bits: unchanged
        {"settings_int_a", "&H10000000000000005", n(g::settings_int_a), "0"},  // too wide for 64 bits: unchanged
        {"settings_int_a", "1e400", n(g::settings_int_a), "0"},
        {"mkgmap_extra_on", "garbage", n(g::mkgmap_extra_on), "1"},  // whole line: unchanged
        {"backup_reminder", "True", n(g::backup_reminder), "1"},
        {"backup_reminder", "maybe", n(g::backup_reminder), "0"},
        {"auto_update_check", "1.4", n(g::auto_update_check), "0"},
        {"collect_fids", "x", n(g::collect_fids), "1"},
        {"makensis_exe", "  /bin/makensis  ", s(g::makensis_exe), "/bin/makensis"},
        {"dp_tolerance", "0", [] { return single_text(g::dp_tolerance); }, "0.15"},
        {"tile_colours(1)", "255", n(g::tile_colours[1]), "255"},
        {"tile_colours(1)", "red", n(g::tile_colours[1]), "5171710"},
        {"output_dir", "relative/dir", s(g::output_dir), ""},  // temp_dir, not created here
    };
    for (const Case& c : cases) {
        again();
        at(c.field) = c.line;
        // With temp_dir emptied, a relative output folder falls back to an empty path.
        if (std::string(c.field) == "output_dir") g::temp_dir = "";
        run();
        EXPECT_EQ(c.value(), c.want) << c.field << " <- \"" << c.line << "\"";
    }
}

TEST_F(Reader, WindowLines) {
    // Values the window cannot take are not set: Check2 "2", Check4 "3", a ten-character panels
    // line, a width of 900 and a blank style caption add no entry, and Check16 is read as 0.
    at("Check13") = "1";
    at("Check16") = "1";
    at("Check2") = "2";
    at("Check4") = "3";
    at("panels") = "1000000001";
    at("width_again") = "900";
    at("height_again") = "7000";
    at("window_state") = "1";
    at("Text4(0)") = "   ";
    run();
    EXPECT_EQ(w.number(Slot::Check16), 0);
    EXPECT_EQ(w.numbers.count(Slot::Check2), 0u);
    EXPECT_EQ(w.numbers.count(Slot::Check4), 0u);
    EXPECT_EQ(w.texts.count(Slot::Panels), 0u);
    EXPECT_EQ(w.numbers.count(Slot::Width), 0u);
    EXPECT_EQ(w.maximized, 0);
    EXPECT_EQ(w.texts.count(Slot::StyleCaption), 0u);

    again();
    // A 12000 by 9000 window size and a nine-character panels line are accepted.
    at("width_again") = "12000";
    at("height_again") = "9000";
    at("panels") = "110000000";
    run();
    EXPECT_EQ(w.number(Slot::Width), 12000);
    EXPECT_EQ(w.number(Slot::Height), 9000);
    EXPECT_EQ(w.text(Slot::Panels), "110000000");
}

TEST_F(Reader, TypListTrustsItsCount) {
    // The count 4 covers four lines. The repeated a.typ and the blank line are dropped, and later
    // fields are still found because at() re-reads the count.
    lines.insert(lines.begin() + 52, {"/t/a.typ", "/t/a.typ", "/t/b.typ", "   "});
    lines[51] = "4";
    at("upload_target") = "2";
    at("cur_typ") = "/t/b.typ";
    run();
    EXPECT_EQ(w.typs, (std::vector<std::string>{"/t/a.typ", "/t/b.typ"}));
    EXPECT_EQ(w.typ_caption, "b.typ");
    EXPECT_EQ(g::upload_target, 2);

    // A count that does not match the lines that follow shifts every later field.
    again();
    lines.insert(lines.begin() + 52, "/t/a.typ");
    lines[51] = "0";
    lines[53] = "2";  // meant as upload_target, read as remove_name
    run();
    EXPECT_TRUE(w.typs.empty());
    EXPECT_EQ(g::upload_target, 0);
    EXPECT_EQ(g::remove_name, "2");
}

TEST_F(Reader, TypListIsASetOfPaths) {
    // A path is dropped only when it is listed before; one that is part of an
    // earlier path names another file and stays.
    lines.insert(lines.begin() + 52, {"/x/t/a.typ", "/t/a.typ", "/x/t/a.typ", "t/a.typ"});
    lines[51] = "4";
    run();
    EXPECT_EQ(w.typs, (std::vector<std::string>{"/x/t/a.typ", "/t/a.typ", "t/a.typ"}));

    // As many long paths as the count can hold, a hundred listed twice: read
    // in one pass over the list (searching all earlier paths took minutes).
    again();
    std::vector<std::string> paths;
    // 32667 distinct paths, each over 200 characters, followed by copies of the first 100, fill
    // the count of 32767; the list read back is the distinct paths in their order.
    for (int i = 0; i < 32667; ++i) paths.push_back("/maps/" + std::string(200, 'p') + "/" + std::to_string(i) + ".typ");
    lines.insert(lines.begin() + 52, paths.begin(), paths.end());
    lines.insert(lines.begin() + 52 + 32667, paths.begin(), paths.begin() + 100);
    lines[51] = "32767";
    run();
    EXPECT_EQ(w.typs, paths);
}

TEST_F(Reader, NumberTooWideForSixtyFourBitsLeavesTheBox) {
    // An eight-line file whose last line is a hex value too wide for 64 bits: the lines present
    // are still read, and Check2 gets no entry.
    std::vector<std::string> file(7, "");
    file.push_back("&HFFFFFFFFFFFFFFFF");  // line 7: the "gmapsupp" box
    read(str::join(file, "\r\n") + "\r\n", w);
    EXPECT_EQ(w.numbers.count(Slot::Check2), 0u);
}

// Profile 2 with a non-zero fid is applied over the file's own lines. Family ID 777, the flag
// boxes, the priority caption, fid_locked, the country and the description all come from the
// profile. The flag value 3 is refused, so Check5 keeps its own line's 0.
TEST_F(Reader, ProfileApplied) {
    at("profile_index") = "2";
    at("profile_fids(2)") = "777";
    at("profile_flags(2,0)") = "1";
    at("profile_flags(2,4)") = "1";
    at("profile_flags(2,5)") = "3";  // refused by the box
    at("profile_flags(2,9)") = "12";
    at("profile_flags(2,11)") = "1";
    at("profile_texts(2,0)") = "Norway";
    at("profile_texts(2,1)") = "Fjords";
    at("fid_locked") = "0";
    at("family_id") = "123";
    run();
    EXPECT_EQ(g::family_id, "777");
    EXPECT_EQ(w.number(Slot::Check4), 1);
    EXPECT_EQ(w.number(Slot::Check5), 0);  // from its own line; the profile's 3 is refused
    EXPECT_EQ(w.text(Slot::PriorityCaption), "12");
    EXPECT_EQ(g::fid_locked, 1);
    EXPECT_EQ(g::country_name, "Norway");
    EXPECT_EQ(w.text(Slot::DescriptionBox), "Fjords");

    // Slot not in use: only the family ID is taken; -1: the family box is emptied.
    again();
    at("profile_index") = "2";
    // A fid of "0" marks the profile slot as not in use. The family ID ends empty, and the country
    // keeps its own line.
    at("profile_fids(2)") = "0";
    at("family_id") = "123";
    at("country_name") = "Chile";
    run();
    EXPECT_EQ(g::family_id, "");
    EXPECT_EQ(g::country_name, "Chile");
    again();
    w.texts[Slot::FamilyBox] = "55";
    // Index -1 means no profile, and the reader empties the family box.
    at("profile_index") = "-1";
    run();
    EXPECT_EQ(w.text(Slot::FamilyBox), "");
}

// A locked family ID comes back in its box and stays the family ID, with no
// profile and with a profile slot that is not in use (slot 0 of a new file);
// unlocked, the box is emptied or left and the ID is the profile's.
TEST_F(Reader, ALockedFamilyIdComesBackInItsBox) {
    const struct {
        const char* profile;
        const char* locked;
        const char* box;
        const char* family_id;
    } cases[] = {{"-1", "1", "4711", "4711"}, {"0", "1", "4711", "4711"}, {"-1", "0", "", "4711"}, {"0", "0", "55", ""}};
    for (const auto& c : cases) {
        again();
        w.texts[Slot::FamilyBox] = "55";
        at("profile_index") = c.profile;
        at("fid_locked") = c.locked;
        at("family_id") = "4711";
        run();
        const std::string where = std::string("profile ") + c.profile + ", locked " + c.locked;
        EXPECT_EQ(w.text(Slot::FamilyBox), c.box) << where;
        EXPECT_EQ(g::family_id, c.family_id) << where;
    }
}

// write() fixes java_mem in the variable as well as in the file. Empty, "0" and "ab" become 1024,
// while "512" and "abc" are kept. A blank land tag is written and stored as a single space.
TEST(SettingsWriter, SideEffectsOnJavaMemAndLandTag) {
    reset_variables();
    MemoryWindow w;
    struct Case {
        const char* mem;
        const char* written;
    } cases[] = {{"", "1024"}, {"0", "1024"}, {"512", "512"}, {"abc", "abc"}, {"ab", "1024"}};
    for (const Case& c : cases) {
        g::java_mem = c.mem;
        g::land_tag = "  ";
        std::vector<std::string> lines = str::split(write(w), "\r\n");
        EXPECT_EQ(lines[20], c.written) << c.mem;
        EXPECT_EQ(g::java_mem, c.written);
        EXPECT_EQ(lines[46], " ");
        EXPECT_EQ(g::land_tag, " ");
    }
    // A line break inside a value cannot shift the lines after it.
    g::last_open_dir = "/a\nb";
    g::dem_options = "x\r\ny\nz";
    std::vector<std::string> lines = str::split(write(w), "\r\n");
    EXPECT_EQ(lines[2], "/ab");
    EXPECT_EQ(lines[static_cast<size_t>(52 + 368)], "x\x1fy\x1fz");
    // The text ends with CR LF, so the split yields one trailing empty element.
    EXPECT_EQ(static_cast<int>(lines.size()), line_count(0) + 1);
    reset_variables();
}

// Whatever the bytes, the reader ends, keeps what it cannot read and never
// reads past the data.
TEST(SettingsReader, BadInput) {
    testutil::TempDir dir;
    reset_variables();
    g::app_dir = dir.path();
    g::temp_dir = dir.path();
    g::styles_dir = dir.file("styles");
    MemoryWindow out;
    g::mkgmap_jar = "/opt/mkgmap.jar";
    g::country_name = "Peru";
    const std::string good = write(out);
    reset_variables();
    g::styles_dir = dir.file("styles");

    // LF line ends read as well as CR LF.
    MemoryWindow w;
    read(str::replace_all(good, "\r\n", "\n"), w);
    EXPECT_EQ(g::mkgmap_jar, "/opt/mkgmap.jar");
    EXPECT_EQ(g::country_name, "Peru");

    // Empty and truncated files keep the start values.
    for (size_t cut : {size_t{0}, size_t{5}, good.size() / 3, good.size() - 40}) {
        reset_variables();
        g::app_dir = dir.path();
        g::styles_dir = dir.file("styles");
        MemoryWindow t;
        read(good.substr(0, cut), t);
        EXPECT_EQ(g::java_mem, "1024");
        EXPECT_EQ(g::max_jobs, -1);
    }

    // Random bytes and random lines.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int len = static_cast<int>(rng() % 4000);
        for (int i = 0; i < len; ++i) {
            unsigned r = rng() % 10;
            // About one byte in ten is LF and one in ten CR, three in ten are digits and the rest
            // are any byte, so line splitting and number parsing both get exercised.
            char c = r == 0 ? '\n' : r == 1 ? '\r' : r < 4 ? static_cast<char>('0' + rng() % 10) : static_cast<char>(rng());
            bytes += c == '/' ? '.' : c;  // no path the reader could create a folder for
        }
        g::styles_dir = dir.file("styles");
        MemoryWindow t;
        read(bytes, t);
    }
    reset_variables();
}

}  // namespace
