/*
 * The unzip and merge windows, built on a shared folder picker that browses drives, folders and
 * the zip or pbf files in them. Unzip writes a batch that runs 7-Zip over the picked folder and
 * starts it. Merge collects pbf paths into a list, checks the target and osmconvert, writes a
 * merge batch into the temp folder and starts it. It then hooks judge_merge into the batch's
 * console so that each osmconvert call is judged as it ends. Both windows read their folders and
 * programs from g:: globals in Form_Load, so show_modal is the entry point, since it runs
 * Form_Load before the modal run.
 */
#include "contours/unzipmerge.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <algorithm>
#include <filesystem>

#include "contours/batches.h"
#include "contours/formutil.h"
#include "platform/batch.h"
#include "platform/cmdline.h"
#include "platform/console.h"
#include "platform/fileid.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/languages.h"
#include "shared/module1.h"

namespace contours {

namespace {

using form::indexed;
using form::make;
using form::exists_file;
using form::pick_program;
const std::string& crlf = g::crlf;


// The file dialogs' filter of file lists.
const std::string kListFilter = platform::file_filter("list file", "*.lst");

// After each osmconvert call of a merge: a part or target that it did not
// write whole is deleted, so that the batch's "if exist" tests name the input
// "not included" and say "Not successful " in place of "created.".
std::string judge_merge(const MergeFiles& files, const platform::batch::ProgramEnd& end) {
    namespace fs = std::filesystem;
    // The last "-o=" argument names the file this call wrote; for args {"a.pbf",
    // "-o=/tmp/m-1.pbf"} written becomes "/tmp/m-1.pbf".
    std::string written;
    for (const std::string& arg : end.args)
        if (str::starts_with(arg, "-o=")) written = arg.substr(3);
    const bool target = !written.empty() && written == files.target;
    // Calls with no output, or whose output is none of this merge's parts, its combined file or
    // its target, are left alone.
    if (written.empty() || (!target && written != files.all &&
                            std::find(files.parts.begin(), files.parts.end(), written) == files.parts.end()))
        return {};
    // A relative output is resolved against the folder the call ran in, so the test and the
    // deletion reach the file osmconvert wrote.
    const std::string path = platform::absolute_path(written, end.dir);
    if (merge_output_whole(path, target, end.exit_code, end.said)) return {};
    std::error_code ec;
    // Only a regular file is removed: symlink_status does not follow a link, so a link named as
    // output is never deleted. A failed removal is reported in the console.
    if (fs::symlink_status(fs::path(path), ec).type() == fs::file_type::regular && !fs::remove(fs::path(path), ec))
        return "Cannot delete " + path + ": " + ec.message() + crlf;
    // Without osmconvert's own words, say why the target was not taken.
    if (target && end.exit_code == 0 && str::trim(end.said).empty()) return written + " holds no map data." + crlf;
    return {};
}

}  // namespace

// ---- the folder lists -------------------------------------------------------------------------

void FolderPicker::create(QWidget* parent, const char* pattern, double left, double top, double width,
                          double height) {
    // The drive box is 330 twips high; the folder list fills the rest of the top half below it,
    // and the file list the bottom half.
    Drive1 = make<QComboBox>(parent, "Drive1", "", left, top, width, 330);
    for (const std::string& m : platform::mount_points()) Drive1->addItem(QString::fromStdString(m));
    Dir1 = make<platform::DirListBox>(parent, "Dir1", "", left, top + 400, width, height / 2 - 450);
    Dir1->setShowParents(true);
    File1 = make<platform::FileListBox>(parent, "File1", "", left, top + height / 2, width, height / 2);
    File1->setPattern(pattern);
    // Picking a mount point moves the folder list there; the Change handler below then refreshes
    // the file list.
    QObject::connect(Drive1, &QComboBox::activated, parent, [this] {
        Dir1->setPath(Drive1->currentText().toStdString());
        Dir1->refresh();
    });
    QObject::connect(Dir1, &platform::DirListBox::Change, parent, [this] { File1->setPath(Dir1->path()); });
    // Every picker starts in the home folder until Form_Load moves it to the remembered one.
    go(platform::home_dir());
}

void FolderPicker::go(const std::string& folder) {
    // An empty or vanished folder is ignored, so the picker stays where it was.
    if (folder.empty() || !platform::is_dir(folder)) return;
    Dir1->setPath(platform::resolve(folder));
    File1->setPath(Dir1->path());
}

// ---- unzip ------------------------------------------------------------------------------------

Unzip::Unzip(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("unzip");
    setWindowTitle("Unzip");
    // Positions and sizes here are twips, converted by make and platform::twips.
    picker.create(this, "*.zip", 120, 120, 4200, 4400);
    label1 = make<QLabel>(this, "label1", "7zz", 120, 4700, 900, 260);
    Text1 = make<QLineEdit>(this, "Text1", "", 1050, 4670, 2800, 320);
    Command2 = make<QPushButton>(this, "Command2", "...", 3900, 4670, 420, 320);
    // Command1(0) unzips and Command1(1) closes; Command1_Click tells them apart by index.
    Command1.set(0, make<QPushButton>(this, indexed("Command1", 0), "UNZIP", 120, 5200, 1500, 420));
    Command1.set(1, make<QPushButton>(this, indexed("Command1", 1), "Close", 2820, 5200, 1500, 420));
    for (int i : {0, 1}) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    setFixedSize(platform::twips(4440), platform::twips(5800));
}

void Unzip::show_modal() {
    Form_Load();
    form::run_modal(this);
}

void Unzip::Form_Load() {
    // loaded_ lets Form_QueryUnload save the folder once, although both closeEvent and run_modal
    // call it.
    loaded_ = true;
    Module1::centre_form(this);
    Text1->setText(QString::fromStdString(g::sevenzip_exe));
    platform::take_parent_icon(this);
    picker.go(g::unzip_dir);
    Command1[1]->setText(QString::fromStdString(lang::close_word()));
}

void Unzip::Command1_Click(int index) {
    if (index == 1) {
        close();
        return;
    }
    // The typed path is stored before it is tested, so the next Form_Load shows it even when it
    // was not found.
    g::sevenzip_exe = Text1->text().toStdString();
    if (!exists_file(g::sevenzip_exe)) {
        platform::msgbox("Cannot locate 7zip");
        Text1->setFocus();
        return;
    }
    // The batch has a fixed name in the system folder and is rewritten on each click; it unpacks
    // the zips of the folder shown in the picker.
    const std::string batch = g::system_dir + "/zip.cmd";
    Module1::save_textfile(batch, unzip_batch(picker.Dir1->path(), g::sevenzip_exe));
    Module1::do_events();
    platform::shell_execute("", batch, "", g::app_dir, 1);
}

void Unzip::Command2_Click() {
    const std::string chosen = pick_program(this, "7-Zip (7zz, 7z)", "");
    // A cancelled dialog leaves the program and the text box as they were.
    if (chosen.empty()) return;
    g::sevenzip_exe = chosen;
    Text1->setText(QString::fromStdString(chosen));
}

void Unzip::Form_QueryUnload() {
    if (!loaded_) return;
    loaded_ = false;
    // The folder in view is remembered for the next Form_Load.
    g::unzip_dir = picker.Dir1->path();
}

void Unzip::closeEvent(QCloseEvent* e) {
    Form_QueryUnload();
    QDialog::closeEvent(e);
}

// ---- merge ------------------------------------------------------------------------------------

Merge::Merge(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("merge");
    setWindowTitle("Merge PBF Files");
    picker.create(this, "*.pbf", 120, 120, 3800, 4400);
    // Extended selection lets Add take several files at once.
    picker.File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1 = make<QListWidget>(this, "List1", "", 4100, 120, 5200, 3800);
    const char* captions[4] = {"Add", "Remove", "Open List", "Save List"};
    for (int i = 0; i < 4; ++i) {
        // The four list buttons sit 1320 twips apart: lefts 4100, 5420, 6740 and 8060.
        Command2.set(i, make<QPushButton>(this, indexed("Command2", i), captions[i], 4100 + i * 1320, 4050, 1240, 400));
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    Label1 = make<QLabel>(this, "Label1", "Target", 120, 4720, 1500, 260);
    Text1 = make<QLineEdit>(this, "Text1", "", 1700, 4690, 7600, 320);
    Label2 = make<QLabel>(this, "Label2", "OSMCONVERT", 120, 5170, 1500, 260);
    Text2 = make<QLineEdit>(this, "Text2", "", 1700, 5140, 7000, 320);
    Command3 = make<QPushButton>(this, "Command3", "- - -", 8760, 5140, 540, 320);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    Command1.set(0, make<QPushButton>(this, indexed("Command1", 0), "Merge", 6500, 5700, 1300, 420));
    Command1.set(1, make<QPushButton>(this, indexed("Command1", 1), "Close", 8000, 5700, 1300, 420));
    for (int i : {0, 1}) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    setFixedSize(platform::twips(9420), platform::twips(6300));
}

void Merge::show_modal() {
    Form_Load();
    form::run_modal(this);
}

void Merge::Form_Load() {
    platform::take_parent_icon(this);
    picker.go(g::merge_dir);
    Text2->setText(QString::fromStdString(g::merge_osmconvert_exe));
    // The proposal is remembered so that propose can tell whether the user has edited the target
    // since.
    proposed_ = proposed_target();
    Text1->setText(QString::fromStdString(proposed_));
}

std::string Merge::proposed_target() const {
    // Candidates in order: the last merge folder, the folder of the first listed file, then home.
    std::vector<std::string> folders = {g::merge_dir};
    if (List1->count() > 0) folders.push_back(Module1::path_part(List1->item(0)->text().toStdString(), 2));
    folders.push_back(platform::home_dir());
    for (const std::string& named : folders) {
        const std::string folder = platform::without_slash(named);
        // Only absolute paths of existing folders qualify.
        if (folder.empty() || folder[0] != '/' || !platform::is_dir(folder)) continue;
        const std::string run_folders[] = {g::output_dir, g::split_dir, g::basecamp_tilecache};
        // A folder inside the output, split or tile cache folders is passed over, so the proposed
        // target is never placed under any of them.
        const bool emptied = std::any_of(std::begin(run_folders), std::end(run_folders), [&folder](const std::string& run) {
            return !run.empty() && platform::within(folder, run);
        });
        // For the root folder this gives "/untitled.pbf" rather than "//untitled.pbf". When no
        // candidate qualifies the result is empty.
        if (!emptied) return (folder == "/" ? "" : folder) + "/untitled.pbf";
    }
    return {};
}

void Merge::propose() {
    // A target the user typed over is kept; only the untouched proposal follows the list's
    // changes.
    if (Text1->text().toStdString() != proposed_) return;
    proposed_ = proposed_target();
    Text1->setText(QString::fromStdString(proposed_));
}

void Merge::Command1_Click(int index) {
    if (index == 0) {
        merg();
        return;
    }
    // Closing keeps the osmconvert path typed in Text2 for the next run.
    g::merge_osmconvert_exe = Text2->text().toStdString();
    close();
}

void Merge::Command2_Click(int index) {
    switch (index) {
        case 0: {
            // With the folder holding no pbf files, Add only shows a message.
            if (picker.File1->count() == 0) {
                platform::msgbox(Module1::msg(20));
                return;
            }
            for (int i = 0; i < picker.File1->count(); ++i) {
                if (!picker.File1->item(i)->isSelected()) continue;
                std::string path = picker.File1->path() + "/" + picker.File1->list(i);
                while (str::contains(path, "//")) path = str::replace_all(path, "//", "/");
                // A path already in the list is not added twice.
                if (List1->findItems(QString::fromStdString(path), Qt::MatchExactly).isEmpty())
                    List1->addItem(QString::fromStdString(path));
            }
            propose();
            return;
        }
        case 1: {
            const auto chosen = List1->selectedItems();
            if (chosen.isEmpty()) {
                platform::msgbox("Please select");
                return;
            }
            // takeItem hands the item over, so it is deleted here.
            for (QListWidgetItem* item : chosen) delete List1->takeItem(List1->row(item));
            propose();
            return;
        }
        case 2: {
            const std::string file = Module1::file_dialog(0, this, g::app_dir, "*.lst", kListFilter);
            if (file.empty()) return;
            // Not split into options: a path may hold "--", which the option splitter would cut.
            const std::string text = Module1::read_user_textfile(file, 12);
            // Loading replaces the list; blank lines are skipped.
            List1->clear();
            for (const std::string& line : str::split_lines(text))
                if (!line.empty()) List1->addItem(QString::fromStdString(line));
            propose();
            return;
        }
        case 3: {
            if (List1->count() == 0) {
                platform::msgbox(Module1::msg(3));
                return;
            }
            const std::string file = Module1::file_dialog(1, this, g::app_dir, "*.lst", kListFilter, {".lst"});
            if (file.empty()) return;
            std::string text;
            // One path per line, each ending in CRLF, the form case 2 reads back.
            for (int i = 0; i < List1->count(); ++i) text += List1->item(i)->text().toStdString() + crlf;
            Module1::save_textfile(file, text);
            return;
        }
        default: return;
    }
}

void Merge::Command3_Click() {
    const std::string chosen = pick_program(this, "osmconvert", Module1::path_part(g::merge_osmconvert_exe, 2));
    if (chosen.empty()) return;
    g::merge_osmconvert_exe = chosen;
    Text2->setText(QString::fromStdString(chosen));
}

bool Merge::merg() {
    if (!exists_file(g::merge_osmconvert_exe)) {
        platform::msgbox("Please locate osmconvert");
        Text2->setFocus();
        return false;
    }
    const std::string target = Text1->text().toStdString();
    // The test is case-blind and looks anywhere in the name: "a.PBF" passes, and so does
    // "x.pbf.txt".
    if (!str::contains(str::lower(target), ".pbf")) {
        platform::msgbox(target + " not a valid pbf");
        return false;
    }
    // A merge needs at least two inputs.
    if (List1->count() < 2) {
        platform::msgbox("Must contain at least 2 files");
        return false;
    }
    std::vector<std::string> inputs;
    for (int i = 0; i < List1->count(); ++i) inputs.push_back(List1->item(i)->text().toStdString());
    // Replacing the target must never delete a file to merge (the same file
    // under any name: a link, another spelling of its folder).
    const platform::FileId target_id = platform::file_id(target);
    for (const std::string& input : inputs) {
        // known is false when the target cannot be identified, for instance when it does not exist
        // yet, and then no input can match it.
        if (target_id.known && platform::file_id(input) == target_id) {
            platform::msgbox("Target PBF File is one of the files to merge:" + crlf + crlf + input + crlf + crlf +
                             "Please choose another target.");
            Text1->setFocus();
            return false;
        }
    }
    if (exists_file(target)) {
        if (platform::msgbox("Target PBF File exists." + crlf + crlf + "Replace " + target + "?", platform::vbYesNo) !=
            platform::vbYes)
            return false;
        std::error_code ec;
        // The old target is removed before the batch runs, so a failed merge cannot leave the old
        // file looking like its result.
        std::filesystem::remove(target, ec);
        if (ec) {
            platform::msgbox(ec.message());
            return false;
        }
    }
    std::string folder = Module1::path_part(target, 2);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    g::merge_dir = folder;
    // The batch and the intermediate files go to the program's temp folder
    // (the intermediate files under names of their own): files of the user
    // beside the target are never touched.
    const std::string temp = Module1::make_folders(g::temp_dir.empty() ? g::app_dir + "/temp" : g::temp_dir);
    // The prefix is unique to this run, for example "…/temp/merge-<ms>-1-", so parts of earlier or
    // parallel merges are never overwritten.
    const std::string scratch = Module1::clean_path(temp + "/merge-" + form::run_token() + "-");
    const std::string batch = Module1::clean_path(temp + "/conv.cmd");
    // If the batch cannot be written, nothing is started.
    if (!Module1::save_textfile(batch, merge_batch(inputs, g::merge_osmconvert_exe, scratch, target))) return false;
    Module1::do_events();
    // The last console started before this one, so a console this batch opens can be told apart
    // from older ones.
    const platform::windows::Handle before = platform::console::last_started();
    platform::shell_execute("", batch, "", g::app_dir, 1);
    // The batch's console runs it from the next pass of the event loop on:
    // each osmconvert call is judged as it ends.
    const platform::windows::Handle started = platform::console::last_started();
    // When no new console appeared, the merge runs without the per-call check.
    platform::console::Window* console = started != before ? platform::console::window_of(started) : nullptr;
    if (console && console->run()) {
        // The same part, combined and target names the batch uses, so judge_merge recognises each
        // call's output.
        const MergeFiles files = merge_files(inputs.size(), scratch, target);
        console->run()->set_program_check(
            [files](const platform::batch::ProgramEnd& end) { return judge_merge(files, end); });
    }
    return true;
}

}  // namespace contours
