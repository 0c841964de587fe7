// The main window as a new user sees it after a split at its default size: a
// picture of it is written for people to look at, and no text on it is cut off.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/actionbutton.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/dialogs.h"
#include "platform/widgets.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "platform/strutil.h"
#include "testutil.h"

namespace {

// Texts of shown labels and buttons that do not fit their widget, or whose
// widget reaches beyond what its parents show.
std::vector<std::string> cut_texts(QWidget* top) {
    std::vector<std::string> cut;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->width() <= 0) continue;
        QString text;
        int room = w->width();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->pixmap().isNull()) continue;
            if (l->wordWrap()) {
                // Wrapped: its lines must fit its height.
                if (!l->text().isEmpty() && l->heightForWidth(l->width()) > l->height())
                    cut.push_back(l->objectName().toStdString() + ": " + l->text().toStdString());
                continue;
            }
            text = l->text();
            room -= 2 * l->frameWidth() + 2 * std::max(0, l->margin());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
            if (text.isEmpty()) continue;
            // A check box's hint is its box and its text; a button's text needs a little margin.
            const int need = qobject_cast<QCheckBox*>(b) ? b->sizeHint().width()
                                                         : b->fontMetrics().horizontalAdvance(text) + 4;
            if (need > b->width()) cut.push_back(b->objectName().toStdString() + ": " + text.toStdString());
            continue;
        } else {
            continue;
        }
        text.remove('&');
        if (text.trimmed().isEmpty()) continue;
        int widest = 0;
        for (const QString& line : text.split('\n')) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
        // What the parents show of it.
        QRect shown = w->rect();
        for (QWidget* p = w; p != top && p->parentWidget(); p = p->parentWidget())
            shown = shown.translated(p->pos()).intersected(p->parentWidget()->rect());
        if (shown.isEmpty()) continue;  // in a folded panel
        const int visible = std::min(room, shown.width());
        if (widest > visible) cut.push_back(w->objectName().toStdString() + ": " + text.toStdString());
    }
    return cut;
}

TEST(Screen, MainWindowAfterASplitShowsEveryTextWhole) {
    // A fresh program folder, as a new user's.
    testutil::TempDir fresh;
    const std::string prog = fresh.file("prog");
    QDir().mkpath(QString::fromStdString(prog));
    testutil::ScopedEnv env_prog("CARTOLOOM_HOME", prog), env_home("HOME", fresh.path()),
        env_reg("CARTOLOOM_REGISTRY", fresh.file("registry.reg"));
    ASSERT_TRUE(QFile::copy(CARTOLOOM_BINARY_DIR "/karlsruhe.osm.pbf", QString::fromStdString(prog + "/karlsruhe.osm.pbf")));
    testutil::Answers answers({"Text1(4)=" + std::string(testutil::kMkgmapJar),
                               "Text1(5)=" + std::string(testutil::kSplitterJar), "Apply"});
    answers->rule = [](platform::DialogKind kind, const std::string& title, const std::string&) -> std::optional<std::string> {
        // The essential-software window that a missing mkgmap opens is closed.
        if (kind == platform::DialogKind::Form && title == "downloads") return "Command1";
        if (kind != platform::DialogKind::Message) return std::nullopt;
        return "Yes";
    };
    auto w = mainwindow::start_program(mainwindow::FirstActivation::now).window;
    ASSERT_TRUE(w);
    // The offscreen screen is only 800 x 600: the window takes the first size it
    // has on a 1366 x 768 screen (its first width, the height that fits there).
    w->resize(platform::twips(12384), 728);
    ASSERT_EQ(w->Text2->text().toStdString(), prog + "/karlsruhe.osm.pbf");
    w->Text8->setText("100000");
    QTest::mouseClick(w->p44[1], Qt::LeftButton);
    ASSERT_TRUE(testutil::waited_for("splitter on the sample", [&] { return !w->splittertim->isActive() && g::tile_count > 0; }))
        << answers->all_texts();
    ASSERT_TRUE(testutil::waited_for("the split's console to close", [] { return platform::windows::find("cmd.exe") == 0; }));
    // The input panel's split mark, as the next start shows it.
    w->tilemap.set_tx2labs(1);
    ASSERT_TRUE(w->Label9[6]->isVisible());
    QApplication::processEvents();

    const QString folder = CARTOLOOM_BINARY_DIR "/artifacts";
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + "/main-window-after-split.png"));
    const std::vector<std::string> cut = cut_texts(w.get());
    EXPECT_TRUE(cut.empty()) << str::join(cut, "\n");

    // Menu separators carry no text that a style could draw.
    for (QMenu* m : w->findChildren<QMenu*>()) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) EXPECT_TRUE(a->text().isEmpty()) << m->title().toStdString();
        }
    }
    testutil::close_consoles();
}

}  // namespace
