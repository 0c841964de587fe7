// Dated copies of the style folders and the monthly reminder to make one.
#include <QLabel>
#include <QTimer>
#include <optional>
#include <vector>

#include "platform/dialogs.h"
#include "platform/fileid.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "styles/backups.h"
#include "styles/stylepanel.h"

namespace styles {

std::string StylePanel::getdirs(const std::string& root) {
    if (Module1::dir_safe(root, 16).empty()) return {};
    Module1::busy_cursor();
    std::string out;
    for (const std::string& f : backup::getdirs(root)) out += f + g::crlf;
    Module1::normal_cursor();
    return out;
}

namespace {

// At most this many lines of what was not copied go into the report.
constexpr size_t kReportLines = 12;

std::string not_copied_text(const std::vector<std::string>& lines) {
    std::string text = "Not copied:";
    for (size_t i = 0; i < lines.size() && i < kReportLines; ++i) text += g::crlf + lines[i];
    if (lines.size() > kReportLines) text += g::crlf + "... and " + std::to_string(lines.size() - kReportLines) + " more";
    return text;
}

}  // namespace

bool StylePanel::backup_folder(const std::string& folder, const std::string& styles, const std::string& target,
                               std::vector<std::string>& failures) {
    auto fail = [&](const std::string& path, const std::string& why) {
        // The first failure of a backup is told at once; the backup goes on with the next file.
        if (failures.empty()) {
            g::file_error_shown = true;
            Module1::normal_cursor();
            platform::msgbox(why + g::crlf + g::crlf + path);
            Module1::busy_cursor();
        }
        failures.push_back(path + ": " + why);
        return false;
    };
    // A folder renamed or deleted since the walk found it has nothing to copy.
    if (!platform::is_dir(folder)) return fail(folder, Module1::msg(89) + "folder");
    const std::optional<std::string> dest = backup::destination(folder, styles, target);
    if (!dest) return fail(folder, "not below " + styles);
    w.File3->setPath(folder);
    if (w.File3->listCount() == 0) return true;
    Module1::make_folders(*dest);
    if (!platform::is_dir(*dest)) return fail(*dest, Module1::msg(133));
    bool whole = true;
    for (int i = 0; i < w.File3->listCount(); ++i) {
        const std::string name = w.File3->list(i);
        std::string why;
        if (!backup::copy_whole(folder + "/" + name, *dest + "/" + name, &why)) whole = fail(folder + "/" + name, why);
        Module1::do_events();
    }
    return whole;
}

void StylePanel::backup_styles(int all) {
    // "/home/u/styles/" names the folder "/home/u/styles": the copies go below
    // the dated folder, whichever way the styles folder is written.
    const std::string styles = platform::without_slash(g::styles_dir);
    w.Dir1->setPath(styles);
    const std::string style = style_name();
    // A blank caption names no style: every folder would pass the style test.
    if (all == 0 && (str::lower(style) == "select style" || str::trim(style).empty())) {
        platform::msgbox(Module1::msg(20));
        return;
    }
    w.Dir1->refresh();
    w.File3->setPattern("*.*");
    if (w.Dir1->listCount() == 0) {
        platform::msgbox(Module1::msg(131));
        return;
    }
    // A current style whose folder was renamed or deleted outside the program.
    const std::string own = styles + "/" + style;
    if (all == 0 && !platform::is_dir(own)) {
        platform::msgbox(Module1::msg(89) + own);
        return;
    }

    std::string folder;
    bool kept_folder = false;
    if (!g::style_backup_dir.empty()) {
        kept_folder = platform::msgbox("Backup to " + g::style_backup_dir + " ?", platform::vbYesNo) == platform::vbYes;
        if (kept_folder && platform::is_dir(g::style_backup_dir)) folder = g::style_backup_dir;
    }
    if (folder.empty()) {
        folder = Module1::browse_folder(w.main.widget(), "Select Directory", g::style_backup_dir);
        if (folder.empty()) return;
    }
    folder = platform::without_slash(folder);
    const std::string target = (folder == "/" ? std::string() : folder) + "/" + backup::folder_name(today());
    // A backup below the styles folder would be copied into itself at every
    // later backup: decided by the folders themselves, links and all.
    if (platform::within(target, styles)) {
        platform::msgbox("A style backup cannot go into the styles folder:" + g::crlf + g::crlf + folder + g::crlf +
                         g::crlf + "Choose a folder outside " + styles);
        return;
    }
    g::style_backup_dir = folder;
    if (!kept_folder &&
        platform::msgbox(Module1::msg(132) + target + g::crlf + g::crlf + g::lang_words[4], platform::vbYesNoCancel) !=
            platform::vbYes)
        return;
    Module1::make_folders(target);
    if (!platform::is_dir(target)) {
        platform::msgbox(Module1::msg(133));
        return;
    }

    Module1::busy_cursor();
    const std::vector<std::string> folders = backup::getdirs(styles);
    std::vector<std::string> failures;
    size_t found = 0, whole = 0;
    for (const std::string& f : folders) {
        if (all == 0 && !backup::in_style(f, styles, style)) continue;
        ++found;
        if (backup_folder(f, styles, target, failures)) ++whole;
    }
    // The current style's folder reached only through a link to another style's.
    if (all == 0 && found == 0) failures.push_back(own + ": " + Module1::msg(89) + "folder");
    Module1::normal_cursor();

    const std::string n = g::crlf + g::crlf;
    if (!failures.empty()) {
        // A backup with a gap is said as one, and the monthly reminder stays due.
        if (all == 0)
            platform::msgbox("The style folder was backed up only in part:" + n + style + n + target + n +
                             not_copied_text(failures));
        else
            platform::msgbox(Module1::msg(135) + std::to_string(whole) + " of " + std::to_string(found) +
                             " style folders:" + n + target + n + not_copied_text(failures));
        w.main.savedata("");
        return;
    }
    if (all == 0)
        platform::msgbox(Module1::msg(134) + n + style + n + target);
    else
        platform::msgbox(Module1::msg(135) + std::to_string(found) + " style folders:" + n + target);
    g::last_backup_month = backup::month_text(today());
    w.main.savedata("");
}

void StylePanel::timback_Timer() {
    // Off first: the box below must not be followed by another tick's box.
    w.timback->stop();
    // Closing the box activates the window, which starts the timer again: without
    // this the box would come back every two seconds.
    if (reminder_checked_) return;
    reminder_checked_ = true;
    const QDate day = today();
    const std::string now = backup::month_text(day);
    if (str::trim(g::last_backup_month).empty()) g::last_backup_month = now;
    std::optional<int> months = backup::months_since(g::last_backup_month, day);
    // A month that does not read as one starts the count afresh.
    if (!months) {
        g::last_backup_month = now;
        months = 0;
    }
    if (*months > 0 && g::backup_reminder)
        platform::msgbox(Module1::msg(111) + g::crlf + g::crlf + Module1::msg(196) + " --> " + Module1::settings_page());
}

}  // namespace styles
