#pragma once
// Whether a list shows an item's text whole: the row is as wide as the text and
// lies inside the viewport, or the text is wrapped onto more lines.
#include <QFontMetrics>
#include <QListWidget>

namespace testutil {

inline bool shown_whole(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    if (!item) return false;
    const QRect r = list->visualItemRect(item);
    const QFontMetrics fm = list->fontMetrics();
    const bool fits = r.width() >= fm.horizontalAdvance(item->text()) && r.right() < list->viewport()->width();
    const bool wrapped = r.height() >= 2 * fm.lineSpacing();
    return fits || wrapped;
}

}  // namespace testutil
