// Readers of outside input timed on generated input of size N and 2N: the
// REGEDIT4 store (values of one key, sibling keys), the installed-maps list
// over many map families, Check TYP (draw order, POI codes), Check Style's
// rule lines, a category's include lines (with their peak memory), the TYP
// source generator's include queue, quorvel's option search, a GPX track of
// many segments, tarnwick's check of many IMG ID lines, blanks before the
// words of batch lines, regedit's switches and file patterns, and the tag
// harvest of an OSM file without line breaks (with its peak memory). Each
// line prints both times and their ratio: about 2 when a reader's cost grows
// with its input and no faster.
// BENCH_SCALE multiplies every N (default 1; the smoke run in ctest uses a
// small one).
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doctor/harvest.h"
#include "families.h"
#include "garmin/installed.h"
#include "platform/batch.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "sandbox.h"
#include "tarnwick/imgid.h"
#include "tools/converters.h"
#include "doctor/reports.h"
#include "doctor/styleload.h"
#include "doctor/typcheck.h"

// A reader that fails its input makes its figure meaningless: the run says so
// in the form the smoke run looks for, and ends with 1.
bool g_failed = false;
void failed(const std::string& what) {
    std::fprintf(stderr, "[  FAILED  ] %s\n", what.c_str());
    g_failed = true;
}
#include "platform/childenv.h"
#include "platform/registry.h"
#include "quorvel/optionref.h"
#include "styles/typsource.h"

namespace {

double scale() {
    const char* env = std::getenv("BENCH_SCALE");
    const double s = env ? std::atof(env) : 1.0;
    return s > 0 ? s : 1.0;
}

size_t scaled(size_t n) { return std::max<size_t>(4, static_cast<size_t>(static_cast<double>(n) * scale())); }

// The best of `rounds` runs of `run` on the input `make` gives for n, in seconds.
template <class Input>
double seconds(const std::function<Input(size_t)>& make, const std::function<void(const Input&)>& run, size_t n,
               int rounds) {
    const Input input = make(n);
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        run(input);
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// The peak of resident memory since it was last reset, in MB; -1 when the
// system does not tell.
double peak_mb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

bool reset_peak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    return static_cast<bool>(f.flush());
}

template <class Input>
void measure(const char* name, const char* unit, size_t n, const std::function<Input(size_t)>& make,
             const std::function<void(const Input&)>& run, bool with_memory = false, int rounds = 2) {
    double t[2], peak[2];
    for (int k = 0; k < 2; ++k) {
        const bool reset = with_memory && reset_peak();
        const double before = reset ? peak_mb() : -1;
        t[k] = seconds(make, run, n << k, rounds);
        peak[k] = reset && before >= 0 ? peak_mb() - before : -1;
    }
    std::printf("%-34s %8zu %-8s %8.3f s, %8zu: %8.3f s, ratio %.2f", name, n, unit, t[0], 2 * n, t[1],
                t[0] > 0 ? t[1] / t[0] : 0.0);
    if (with_memory) std::printf("; memory %.0f MB and %.0f MB above the start", peak[0], peak[1]);
    std::printf("\n");
    std::fflush(stdout);
}

// ---- the REGEDIT4 store ---------------------------------------------------------

std::string values_of_one_key(size_t n) {
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wide]\r\n";
    for (size_t i = 0; i < n; ++i) text += "\"Value" + std::to_string(i) + "\"=\"data " + std::to_string(i) + "\"\r\n";
    return text;
}

std::string sibling_keys(size_t n) {
    std::string text = "REGEDIT4\r\n\r\n";
    for (size_t i = 0; i < n; ++i)
        text += "[HKEY_CURRENT_USER\\Software\\Bulk\\Key" + std::to_string(i) + "]\r\n\"n\"=dword:" +
                std::to_string(10000000 + i) + "\r\n\r\n";
    return text;
}

void import_and_export(const std::string& text) {
    platform::registry::Tree tree;
    std::string error;
    if (!tree.import(text, &error)) failed("import: " + error);
    (void)tree.export_text();
}

// ---- Check TYP ------------------------------------------------------------------

void put32(std::string& b, size_t at, size_t v) {
    for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xff);
}

// A TYP file whose index of `category` holds n entries of distinct types (3
// bytes each), and for polygons a draw order of n entries, all records empty.
styledoc::TypCheck typ_check(int category, size_t n) {
    const styledoc::IndexFields f = styledoc::index_fields(category);
    const size_t header = 0x60, index = header + 256, order = index + 3 * n;
    std::string b(order + 5 * n + 16, '\0');
    put32(b, static_cast<size_t>(f.index), index);
    b[static_cast<size_t>(f.size)] = 3;
    put32(b, static_cast<size_t>(f.length), 3 * n);
    put32(b, static_cast<size_t>(f.data), header);
    styledoc::TypCheck c;
    c.category = category;
    for (size_t i = 0; i < n; ++i) {
        const size_t word = (i + 32) % 65536;  // type word: type * 32 + subtype
        b[index + 3 * i] = static_cast<char>(word & 0xff);
        b[index + 3 * i + 1] = static_cast<char>(word >> 8);
        c.style.codes[static_cast<size_t>(category)].push_back(styledoc::index_code(static_cast<int64_t>(word)));
        c.style.conds[static_cast<size_t>(category)].push_back("k=v" + std::to_string(i));
    }
    if (category == styledoc::Polygons) {
        put32(b, 0x51, order);
        b[0x55] = 5;
        put32(b, 0x57, 5 * n);
        for (size_t i = 0; i < n; ++i) {
            const size_t word = (i + 32) % 65536;
            b[order + 5 * i] = static_cast<char>((word / 32) & 0xff);
            const unsigned mask = 1u << (word % 16);
            const size_t at = order + 5 * i + (word % 32 < 16 ? 1 : 3);
            b[at] = static_cast<char>(mask & 0xff);
            b[at + 1] = static_cast<char>(mask >> 8);
        }
    }
    c.typ = styledoc::TypFile(b);
    return c;
}

void check_typ(const styledoc::TypCheck& input) {
    styledoc::TypCheck c = input;
    styledoc::Report r;
    styledoc::chk_typstl_rows(c, r);
}

// ---- the Style Doctor's style texts ---------------------------------------------

styledoc::LoadedStyle rules(size_t n) {
    styledoc::LoadedStyle s;
    for (size_t i = 0; i < n; ++i)
        s.category_text += "highway=road" + std::to_string(i) + " [0x" + std::to_string(1 + i % 9) + " resolution 2" +
                           std::to_string(i % 5) + "]\n";
    return s;
}

void check_style(const styledoc::LoadedStyle& s) {
    styledoc::Report r;
    int issues = 0;
    styledoc::parse(s, 1, r, issues);
    styledoc::parsename(s, 1, r);
}

struct IncludeStyle {
    std::shared_ptr<QTemporaryDir> dir;
    std::string folder;
};

// A lines file of n lines "include 'a';" and an include "a" of about 117 KB
// whose rules give about 1,580 distinct type codes.
IncludeStyle includes(size_t n) {
    IncludeStyle s{std::make_shared<QTemporaryDir>(), {}};
    s.folder = s.dir->path().toStdString();
    std::string lines, a;
    for (size_t i = 0; i < n; ++i) lines += "include 'a';\n";
    for (int i = 0; a.size() < 117000; ++i)
        a += "highway=way" + std::to_string(i) + " & surface=asphalt [0x" + std::to_string(0x100 + i) +
             " road_class=2 resolution 22]\n";
    std::ofstream(s.folder + "/lines", std::ios::binary) << lines;
    std::ofstream(s.folder + "/a", std::ios::binary) << a;
    return s;
}

void load_includes(const IncludeStyle& s) {
    styledoc::StyleTypes types;
    (void)styledoc::load_category(s.folder, 1, types, "Style Doctor");
}

void check_style_over_includes(const IncludeStyle& s) {
    styledoc::StyleTypes types;
    check_style(styledoc::load_category(s.folder, 1, types, "Style Doctor"));
}

// A polygons file of n include lines naming one include in inc/.
IncludeStyle typ_includes(size_t n) {
    IncludeStyle s{std::make_shared<QTemporaryDir>(), {}};
    s.folder = s.dir->path().toStdString();
    std::string polygons = "natural=water [0x3c resolution 18]\n";
    for (size_t i = 0; i < n; ++i) polygons += "include 'inc/water';\n";
    QDir(QString::fromStdString(s.folder)).mkdir("inc");
    std::ofstream(s.folder + "/polygons", std::ios::binary) << polygons;
    std::ofstream(s.folder + "/inc/water", std::ios::binary) << "natural=wetland [0x51 resolution 20]\n";
    return s;
}

void typ_source(const IncludeStyle& s) {
    styles::typ::Random rnd(1);
    styles::typ::Generator g(s.folder + "/out.txt", rnd);
    std::string error;
    if (!g.get_types("g", s.folder, &error)) failed("TYP source: " + error);
}

// ---- quorvel ---------------------------------------------------------------------

quorvel::OptionRef options(size_t n) {
    QString text = "Options:\n";
    for (size_t i = 0; i < n; ++i)
        text += QString("--option-%1=NUMBER\n    Sets the map's number %1 of the output.\n").arg(n - i);
    return quorvel::parse_reference(text);
}

void search(const quorvel::OptionRef& ref) { (void)quorvel::search_text(ref, "map"); }

// ---- the installed-maps list ------------------------------------------------------

// A registry store of n map families; the list is read from the store.
std::string families_store(size_t n) {
    const std::string store = platform::env("CARTOLOOM_REGISTRY");
    QFile::remove(QString::fromStdString(store));
    std::string error;
    if (!platform::registry::import_text(garmin_families(int(n), platform::env("APPDATA") + "/maps"), &error))
        failed("families: " + error);
    return store;
}

void installed_list(const std::string&) {
    std::string error;
    const std::optional<garmin::InstalledList> list = garmin::read_installed("", &error);
    if (!list) failed("installed maps: " + error);
}

// ---- GPX ---------------------------------------------------------------------------

struct GpxFile {
    std::shared_ptr<QTemporaryDir> dir;
    std::string path;
};

// One track of n segments of three points each.
GpxFile gpx_segments(size_t n) {
    GpxFile f{std::make_shared<QTemporaryDir>(), {}};
    f.path = f.dir->filePath("track.gpx").toStdString();
    std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\">\n<trk><name>Ride</name>\n";
    char buf[128];
    for (size_t g = 0; g < n; ++g) {
        text += "<trkseg>\n";
        for (int i = 0; i < 3; ++i) {
            std::snprintf(buf, sizeof buf, "<trkpt lat=\"47.%05zu\" lon=\"8.%05d\"></trkpt>\n", g % 100000, i);
            text += buf;
        }
        text += "</trkseg>\n";
    }
    text += "</trk>\n</gpx>\n";
    std::ofstream(f.path, std::ios::binary) << text;
    return f;
}

// The Convert GPX window's conversion: the cut into pieces, then the .mp output.
void gpx_to_mp(const GpxFile& f) {
    tools::GpxConverter c;
    c.temp_dir = f.dir->filePath("temp").toStdString();
    QDir().mkpath(QString::fromStdString(c.temp_dir));
    c.line_type = "10f00";
    c.ui.ask = [](const std::string&) { return 6; };
    c.ui.message = [](const std::string& text) { std::fprintf(stderr, "GPX: %s\n", text.c_str()); };
    const std::string out = f.dir->filePath("out.mp").toStdString();
    QFile::remove(QString::fromStdString(out));
    std::string error;
    if (!c.loadbinary(f.path) || !c.parsegpx(out, error)) failed("GPX: " + error);
}

// ---- tarnwick ----------------------------------------------------------------------

// The ID lines of n IMG files, every tenth repeating an earlier map ID.
std::vector<std::pair<std::string, std::string>> img_ids(size_t n) {
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < n; ++i) {
        const size_t id = i % 10 == 9 ? 63240000 + i / 2 : 63240000 + i;
        files.push_back({"gmap" + std::to_string(i), "1 " + std::to_string(1000 + i % 4000) + " " + std::to_string(id)});
    }
    return files;
}

void check_img_ids(const std::vector<std::pair<std::string, std::string>>& files) { (void)tarnwick::check_ids(files); }

// ---- blanks before words -------------------------------------------------------------

// n blanks and TABs before the words of echo, set and cd in a batch run, of
// regedit's switch and file, and around a file pattern.
std::string blanks(size_t n) {
    std::string b;
    for (size_t i = 0; i < n; ++i) b += i % 2 ? '\t' : ' ';
    return b;
}

void leading_blanks(const std::string& b) {
    QTemporaryDir dir;
    const std::string script = "@echo off\r\necho" + b + "\r\nset" + b + "V=1\r\ncd" + b + ".\r\n";
    platform::batch::Run run(script, dir.path().toStdString());
    QEventLoop loop;
    QObject::connect(&run, &platform::batch::Run::done, &loop, &QEventLoop::quit);
    run.start();
    loop.exec();
    const std::string reg = dir.filePath("x.reg").toStdString();
    std::ofstream(reg, std::ios::binary) << "REGEDIT4\r\n";
    platform::shell::regedit_import = [](const std::string&, std::string*) { return true; };
    if (platform::shell_execute("", "regedit.exe", b + "/s" + b + reg + b, "", 0) <= 32) failed("regedit");
    // File patterns are parted by blanks only.
    const std::string spaces(b.size(), ' ');
    if (!platform::wildcard_match(spaces + "*.img" + spaces + ";" + spaces + "*.pbf" + spaces, "a.pbf"))
        failed("no match");
}

// ---- the tag harvest -------------------------------------------------------------

// An OSM file of about `mb` MB without line breaks, its attributes parted by
// TABs, so that no value stops at a blank.
std::string osm_without_line_breaks(const QTemporaryDir& dir, size_t mb) {
    const std::string path = dir.filePath("one-line.osm").toStdString();
    std::ofstream out(path, std::ios::binary);
    out << "<?xml\tversion='1.0'?><osm\tversion=\"0.6\">";
    std::string buf;
    char node[160];
    for (size_t id = 1, written = 0; written < mb * 1000 * 1000; ++id) {
        std::snprintf(node, sizeof node,
                      "<node\tid=\"%zu\"\tlat=\"47.%05zu\"\tlon=\"8.%05zu\"><tag\tk=\"highway\"\tv=\"residential_%zu\"/></node>",
                      id, id % 100000, (id * 7) % 100000, id % 50);
        buf += node;
        if (buf.size() > (1 << 20)) {
            out << buf;
            written += buf.size();
            buf.clear();
        }
    }
    out << buf << "</osm>";
    return path;
}

void harvest(const std::string& file) {
    styledoc::TagHarvest h;
    std::string error;
    if (!h.harvest_file(file, {}, &error)) failed("harvest: " + error);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::c_numbers();
    // The registry store and the known folders lie in a folder of the run's own.
    QTemporaryDir home;
    sandbox_env(home.path());
    measure<std::string>("registry: values of one key", "values", scaled(20000), values_of_one_key, import_and_export);
    measure<std::string>("registry: sibling keys", "keys", scaled(40000), sibling_keys, import_and_export);
    measure<std::string>("installed maps: families", "families", scaled(2000), families_store, installed_list);
    measure<styledoc::TypCheck>("Check TYP: polygons, draw order", "entries", scaled(16000),
                                [](size_t n) { return typ_check(styledoc::Polygons, n); }, check_typ);
    measure<styledoc::TypCheck>("Check TYP: POI codes", "codes", scaled(16000),
                                [](size_t n) { return typ_check(styledoc::Points, n); }, check_typ);
    measure<styledoc::LoadedStyle>("Check Style and NAME: rule lines", "rules", scaled(16000), rules, check_style);
    measure<IncludeStyle>("category with include lines", "includes", scaled(4000), includes, load_includes, true);
    measure<IncludeStyle>("Check Style over include lines", "includes", scaled(200), includes, check_style_over_includes);
    measure<IncludeStyle>("TYP source: include lines", "includes", scaled(100000), typ_includes, typ_source);
    measure<quorvel::OptionRef>("quorvel search", "options", scaled(80000), options, search);
    measure<GpxFile>("GPX: segments of one track", "segments", scaled(5000), gpx_segments, gpx_to_mp);
    measure<std::vector<std::pair<std::string, std::string>>>("tarnwick: IMG ID lines", "files", scaled(8000), img_ids,
                                                               check_img_ids);
    measure<std::string>("blanks before words", "blanks", scaled(1000000), blanks, leading_blanks);
    // One run per size: the file is large. The larger file is written over the
    // smaller one, and the folder goes at the end.
    QTemporaryDir osm;
    measure<std::string>("tag harvest, no line breaks", "MB", scaled(100),
                         [&osm](size_t mb) { return osm_without_line_breaks(osm, mb); }, harvest, true, 1);
    return g_failed ? 1 : 0;
}
