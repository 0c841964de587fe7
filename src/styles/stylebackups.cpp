// Dated copies of the style folders and the monthly reminder to make one.
#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "styles/backups.h"
#include "styles/stylepanel.h"

namespace fs = std::filesystem;

namespace styles {

std::string StylePanel::getdirs(const std::string& root) {
    if (Module1::dir_safe(root, 16).empty()) return {};
    Module1::busy_cursor();
    std::string out;
    for (const std::string& f : backup::getdirs(root)) out += f + g::crlf;
    Module1::normal_cursor();
    return out;
}

void StylePanel::backup_styles(int all) {
    w.Dir1->setPath(g::styles_dir);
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
    g::style_backup_dir = folder;
    const std::string target = (folder == "/" ? std::string() : folder) + "/" + backup::folder_name(today());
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
    const std::vector<std::string> folders = backup::getdirs(g::styles_dir);
    bool error_shown = false;
    for (const std::string& f : folders) {
        if (all == 0 && !backup::in_style(f, g::styles_dir, style)) continue;
        w.File3->setPath(f);
        const std::optional<std::string> dest = backup::destination(f, g::styles_dir, target);
        if (w.File3->listCount() == 0 || !dest) continue;
        Module1::make_folders(*dest);
        if (!platform::is_dir(*dest)) continue;
        for (int i = 0; i < w.File3->listCount(); ++i) {
            const std::string name = w.File3->list(i);
            std::error_code ec;
            fs::copy_file(fs::path(platform::resolve(f + "/" + name)), fs::path(*dest + "/" + name),
                          fs::copy_options::overwrite_existing, ec);
            // The first failure of a backup is told; the backup goes on with the next file.
            if (ec && !error_shown) {
                error_shown = true;
                g::file_error_shown = true;
                Module1::normal_cursor();
                platform::msgbox(ec.message() + g::crlf + g::crlf + f + "/" + name);
                Module1::busy_cursor();
            }
            Module1::do_events();
        }
    }
    Module1::normal_cursor();

    if (all == 0)
        platform::msgbox(Module1::msg(134) + g::crlf + g::crlf + style + g::crlf + g::crlf + target);
    else
        platform::msgbox(Module1::msg(135) + std::to_string(folders.size()) + " style folders:" + g::crlf + g::crlf +
                         target);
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
