// The real program: start-up in an empty program folder, shutdown on SIGTERM,
// a second instance, and start-up with an update page that never answers.
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QColor>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "settings/memory_window.h"
#include "settings/settings_file.h"
#include "shared/globals.h"
#include "shared/http_server.h"
#include "platform/strutil.h"
#include "testutil.h"
#include "tiles/tilefiles.h"

#ifdef CARTOLOOM_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

const char* const kFirstActivationBox = "To see this again go -->";
// The Settings dialog that the first activation opens next, on its first page.
const char* const kSettingsDialog = "Settings: Key Software\n";
// The line a scripted run logs once the main window is up and activated.
const char* const kReady = "Cartoloom ready\n";

// One program folder with its own known folders; programs started in it.
struct Program : ::testing::Test {
    testutil::TempDir root;
    std::string home = root.file("prog");
    std::string update_url = LoopbackHttp::closed_url();

    std::string file(const std::string& name) const { return home + "/" + name; }

    // Starts the program; `answers` are the lines of its CARTOLOOM_ANSWERS file.
    std::unique_ptr<QProcess> launch(const std::string& name, const std::vector<std::string>& answers,
                                     const QProcessEnvironment& extra = {}) {
        QDir().mkpath(QString::fromStdString(home));
        for (const char* d : {"home", "appdata", "programdata"}) QDir().mkpath(QString::fromStdString(root.file(d)));
        const std::string answer_file = root.file(name + ".answers");
        testutil::write(answer_file, str::join(answers, "\n") + "\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CARTOLOOM_HOME", QString::fromStdString(home));
        env.insert("CARTOLOOM_REGISTRY", QString::fromStdString(root.file("registry.reg")));
        env.insert("APPDATA", QString::fromStdString(root.file("appdata")));
        env.insert("PROGRAMDATA", QString::fromStdString(root.file("programdata")));
        env.insert("HOME", QString::fromStdString(root.file("home")));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("CARTOLOOM_UPDATE_URL", QString::fromStdString(update_url));
        env.insert("CARTOLOOM_ANSWERS", QString::fromStdString(answer_file));
        env.remove("CARTOLOOM_TESTING");
        for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(CARTOLOOM_BINARY_DIR "/cartoloom", {});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    std::string log(const std::string& name) const { return testutil::read(root.file(name + ".answers.log")); }
    // Waits until the program's box log holds `text`; false after `ms`.
    bool wait_for_box(const std::string& name, const std::string& text, int ms = 30000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (str::contains(log(name), text)) return true;
            QThread::msleep(20);
        }
        return false;
    }
    static void stop(QProcess& p) {
        p.terminate();  // SIGTERM
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }
    // The value lines of a settings file, checked for the closing empty line.
    static std::vector<std::string> value_lines(const std::string& text) {
        EXPECT_TRUE(str::ends_with(text, "\r\n\r\n"));
        return str::split(text.substr(0, text.size() - 4), "\r\n");
    }
    // Writes a settings file with both of Debian's jars set, so a start asks
    // nothing; `shape` sets the window's size and state first.
    void write_settings(const std::function<void(MemoryWindow&)>& shape = {}) {
        settings::reset_variables();
        MemoryWindow w;
        if (shape) shape(w);
        g::mkgmap_jar = testutil::kMkgmapJar;
        g::splitter_jar = testutil::kSplitterJar;
        testutil::write(file("system/ctlm6.dat"), settings::write(w) + "\r\n");
        settings::reset_variables();
    }
    // A value of the settings file as the program last saved it.
    std::string saved(const char* field) const {
        const std::vector<std::string> lines = value_lines(testutil::read(file("system/ctlm6.dat")));
        const int typs = std::stoi(lines[51]);
        return lines[static_cast<size_t>(settings::find(field)->file_line(typs))];
    }
    static void expect_markers(const std::vector<std::string>& lines, int n) {
        ASSERT_EQ(static_cast<int>(lines.size()), 456 + n);
        EXPECT_EQ(lines[0], "\xC2\xA3)*(");
        EXPECT_EQ(lines[3], "$%&W");
        EXPECT_EQ(lines[51], std::to_string(n));
        EXPECT_EQ(lines[static_cast<size_t>(52 + n + 70)], "dm");
    }
};

TEST_F(Program, FreshFolderThenSigtermWritesTheSettings) {
    auto p = launch("first", {"Command1", "OK"});
    // Without mkgmap.jar the essential-software window comes first, then the box.
    ASSERT_TRUE(wait_for_box("first", "downloads: downloads\n"));
    ASSERT_TRUE(wait_for_box("first", kFirstActivationBox));
    for (const char* sub : {"files", "styles", "temp", "archives", "gmapsupp", "scripts", "hgt", "hgt/Europe",
                            "hgt/Europe/3", "hgt/Australia", "backup", "backup/args", "languages", "args", "mps",
                            "system", "plugs"})
        EXPECT_TRUE(QFileInfo(QString::fromStdString(file(sub))).isDir()) << sub;
    EXPECT_TRUE(testutil::exists(file("karlsruhe.osm.pbf")));
    EXPECT_TRUE(testutil::exists(file("mapnik65001.typ")));
    // The elevation land list comes along, so Check Sea has its data.
    EXPECT_EQ(testutil::read(file("system/hgt_land")), testutil::read(CARTOLOOM_BINARY_DIR "/system/hgt_land"));
    EXPECT_FALSE(testutil::read(file("system/hgt_land")).empty());
    // The Settings dialog follows; with no answer it is cancelled, and the
    // Settings action writes the settings file. Closing writes it again.
    ASSERT_TRUE(wait_for_box("first", kSettingsDialog));
    ASSERT_TRUE(testutil::wait_until([&] { return testutil::exists(file("system/ctlm6.dat")); }));
    QFile::remove(QString::fromStdString(file("system/ctlm6.dat")));
    stop(*p);
    const std::vector<std::string> lines = value_lines(testutil::read(file("system/ctlm6.dat")));
    expect_markers(lines, 1);  // the shipped TYP file is listed at the first start
    EXPECT_EQ(lines[52], file("mapnik65001.typ"));
    EXPECT_EQ(lines[13], file("karlsruhe.osm.pbf"));
    EXPECT_FALSE(testutil::exists(file("system/backupsettings.ctdat"))) << "no mkgmap.jar, no backup";
}

TEST_F(Program, SettingsOpenAtFirstActivationUntilTheJarsAreChosen) {
    // The first-activation box, then the Settings dialog on its first page:
    // browse for both of Debian's jars and apply.
    auto first = launch("first", {"Command1", "OK", "Command4(4)", testutil::kMkgmapJar, "Command4(5)", testutil::kSplitterJar,
                                  "Apply"});
    ASSERT_TRUE(wait_for_box("first", kSettingsDialog));
    ASSERT_TRUE(testutil::wait_until([&] { return str::contains(testutil::read(file("system/ctlm6.dat")), testutil::kSplitterJar); }))
        << log("first");
    stop(*first);
    const std::vector<std::string> lines = value_lines(testutil::read(file("system/ctlm6.dat")));
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[4], testutil::kSplitterJar);
    EXPECT_EQ(lines[10], testutil::kMkgmapJar);
    EXPECT_TRUE(testutil::exists(file("system/backupsettings.ctdat"))) << "mkgmap.jar found: a backup too";

    // The next start finds mkgmap.jar: no box and no Settings dialog.
    auto second = launch("second", {});
    // The program logs when its window is up and the first activation has run.
    ASSERT_TRUE(wait_for_box("second", kReady, 60000)) << log("second");
    stop(*second);
    EXPECT_EQ(log("second"), kReady);
}

TEST_F(Program, TypPathsAndTheBackupComeBackOnClose) {
    // A settings file with three TYP paths and an existing mkgmap.jar.
    settings::reset_variables();
    MemoryWindow w;
    for (const char* t : {"a.typ", "b.typ", "c.typ"}) w.typs.push_back(root.file(std::string("typ/") + t));
    testutil::write(root.file("tools/mkgmap.jar"), "x");
    g::mkgmap_jar = root.file("tools/mkgmap.jar");
    g::country_name = "Norway";
    testutil::write(file("system/ctlm6.dat"), settings::write(w) + "\r\n");
    settings::reset_variables();

    auto p = launch("typ", {});
    // The lock shows that start-up has begun: from then on SIGTERM waits for it.
    QElapsedTimer t;
    t.start();
    while (!testutil::exists(file("cartoloom.lck")) && t.elapsed() < 20000) QThread::msleep(10);
    stop(*p);
    const std::string text = testutil::read(file("system/ctlm6.dat"));
    const std::vector<std::string> lines = value_lines(text);
    expect_markers(lines, 3);
    EXPECT_EQ(lines[52], w.typs[0]);
    EXPECT_EQ(lines[54], w.typs[2]);
    EXPECT_EQ(lines[22], "Norway");
    EXPECT_EQ(testutil::read(file("system/backupsettings.ctdat")), text);
}

// A start and File > Exit with nothing done in between write the settings file
// back as the exit before left it; only the month of the style-backup reminder,
// which a start fills in when it is blank, may differ once.
TEST_F(Program, AStartAndExitWithoutActionWritesTheSameSettings) {
    auto first = launch("first", {"Command1", "OK", "Text1(4)=" + std::string(testutil::kMkgmapJar),
                                  "Text1(5)=" + std::string(testutil::kSplitterJar), "Apply"});
    ASSERT_TRUE(wait_for_box("first", kSettingsDialog));
    ASSERT_TRUE(testutil::wait_until([&] { return str::contains(testutil::read(file("system/ctlm6.dat")), testutil::kSplitterJar); }));
    stop(*first);
    std::vector<std::vector<std::string>> files;
    files.push_back(value_lines(testutil::read(file("system/ctlm6.dat"))));
    for (const char* run : {"second", "third"}) {
        auto p = launch(run, {});
        ASSERT_TRUE(wait_for_box(run, kReady, 40000)) << "the window did not come up: " << log(run);
        stop(*p);
        files.push_back(value_lines(testutil::read(file("system/ctlm6.dat"))));
    }
    const size_t month = static_cast<size_t>(settings::find("last_backup_month")->file_line(std::stoi(files[0].at(51))));
    ASSERT_EQ(files[0].size(), files[1].size());
    for (size_t i = 0; i < files[0].size(); ++i)
        if (i != month) EXPECT_EQ(files[1][i], files[0][i]) << "line " << i;
    EXPECT_EQ(files[2], files[1]);
}

// Under a locale that writes numbers with a decimal comma (tr_TR), the
// program still writes its numbers with a point, as every start reads them.
TEST_F(Program, NumbersInTheSettingsFileKeepTheirPointUnderACommaLocale) {
    write_settings();
    ASSERT_EQ(saved("dp_tolerance"), "0.12");
    {
        testutil::Locale turkish("tr_TR.UTF-8");
        if (!turkish.why().empty()) GTEST_SKIP() << turkish.why();
        char number[16];
        std::snprintf(number, sizeof number, "%.2f", 0.12);
        ASSERT_STREQ(number, "0,12") << "tr_TR writes a decimal comma";
        QProcessEnvironment env;
        env.insert("LC_ALL", "tr_TR.UTF-8");
        auto p = launch("turkish", {}, env);
        ASSERT_TRUE(wait_for_box("turkish", kReady, 40000)) << "the window did not come up: " << log("turkish");
        stop(*p);
    }
    EXPECT_EQ(saved("dp_tolerance"), "0.12");
}

// A settings file cut after its first 60 lines beside a good backup: three
// sessions that leave the start's question unanswered (a scripted run with no
// line left) keep the backup byte for byte and ask again at the next start; once
// answered No, the exit replaces the backup and no start asks any more.
TEST_F(Program, TheGoodBackupStaysUntilTheCutIsAnswered) {
    write_settings([](MemoryWindow&) { g::country_name = "Wales"; });
    const std::string good = testutil::read(file("system/ctlm6.dat"));
    testutil::write(file("system/backupsettings.ctdat"), good);
    write_settings([](MemoryWindow&) { g::country_name = "Malta"; });
    const std::vector<std::string> lines = str::split_lines(testutil::read(file("system/ctlm6.dat")));
    std::string cut;
    for (size_t i = 0; i < 60; ++i) cut += lines[i] + "\r\n";
    testutil::write(file("system/ctlm6.dat"), cut);

    const std::string question = "Restore the settings from the backup " + file("system/backupsettings.ctdat") + "?";
    for (const char* run : {"first", "second", "third"}) {
        auto p = launch(run, {});
        ASSERT_TRUE(wait_for_box(run, kReady, 40000)) << log(run);
        stop(*p);
        EXPECT_TRUE(str::contains(log(run), question)) << run << ": " << log(run);
        EXPECT_EQ(testutil::read(file("system/backupsettings.ctdat")), good) << "after the " << run << " session";
    }
    EXPECT_TRUE(str::contains(log("first"), "is shorter than Cartoloom writes it: 60 of 456 lines were read."));
    for (const char* run : {"second", "third"})
        EXPECT_TRUE(str::contains(log(run), "At an earlier start the settings file " + file("system/ctlm6.dat") +
                                                " was shorter than Cartoloom writes it: 60 of 456 lines were read."))
            << log(run);

    auto no = launch("no", {"No"});
    ASSERT_TRUE(wait_for_box("no", kReady, 40000)) << log("no");
    stop(*no);
    const std::string kept = testutil::read(file("system/ctlm6.dat"));
    EXPECT_EQ(testutil::read(file("system/backupsettings.ctdat")), kept) << "answered No: the exit replaces the backup";
    EXPECT_TRUE(str::contains(kept, "\r\nMalta\r\n"));

    auto after = launch("after", {});
    ASSERT_TRUE(wait_for_box("after", kReady, 40000)) << log("after");
    stop(*after);
    EXPECT_EQ(log("after"), kReady) << "answered once, asked no more";
}

TEST_F(Program, SecondInstanceNeverWritesTheSettings) {
    testutil::write(file("system/ctlm6.dat"), "");  // made by the first instance below
    auto first = launch("first", {"Command1", "OK"});
    ASSERT_TRUE(wait_for_box("first", kSettingsDialog));
    // The first instance has read it, and its Settings action has written it;
    // give the file known bytes to compare.
    ASSERT_TRUE(testutil::wait_until([&] { return !testutil::read(file("system/ctlm6.dat")).empty(); }));
    const std::string before = std::string("seed\r\n") + "bytes\r\n";
    testutil::write(file("system/ctlm6.dat"), before);

    auto no = launch("no", {"No"});
    ASSERT_TRUE(no->waitForFinished(20000));
    EXPECT_EQ(no->exitCode(), 0);
    EXPECT_EQ(log("no"), "Cartoloom: Application is already running.\r\n\r\nContinue?\n");
    EXPECT_EQ(testutil::read(file("system/ctlm6.dat")), before);

    // Answered Yes it runs, and still writes nothing when it closes.
    auto yes = launch("yes", {"Yes", "Command1", "OK"});
    ASSERT_TRUE(wait_for_box("yes", kSettingsDialog));
    stop(*yes);
    EXPECT_EQ(testutil::read(file("system/ctlm6.dat")), before);

    stop(*first);
    EXPECT_NE(testutil::read(file("system/ctlm6.dat")), before);
}

// Every running program holds the folder: a start is asked while a second
// one runs after the first has ended, and the settings file stays unwritten
// until no program runs.
TEST_F(Program, AStartIsAskedWhileAnyInstanceRuns) {
    const std::string asked = "Cartoloom: Application is already running.\r\n\r\nContinue?\n";
    write_settings();
    auto first = launch("first", {});
    ASSERT_TRUE(wait_for_box("first", kReady, 40000)) << log("first");
    auto second = launch("second", {"Yes"});
    ASSERT_TRUE(wait_for_box("second", kReady, 40000)) << log("second");
    EXPECT_EQ(log("second"), asked + kReady);
    stop(*first);
    // The settings file as the first left it, dated long ago: a write would
    // give it the time of now, also with the same bytes.
    const std::string settings = file("system/ctlm6.dat");
    const std::string before = testutil::read(settings);
    const QDateTime long_ago(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile f(QString::fromStdString(settings));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(long_ago, QFileDevice::FileModificationTime));
    }
    const auto unwritten = [&] {
        return testutil::read(settings) == before && QFileInfo(QString::fromStdString(settings)).lastModified() == long_ago;
    };

    auto third = launch("third", {"Yes"});
    ASSERT_TRUE(wait_for_box("third", kReady, 40000)) << log("third");
    EXPECT_EQ(log("third"), asked + kReady) << "the second still runs";
    stop(*third);
    EXPECT_TRUE(unwritten()) << "the third";
    stop(*second);
    EXPECT_TRUE(unwritten()) << "the second";

    // With none left running, a start is not asked and writes the file again.
    auto fourth = launch("fourth", {});
    ASSERT_TRUE(wait_for_box("fourth", kReady, 40000)) << log("fourth");
    stop(*fourth);
    EXPECT_EQ(log("fourth"), kReady);
    EXPECT_FALSE(unwritten());
}

TEST_F(Program, SilentUpdatePageDelaysStartUpOnlyUntilTheTimeOut) {
    QTcpServer silent;  // accepts connections (the system does) but never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    update_url = "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/ctlu6";
    QElapsedTimer t;
    t.start();
    auto p = launch("silent", {"Command1", "OK"});
    ASSERT_TRUE(wait_for_box("silent", kFirstActivationBox, 40000)) << "start-up hangs on the update check";
    const qint64 ms = t.elapsed();
    std::printf("start-up with a silent update page: %lld ms\n", static_cast<long long>(ms));
    EXPECT_GE(ms, 9000) << "the check waited for its time-out";
    EXPECT_LT(ms, 30000);
    stop(*p);
}

// A private X display with openbox on it, for what only a real window under a
// window manager shows. Tests skip when a tool is `missing` and fail when the
// display did not come up (`failed`).
struct XDisplay {
    QProcess xvfb, wm;
    QString name;
    std::string missing, failed;
    explicit XDisplay(std::initializer_list<const char*> tools = {}, const char* screen = "1600x1000x24") {
        for (const char* t : {"Xvfb", "openbox"}) need(t);
        for (const char* t : tools) need(t);
        if (!missing.empty()) return;
        // The first free display from 150 on; one that another test's Xvfb
        // takes at the same moment makes ours give up, and the next is tried.
        int display = 0;
        for (int n = 150; n < 250 && display == 0; ++n) {
            if (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QString("/tmp/.X%1-lock").arg(n)))
                continue;
            xvfb.start("Xvfb", {QString(":%1").arg(n), "-screen", "0", screen, "-nolisten", "tcp"});
            if (!xvfb.waitForStarted(10000)) break;
            // Ours when its lock file names our Xvfb and its socket is there.
            auto ours = [&] {
                return testutil::read(QString("/tmp/.X%1-lock").arg(n).toStdString()).find(
                           std::to_string(xvfb.processId())) != std::string::npos &&
                       QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n));
            };
            if (testutil::wait_until([&] { return ours() || xvfb.state() == QProcess::NotRunning; }, 10000) && ours())
                display = n;
            else if (xvfb.state() != QProcess::NotRunning) {
                xvfb.kill();
                xvfb.waitForFinished(5000);
            }
        }
        name = QString(":%1").arg(display);
        if (display == 0) {
            failed = "Xvfb did not start";
            return;
        }
        wm.setProcessEnvironment(env());
        wm.start("openbox", {});
        if (!wm.waitForStarted(10000)) failed = "openbox did not start";
        QThread::msleep(1000);  // openbox takes the screen
    }
    ~XDisplay() {
        for (QProcess* p : {&wm, &xvfb}) {
            p->terminate();
            p->waitForFinished(5000);
        }
    }
    QProcessEnvironment env() const {
        QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
        x.insert("DISPLAY", name);
        return x;
    }
    // The program's environment on this display.
    QProcessEnvironment gui() const {
        QProcessEnvironment e;
        e.insert("DISPLAY", name);
        e.insert("QT_QPA_PLATFORM", "xcb");
        return e;
    }
    // Runs a tool on this display; its standard output, "" on failure.
    std::string run(const QString& tool, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env());
        p.start(tool, args);
        if (!p.waitForFinished(10000)) return {};
        return p.readAllStandardOutput().toStdString();
    }
    static bool can_maximize() {
#ifdef CARTOLOOM_TEST_X11
        return true;
#else
        return false;
#endif
    }
    // Asks the window manager to maximize window `id` both ways, with the
    // client message a pager or a title bar button sends (_NET_WM_STATE).
    bool maximize(const std::string& id) const {
#ifdef CARTOLOOM_TEST_X11
        Display* d = XOpenDisplay(name.toLocal8Bit().constData());
        if (!d) return false;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = std::stoul(id);
        e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // add
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        e.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        e.xclient.data.l[3] = 2;  // from a user's tool
        const Status sent = XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XCloseDisplay(d);
        return sent != 0;
#else
        (void)id;
        return false;
#endif
    }
    // True when the window manager holds window `id` maximized both ways.
    bool maximized(const std::string& id) const {
#ifdef CARTOLOOM_TEST_X11
        Display* d = XOpenDisplay(name.toLocal8Bit().constData());
        if (!d) return false;
        const Atom vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        const Atom horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool v = false, h = false;
        if (XGetWindowProperty(d, std::stoul(id), XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                v = v || atoms[i] == vert;
                h = h || atoms[i] == horz;
            }
        }
        if (data) XFree(data);
        XCloseDisplay(d);
        return v && h;
#else
        (void)id;
        return false;
#endif
    }
    // A number xwininfo tells of the main window ("Width:", ...); -1 when it is not shown.
    int main_window(const char* field) const {
        const std::string id = str::trim_ws(run("xdotool", {"search", "--onlyvisible", "--name", "Cartoloom ZQ"}));
        if (id.empty() || str::contains(id, "\n")) return -1;
        const std::string text = run("xwininfo", {"-id", QString::fromStdString(id)});
        const size_t at = text.find(field);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(field));
    }

   private:
    void need(const char* tool) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) missing += std::string(missing.empty() ? "" : ", ") + "no " + tool;
    }
};

// Under a window manager, which adds a frame, the window keeps its size over
// three restarts: the size saved is the size restored. Skipped where Xvfb or
// openbox is not installed.
TEST_F(Program, WindowKeepsItsSizeOverRestartsUnderAWindowManager) {
    XDisplay x;
    if (!x.missing.empty()) GTEST_SKIP() << x.missing;
    ASSERT_TRUE(x.failed.empty()) << x.failed;
    const QProcessEnvironment gui = x.gui();
    // The jars are set, so the starts ask nothing.
    g::mkgmap_jar = testutil::kMkgmapJar;
    g::splitter_jar = testutil::kSplitterJar;
    std::vector<std::string> sizes;
    for (int round = 0; round < 4; ++round) {
        const std::string run = "round" + std::to_string(round);
        if (round == 0) {
            auto p = launch(run, {"Command1", "OK", "Text1(4)=" + std::string(testutil::kMkgmapJar),
                                  "Text1(5)=" + std::string(testutil::kSplitterJar), "Apply"}, gui);
            ASSERT_TRUE(wait_for_box(run, kSettingsDialog));
            QThread::msleep(2000);
            stop(*p);
        } else {
            auto p = launch(run, {}, gui);
            ASSERT_TRUE(wait_for_box(run, kReady, 60000)) << log(run);
            stop(*p);
            EXPECT_EQ(log(run), kReady);
        }
        sizes.push_back(saved("width_again") + " x " + saved("height_again"));
    }
    // The first start saves the size it was given; each restart keeps it.
    for (size_t i = 1; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], sizes[0]) << "restart " << i;
}

// A window the user maximizes lays out for its new size: the action bar sits
// at the bottom of the screen, not above a grey band. The window manager is
// asked for its maximized state, as its title bar's button does, and the test
// waits for that state. Skipped without Xvfb, openbox, xdotool, xwininfo,
// ImageMagick's import or Xlib.
TEST_F(Program, MaximizedWindowPutsTheActionBarAtTheBottom) {
    XDisplay x({"xdotool", "xwininfo", "import"});
    if (!x.missing.empty()) GTEST_SKIP() << x.missing;
    if (!XDisplay::can_maximize()) GTEST_SKIP() << "built without Xlib";
    ASSERT_TRUE(x.failed.empty()) << x.failed;
    write_settings();
    auto p = launch("max", {}, x.gui());
    ASSERT_TRUE(wait_for_box("max", kReady, 40000)) << "the main window did not come up: " << log("max");

    std::string id;
    ASSERT_TRUE(testutil::waited_for("the main window on the display", [&] {
        id = str::trim_ws(x.run("xdotool", {"search", "--onlyvisible", "--name", "Cartoloom ZQ"}));
        return !id.empty() && !str::contains(id, "\n");
    }, 10000));
    ASSERT_LT(x.main_window("Height:"), 950) << "the window starts below the screen's height";
    ASSERT_FALSE(x.maximized(id));
    ASSERT_TRUE(x.maximize(id)) << "the maximize request reached the window manager";
    ASSERT_TRUE(testutil::waited_for("openbox's maximized state of the window", [&] { return x.maximized(id); }, 10000));

    // The lowest row of the left edge that shows an idle action button's face.
    const std::string shot = root.file("max.png");
    int lowest = -1, screen_height = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 25000) {
        QThread::msleep(500);
        if (x.main_window("Height:") < 950) continue;  // not maximized yet
        x.run("import", {"-window", "root", QString::fromStdString(shot)});
        const QImage img(QString::fromStdString(shot));
        if (img.isNull()) continue;
        screen_height = img.height();
        lowest = -1;
        for (int y = img.height() - 1; y >= 0 && lowest < 0; --y)
            if (img.pixelColor(30, y) == QColor(230, 230, 230)) lowest = y;
        if (lowest > screen_height - 40) break;
    }
    stop(*p);
    ASSERT_GT(screen_height, 0) << "waited 25 s for the maximized window to be shown";
    EXPECT_GT(lowest, screen_height - 40) << "waited 25 s for the action bar at the screen's bottom; "
                                          << (lowest < 0 ? std::string("no idle action button showed")
                                                         : "it ends " + std::to_string(screen_height - lowest) +
                                                               " px above the bottom");
}

// Dragging the window's edge sends size after size. With the tiles of the
// last split drawn, 600 quick resizes leave the program running, and it still
// closes as usual. Skipped without Xvfb, openbox, xdotool, xwininfo or import.
TEST_F(Program, QuickResizesWithTheTilesDrawnLeaveTheWindowRunning) {
    XDisplay x({"xdotool", "xwininfo", "import"});
    if (!x.missing.empty()) GTEST_SKIP() << x.missing;
    ASSERT_TRUE(x.failed.empty()) << x.failed;
    // Four tiles of a split of `input`, recorded as its last split.
    const std::string input = root.file("in.osm"), split = file("args");
    testutil::write(input, testutil::osm_grid(3));
    testutil::write(split + "/areas.list", "# Generated x\n"
                                           "1: 0,0 to 1,1\n#       : 1.0,1.0 to 2.0,2.0\n"
                                           "2: 0,1 to 1,2\n#       : 1.0,2.0 to 2.0,3.0\n"
                                           "3: 1,0 to 2,1\n#       : 2.0,1.0 to 3.0,2.0\n"
                                           "4: 1,1 to 2,2\n#       : 2.0,2.0 to 3.0,3.0\n");
    testutil::write(split + "/template.args", "mapname: 1\nmapname: 2\nmapname: 3\nmapname: 4\n");
    write_settings([&](MemoryWindow& w) {
        w.texts[settings::Slot::InputBox] = input;
        // The tile map at zoom 1, its scroll bars at rest: the whole map in view.
        w.numbers[settings::Slot::Zoom] = 1;
        w.numbers[settings::Slot::HSValue] = w.numbers[settings::Slot::VSValue] = 50;
        g::split_dir = split;
        g::last_split_file = input;
        g::last_split_date = tiles::file_date_text(input);
    });
    auto p = launch("resize", {}, x.gui());
    ASSERT_TRUE(wait_for_box("resize", kReady, 40000)) << "the main window did not come up: " << log("resize");
    const std::string id = str::trim_ws(x.run("xdotool", {"search", "--onlyvisible", "--name", "Cartoloom ZQ"}));
    ASSERT_FALSE(id.empty() || str::contains(id, "\n")) << "one main window on the display: " << id;
    // The tiles show in the colour of selected tiles.
    const std::string shot = root.file("tiles.png");
    ASSERT_TRUE(testutil::waited_for("the tiles drawn", [&] {
        x.run("import", {"-window", "root", QString::fromStdString(shot)});
        const QImage img(QString::fromStdString(shot));
        for (int y = 0; y < img.height(); y += 4)
            for (int xx = 0; xx < img.width(); xx += 4)
                if (img.pixelColor(xx, y) == QColor(200, 249, 255)) return true;
        return false;
    }, 15000));
    // One xdotool run: 600 sizes, a few milliseconds apart, as a drag gives them.
    QStringList resizes;
    for (int i = 0; i < 600; ++i)
        resizes << "windowsize" << QString::fromStdString(id) << QString::number(700 + (i * 37) % 500)
                << QString::number(500 + (i * 53) % 250) << "sleep" << "0.005";
    QProcess drag;
    drag.setProcessEnvironment(x.env());
    drag.start("xdotool", resizes);
    ASSERT_TRUE(drag.waitForFinished(40000)) << "gave up after 40 s waiting for xdotool's 600 resizes";
    // The last sizes reach the window; the program must not end meanwhile.
    ASSERT_FALSE(p->waitForFinished(1000)) << "the program ended during the resizes, exit status "
                                           << p->exitStatus() << ", code " << p->exitCode();
    stop(*p);
}

// The first window on a small screen, its title bar and frame included, fits
// on the screen, so the action bar at its bottom shows whole: at the first
// start, and with a size restored from a larger screen. Skipped without Xvfb,
// openbox, xdotool or xwininfo.
TEST_F(Program, FirstWindowFitsASmallScreen) {
    const struct {
        const char* screen;
        int width, height;
        bool restored;  // a settings file with a window of 1500 x 1000 pixels
    } cases[] = {{"1366x768x24", 1366, 768, false}, {"1280x720x24", 1280, 720, false}, {"1366x768x24", 1366, 768, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.restored ? ", size restored" : ", first start"));
        XDisplay x({"xdotool", "xwininfo"}, c.screen);
        if (!x.missing.empty()) GTEST_SKIP() << x.missing;
        ASSERT_TRUE(x.failed.empty()) << x.failed;
        QDir(QString::fromStdString(home)).removeRecursively();
        const std::string run = std::string("small") + c.screen + (c.restored ? "r" : "");
        std::unique_ptr<QProcess> p;
        if (c.restored) {
            write_settings([](MemoryWindow& w) { w.set_size(22500, 15000); });
            p = launch(run, {}, x.gui());
            ASSERT_TRUE(wait_for_box(run, kReady, 40000)) << "waited for the window to come up: " << log(run);
        } else {
            p = launch(run, {"Command1", "OK"}, x.gui());
            ASSERT_TRUE(wait_for_box(run, kSettingsDialog)) << "waited for the first start's Settings dialog: " << log(run);
        }
        int top = -1, title = -1, height = -1, width = -1, left = -1;
        // The window manager frames the window and it fits itself in: what
        // xwininfo tells settles once both are done.
        ASSERT_TRUE(testutil::waited_for("the main window fitted on the display", [&] {
            top = x.main_window("Absolute upper-left Y:");
            title = x.main_window("Relative upper-left Y:");
            height = x.main_window("Height:");
            width = x.main_window("Width:");
            left = x.main_window("Absolute upper-left X:");
            return top >= 0 && title > 0 && top - title >= 0 && top + height <= c.height && left + width <= c.width;
        }, 10000)) << "top " << top << ", title " << title << ", height " << height << ", left " << left << ", width " << width;
        stop(*p);
    }
}

// A window that was maximized at its last exit starts maximized and keeps the
// size it had before it was maximized: that is what the next exit saves, not
// the screen's size. Skipped without Xvfb or openbox.
TEST_F(Program, MaximizedRestartKeepsTheNormalSize) {
    XDisplay x({"xdotool", "xwininfo"});
    if (!x.missing.empty()) GTEST_SKIP() << x.missing;
    ASSERT_TRUE(x.failed.empty()) << x.failed;
    write_settings([](MemoryWindow& w) {
        w.set_size(12000, 9000);  // 800 x 600 pixels
        w.maximize();
    });
    for (int round = 1; round <= 2; ++round) {
        const std::string run = "max" + std::to_string(round);
        auto p = launch(run, {}, x.gui());
        ASSERT_TRUE(wait_for_box(run, kReady, 60000)) << log(run);
        ASSERT_TRUE(testutil::waited_for("the window maximized on the 1600x1000 screen",
                                         [&] { return x.main_window("Width:") >= 1500; }, 10000));
        // What is read below is what this exit writes, not the file the start read.
        QFile::remove(QString::fromStdString(file("system/ctlm6.dat")));
        stop(*p);
        ASSERT_TRUE(testutil::exists(file("system/ctlm6.dat"))) << "the exit saves the settings, round " << round;
        EXPECT_EQ(saved("window_state"), "2") << round;
        // The size in twips, 15 to a pixel, as the file holds it.
        EXPECT_EQ(saved("width_again") + " x " + saved("height_again"), "12000 x 9000") << round;
    }
}

}  // namespace
