/*
 * Builds and runs the "Unregistered Maps" window. Check lists the product folders below the folder
 * in the text box that no installed map or registered path names. Remove deletes the ticked
 * folders, and Restore re-imports the Garmin keys from one ticked folder's .reg file. Remove
 * records each folder and its files before asking, then re-checks every folder against a fresh
 * read of the registry while holding the store lock, so a map registered in the meantime keeps its
 * folder. Remove and Restore stay disabled until the first Check, and both end by running Check
 * again.
 */
#include "garmin/surplus.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>

#include "garmin/deadfolders.h"
#include "garmin/helpers.h"
#include "garmin/installed.h"
#include "garmin/removal.h"
#include "shared/languages.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/sysinfo.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

using platform::tw_set;

namespace garmin {

namespace {

// Names the widget and places it with tw_set at left, top, width and height, then returns it so
// creating, naming and placing fit in one expression.
template <class T>
T* place(T* widget, const char* name, double l, double t, double w, double h) {
    widget->setObjectName(name);
    tw_set(widget, l, t, w, h);
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h) {
    auto* b = place(new QPushButton(text, parent), name, l, t, w, h);
    // Not auto-default, so Enter in the dialog does not press whichever button has the focus.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h) {
    auto* x = place(new QLabel(text, parent), name, l, t, w, h);
    // Plain text, so a folder name with "<" or "&" shows literally instead of being read as rich
    // text.
    x->setTextFormat(Qt::PlainText);
    return x;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The locations of the installed maps and every other path their keys name,
// read again now; false when the registry cannot be read: nothing may then
// count as unregistered. The box saying so is shown, or handed to `box` when
// one is given.
bool installed_locations(std::vector<std::string>& locations, std::string* box = nullptr) {
    std::string error;
    std::optional<InstalledList> list = read_installed("", &error);
    platform::registry::Tree tree;
    // A failed registry load is handled like a failed list read, so both take the one error path
    // below.
    if (list && !platform::registry::load(tree, &error)) list.reset();
    if (!list) {
        const std::string text = "Cannot read the installed maps:" + g::crlf + error;
        if (box)
            *box = text;
        else
            platform::msgbox(text);
        return false;
    }
    locations.clear();
    // Column 4 of a row is the product's location.
    for (const Row& row : list->rows) locations.push_back(row[4]);
    // The empty key leaves no tree out: every registered path counts as in use.
    for (const std::string& path : product_paths(tree, "")) locations.push_back(path);
    return true;
}

}  // namespace

surplus::surplus(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("surplus");
    setWindowTitle("Unregistered Maps");
    platform::take_parent_icon(this);
    setFixedSize(platform::twips(7200), platform::twips(6600));
    Label1 = label(this, "Label1", "Checking for Dead Folders in", 240, 180, 5000, 285);
    Text1 = place(new QLineEdit(this), "Text1", 240, 480, 5400, 330);
    // Enter in the folder box does nothing (and does not press a button).
    platform::on_key(Text1, [](int key) { return key == 13; });
    Command1 = button(this, "Command1", "Check", 5760, 450, 1200, 390);
    List1 = place(new QListWidget(this), "List1", 240, 960, 6720, 2760);
    Label2 = label(this, "Label2", "No Key (TDB) File", 240, 3840, 5000, 285);
    List2 = place(new QListWidget(this), "List2", 240, 4140, 6720, 1200);
    Check1 = place(new QCheckBox("Include ALL TYP files", this), "Check1", 240, 5460, 4000, 330);
    // Ticked by default; Remove passes its state to garmin::killfolder.
    Check1->setChecked(true);
    Command3 = button(this, "Command3", "Remove", 240, 5940, 1500, 390);
    Command4 = button(this, "Command4", "Restore", 1860, 5940, 1500, 390);
    Command2 = button(this, "Command2", qs(lang::close_word()), 5460, 5940, 1500, 390);
    // Both stay disabled until Check has filled List1.
    Command3->setEnabled(false);
    Command4->setEnabled(false);

    Text1->setText(qs(g::map_target_dir));
    // The cursor sits at the end, so the last part of a long path is visible.
    Text1->setCursorPosition(Text1->text().size());

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List2_Click(List2->row(item)); });
}

// The texts of the ticked List1 entries, in list order; each is the full path as it was listed.
std::vector<std::string> surplus::ticked() const {
    std::vector<std::string> out;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked) out.push_back(List1->item(i)->text().toStdString());
    return out;
}

std::string surplus::unused_maps() {
    std::vector<std::string> locations;
    // An unreadable registry yields "": no folder may count as unregistered, and
    // installed_locations has already shown its box.
    if (!installed_locations(locations)) return {};
    const std::string folder = Text1->text().toStdString();
    DeadFolders dead = garmin::unused_maps(folder, locations);
    // List2 is filled here as a side effect; Command1_Click clears it first.
    for (const std::string& name : dead.no_tdb) List2->addItem(qs(name));
    std::string result;
    for (const std::string& path : dead.products) result += path + g::crlf;
    // Shown whenever no product folder was found, even when List2 got entries.
    if (str::trim(result).empty()) platform::msgbox("None found in folder: " + folder);
    return result;
}

void surplus::Command1_Click() {
    Module1::busy_cursor();
    List1->clear();
    List2->clear();
    // Both lists are cleared first, so a refresh never duplicates entries; the buttons are enabled
    // even when nothing was found.
    for (const std::string& line : str::split(unused_maps(), g::crlf)) {
        // Only full paths become entries.
        if (line.empty() || line[0] != '/') continue;
        auto* item = new QListWidgetItem(qs(line), List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Module1::normal_cursor();
    Command3->setEnabled(true);
    Command4->setEnabled(true);
}

// Returns "" when every planned file and the folder went. A refusal means the folder is no longer
// the planned one, so nothing in it was deleted.
std::string surplus::killfolder(const FolderPlan& plan) {
    const std::string folder = plan.path + "/";
    const Emptied done = garmin::killfolder(plan, Check1->isChecked());
    if (!done.refused.empty()) return "Not deleted: " + folder + g::crlf + g::crlf + done.refused + ".";
    if (done.left.empty()) return {};
    return "Not all files deleted in " + folder + g::crlf + g::crlf + "File(s) write protected.";
}

void surplus::Command3_Click() {
    const std::vector<std::string> folders = ticked();
    if (folders.empty()) {
        platform::msgbox("Tick box to select folders.");
        return;
    }
    // What the question is about: each folder and its files as they are now.
    std::vector<std::pair<std::string, FolderPlan>> plans;
    for (const std::string& folder : folders) {
        FolderPlan plan;
        const std::string why = plan_folder(folder, plan);
        // A folder that cannot be planned keeps its reason, which later becomes its "Not deleted"
        // box. plans has the same indexes as folders.
        plans.emplace_back(why.empty() ? std::string() : "It cannot be emptied: " + why + ".", plan);
    }
    // No or Cancel stops here, before anything is deleted.
    if (platform::msgbox("Are you sure you want to delete these maps?", platform::vbYesNoCancel) != platform::vbYes) return;
    Module1::busy_cursor();
    // The boxes wait until the registry is free again.
    std::vector<std::string> boxes;
    {
        // Checked again after the question, while no map can be registered.
        platform::registry::StoreLock store;
        std::vector<std::string> locations;
        std::string unread;
        // With the registry unreadable, one box is shown and no folder is touched.
        if (!installed_locations(locations, &unread)) {
            boxes.push_back(unread);
        } else {
            for (size_t i = 0; i < folders.size(); ++i) {
                const std::string& folder = folders[i];
                // The first reason found wins: a failed plan, then use by an installed map, then
                // the folder's place relative to g::map_target_dir.
                std::string why = plans[i].first;
                if (why.empty() && folder_in_use(folder, locations)) why = "An installed map uses it.";
                if (why.empty()) {
                    if (std::string problem = dead_folder_problem(folder, g::map_target_dir); !problem.empty())
                        why = "The folder " + problem + ".";
                }
                if (!why.empty()) {
                    boxes.push_back("Not deleted: " + folder + g::crlf + g::crlf + why);
                    continue;
                }
                // Only a refusal or files left over produce a box.
                if (std::string box = killfolder(plans[i].second); !box.empty()) boxes.push_back(std::move(box));
            }
        }
    }
    // Shown only after the lock's scope has ended.
    for (const std::string& box : boxes) platform::msgbox(box);
    // Check runs again, so deleted folders drop out of the lists.
    Command1_Click();
    Module1::normal_cursor();
}

void surplus::Command4_Click() {
    const std::vector<std::string> folders = ticked();
    if (folders.size() > 1) {
        platform::msgbox("Please select only 1 map.");
        return;
    }
    // The warning is asked before it is checked that a map is ticked; the language word replaces
    // "Continue?" when it is set.
    const std::string ask = "The map you want to recover might share an FID with another map!" + g::crlf + g::crlf +
                            (g::lang_words[4].empty() ? "Continue?" : g::lang_words[4]);
    if (platform::msgbox(ask, platform::vbYesNo) != platform::vbYes) return;
    if (folders.empty()) {
        platform::msgbox("Please select.");
        return;
    }
    const std::string folder = folders.front();
    std::string reg_file;
    // The first file whose name contains ".reg" is used. The listed folder ends with "/", so
    // folder + name is its full path.
    for (const std::string& name : list_files(folder, ""))
        if (str::contains(name, ".reg")) {
            reg_file = folder + name;
            break;
        }
    if (reg_file.empty()) {
        // With no .reg file, the folder is opened in the shell for the user instead.
        platform::shell_execute("", folder, "", "", 1);
    } else {
        // Only the map's own keys go back into the registry, and the user sees them first.
        const RestoreText r = garmin_keys_only(Module1::read_textfile(reg_file, 12), platform::sysinfo::user_sid());
        if (r.keys.empty()) {
            platform::msgbox("Nothing to restore: " + reg_file + " holds no Garmin map keys.");
        } else {
            std::string question = "Import these keys from " + reg_file + "?" + g::crlf;
            for (const std::string& key : r.keys) question += g::crlf + key;
            if (!r.left_out.empty()) {
                question += g::crlf + g::crlf + "Left out (not Garmin map keys):";
                for (const std::string& key : r.left_out) question += g::crlf + key;
            }
            if (platform::msgbox(question, platform::vbYesNo) == platform::vbYes) {
                std::string error;
                if (!platform::registry::import_text(r.text, &error))
                    platform::msgbox("Cannot restore the map:" + g::crlf + error);
            }
        }
    }
    Command1_Click();
}

// A row of -1, or one with no item, does nothing. Otherwise the entry's name is joined to the
// folder in the box, and that folder is opened through the shell with g::app_dir as the working
// folder.
void surplus::List2_Click(int row) {
    QListWidgetItem* item = row >= 0 ? List2->item(row) : nullptr;
    if (!item) return;
    const std::string base = Module1::add_backslash(Text1->text().toStdString());
    platform::shell_execute("", base + item->text().toStdString(), "", g::app_dir, 1);
}

}  // namespace garmin
