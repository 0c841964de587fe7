#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "stylefixture.h"
#include "styles/lists.h"

namespace {

class Pickers : public stylestest::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        g::styles_dir = stylestest::jar_styles();
        ASSERT_FALSE(g::styles_dir.empty());
        w.show();
        w.stylepanel.get_styles();
        for (int i = 1; i <= 31; ++i) w.List1[2]->addItem(QString::number(i));
        w.stylepanel.combo5ad("/maps/first.typ");
        w.stylepanel.combo5ad("/maps/Second map.typ");
    }
    void press(int picker) {
        QTest::mousePress(w.picture4[picker], Qt::LeftButton);
        QTest::mouseRelease(w.picture4[picker], Qt::LeftButton);
    }
    // Moves over, presses and releases on a point of a pop-up list.
    void release_on(int picker, QPoint at) {
        QWidget* vp = w.List1[picker]->viewport();
        QTest::mouseMove(vp, at);
        QTest::mousePress(vp, Qt::LeftButton, {}, at);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    }
    void pick(int picker, const QString& item) {
        QListWidget* l = w.List1[picker];
        const auto found = l->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        l->scrollToItem(found[0]);
        release_on(picker, l->visualItemRect(found[0]).center());
    }
    bool open_on(int picker) const {
        return w.Frame10->isVisible() && w.List1[picker]->isVisible() && w.stylepanel.popup_open == picker + 1;
    }
    // The pop-up's top-left corner lies under the caption's bottom-left corner.
    void expect_under_caption(int picker) {
        const QPoint caption = w.Text4[picker]->mapTo(&w, QPoint(0, w.Text4[picker]->height()));
        const QPoint popup = w.Frame10->mapTo(&w, QPoint(0, 0));
        EXPECT_LE((caption - popup).manhattanLength(), 2) << picker;
    }

    f1 w;
};

TEST_F(Pickers, PressAndReleaseOnTheListPicksTheStyleAndTheTyp) {
    press(0);
    ASSERT_TRUE(open_on(0));
    EXPECT_FALSE(w.List1[1]->isVisible());
    EXPECT_EQ(styles::selected_row(w.List1[0]), -1) << "the caption names no style";
    EXPECT_TRUE(w.Timer1->isActive());
    expect_under_caption(0);
    // Nothing of the list (its scroll bar included) is cut off by the panel column.
    EXPECT_EQ(w.List1[0]->visibleRegion().boundingRect(), w.List1[0]->rect());

    pick(0, "default");
    EXPECT_EQ(w.Text4[0]->text(), "default");
    EXPECT_FALSE(w.Frame10->isVisible());
    EXPECT_EQ(w.stylepanel.popup_open, 1) << "a pick keeps the mark";
    EXPECT_TRUE(w.tmstyl_updat->isActive());
    // Half a second later the picked style's files are listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g::style_file_count > 0; }, 3000));
    EXPECT_EQ(stylestest::labels(w).front(), "relations");
    EXPECT_FALSE(w.tmstyl_updat->isActive());
    EXPECT_TRUE(answers.a->log.empty());

    // After a pick the first press only clears the mark; the second opens the
    // list on the picked style.
    press(0);
    EXPECT_FALSE(w.Frame10->isVisible());
    EXPECT_EQ(w.stylepanel.popup_open, 0);
    press(0);
    ASSERT_TRUE(open_on(0));
    EXPECT_EQ(w.List1[0]->item(styles::selected_row(w.List1[0]))->text(), "default");

    // Another picker's button moves the pop-up at once.
    press(1);
    ASSERT_TRUE(open_on(1));
    EXPECT_FALSE(w.List1[0]->isVisible());
    expect_under_caption(1);
    EXPECT_EQ(w.List1[1]->item(styles::selected_row(w.List1[1]))->text(), "Second map.typ");

    // Releasing below the last item picks nothing.
    const QRect last = w.List1[1]->visualItemRect(w.List1[1]->item(1));
    release_on(1, QPoint(last.left() + 4, last.bottom() + 6));
    EXPECT_TRUE(open_on(1));
    EXPECT_EQ(g::cur_typ, "/maps/Second map.typ");

    pick(1, "first.typ");
    EXPECT_EQ(w.Text4[1]->text(), "first.typ");
    EXPECT_EQ(g::cur_typ, "/maps/first.typ");
    EXPECT_EQ(w.stylepanel.get_typ(), "/maps/first.typ");
    EXPECT_FALSE(w.Frame10->isVisible());

    // The priority picker, opened at once from the picked TYP picker, changes only its caption.
    press(2);
    ASSERT_TRUE(open_on(2));
    pick(2, "12");
    EXPECT_EQ(w.Text4[2]->text(), "12");
    EXPECT_EQ(g::cur_typ, "/maps/first.typ");
    EXPECT_EQ(w.Text4[0]->text(), "default");
}

TEST_F(Pickers, HoverSelectsTheItemUnderThePointer) {
    press(1);
    QListWidget* l = w.List1[1];
    const QPoint second = l->visualItemRect(l->item(1)).center();
    QTest::mouseMove(l->viewport(), second);
    EXPECT_EQ(styles::selected_row(l), 1);
    EXPECT_EQ(w.stylepanel.ItemUnderMouse(l, second.x() * 15.0, second.y() * 15.0), 1);
    QTest::mouseMove(l->viewport(), QPoint(4, l->visualItemRect(l->item(1)).bottom() + 6));
    EXPECT_EQ(styles::selected_row(l), -1);
    EXPECT_EQ(w.stylepanel.ItemUnderMouse(l, -150, 30), -1);
    // Removal right after the hover removes the entry under the pointer.
    QTest::mouseMove(l->viewport(), l->visualItemRect(l->item(0)).center());
    answers->push("Yes");
    w.stylepanel.mtypdelremov_Click();
    EXPECT_EQ(stylestest::texts(w.List5), (std::vector<std::string>{"/maps/Second map.typ"}));
    EXPECT_EQ(g::cur_typ, "");
}

TEST_F(Pickers, ThePopUpClosesByItsTimerOnceTheMarkIsCleared) {
    press(0);
    ASSERT_TRUE(open_on(0));
    // The timer leaves an open pop-up alone.
    QTest::qWait(500);
    EXPECT_TRUE(open_on(0));
    // "Info" (as other controls of the window do) clears the mark; the timer does the rest.
    w.Text4[0]->setText("default");
    w.stylepanel.Command19_Click();
    EXPECT_EQ(w.stylepanel.popup_open, 0);
    EXPECT_TRUE(w.Frame10->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Frame10->isVisible() && !w.Timer1->isActive(); }, 2000));
}

TEST_F(Pickers, APressOnTheListedControlsClosesThePopUp) {
    std::vector<std::pair<std::string, QWidget*>> closers = {
        {"Check2", w.Check2}, {"Check4", w.Check4},   {"Check5", w.Check5},     {"rght", w.rght},
        {"transp", w.transp}, {"upmaps", w.upmaps},   {"Check9", w.Check9},     {"Label1", w.Label1},
        {"Picture1", w.Picture1}, {"pict2(0)", w.pict2[0]}, {"pict2(1)", w.pict2[1]}, {"pict2(2)", w.pict2[2]}};
    for (auto& [k, f] : w.Frame7) closers.emplace_back("Frame7(" + std::to_string(k) + ")", f);
    for (const auto& [name, c] : closers) {
        ASSERT_NE(c, nullptr) << name;
        press(0);
        ASSERT_TRUE(open_on(0)) << name;
        // A point of the control itself, not of a child on top of it.
        QPoint at(1, 1);
        if (c->childAt(at)) at = QPoint(c->width() - 2, c->height() - 2);
        ASSERT_EQ(c->childAt(at), nullptr) << name;
        QTest::mousePress(c, Qt::LeftButton, {}, at);
        QTest::mouseRelease(c, Qt::LeftButton, {}, at);
        EXPECT_EQ(w.stylepanel.popup_open, 0) << name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Frame10->isVisible(); }, 1500)) << name;
    }
}

}  // namespace
