#pragma once
// A list box's selected index (ListIndex): one selected
// item or none (-1).
#include <QListWidget>

namespace styles {

inline int selected_row(const QListWidget* list) {
    if (!list) return -1;
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

inline void select_row(QListWidget* list, int row) {
    if (!list) return;
    if (row < 0 || row >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

}  // namespace styles
