#include "platform/shell.h"

#include "platform/childenv.h"
#include "platform/cmdline.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/windows.h"
#include "platform/strutil.h"

#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/types.h>

namespace platform {

namespace {

bool recording_on = false;
std::vector<shell::Call>& recorded() {
    static std::vector<shell::Call> v;
    return v;
}

bool web_address(const std::string& target) {
    const std::string l = str::lower(target);
    return str::starts_with(l, "http://") || str::starts_with(l, "https://");
}

std::string extension(const std::string& path) {
    std::string name = file_part(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : str::lower(name.substr(dot));
}

// xdg-open tells a missing opener by its exit code, at once; with an opener it
// may stay until the opened program ends, so it is waited for only briefly.
// `no_opener` tells that xdg-open itself could not be started.
bool xdg_open(const std::string& target, bool* no_opener) {
    // No parent: a viewer still open when Cartoloom ends is not ended with it.
    auto* p = new QProcess;
    p->setProcessEnvironment(child_environment());
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start("xdg-open", {QString::fromStdString(target)});
    if (!p->waitForStarted(5000)) {
        *no_opener = true;
        delete p;
        return false;
    }
    // The window keeps painting meanwhile; the user's input waits.
    QElapsedTimer waited;
    waited.start();
    while (p->state() != QProcess::NotRunning && !p->waitForFinished(50)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (waited.elapsed() >= shell::opener_wait_ms) {
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            if (p->state() == QProcess::NotRunning) p->deleteLater();
            return true;
        }
    }
    const bool ok = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    delete p;
    return ok;
}

// Opens a folder, a document or a web address; when nothing can, says so with
// the target, so that the user can copy it and open it another way.
bool open_target(const std::string& target) {
    bool no_opener = false;
    const bool ok = shell::opener ? shell::opener(target) : xdg_open(target, &no_opener);
    if (!ok) msgbox(shell::not_opened_text(target, no_opener), vbExclamation);
    return ok;
}

// A process that ended (and may be left as a zombie for want of a reaper) is gone.
bool process_alive(qint64 pid) {
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    QByteArray s = stat.readAll();
    int close = s.lastIndexOf(')');
    return close < 0 || close + 2 >= s.size() || s[close + 2] != 'Z';
}

// Starts a program on its own, as the shell does: it outlives this program.
int start_program(const std::string& program, const std::string& title, const std::string& params,
                  const std::string& dir, int show) {
    QStringList args;
    for (const std::string& a : split_params(params)) args << QString::fromStdString(a);
    qint64 pid = 0;
    QString wd = dir.empty() ? QDir::currentPath() : QString::fromStdString(dir);
    QProcess p;
    p.setProgram(QString::fromStdString(program));
    p.setArguments(args);
    p.setWorkingDirectory(wd);
    p.setProcessEnvironment(child_environment());
    if (!p.startDetached(&pid)) return ERROR_BAD_FORMAT;
    windows::Entry e;
    e.kind = windows::Kind::Program;
    e.title = [title] { return title; };
    e.visible = [show] { return show != 0; };
    e.alive = [pid] { return process_alive(pid); };
    e.quit = [pid] { ::kill(static_cast<pid_t>(pid), SIGTERM); };
    windows::add(e);
    return SHELL_OK;
}

const char* kRegTitle = "Registry Editor";

int import_reg(const std::string& file, bool ask) {
    if (ask && msgbox("Adding information can unintentionally change or delete values and cause components to stop "
                      "working correctly. If you do not trust the source of this information in " +
                          file + ", do not add it to the registry.\r\n\r\nAre you sure you want to continue?",
                      vbYesNo | vbExclamation, kRegTitle) != vbYes)
        return SHELL_OK;
    std::string error;
    if (!shell::regedit_import || !shell::regedit_import(file, &error)) {
        if (ask)
            msgbox("Cannot import " + file + ": Error accessing the registry." + (error.empty() ? "" : "\r\n\r\n" + error),
                   vbCritical, kRegTitle);
        return SE_ERR_ACCESSDENIED;
    }
    if (ask)
        msgbox("The keys and values contained in " + file + " have been successfully added to the registry.",
               vbInformation, kRegTitle);
    return SHELL_OK;
}

// regedit [/s] FILE [/s]: the file may come unquoted with blanks in it, so it is
// the text between the switches.
int regedit(const std::string& params, const std::string& dir) {
    // Blanks and switches are stepped over, never cut off one at a time.
    static const char* const spaces = " \t\n\v\f\r";
    const auto space = [](char c) { return c != '\0' && std::strchr(spaces, c) != nullptr; };
    std::string raw = str::trim_set(params, spaces);
    bool silent = false;
    size_t from = 0;
    while (raw.size() - from >= 2 && raw[from] == '/' && (raw.size() - from == 2 || space(raw[from + 2]))) {
        silent = silent || str::ascii_lower(raw[from + 1]) == 's';
        from = std::min(raw.find_first_not_of(spaces, from + 2), raw.size());
    }
    raw.erase(0, from);
    while (raw.size() >= 3 && raw[raw.size() - 2] == '/' && space(raw[raw.size() - 3])) {
        silent = silent || str::ascii_lower(raw.back()) == 's';
        raw.erase(raw.size() - 2);
        while (!raw.empty() && space(raw.back())) raw.pop_back();
    }
    if (!raw.empty() && raw[0] == '"') {
        std::vector<std::string> a = split_params(raw);
        raw = a.empty() ? std::string() : a[0];
    }
    if (raw.empty()) return SE_ERR_NOASSOC;  // no registry editor window here
    std::string file = resolve(absolute_path(raw, dir));
    if (!is_file(file)) {
        if (!silent)
            msgbox("Cannot import " + raw + ": Error opening the file. There may be a disk or file system error.",
                   vbCritical, kRegTitle);
        return SE_ERR_FNF;
    }
    return import_reg(file, !silent);
}

}  // namespace

namespace shell {

std::string not_opened_text(const std::string& target, bool no_opener) {
    const std::string what = web_address(target) ? "web page" : is_dir(target) ? "folder" : "file";
    const std::string why = no_opener ? "this desktop has no opener program installed (Debian's xdg-utils brings one)"
                                      : "xdg-open found no program for it";
    return "Nothing on this desktop opens this " + what + " (" + why + "):\r\n\r\n" + target +
           "\r\n\r\nSelect it above to copy it.";
}

void record(bool on) {
    recording_on = on;
    if (on) recorded().clear();
}
bool recording() { return recording_on; }
const std::vector<Call>& calls() { return recorded(); }

}  // namespace shell

int shell_execute(const std::string& verb, const std::string& file, const std::string& params,
                  const std::string& dir, int show) {
    if (recording_on) {
        recorded().push_back({verb, file, params, dir, show});
        return SHELL_OK;
    }
    const std::string v = str::lower(verb);
    if (v != "" && v != "open" && v != "runas") return SE_ERR_NOASSOC;
    if (file.empty()) return SE_ERR_FNF;
    if (web_address(file)) return open_target(file) ? SHELL_OK : SE_ERR_NOASSOC;
    const std::string name = str::lower(file_part(file));
    if (name == "regedit.exe" || name == "regedit") return regedit(params, dir);

    const std::string cwd = dir.empty() ? QDir::currentPath().toStdString() : resolve(absolute_path(dir, ""));
    const std::string path = resolve(absolute_path(file, cwd));
    if (is_dir(path)) return open_target(path) ? SHELL_OK : SE_ERR_NOASSOC;
    const std::string ext = extension(path);
    if (is_file(path)) {
        if (ext == ".bat" || ext == ".cmd") return console::start(path, cwd, show) ? SHELL_OK : SE_ERR_ACCESSDENIED;
        if (ext == ".reg") return import_reg(path, true);
    }
    std::string program = find_program(file, cwd);
    if (!program.empty()) return start_program(program, file_part(file), params, cwd, show);
    if (is_file(path)) {
        if (ext == ".exe") return ERROR_BAD_FORMAT;
        return open_target(path) ? SHELL_OK : SE_ERR_NOASSOC;
    }
    if (file.find('/') != std::string::npos) {
        std::string folder = path.substr(0, path.rfind('/'));
        if (!folder.empty() && !is_dir(folder)) return SE_ERR_PNF;
    }
    return SE_ERR_FNF;
}

}  // namespace platform
