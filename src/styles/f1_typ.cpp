// The TYP list: full paths in the hidden List5, their file names in List1(1),
// the current TYP in cur_typ and the TYP picker's caption.
#include <QLabel>
#include <QListWidget>

#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "styles/lists.h"
#include "styles/stylerules.h"

namespace {

// The item texts in row order. List5 and List1[1] are read by the same row numbers, so their rows
// must stay in step.
std::vector<std::string> items_of(const QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
}

}  // namespace

// A blank path, or one that find_typ_path already finds in List5, changes nothing. Otherwise the
// path and its file name go to the end of both lists at the same row, and the path becomes the
// current TYP.
void f1::combo5ad(const std::string& path) {
    if (str::trim(path).empty()) return;
    if (styles::find_typ_path(items_of(List5), path) >= 0) return;
    const QString name = QString::fromStdString(Module1::path_part(path, 0));
    List5->addItem(QString::fromStdString(path));
    List1[1]->addItem(name);
    g::cur_typ = path;
    Text4[1]->setText(name);
}

std::string f1::get_typ() { return styles::typ_for_caption(items_of(List5), Text4[1]->text().toStdString()); }

// With no row selected, the row of cur_typ in List5 is used instead, and it is also taken as the
// row of its name in List1[1].
void f1::mtypdelremov_Click() {
    int pos = styles::selected_row(List1[1]);
    if (pos < 0) {
        const std::vector<std::string> paths = items_of(List5);
        for (size_t i = 0; i < paths.size() && pos < 0; ++i)
            if (paths[i] == g::cur_typ) pos = static_cast<int>(i);
    }
    if (pos < 0) {
        platform::msgbox(Module1::msg(159));
        return;
    }
    // Null when List1[1] has no such row; the question then shows an empty name.
    QListWidgetItem* shown = List1[1]->item(pos);
    const std::string name = shown ? shown->text().toStdString() : std::string();
    if (platform::msgbox(Module1::msg(160) + " " + name + " from your list?", platform::vbYesNoCancel) !=
        platform::vbYes)
        return;
    // The current TYP is cleared whichever row is removed.
    g::cur_typ.clear();
    delete List5->takeItem(pos);
    delete List1[1]->takeItem(pos);
    // As after a removal on Windows, nothing stays selected.
    styles::select_row(List5, -1);
    styles::select_row(List1[1], -1);
    Text4[1]->clear();
}

void f1::msg_notyp(const std::string& typ) {
    platform::msgbox(Module1::msg(89) + " TYP " + typ + g::crlf + g::crlf + "Untick 'TYP'");
}
