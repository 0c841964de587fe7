// The TYP list: full paths in the hidden List5, their file names in List1(1),
// the current TYP in cur_typ and the TYP picker's caption.
#include "styles/stylepanel.h"

#include <QLabel>
#include <QListWidget>

#include "platform/dialogs.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "styles/lists.h"
#include "styles/stylerules.h"

namespace styles {

namespace {

// Copies the row texts, so the rule functions in stylerules get plain strings.
std::vector<std::string> items_of(const QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
}

}  // namespace

void StylePanel::combo5ad(const std::string& path) {
    if (str::trim(path).empty()) return;
    // A path already listed, even with different case, changes nothing, not even the current TYP.
    if (find_typ_path(items_of(w.List5), path) >= 0) return;
    const QString name = QString::fromStdString(Module1::path_part(path, 0));
    // Both lists gain one row at the end, keeping List5 and List1(1) row for row: row i of one
    // belongs to row i of the other.
    w.List5->addItem(QString::fromStdString(path));
    w.List1[1]->addItem(name);
    g::cur_typ = path;
    w.Text4[1]->setText(name);
}

// Matches the caption as a substring of the full paths, so the result is "" when the caption is
// blank or matches nothing.
std::string StylePanel::get_typ() { return typ_for_caption(items_of(w.List5), w.Text4[1]->text().toStdString()); }

void StylePanel::mtypdelremov_Click() {
    int pos = selected_row(w.List1[1]);
    if (pos < 0) {
        // With nothing selected, this falls back to the row of the current TYP. This compare keeps
        // case, unlike the one in combo5ad.
        const std::vector<std::string> paths = items_of(w.List5);
        for (size_t i = 0; i < paths.size() && pos < 0; ++i)
            if (paths[i] == g::cur_typ) pos = static_cast<int>(i);
    }
    if (pos < 0) {
        platform::msgbox(Module1::msg(159));
        return;
    }
    QListWidgetItem* shown = w.List1[1]->item(pos);
    const std::string name = shown ? shown->text().toStdString() : std::string();
    // Only Yes goes on; No and Cancel leave both lists and the current TYP as they were.
    if (platform::msgbox(Module1::msg(160) + " " + name + " from your list?", platform::vbYesNoCancel) !=
        platform::vbYes)
        return;
    g::cur_typ.clear();
    // The same index is taken from both lists. This relies on them staying parallel, as combo5ad
    // keeps them.
    delete w.List5->takeItem(pos);
    delete w.List1[1]->takeItem(pos);
    // As after a removal on Windows, nothing stays selected.
    select_row(w.List5, -1);
    select_row(w.List1[1], -1);
    w.Text4[1]->clear();
}

void StylePanel::msg_notyp(const std::string& typ) {
    platform::msgbox(Module1::msg(89) + " TYP " + typ + g::crlf + g::crlf + "Untick 'TYP'");
}

}  // namespace styles
