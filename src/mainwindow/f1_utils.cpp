// Small procedures of the main window that other subsystems call.
#include <QDate>
#include <QLabel>
#include <QLocale>

#include "mainwindow/f1.h"
#include "mainwindow/small_windows.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"
#include "shared/globals.h"
#include "shared/module1.h"

void f1::cap(const std::string& text) {
    setWindowTitle(QString::fromStdString("Cartoloom ZQ " + g::app_version + " ") +
                   QString::fromStdString(text).toLower());
}

void f1::mxjbs() {
    const std::string jobs = g::max_jobs == -1 ? "auto" : std::to_string(g::max_jobs);
    Label8->setText(QString::fromStdString("max jobs:" + jobs + "  memory:" + g::java_mem));
    Label8->show();
}

// True only when `path` is an existing folder, or was created on request.
bool f1::dir_exist(const std::string& path) {
    if (platform::is_dir(path)) return true;
    const std::string ask = path + " " + Module1::msg(44) + g::crlf + g::crlf + "Create folder?";
    if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return false;
    Module1::make_folders(path);
    Module1::do_events();
    if (platform::is_dir(path)) return true;
    platform::msgbox(Module1::msg(170) + path + "'" + g::crlf + g::crlf + "Check that your user may write there.");
    Module1::normal_cursor();
    return false;
}

std::string f1::helper_program(const std::string& name, const std::string& gap) {
    const std::string program = g::app_dir + "/" + name;
    if (!Module1::dir_safe(program, 0).empty()) return program;
    platform::msgbox(Module1::msg(35) + gap + program);
    return {};
}

void f1::echotagload() {
    const std::string program = helper_program("echotags", " ");
    if (program.empty()) return;
    // The program path, then every value followed by a comma, as the tool expects.
    std::string params = program;
    for (const std::string& v : g::echotags_params) params += v + ",";
    platform::shell_execute("", program, params, g::app_dir, 1);
}

std::string f1::daymonth() {
    const QDate today = QDate::currentDate();
    return (QLocale::system().monthName(today.month(), QLocale::LongFormat) + QString::number(today.day()))
        .toStdString();
}

namespace {

// FindFirstFileA's test: any entry, file or folder, of that name.
bool file_exists_api(const std::string& path) { return !path.empty() && platform::exists(path); }

}  // namespace

int32_t f1::file_in_use(const std::string& path) {
    if (!file_exists_api(path)) return -999;
    // An exclusive open stands for Windows' open without sharing; a folder
    // cannot be opened as a file.
    return platform::sysinfo::file_in_use(path) ? -1 : 0;
}

int f1::ask_msgbx(const std::string& question) {
    msgbx* box = msgbx_window();
    box->Label1->setText(QString::fromStdString(question));
    box->show_modal();
    return g::msgbx_answer;
}
