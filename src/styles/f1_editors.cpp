// The tool strip: the style editor, the TYP editor on the current TYP, the
// image-to-TYP tool, the TDB editor, the Style Doctor and the echo-tags program;
// and the one place where this part starts outside programs and folders.
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QProcess>

#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "shared/strutil.h"
#include "styles/stylerules.h"

namespace {

// Shell result codes, as Windows gives them.
constexpr int kNotFound = 2;
constexpr int kBadFormat = 11;
constexpr int kNoAssociation = 31;
constexpr int kStarted = 42;

// Starts a program with its arguments as a list (no shell, so no blank or quote
// in a path can split it or become a command), or opens a folder in the file
// manager. Until the program-wide shell execution is in, this is that stand-in.
int start_detached(const std::string& file, const std::vector<std::string>& args, const std::string& dir) {
    const std::string path = platform::resolve(file);
    if (platform::is_dir(path))
        return QProcess::startDetached("xdg-open", {QString::fromStdString(path)}) ? kStarted : kNoAssociation;
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    const QString wd = dir.empty() ? QDir::currentPath() : QString::fromStdString(platform::resolve(dir));
    return QProcess::startDetached(QString::fromStdString(path), list, wd) ? kStarted : kBadFormat;
}

struct Tool {
    const char* name;
    std::string* path;
};

}  // namespace

int f1::style_shell(const std::string& verb, const std::string& file, const std::vector<std::string>& args,
                    const std::string& dir, int show) {
    const std::string path = platform::resolve(file);
    if (!platform::exists(path)) return kNotFound;
    // A file that is no program has nothing to run it here.
    if (!platform::is_dir(path) && !QFileInfo(QString::fromStdString(path)).isExecutable()) return kNoAssociation;
    if (style_hooks.shell) return style_hooks.shell(verb, file, args, dir, show);
    return start_detached(file, args, dir);
}

void f1::Image3_MouseUp(int index) {
    Tool tool{};
    std::vector<std::string> args;
    switch (index) {
        case 0: tool = {"Editor", &g::styleeditor_path}; break;
        case 4: tool = {"Pelvrin", &g::pelvrin_exe}; break;
        case 6: tool = {"TDB Editor", &g::tdbeditor_exe}; break;
        case 1: {
            bool known = false;
            g::typeditor_path = styles::repair_typeditor_path(g::typeditor_path, &known);
            if (!known) platform::msgbox("Please link to 'wdl[3/4/5/6].exe'");
            const std::string typ = get_typ();
            if (typ.empty() || Module1::dir_safe(typ, 0).empty())
                platform::msgbox(Module1::msg(89) + (typ.empty() ? std::string("current TYP file.") : typ));
            if (!typ.empty()) args.push_back(platform::resolve(typ));
            tool = {"Wendral", &g::typeditor_path};
            break;
        }
        case 8:
            if (style_hooks.doctor_visible && style_hooks.doctor_visible()) return;
            g::doctor_compact = false;
            if (style_hooks.mdoctor_Click) style_hooks.mdoctor_Click();
            return;
        case 9:
            if (style_hooks.echotagload) style_hooks.echotagload();
            return;
        default:
            return;
    }
    const std::string program = *tool.path;
    if (program.empty() || Module1::dir_safe(program, 0).empty() || str::contains(program, "*")) {
        platform::msgbox(Module1::msg(105) + tool.name + ".");
        g::settings_tab = 4;
        if (style_hooks.msl_Click) style_hooks.msl_Click();
        return;
    }
    if (QFrame* box = Picture5[index]) box->setFrameShape(QFrame::NoFrame);
    if (style_shell("Open", program, args, "", 0) == kNoAssociation) Module1::no_association_msg("exe");
}
