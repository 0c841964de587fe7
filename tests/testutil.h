#pragma once
// Helpers shared by the tests: temporary folders, files, generated OSM data and
// the real Java tools.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <csignal>
#include <clocale>
#include <cctype>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <string>
#include <gtest/gtest.h>

#include "platform/childenv.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

namespace testutil {

inline const char* kMkgmapJar = "/usr/share/mkgmap/mkgmap.jar";
inline const char* kSplitterJar = "/usr/share/mkgmap-splitter/splitter.jar";

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() : dir_(QDir::tempPath() + "/cl-XXXXXX") {}
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

private:
    QTemporaryDir dir_;
};

inline bool write(const std::string& path, const std::string& bytes) {
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

inline std::string read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

inline bool exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

// An OSM XML grid of n x n nodes joined by ways along each row, from the
// south-west corner (lat, lon), with `step` degrees between nodes.
inline std::string osm_grid(int n, double lat = 47.0, double lon = 8.0, double step = 0.0005) {
    std::string s = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"test\">\n";
    char buf[256];
    long id = 1;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            std::snprintf(buf, sizeof buf, "<node id=\"%ld\" version=\"1\" lat=\"%.7f\" lon=\"%.7f\"/>\n", id++,
                          lat + r * step, lon + c * step);
            s += buf;
        }
    long way = 1;
    for (int r = 0; r < n; ++r) {
        std::snprintf(buf, sizeof buf, "<way id=\"%ld\" version=\"1\">\n", way++);
        s += buf;
        for (int c = 0; c < n; ++c) {
            std::snprintf(buf, sizeof buf, " <nd ref=\"%ld\"/>\n", 1L + r * n + c);
            s += buf;
        }
        s += " <tag k=\"highway\" v=\"residential\"/>\n <tag k=\"name\" v=\"Row " + std::to_string(r) + "\"/>\n</way>\n";
    }
    s += "</osm>\n";
    return s;
}

// How long a test waits for a real program (Java with splitter or mkgmap,
// osmconvert, 7-Zip) or for a run of them: well under a minute, so that a
// fault fails the test instead of hanging it.
inline constexpr int kRealProgramMs = 45000;

// Runs a program with an empty input and waits for it, at most `timeout_ms`;
// returns its exit code (-1 when it did not start, crashed or was given up,
// and then `output` says so).
inline int run(const QString& program, const QStringList& args, const QString& dir = {}, std::string* output = nullptr,
               int timeout_ms = kRealProgramMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!dir.isEmpty()) p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (output) *output = "cannot start " + program.toStdString();
        return -1;
    }
    const bool ended = p.waitForFinished(timeout_ms);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (output) {
        *output = p.readAll().toStdString();
        if (!ended)
            *output += "\n(gave up after " + std::to_string(timeout_ms / 1000) + " s waiting for " +
                       (program + " " + args.join(' ')).toStdString() + ")";
    }
    return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A grid of n x n nodes (osm_grid) converted by osmconvert to `pbf`; the
// program's output goes to `log`. True when osmconvert succeeded.
inline bool make_pbf(const std::string& pbf, int n, std::string* log = nullptr, double lat = 47.0, double lon = 8.0) {
    const std::string osm = pbf + ".osm";
    if (!write(osm, osm_grid(n, lat, lon))) return false;
    const int rc = run("osmconvert", {QString::fromStdString(osm), QString::fromStdString("-o=" + pbf)}, {}, log);
    QFile::remove(QString::fromStdString(osm));
    return rc == 0;
}

// The first 500 bytes of a MapSource TDB file: product name and family ID.
inline std::string tdb_bytes(const std::string& product, unsigned fid) {
    std::string b(500, '\0');
    b[0] = 'P';
    b[3] = 1;
    b[5] = static_cast<char>(fid & 0xff);
    b[6] = static_cast<char>(fid >> 8);
    b.replace(9, product.size(), product);
    return b;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, QByteArray::fromStdString(value));
    }
    // Unsets the variable for the scope.
    ScopedEnv(const char* name, std::nullopt_t) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qunsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
// The C library's locale `name` (such as "tr_TR.UTF-8") for the life of the
// object, then the one before. Where the system lacks it, it is made with
// localedef into a folder of the object's own, named by LOCPATH while it is in
// use. `why()` says why it could not be set ("" when set).
class Locale {
public:
    explicit Locale(const std::string& name) : before_(std::setlocale(LC_ALL, nullptr)) {
        if (std::setlocale(LC_ALL, name.c_str())) return;
        const size_t dot = name.find('.');
        if (dot == std::string::npos) {
            why_ = name + " is not on this system";
            return;
        }
        std::string out;
        const QStringList args = {"-i", QString::fromStdString(name.substr(0, dot)), "-f",
                                  QString::fromStdString(name.substr(dot + 1)), QString::fromStdString(dir_.file(name))};
        const int rc = run("localedef", args, {}, &out);
        // localedef warns with exit code 1 and still writes the locale.
        if (rc != 0 && rc != 1) {
            why_ = name + " is not on this system and localedef could not make it: " + out;
            return;
        }
        locpath_.emplace("LOCPATH", dir_.path());
        if (!std::setlocale(LC_ALL, name.c_str())) why_ = name + " made by localedef cannot be set: " + out;
    }
    ~Locale() {
        // A locale of the system's is found again only without LOCPATH.
        locpath_.reset();
        std::setlocale(LC_ALL, before_.c_str());
    }
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;
    const std::string& why() const { return why_; }

private:
    std::string before_;
    std::string why_;
    TempDir dir_;
    std::optional<ScopedEnv> locpath_;
};

// The locale every program of ours runs under when the user's is `name`:
// each setting from it, then numbers as in C, as the programs' mains set them.
class UserLocale : public Locale {
public:
    explicit UserLocale(const std::string& name) : Locale(name) {
        if (why().empty()) platform::c_numbers();
    }
};

// The C library's lower case of `c` under the locale set now, as it is at run
// time: the compiler takes tolower for the C locale's (never a capital) and
// would fold a comparison of what it gives.
inline int c_library_lower(int c) {
    volatile int lowered = std::tolower(c);
    return lowered;
}

// Turkish case rules for the C library, where its tolower keeps "I" as "I";
// the test is skipped, saying why, where they cannot be had.
#define TURKISH_CASE_RULES(var)                                                                   \
    testutil::Locale var("tr_TR.UTF-8");                                                          \
    if (!var.why().empty()) GTEST_SKIP() << var.why();                                            \
    ASSERT_EQ(testutil::c_library_lower('I'), 'I') << "the C library under tr_TR.UTF-8 keeps I as I"

// Pumps window messages until `done` holds or `ms` milliseconds have passed.
inline bool wait_until(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Waits, pumping window messages, until `done` holds; fails after `ms` saying
// what it waited for. For steps that wait on real programs.
inline ::testing::AssertionResult waited_for(const std::string& what, const std::function<bool()>& done,
                                             int ms = kRealProgramMs) {
    if (wait_until(done, ms)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "gave up after " << ms / 1000 << " s waiting for " << what;
}

// A deadline for a step that may wait inside the program's own loops (a run
// that waits for its console to close): when `ms` pass first, the test fails
// saying what it waited for, and the consoles and programs started so far are
// ended, so the step returns.
class Deadline {
public:
    explicit Deadline(std::string what, int ms = kRealProgramMs) : what_(std::move(what)), ms_(ms) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            expired_ = true;
            ADD_FAILURE() << "gave up after " << ms_ / 1000 << " s waiting for " << what_;
            for (const auto& i : platform::windows::list())
                if (i.kind != platform::windows::Kind::Window) platform::windows::post_quit(i.handle);
        });
        timer_.start(ms);
        clock_.start();
    }
    bool expired() const { return expired_; }
    // What is left of the deadline, for the waits of the same step.
    int remaining_ms() const { return std::max(0, ms_ - static_cast<int>(clock_.elapsed())); }

private:
    std::string what_;
    int ms_;
    bool expired_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Consoles read the keyboard for the life of the object; otherwise a test's
// consoles get an empty input and PAUSE goes on at once.
struct Keyboard {
    bool was = platform::console::keyboard();
    Keyboard() { platform::console::set_keyboard(true); }
    ~Keyboard() { platform::console::set_keyboard(was); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
};

// Ends the consoles a test started (they would outlive it) and waits, bounded,
// until none is left.
inline void close_consoles() {
    for (const auto& i : platform::windows::list())
        if (i.kind == platform::windows::Kind::Console) platform::windows::post_quit(i.handle);
    wait_until([] { return platform::windows::find("cmd.exe") == 0; }, 10000);
}

// Cancels every Settings dialog as soon as it opens, unlogged, after telling
// `on_open` the tab it shows (0 Key Software .. 4 Other, from the caption of
// the page that the dialog's ask names); every other box goes on to `next`.
struct SettingsCanceller : platform::Answerer {
    std::shared_ptr<platform::Answerer> next;
    std::function<void(int tab)> on_open;
    std::optional<std::string> answer(platform::DialogKind kind, const std::string& title,
                                      const std::string& text) override {
        if (kind == platform::DialogKind::Form && title == "Settings") {
            static const char* const pages[] = {"Key Software", "Map Software", "Essential", "Advanced", "Other"};
            int tab = -1;
            for (int i = 0; i < 5; ++i)
                if (text == pages[i]) tab = i;
            if (on_open) on_open(tab);
            return "Command2";  // the dialog's Cancel
        }
        return next ? next->answer(kind, title, text) : std::nullopt;
    }
};

// Installs scripted answers for the life of the object.
struct Answers {
    std::shared_ptr<platform::ScriptedAnswers> a;
    std::shared_ptr<SettingsCanceller> settings;
    explicit Answers(std::vector<std::string> answers = {})
        : a(std::make_shared<platform::ScriptedAnswers>(std::move(answers))) {
        platform::set_answerer(a);
    }
    ~Answers() { platform::set_answerer(nullptr); }
    platform::ScriptedAnswers* operator->() { return a.get(); }
    // From now on the Settings dialog is cancelled as soon as it opens (after
    // `on_open`), leaving the scripted answers to the other boxes.
    void cancel_settings(std::function<void(int tab)> on_open = {}) {
        settings = std::make_shared<SettingsCanceller>();
        settings->next = a;
        settings->on_open = std::move(on_open);
        platform::set_answerer(settings);
    }
};

// Makes writes beyond `bytes` fail (EFBIG), as on a full disk, for the life of
// the object.
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

}  // namespace testutil
