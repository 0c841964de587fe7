// The option-text parser, the Java prefix and the run.bat text, read back
// through the batch interpreter.
#include <QCoreApplication>
#include <QDir>
#include <filesystem>
#include <set>
#include <algorithm>
#include <gtest/gtest.h>

#include "compile/runresult.h"
#include "compile/runtext.h"
#include "platform/batch.h"
#include "platform/cmdline.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "testutil.h"

namespace {

struct OptCase {
    std::string text;
    std::string command;
    int use_max_jobs;
    std::string result;
    std::string boxes;       // joined with "|"
    std::string text_after;  // the stored text afterwards ("=" = unchanged)
};

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : "|") + x;
    return s;
}

}  // namespace

TEST(OptionText, TableOfCases) {
    testutil::TempDir d;
    testutil::write(d.file("here.txt"), "x");
    const std::string here = d.file("here.txt");
    const OptCase cases[] = {
        {"--output=o5m\r\n", "", 0, " --output=o5m ", "", "="},
        {"max-nodes=1600000", "", 0, " --max-nodes=1600000 ", "", "="},
        {"--keep-complete=false   # comment", "", 0, " --keep-complete=false    ", "", "="},
        {"--a[remark\r\nacross]=1\r\n--b", "", 0, " --a=1  --b ", "", "--a=1\r\n--b"},
        {"--a]x[y]", "", 0, "", "Error: [ or ] missing.\r\nOptions cancelled.", "="},
        {"--a\r\n## the end\r\n--b", "", 0, " --a ", "", "="},
        {"--a\r\n--dem=/no/such/file\r\n--b", "", 0, " --a  --b ",
         "In options Cannot find file \r\n\r\n--dem=/no/such/file\r\n", "="},
        {"--a\r\n--dem=" + here, "", 0, " --a ", "", "="},
        {"--mapid=1\r\n--b", " --mapid=1 ", 0, " --b ", "", "="},
        {"--max-jobs=4\r\n--b", "", 1, " --b ", "", "="},
        {"--max-jobs=4", "", 0, " --max-jobs=4 ", "", "="},
        {"<dem>\r\n/no/cell.hgt\r\n--x", "", 0, " ",
         "cannot locate /no/cell.hgt|cannot locate --x|In options: Cannot find file  </dem>\r\nResults will be unpredictable!",
         "="},
        {"<DEM>\r\n" + here + "\r\n</dem>\r\n--x", "", 0, "   --x ", "", "="},
        {"x", "", 0, "", "", "="},
        // A user's text stays one argument.
        {"--description=My map", "", 0, " \"--description=My map\" ", "", "="},
        {"--description=\"My map\"", "", 0, " --description=\"My map\" ", "", "="},
        {"--o=a>b", "", 0, " \"--o=a>b\" ", "", "="},
    };
    for (const OptCase& c : cases) {
        std::string text = c.text;
        build::Options o = build::get_opts(text, false, 0, true, c.command, c.use_max_jobs);
        EXPECT_EQ(o.text, c.result) << c.text;
        EXPECT_EQ(joined(o.boxes), c.boxes) << c.text;
        EXPECT_EQ(text, c.text_after == "=" ? c.text : c.text_after) << c.text;
    }
}

TEST(OptionText, JavaPrefix) {
    EXPECT_EQ(build::tx8("1024"), "java -Xmx1024m -ea -jar");
    EXPECT_EQ(build::tx8("-Xmx1024m"), "java -Xmx1024m -ea -jar");
    EXPECT_EQ(build::tx8("10 24"), "java \"-Xmx10 24m\" -ea -jar") << "one argument whatever the setting holds";
}

TEST(RunBatText, CleaningRedirectionPauseAndLogging) {
    EXPECT_EQ(build::clean_line("java  -a\r\n--b\n\n   c "), "java -a --b c ");
    EXPECT_EQ(build::runbat_text("a  b", true, true), "a b 2>dos.txt\r\nPAUSE");
    EXPECT_EQ(build::runbat_text("a\r\nb", false, false), "a b");
    EXPECT_EQ(build::runbat_text("x 100%PATH%", false, false), "x 100%%PATH%%");
    EXPECT_EQ(build::with_logging("java -Xmx1m -jar s.jar", "/p/log.props"),
              "java  -Dlog.config=/p/log.props -Xmx1m -jar s.jar");
    // Only a stray byte 250 becomes a blank; "ú" (C3 BA) and every other
    // character of a name stays as typed.
    EXPECT_EQ(build::drop_code250("a\xFA" "b"), "a b");
    EXPECT_EQ(build::drop_code250("--style=\"Estilo \xC3\x91" "and\xC3\xBA\" Lima Per\xC3\xBA.osm"),
              "--style=\"Estilo \xC3\x91" "and\xC3\xBA\" Lima Per\xC3\xBA.osm");
}

TEST(RunBatText, MissingInputStyleOrTypInTheLogIsFound) {
    const struct {
        const char* log;
        const char* line;
    } cases[] = {
        // mkgmap's own lines (mkgmap 4905 with --keep-going).
        {"Mkgmap version 4905\nSEVERE (Main): /o/~tmpT\xC3\xBCnel .typ: input file '/o/~tmpT\xC3\xBCnel .typ' doesn't exist\n"
         "Number of MapFailedExceptions: 0\n",
         "SEVERE (Main): /o/~tmpT\xC3\xBCnel .typ: input file '/o/~tmpT\xC3\xBCnel .typ' doesn't exist"},
        {"Time started\r\nSEVERE (global): Could not open style Estilo \xC3\x91" "and in /p/styles\r\n",
         "SEVERE (global): Could not open style Estilo \xC3\x91" "and in /p/styles"},
        {"SEVERE (global): Could not open style file /p/nost\n", "SEVERE (global): Could not open style file /p/nost"},
        {"Mkgmap version 4905\nNumber of MapFailedExceptions: 0\nNumber of ExitExceptions: 0\n", ""},
        {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(build::missing_file_line(c.log), c.line) << c.log;
}

// The first error line of a run, as splitter, mkgmap, Java and the batch print
// them (lines taken from their real output); the echo of the batch's own line,
// splitter's echoed options and the closing counts never count, whatever
// words the user's paths and texts hold.
TEST(RunText, FirstErrorLineIsWhatTheRunReported) {
    const std::string bat = "java -Xmx512m -ea -jar /p/Error maps/splitter.jar --description=\"Error 100%%\" /p/in.pbf";
    const struct {
        const char* name;
        std::string log, line;
    } cases[] = {
        {"splitter cannot open the input",
         "\r\n/p/Error maps$ java -Xmx512m -ea -jar /p/Error maps/splitter.jar --description=\"Error 100%\" /p/in.pbf\r\n"
         "Splitter version 653 compiled 2022-12-27T06:20:39+0000\ndescription=Error 100%\nmax-nodes=100000\n"
         "Error: input file doesn't exist or is not a readable file: /p/Pe\xC3\xB1" "a.osm\n"
         "Error: input file doesn't exist or is not a readable file: /p/Pe\xC3\xB1" "a.osm\n",
         "Error: input file doesn't exist or is not a readable file: /p/Pe\xC3\xB1" "a.osm"},
        {"Java lacks memory",
         "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap space\n"
         "\tat java.base/java.util.zip.ZipFile$Source.initCEN(ZipFile.java:1666)\n",
         "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap space"},
        {"a broken input",
         "Processing broken.pbf\n"
         "crosby.binary.file.FileFormatException: Unexpectedly long header 65536 bytes. Possibly corrupt file.\n"
         "\tat crosby.binary.file.FileBlockHead.readHead(Unknown Source)\n"
         "uk.me.parabola.splitter.SplitFailedException: ERROR: file broken.pbf caused I/O exception\n",
         "crosby.binary.file.FileFormatException: Unexpectedly long header 65536 bytes. Possibly corrupt file."},
        {"an input without data",
         "Processing e.osm\ninput file(s) have no data inside calculated bounding box\n"
         "Failed to calculate areas. See stdout messages for details.\n",
         "Failed to calculate areas. See stdout messages for details."},
        {"mkgmap's style",
         "Mkgmap version 4905\r\nSEVERE (global): Error in style: Error: (lines:2): Invalid value for resolution: '('\r\n"
         "Number of ExitExceptions: 1\r\n",
         "SEVERE (global): Error in style: Error: (lines:2): Invalid value for resolution: '('"},
        {"Java not installed",
         "'java' is not recognized as an internal or external command,\r\noperable program or batch file.\r\n",
         "'java' is not recognized as an internal or external command,"},
        {"a good mkgmap run",
         "Mkgmap version 4905\nTime started: Tue\nNumber of MapFailedExceptions: 0\nNumber of ExitExceptions: 0\n", ""},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(build::first_error_line(c.log, bat), c.line) << c.name;
}

// What Debian's mkgmap 4905 printed (Java 17), tile paths shortened: the
// deprecation of --check-roundabouts, which the program passes, comes at a
// severe level for every tile and is no error; Java names its levels in the
// user's language.
TEST(RunText, TheReportedLineIsTheErrorInAnyLanguage) {
    const std::string deprecated = " (RoundaboutCheck): /s/13224385.o5m: The check-roundabouts option is deprecated - "
                                   "use report-roundabout-issues.\n";
    const std::string bad_tile = " (global): wrong header byte 30\n";
    const std::string trace = "uk.me.parabola.imgfmt.FormatException: wrong header byte 30\n"
                              "\tat uk.me.parabola.mkgmap.reader.osm.o5m.O5mBinHandler.parse(O5mBinHandler.java:114)\n";
    const struct {
        const char* name;
        std::string log, line;
    } cases[] = {
        {"the deprecation notice first",
         "Mkgmap version 4905\nSEVERE" + deprecated + "Number of MapFailedExceptions: 0\n"
         "SEVERE (global): Could not write to overview map\n"
         "uk.me.parabola.imgfmt.FileNotWritableException: Could not create file /o/\xC3\x84\xC3\x84.img\n"
         "Number of ExitExceptions: 1\n",
         "SEVERE (global): Could not write to overview map"},
        {"German level names",
         "SCHWERWIEGEND" + deprecated + "WARNUNG (global): Setting max-jobs to 8\nSCHWERWIEGEND" + bad_tile +
             "SCHWERWIEGEND (global): Bad file format: /s/13224387.o5m\n" + trace,
         "SCHWERWIEGEND (global): wrong header byte 30"},
        {"Japanese level names",
         "\xE9\x87\x8D\xE5\xA4\xA7" + deprecated + "\xE9\x87\x8D\xE5\xA4\xA7" + bad_tile +
             "\xE9\x87\x8D\xE5\xA4\xA7 (global): Bad file format: /s/13224387.o5m\n" + trace,
         "\xE9\x87\x8D\xE5\xA4\xA7 (global): wrong header byte 30"},
        {"a style with a syntax error",
         "SEVERE" + deprecated + "SEVERE (global): Error in style: Error: (lines:2): Invalid value for resolution: '('\n"
         "SEVERE (global): Could not open style broken\nNumber of ExitExceptions: 1\n",
         "SEVERE (global): Error in style: Error: (lines:2): Invalid value for resolution: '('"},
        {"only the notices", "SEVERE" + deprecated + "SEVERE" + deprecated + "Number of ExitExceptions: 0\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(build::first_error_line(c.log, ""), c.line) << c.name;
    // The severe level in every other language the JDK's logging resources
    // print it in (fr, es, it, pt_BR; ko; zh_CN; zh_TW and zh_HK; sv).
    for (const std::string level : {"GRAVE", "\xEC\x8B\xAC\xEA\xB0\x81", "\xE4\xB8\xA5\xE9\x87\x8D",
                                    "\xE5\x9A\xB4\xE9\x87\x8D", "ALLVARLIG"})
        EXPECT_EQ(build::first_error_line(level + deprecated + level + bad_tile + trace, ""), level + bad_tile.substr(0, bad_tile.size() - 1))
            << level;
}

// The tiles of a run's argument file, as the program writes it and as
// splitter does, and what mkgmap 4905 said of the one it could not read.
TEST(RunText, TheTilesARunLeftOutAreNamedWithWhatItSaidOfThem) {
    const std::string log =
        "SEVERE (RoundaboutCheck): /s/13224387.o5m: The check-roundabouts option is deprecated - use "
        "report-roundabout-issues.\nSEVERE (global): wrong header byte 30\n"
        "SEVERE (global): Bad file format: /s/13224387.o5m\n"
        "uk.me.parabola.imgfmt.FormatException: wrong header byte 30\n"
        "\tat uk.me.parabola.mkgmap.main.MapMaker.loadFromFile(MapMaker.java:165)\n"
        "WARNING (RoadMerger): /b/set/113224387.o5m: merged 3 roads\n";
    EXPECT_EQ(build::lines_about(log, "13224387.o5m"),
              std::vector<std::string>{"SEVERE (global): Bad file format: /s/13224387.o5m"});
    EXPECT_EQ(build::lines_about(log, "/b/set/113224387.o5m"),
              std::vector<std::string>{"WARNING (RoadMerger): /b/set/113224387.o5m: merged 3 roads"});
    EXPECT_TRUE(build::lines_about(log, "13224388.o5m").empty());

    const build::LeftOutBox one =
        build::left_out_box({{"13224387.o5m", {"SEVERE (global): Bad file format: /s/13224387.o5m"}}});
    EXPECT_EQ(one.text, "The build left out 1 tile of the selection; the map is not complete.\r\n\r\n"
                        "13224387.o5m: SEVERE (global): Bad file format: /s/13224387.o5m\r\n");
    EXPECT_EQ(one.details, "");
    // Many tiles: the text names the first twelve, the details every one.
    std::vector<build::LeftOut> many;
    for (int i = 0; i < 13; ++i) many.push_back({std::to_string(13224385 + i) + ".o5m", {}});
    const build::LeftOutBox box = build::left_out_box(many);
    EXPECT_TRUE(str::contains(box.text, "left out 13 tiles")) << box.text;
    EXPECT_TRUE(str::contains(box.text, "13224396.o5m: mkgmap wrote no map of it and said nothing of it.")) << box.text;
    EXPECT_FALSE(str::contains(box.text, "13224397.o5m")) << box.text;
    EXPECT_TRUE(str::contains(box.text, "... and 1 more (every tile is in the details)")) << box.text;
    EXPECT_TRUE(str::contains(box.details, "13224397.o5m: mkgmap wrote no map of it")) << box.details;
}

// What mkgmap 4905 printed for a DEM build over an empty N48E008.hgt and a
// cut N49E008.hgt, in English and German, and for a cut cell in a .hgt.zip.
// A cell the user was told of before the build is no loss of that run.
TEST(RunText, TheElevationCellsARunCouldNotReadAreFound) {
    const std::string both =
        "Mkgmap version 4905\nWARNING (global): HGTReader: file N48E008.hgt not found but it should exist. Height "
        "values will be 0.\nSEVERE (HGTReader): t.osm: file /s/N49E008.hgt has unexpected size 1441200 and is "
        "ignored\nWARNING (global): HGTReader: file N49E008.hgt not found but it should exist. Height values will be "
        "0.\nWARNING (global): HGTReader: file N48E008.hgt not found but it should exist. Height values will be 0.\n"
        "Number of MapFailedExceptions: 0\n";
    const struct {
        const char* name;
        std::string log;
        std::vector<std::string> lines;
        std::vector<std::string> told;
    } cases[] = {
        {"English", both,
         {"WARNING (global): HGTReader: file N48E008.hgt not found but it should exist. Height values will be 0.",
          "SEVERE (HGTReader): t.osm: file /s/N49E008.hgt has unexpected size 1441200 and is ignored",
          "WARNING (global): HGTReader: file N49E008.hgt not found but it should exist. Height values will be 0."}},
        {"German",
         "  WARNUNG (global): HGTReader: file N48E008.hgt not found but it should exist. Height values will be 0.\r\n"
         "SCHWERWIEGEND (HGTReader): t.osm: file /s/N49E008.hgt has unexpected size 1441200 and is ignored\r\n",
         {"WARNUNG (global): HGTReader: file N48E008.hgt not found but it should exist. Height values will be 0.",
          "SCHWERWIEGEND (HGTReader): t.osm: file /s/N49E008.hgt has unexpected size 1441200 and is ignored"}},
        {"a cut cell in a zip", "SEVERE (HGTReader): t.osm: file N48E008.hgt has unexpected size 100 and is ignored\n",
         {"SEVERE (HGTReader): t.osm: file N48E008.hgt has unexpected size 100 and is ignored"}},
        {"a cell of the sea, other notices",
         "WARNING (global): HGTReader: file N40W030.hgt not found. Is expected to cover sea.\n"
         "INFO (HGTReader): extracting data for N47E008.hgt from /s/N47E008.hgt.zip\n"
         "SEVERE (RoundaboutCheck): /s/13224385.o5m: The check-roundabouts option is deprecated\n",
         {}},
        {"both cells told", both, {}, {"N48E008.hgt", "N49E008.hgt"}},
        {"one cell told", both,
         {"WARNING (global): HGTReader: file N48E008.hgt not found but it should exist. Height values will be 0."},
         {"N49E008.hgt"}},
        {"a told cell names no other cell", both,
         {"WARNING (global): HGTReader: file N48E008.hgt not found but it should exist. Height values will be 0.",
          "SEVERE (HGTReader): t.osm: file /s/N49E008.hgt has unexpected size 1441200 and is ignored",
          "WARNING (global): HGTReader: file N49E008.hgt not found but it should exist. Height values will be 0."},
         {"N48E00.hgt", "N49E0080.hgt", "S48E008.hgt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(build::lost_height_lines(c.log, c.told), c.lines) << c.name;

    const build::LeftOutBox box = build::lost_heights_box(build::lost_height_lines(cases[1].log));
    EXPECT_EQ(box.text, "mkgmap could not read every elevation cell (HGT file) the map needs, so the map has no "
                        "heights there. mkgmap said:\r\n\r\n" + cases[1].lines[0] + "\r\n" + cases[1].lines[1] + "\r\n");
    EXPECT_EQ(box.details, "");
}

TEST(RunBatText, EveryUserTextStaysOneArgumentThroughTheInterpreter) {
    testutil::TempDir d;
    const std::vector<std::string> texts = {"a;touch P;.pbf", "My \"big\" map", "dir\\", "x>y", "a\r\nb",
                                            "100%PATH%", "  two  blanks ", "&|^()"};
    std::string command = "printf [%s]\\n";
    for (const std::string& t : texts) command += " " + build::quoted(t);
    command += " " + build::one_arg("--x=a;b") + " " + build::one_arg("--y=a b");
    QByteArray out;
    platform::batch::Run run(build::runbat_text(command, false, false), d.path());
    QObject::connect(&run, &platform::batch::Run::output, [&](const QByteArray& b) { out += b; });
    run.start();
    ASSERT_TRUE(testutil::wait_until([&] { return run.finished(); }, 10000));
    std::string expected;
    for (const std::string& t : texts) {
        // The line cleaning also turns line breaks and runs of blanks into one blank.
        expected += "[" + build::clean_line(t) + "]\n";
    }
    expected += "[--x=a;b]\n[--y=a b]\n";
    EXPECT_NE(out.toStdString().find(expected), std::string::npos) << out.toStdString();
    EXPECT_FALSE(testutil::exists(d.file("P")));
}

TEST(RunBatText, FoldersThatAreNeverEmptied) {
    testutil::TempDir d;
    const std::string app = d.file("app"), home = d.file("home"), user = d.file("maps");
    for (const std::string& f : {app + "/args", home, user}) testutil::write(f + "/x", "x");
    testutil::write(user + "/in.pbf", "x");
    EXPECT_EQ(build::refuse_to_empty(app + "/args", app, home, user + "/in.pbf"), "");
    EXPECT_EQ(build::refuse_to_empty(app, app, home, ""), "the program folder");
    EXPECT_EQ(build::refuse_to_empty(home, app, home, ""), "the home folder");
    EXPECT_EQ(build::refuse_to_empty("/", app, home, ""), "the root folder");
    EXPECT_EQ(build::refuse_to_empty(d.path(), app, home, ""), "a folder above the home folder");
    EXPECT_EQ(build::refuse_to_empty(user + "/", app, home, user + "/in.pbf"), "the folder of the input file");
    EXPECT_EQ(build::refuse_to_empty(user, app, home, ""), "");
    // The input and TYP files, "~tmp" files and sub-folders survive an emptying.
    testutil::write(app + "/args/in.pbf", "x");
    testutil::write(app + "/args/~tmp1.typ", "x");
    testutil::write(app + "/args/sub/y", "x");
    const build::EmptyPlan plan = build::plan_emptying(app + "/args", "~tmp", {app + "/args/in.pbf"}, app, "");
    EXPECT_EQ(plan.own, std::vector<std::string>{"x"});
    EXPECT_TRUE(plan.foreign.empty());
    // "~tmp" keeps a file by its name, not by the folder it lies in.
    testutil::write(app + "/~tmp out/63240001.img", "x");
    testutil::write(app + "/~tmp out/~tmp2.typ", "x");
    EXPECT_EQ(build::plan_emptying(app + "/~tmp out", "~tmp", {}, app, "").own, std::vector<std::string>{"63240001.img"});
    // The input's folder is kept before any other rule, below the program folder too.
    EXPECT_EQ(build::refuse_to_empty(app + "/args", app, home, app + "/args/in.pbf"), "the folder of the input file");
}

TEST(RunBatText, OutsideTheProgramFolderOnlyWhatARunWrites) {
    testutil::TempDir d;
    const std::string app = d.file("app"), out = d.file("Documents");
    // What splitter and mkgmap write (names from real runs), and the user's own files.
    const std::vector<std::string> run_files = {
        "63240001.osm.pbf", "63240002.o5m", "areas.list", "areas.poly", "densities-out.txt", "template.args",
        "templatenw.args", "63240001.img", "gmapsupp.img", "ovm_63240001.img", "Grid.img", "Grid_mdr.img",
        "Grid.mdx", "Grid.tdb", "Grid.nsi", "Grid_license.txt", "~tmpmapnik65.typ", "GMAPSUPP.IMG",
        // A map's licence text, with no .nsi beside it.
        "Family Trip_license.txt"};
    const std::vector<std::string> user_files = {"notes.txt", "photo.jpg", "france.osm.pbf", "my.typ",
                                                 "_license.txt", "license.txt", "areas.list.bak", ".osm.pbf"};
    for (const std::string& f : run_files) testutil::write(out + "/" + f, "x");
    for (const std::string& f : user_files) testutil::write(out + "/" + f, "x");
    testutil::write(out + "/in.pbf", "x");
    std::vector<std::string> want;
    for (const std::string& f : run_files) want.push_back(f);
    std::sort(want.begin(), want.end());
    build::EmptyPlan plan = build::plan_emptying(out, "", {out + "/in.pbf"}, app, "");
    std::sort(plan.foreign.begin(), plan.foreign.end());
    EXPECT_TRUE(plan.own.empty());
    EXPECT_EQ(plan.foreign, want);
    // Below the program folder everything goes but what is spared.
    for (const std::string& f : user_files) testutil::write(app + "/output/" + f, "x");
    plan = build::plan_emptying(app + "/output", "", {}, app, "");
    EXPECT_EQ(plan.own.size(), user_files.size());
    EXPECT_TRUE(plan.foreign.empty());
}

// Under Turkish case rules, where the C library keeps "I" as "I", the run's
// kinds of files are known by their names in capitals as in C: each of the
// user's is named, none taken for the user's own.
TEST(RunBatText, TheUsersRunFilesAreKnownUnderTurkishCaseRules) {
    TURKISH_CASE_RULES(turkish);
    testutil::TempDir d;
    const std::string app = d.file("app"), out = d.file("Trips");
    const std::vector<std::string> run_files = {"trip1.img",      "TRIP2.IMG",     "NOTES.NSI",       "X_LICENSE.TXT",
                                                "AREAS.LIST",     "TEMPLATE.ARGS", "63240001.OSM.PBF", "~TMPMAPNIK.TYP",
                                                "DENSITIES-OUT.TXT", "Grid_mdr.IMG"};
    const std::vector<std::string> user_files = {"notes.txt", "LICENSE.TXT", "_LICENSE.TXT", "ISTANBUL.OSM.PBF", "MY.TYP"};
    for (const std::vector<std::string>& files : {run_files, user_files})
        for (const std::string& f : files) ASSERT_TRUE(testutil::write(out + "/" + f, "the user's"));
    std::vector<std::string> want = run_files;
    std::sort(want.begin(), want.end());
    build::EmptyPlan plan = build::plan_emptying(out, "", {}, app, "");
    std::sort(plan.foreign.begin(), plan.foreign.end());
    EXPECT_TRUE(plan.own.empty());
    EXPECT_EQ(plan.foreign, want);
}

namespace {

// Emptying goes by the folder's exact name, links and ".." resolved; a file
// that is spared is spared as it is read.
TEST(RunBatText, AFolderIsEmptiedOnlyUnderExactlyItsName) {
    testutil::TempDir d;
    const std::string app = d.file("app"), home = d.file("home"), out = d.file("Documents");
    testutil::write(out + "/63240001.img", "x");
    testutil::write(home + "/63240001.img", "x");
    testutil::write(app + "/output/in.pbf", "x");
    testutil::write(app + "/output/63240001.img", "x");
    std::filesystem::create_directory_symlink(home, d.file("HomeLink"));
    const build::EmptyPlan sibling = build::plan_emptying(d.file("documents"), "", {}, app, "");
    EXPECT_TRUE(sibling.own.empty() && sibling.foreign.empty()) << "only a case sibling exists";
    EXPECT_EQ(build::refuse_to_empty(d.file("HomeLink"), app, home, ""), "the home folder");
    EXPECT_EQ(build::refuse_to_empty(app + "/../home/", app, home, ""), "the home folder");
    EXPECT_EQ(build::refuse_to_empty(app + "/output/..", app, home, ""), "the program folder");
    const build::EmptyPlan plan = build::plan_emptying(app + "/output", "", {app + "/output/IN.PBF"}, app, "");
    EXPECT_EQ(plan.own, std::vector<std::string>{"63240001.img"});
    EXPECT_TRUE(plan.foreign.empty());
}

}  // namespace

namespace {

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// What a run wrote is recorded under its folder's identity and goes without a
// question; the user's files of a run's kinds are planned apart, for a
// question; the deletion happens in the planned folder only, to the planned
// files only.
TEST(RunBatText, TheRecordOfARunAndTheFolderThatIsEmptied) {
    testutil::TempDir d;
    const std::string app = d.file("app"), out = d.file("Documents"), record = build::run_record_path(app);
    testutil::write(app + "/x", "x");
    testutil::write(out + "/Samba.tdb", "the user's");
    testutil::write(out + "/notes.txt", "the user's");
    const build::FolderState before = build::folder_state(out);
    testutil::write(out + "/gmapsupp.img", "a run's");
    testutil::write(out + "/~tmpmapnik.typ", "a run's");
    for (const char* mine : {"summary.pdf", "mymap.img", "Family Trip.tdb"})
        testutil::write(out + "/" + mine, "saved by the user while the run went");
    const build::RunOutputs outputs = build::run_outputs(
        "java -jar mkgmap.jar \"--output-dir=" + out + "\" --gmapsupp \"" + out + "/~tmpmapnik.typ\"", app, false);
    ASSERT_TRUE(build::record_written(record, before, outputs));
    // The record follows the folder, not its name: the same folder through a link.
    std::filesystem::create_directory_symlink(out, d.file("DocLink"));
    build::EmptyPlan plan = build::plan_emptying(d.file("DocLink"), "", {}, app, record);
    EXPECT_EQ(plan.own, (std::vector<std::string>{"gmapsupp.img", "~tmpmapnik.typ"})) << "only the names the run gave";
    EXPECT_EQ(plan.foreign, (std::vector<std::string>{"Family Trip.tdb", "Samba.tdb", "mymap.img"}));
    build::EmptyPlan own_only = plan;  // the user's files are not agreed to
    own_only.foreign.clear();
    EXPECT_EQ(build::carry_out(own_only, record), "");
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"Family Trip.tdb", "Samba.tdb", "mymap.img", "notes.txt", "summary.pdf"}));
    EXPECT_TRUE(build::plan_emptying(out, "", {}, app, record).own.empty()) << "what is deleted leaves the record";
    for (const char* mine : {"mymap.img", "Family Trip.tdb"}) std::filesystem::remove(out + "/" + mine);

    // A file put in place of a planned one after the plan stays, and stops the emptying.
    plan = build::plan_emptying(out, "", {}, app, record);
    testutil::write(out + "/new.tdb", "put in place");
    std::filesystem::rename(out + "/new.tdb", out + "/Samba.tdb");
    EXPECT_EQ(build::carry_out(plan, record), out + "/Samba.tdb is no longer the file that was checked");
    EXPECT_EQ(testutil::read(out + "/Samba.tdb"), "put in place");

    // The folder swapped for a link to another folder after the plan: nothing goes.
    const std::string home = d.file("home");
    testutil::write(home + "/Samba.tdb", "home's");
    plan = build::plan_emptying(out, "", {}, app, record);
    ASSERT_EQ(plan.foreign, std::vector<std::string>{"Samba.tdb"});
    std::filesystem::rename(out, d.file("Documents.old"));
    std::filesystem::create_directory_symlink(home, out);
    EXPECT_NE(build::carry_out(plan, record), "");
    EXPECT_EQ(testutil::read(home + "/Samba.tdb"), "home's");
    EXPECT_EQ(testutil::read(d.file("Documents.old/Samba.tdb")), "put in place");
}

// A file of the user's that a run rewrites stays the user's: only what a run
// made, or rewrote of what an earlier run made, is recorded as the runs', so
// a later emptying asks before the user's files go.
TEST(RunBatText, AUsersFileARunRewritesStaysTheUsers) {
    testutil::TempDir d;
    const std::string app = d.file("app"), out = d.file("Documents"), record = build::run_record_path(app);
    testutil::write(app + "/x", "x");
    QDir().mkpath(QString::fromStdString(out));
    const build::RunOutputs outputs =
        build::run_outputs("java -jar mkgmap.jar \"--output-dir=" + out + "\" --gmapsupp", app, false);
    enum Before { none, users, first_runs };
    const struct {
        const char* name;
        Before before;
        bool rewritten;  // by the second run
        bool own;        // after it
    } files[] = {
        {"gmapsupp.img", users, true, false},
        {"osmmap.tdb", users, false, false},
        {"osmmap.img", first_runs, true, true},
        {"osmmap.mdx", none, true, true},
        {"osmmap_mdr.img", first_runs, false, true},
    };
    for (const auto& f : files)
        if (f.before == users) testutil::write(out + "/" + f.name, "the user's");
    const build::FolderState first = build::folder_state(out);
    for (const auto& f : files)
        if (f.before == first_runs) testutil::write(out + "/" + f.name, "the first run's");
    ASSERT_TRUE(build::record_written(record, first, outputs));
    const build::FolderState second = build::folder_state(out);
    for (const auto& f : files)
        if (f.rewritten) testutil::write(out + "/" + f.name, "the second run's, longer than the first");
    ASSERT_TRUE(build::record_written(record, second, outputs));
    const build::EmptyPlan plan = build::plan_emptying(out, "", {}, app, record);
    for (const auto& f : files) {
        const auto in = [&](const std::vector<std::string>& names) {
            return std::find(names.begin(), names.end(), f.name) != names.end();
        };
        EXPECT_EQ(in(plan.own), f.own) << f.name;
        EXPECT_EQ(in(plan.foreign), !f.own) << f.name << ": asked for by name";
    }
}

// The names a run's command gives the files its program writes, as real runs
// of splitter and mkgmap wrote them: splitter's tiles from the map ID in its
// output format and its lists in the output folder; mkgmap's image per input,
// counted on from a map name, with its ovm_ image, the overview map's files
// ("osmmap" when the command names none) and the files the command names.
TEST(RunBatText, TheNamesARunsCommandGivesItsFiles) {
    testutil::TempDir d;
    const std::string app = d.file("app"), out = d.file("out"), tiles = d.file("tiles");
    for (const std::string& f : {app, out, tiles}) QDir().mkpath(QString::fromStdString(f));
    testutil::write(tiles + "/nw.args", "# tiles\r\nmapname: 13224390\r\ndescription:x\r\ninput-file: 13224385.o5m\r\n"
                                       "input-file: 13224386.o5m\r\nmapname=13224399\r\ninput-file: c.osm.pbf\r\n");
    const struct {
        const char* what;
        std::string command;
        bool splitter;
        std::string folder;
        std::vector<std::string> named, not_named;
    } cases[] = {
        {"splitter, o5m", "java -Xmx512m -ea -jar s.jar --mapid=13224385 \"--output-dir=" + out + "\" --output=o5m in.pbf", true,
         out, {"13224385.o5m", "13224386.o5m", "13224999.o5m", "areas.list", "areas.poly", "densities-out.txt", "template.args"},
         {"13224384.o5m", "013224386.o5m", "13224386.osm.pbf", "mymap.o5m", "x13224386.o5m", ".o5m", "template.args.bak"}},
        {"splitter, xml, a KML and a problem report", "java -jar s.jar --mapid=63240001 --output=xml --write-kml=my.kml "
         "--problem-report=prob.txt --output-dir=" + out, true,
         out, {"63240001.osm.gz", "my.kml", "prob.txt"}, {"63240001.o5m", "63240001.osm.pbf"}},
        {"splitter with no output folder writes into the working folder", "java -jar s.jar in.pbf", true,
         app, {"63240001.osm.pbf", "areas.list"}, {"63240001.o5m"}},
        {"mkgmap, a device build", "java -ea -jar m.jar --family-id=4711 --overview-mapname=\"Demo Map\" --output-dir=" + out +
         " --gmapsupp -c " + tiles + "/nw.args", false,
         out, {"13224390.img", "ovm_13224390.img", "13224391.img", "13224399.img", "Demo Map.img", "Demo Map.tdb", "Demo Map.mdx",
               "Demo Map_mdr.img", "Demo Map.nsi", "Demo Map_license.txt", "gmapsupp.img"},
         {"13224385.img", "13224392.img", "mymap.img", "Family Trip.tdb", "osmmap.img", "Demo Map.typ"}},
        {"mkgmap names its argument files", "java -jar m.jar -c " + tiles + "/nw.args", false,
         tiles, {"nw.args"}, {"13224390.img", "template.args"}},
        {"mkgmap, an install build with its TYP file and no overview name", "java -jar m.jar --mapname=13224385 --tdbfile "
         "--output-dir=" + out + " " + out + "/~tmpmapnik.typ a.o5m b.o5m", false,
         out, {"13224385.img", "13224386.img", "osmmap.img", "osmmap.tdb", "osmmap_license.txt", "~tmpmapnik.typ"},
         {"gmapsupp.img", "13224387.img", "63240001.img"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const build::RunOutputs outputs = build::run_outputs(c.command, app, c.splitter);
        const platform::FileId folder = platform::file_id(c.folder);
        for (const std::string& n : c.named) EXPECT_TRUE(outputs.named(folder, n)) << n;
        for (const std::string& n : c.not_named) EXPECT_FALSE(outputs.named(folder, n)) << n;
    }
    // The inputs that each become a map, with the map name mkgmap gives each
    // (counting on from the last one named); a TYP file is no map.
    const auto maps = [&](const std::string& command) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const build::ArgTile& t : build::run_outputs(command, app, false).maps) out.push_back({t.mapname, t.input});
        return out;
    };
    using Maps = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(maps(cases[3].command),
              (Maps{{"13224390", "13224385.o5m"}, {"13224391", "13224386.o5m"}, {"13224399", "c.osm.pbf"}}));
    EXPECT_EQ(maps(cases[5].command), (Maps{{"13224385", "a.o5m"}, {"13224386", "b.o5m"}}));
}

// A build is done only when its result is a file the run wrote: one that was
// not there when the run began, or was there otherwise.
TEST(RunBatText, AResultCountsOnlyWhenTheRunWroteIt) {
    testutil::TempDir d;
    for (const char* f : {"out/kept.img", "out/rewritten.img"}) testutil::write(d.file(f), "before the run");
    const build::FolderState before = build::folder_state(d.file("out"));
    for (const char* f : {"out/new.img", "out/rewritten.img", "elsewhere/new.img"}) testutil::write(d.file(f), "the run's, longer");
    const struct {
        const char* file;
        bool written;
    } cases[] = {{"out/kept.img", false}, {"out/missing.img", false}, {"out/new.img", true},
                 {"out/rewritten.img", true}, {"elsewhere/new.img", false}};
    for (const auto& c : cases) EXPECT_EQ(build::written_by_run(before, d.file(c.file)), c.written) << c.file;
}

// The folder an input's path names is refused also when the input is a link,
// and so is the folder of the file the link leads to.
TEST(RunBatText, TheInputsFolderIsRefusedThroughALink) {
    testutil::TempDir d;
    const std::string app = d.file("app"), home = d.file("home");
    testutil::write(app + "/x", "x");
    testutil::write(home + "/x", "x");
    testutil::write(d.file("real/grid.pbf"), "x");
    QDir().mkpath(QString::fromStdString(d.file("Downloads")));
    std::filesystem::create_symlink(d.file("real/grid.pbf"), d.file("Downloads/grid.pbf"));
    for (const char* folder : {"Downloads", "real"})
        EXPECT_EQ(build::refuse_to_empty(d.file(folder), app, home, d.file("Downloads/grid.pbf")),
                  "the folder of the input file") << folder;
}

}  // namespace
