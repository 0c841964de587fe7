// The main window's side of the settings file: f1.savedata, f1.loaddata, the
// map profiles and the Settings menu's backup items. The line table and the
// format live in settings_file.cpp; this binds its window slots to controls.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>

#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "settings/settings_file.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

using settings::Slot;

namespace {

// Adapter through which settings::write, settings::read and settings::apply_profile reach the
// window; each Slot is answered from the control it maps to, and a slot with no mapping reads as 0
// or empty and is refused or ignored when set.
class F1Window : public settings::Window {
public:
    explicit F1Window(f1& w) : w_(w) {}

    // Check-box slots are tried first in number and set_number, so those slots never reach the
    // switches there.
    QCheckBox* box(Slot s) const {
        switch (s) {
            case Slot::Check2: return w_.Check2;
            case Slot::Check4: return w_.Check4;
            case Slot::Check5: return w_.Check5;
            case Slot::Check7: return w_.Check7;
            case Slot::Check10: return w_.Check10;
            case Slot::Check12: return w_.Check12;
            case Slot::Check13: return w_.Check13;
            case Slot::Check14: return w_.Check14;
            case Slot::Check16: return w_.Check16;
            case Slot::transp: return w_.transp;
            case Slot::rght: return w_.rght;
            case Slot::upmaps: return w_.upmaps;
            default: return nullptr;
        }
    }
    QLineEdit* edit(Slot s) const {
        switch (s) {
            case Slot::InputBox: return w_.Text2;
            case Slot::FamilyBox: return w_.Text3;
            case Slot::CountryBox: return w_.Text6;
            case Slot::DescriptionBox: return w_.Text5;
            default: return nullptr;
        }
    }
    QLabel* caption(Slot s) const {
        if (s == Slot::StyleCaption) return w_.Text4[0];
        if (s == Slot::PriorityCaption) return w_.Text4[2];
        return nullptr;
    }
    QAction* recent(Slot s) const {
        // Recent14 and the five slots after it map to mf[14] to mf[19], which needs those slots to
        // be consecutive in the enum: Recent14 plus 3 gives i = 3 and mf[17].
        int i = static_cast<int>(s) - static_cast<int>(Slot::Recent14);
        return i >= 0 && i < 6 ? w_.mf[14 + i] : nullptr;
    }

    double number(Slot s) const override {
        if (QCheckBox* b = box(s)) return platform::check_value(b);
        switch (s) {
            // The size inside the frame, the kind that set_size restores: the
            // window manager's frame is not known before the window is shown.
            // Maximized, the size the window goes back to, not the screen's.
            case Slot::Width: return platform::to_twips(w_.normal_size().width());
            case Slot::Height: return platform::to_twips(w_.normal_size().height());
            // 2 for maximized, 1 for minimized, 0 otherwise; maximized is checked first.
            case Slot::WindowState: return w_.isMaximized() ? 2 : w_.isMinimized() ? 1 : 0;
            case Slot::LogWidth: return platform::tw_width(w_.Frame11);
            // A shown log pane is written as -1 and a hidden one as 0; set_number treats any
            // non-zero value as shown.
            case Slot::LogShown: return w_.Frame11 && w_.Frame11->isVisibleTo(&w_) ? -1 : 0;
            case Slot::HSValue: return w_.HS->value();
            case Slot::VSValue: return w_.VS->value();
            case Slot::HSMax: return w_.HS->max();
            case Slot::VSMax: return w_.VS->max();
            case Slot::Zoom: return w_.tilemap.zoom;
            case Slot::ScrollX: return w_.tilemap.tilemap_x_offset;
            case Slot::ScrollY: return w_.tilemap.tilemap_y_offset;
            default: return 0;
        }
    }
    bool set_number(Slot s, double v) override {
        if (QCheckBox* b = box(s)) {
            // A check box accepts only 0, 1 or 2; any other value is refused and the box keeps its
            // state.
            if (v != 0 && v != 1 && v != 2) return false;
            platform::set_check_value(b, static_cast<int>(v));
            return true;
        }
        tiles::TileMap& view = w_.tilemap;
        switch (s) {
            case Slot::LogShown: g::log_pane_flag = v != 0; return true;
            // The scroll values are only stored here; Form_Activate puts them into HS and VS on
            // the first activation, and the int16_t cast cuts larger values.
            case Slot::HSValue: w_.tilemap_hs_value = static_cast<int16_t>(v); return true;
            case Slot::VSValue: w_.tilemap_vs_value = static_cast<int16_t>(v); return true;
            case Slot::HSMax: w_.tilemap_hs_max = static_cast<int32_t>(v); return true;
            case Slot::VSMax: w_.tilemap_vs_max = static_cast<int32_t>(v); return true;
            // Each view slot changes one of zoom and the two offsets and passes the other two as
            // they stand, so the three slots can be read in any order.
            case Slot::Zoom: view.set_view(static_cast<float>(v), view.tilemap_x_offset, view.tilemap_y_offset); return true;
            case Slot::ScrollX: view.set_view(view.zoom, static_cast<int32_t>(v), view.tilemap_y_offset); return true;
            case Slot::ScrollY: view.set_view(view.zoom, view.tilemap_x_offset, static_cast<int32_t>(v)); return true;
            default: return false;
        }
    }
    std::string text(Slot s) const override {
        if (QLineEdit* e = edit(s)) return e->text().toStdString();
        if (QLabel* l = caption(s)) return l->text().toStdString();
        if (QAction* a = recent(s)) return a->text().toStdString();
        // A missing settings menu gives an empty text.
        if (s == Slot::SettingsMenu) return w_.mset ? w_.mset->title().toStdString() : std::string();
        if (s == Slot::Panels) {
            // "1" where a panel sits at its collapsed height; there is no panel 2.
            std::string line;
            for (int k = 1; k <= 9; ++k) {
                QFrame* p = w_.Frame7[k];
                // One digit per panel 1 to 9: with panels 3 and 7 collapsed the line is
                // "001000100".
                line += (k != 2 && p && platform::tw_height(p) == w_.panel_closed_heights[k]) ? "1" : "0";
            }
            return line;
        }
        return {};
    }
    void set_text(Slot s, const std::string& v) override {
        const QString q = QString::fromStdString(v);
        // A slot is tried as text box, then caption, then recent entry, then panels; the first
        // match wins.
        if (QLineEdit* e = edit(s)) return e->setText(q);
        if (QLabel* l = caption(s)) return l->setText(q);
        if (QAction* a = recent(s)) return f1::show_recent(a, v);
        // Only a nine-character line is used; a "1" collapses its panel and sets ">", while a "0"
        // leaves the panel as it is, so panels collapsed by panels_init stay collapsed.
        if (s == Slot::Panels && v.size() == 9) {
            for (int k = 1; k <= 9; ++k) {
                if (k == 2 || v[static_cast<size_t>(k - 1)] != '1' || !w_.Frame7[k]) continue;
                platform::tw_set_height(w_.Frame7[k], w_.panel_closed_heights[k]);
                if (QLabel* t = w_.Command3[k]) t->setText(">");
            }
        }
    }
    std::vector<std::string> typ_paths() const override {
        std::vector<std::string> out;
        // The full paths listed in List5 are what the settings keep.
        for (int i = 0; i < w_.List5->count(); ++i) out.push_back(w_.List5->item(i)->text().toStdString());
        return out;
    }
    void clear_typ_lists() override {
        if (w_.List1[1]) w_.List1[1]->clear();
        w_.List5->clear();
    }
    void add_typ_path(const std::string& path) override {
        w_.List5->addItem(QString::fromStdString(path));
        // List1[1] gets the path_part form of the same path in the same call, so both lists grow
        // together.
        if (w_.List1[1]) w_.List1[1]->addItem(QString::fromStdString(Module1::path_part(path, 0)));
    }
    void set_typ_caption(const std::string& name) override {
        if (w_.Text4[1]) w_.Text4[1]->setText(QString::fromStdString(name));
    }
    void set_size(double width, double height) override {
        // Sizes arrive in twips and are converted first; this is the counterpart of number()
        // reading normal_size.
        w_.restore_normal_size(QSize(platform::twips(width), platform::twips(height)));
    }
    // Adds the maximized flag to the current state instead of replacing it.
    void maximize() override { w_.setWindowState(w_.windowState() | Qt::WindowMaximized); }
    void show_extra_typ(bool shown, const std::string& tip) override {
        w_.Image4->setVisible(shown);
        w_.Image4->setToolTip(QString::fromStdString(tip));
    }
    void contour_captions() override {
        w_.elevation.chk13();
    }
    void set_log_width(double width) override {
        platform::tw_set_width(w_.Frame11, width);
        platform::tw_set_width(w_.Text7, width);
        // The close button stays at the log pane's right edge: its left becomes the new width
        // minus its own width.
        if (QPushButton* close = w_.Command7[1]) platform::tw_set_left(close, width - platform::tw_width(close));
    }
    void languages_menu() override {
        w_.File4->setPath(g::languages_dir);
        w_.loadlanguages();
    }
    void load_language(const std::string& file) override {
        w_.load_language(file);
    }
    void split_date_colour() override { w_.tilemap.split_date_colour(); }

private:
    f1& w_;
};

}  // namespace

// An empty path means the default file in the system folder, and only that write is refused for a
// second instance; a chosen path, as Settings item 2 gives, is always written.
void f1::savedata(const std::string& path) {
    // Two instances writing one settings file would lose each other's changes:
    // the first instance owns it, and the user of a second one is told once.
    if (path.empty() && g::options_page == 251) {
        // second_instance_told_ keeps the message to once per session.
        if (!second_instance_told_) {
            second_instance_told_ = true;
            platform::msgbox("Another Cartoloom is running on this program folder: your changes are not saved "
                             "to the settings file. Make them in the first window to keep them.");
        }
        return;
    }
    const std::string file = path.empty() ? g::system_dir + "/ctlm6.dat" : path;
    F1Window w(*this);
    Module1::save_textfile(file, settings::write(w));
}

// Mode 2 gives settings::read 500 empty lines instead of a file; mode -1 reads the default file,
// falling back to ctlm5.dat when ctlm6.dat is missing, and may ask to restore; any other mode
// reads path as given.
void f1::loaddata(int mode, const std::string& path) {
    std::string bytes;
    bool restore = false;
    if (mode == 2) {
        for (int i = 0; i < 500; ++i) bytes += "\r\n";
    } else {
        std::string file = path;
        if (mode == -1) {
            file = g::system_dir + "/ctlm6.dat";
            if (Module1::dir_safe(file, 0).empty()) file = g::system_dir + "/ctlm5.dat";
        }
        bytes = Module1::read_textfile(file, 12);
        // A file cut short (a crash, a full disk) fills the rest with defaults:
        // the backup must not be replaced by them.
        const settings::Length length = settings::length(bytes);
        settings_cut_short_ = length.short_file();
        // Only the start-up read (mode -1) asks about restoring; a backup opened from the menu
        // does not.
        if (mode == -1) restore = ask_restore_after_cut(file, length.read, length.written);
    }
    F1Window w(*this);
    settings::read(bytes, w);
    // The backup is read after the main file, so its values replace those just loaded.
    if (restore) open_backup(g::system_dir + "/backupsettings.ctdat", false);
}

// At start, after a settings file cut short, the good backup stays until the
// user says whether the settings come back from it. The question is noted in
// the system folder before it is shown: a session that ends unanswered (a box
// answered by no one, a program killed) leaves it, and the next start asks
// again, while no session replaces the backup. True when the backup is to be
// read over the settings.
bool f1::ask_restore_after_cut(const std::string& file, int lines_read, int lines_written) {
    settings::Length length;
    length.read = lines_read;
    length.written = lines_written;
    const std::string nl = g::crlf;
    const std::string backup = g::system_dir + "/backupsettings.ctdat";
    const std::string note_file = settings::cut_note_path(g::system_dir);
    std::string noted_file;
    settings::Length noted;
    const bool noted_before = platform::exists(note_file);
    // True only when the note both exists and parses, giving the file name and lengths of the
    // earlier cut.
    const bool noted_whole = noted_before &&
                             settings::read_cut_note(Module1::read_textfile(note_file, 12), noted_file, noted);
    const bool have_backup = platform::is_file(backup);
    const bool owner = g::options_page != 251;  // a second instance keeps no settings
    // A second instance never removes the note.
    if (noted_before && !have_backup && owner) {
        // No backup is left to keep.
        std::error_code ec;
        std::filesystem::remove(note_file, ec);
    }
    // Nothing is asked when this file is whole and there is no note with a backup to restore from.
    if (!length.short_file() && !(noted_before && have_backup)) return false;

    std::string text;
    // The lengths told are this file's when it is short or the note cannot be read, else the noted
    // ones.
    const settings::Length& told = length.short_file() || !noted_whole ? length : noted;
    if (length.short_file())
        text = settings::cut_text(file, length, false);
    else if (noted_whole)
        text = settings::cut_text(noted_file, noted, true);
    else
        text = "At an earlier start the settings file was shorter than Cartoloom writes it.";
    const std::string details = told.short_file() ? "The settings missing:" + nl + settings::missing_settings(told) : "";
    if (!have_backup) {
        platform::msgbox(text + nl + nl + "There is no backup to restore them from.", platform::vbExclamation, "",
                         details);
        return false;
    }
    if (!owner) {
        platform::msgbox(text + nl + nl + "The backup " + backup + " is kept.", platform::vbExclamation, "", details);
        return false;
    }
    // The note is written only for a cut found now; if the write fails, a later start cannot ask
    // again, and the user is told so.
    if (length.short_file() && !Module1::save_textfile(note_file, settings::cut_note(file, length)))
        platform::msgbox("The backup is kept only while this session runs.", platform::vbExclamation);
    // Set before the box, so Form_QueryUnload does not replace the backup if the session ends with
    // the question still open.
    restore_question_open_ = true;
    const int answer = platform::msgbox(
        text + nl + nl + "Restore the settings from the backup " + backup + "?" + nl + nl +
            "Yes restores them, as Settings > Open Backup of Settings does. No keeps the settings as they are, "
            "and the backup is replaced when Cartoloom closes. Until you answer, the backup is kept.",
        platform::vbYesNo | platform::vbExclamation, "", details);
    // An answer other than Yes or No leaves the flag set and the note in place, so the next start
    // asks again.
    if (answer != platform::vbYes && answer != platform::vbNo) return false;
    restore_question_open_ = false;
    std::error_code ec;
    std::filesystem::remove(note_file, ec);
    // No: the settings as read are the user's from now on.
    if (answer == platform::vbNo) settings_cut_short_ = false;
    return answer == platform::vbYes;
}

void f1::apply_profile(int slot) {
    F1Window w(*this);
    settings::apply_profile(slot, w);
}

void f1::mst_Click(int index) {
    // Only items 2 and 4 are handled: 2 saves the settings to a chosen .ctdat file, 4 opens one as
    // a backup after confirmation.
    if (index != 2 && index != 4) return;
    if (index == 2) {
        const std::string filter = platform::file_filter("DAT Files (*.ctdat)", "*.ctdat");
        const std::string file = Module1::file_dialog(1, this, g::system_dir, "ctlm6.ctdat", filter, {".ctdat"});
        if (file.empty()) return;
        savedata(file);
        platform::msgbox(Module1::msg(152) + " " + g::crlf + file);
        return;
    }
    const std::string filter = platform::file_filter("Backup Files (*.ctdat)", "*.ctdat");
    const std::string file = Module1::file_dialog(0, this, g::system_dir, "ctlm6.dat", filter);
    if (file.empty()) return;
    open_backup(file, true);
}

// Returns false for a missing file, or for any answer but Yes when confirm is set; otherwise it
// loads the file in mode 0, which reads it as given without the restore question.
bool f1::open_backup(const std::string& file, bool confirm) {
    if (!platform::is_file(file)) {
        platform::msgbox(Module1::msg(153));
        return false;
    }
    if (confirm &&
        platform::msgbox(file + g::crlf + g::crlf + Module1::msg(154), platform::vbYesNoCancel) != platform::vbYes)
        return false;
    loaddata(0, file);
    platform::msgbox(Module1::msg(155));
    return true;
}
