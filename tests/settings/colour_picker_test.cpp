// The colour picker window: loading, the hex box, palette, shade bar and
// field, and what Apply and Close leave in the tile colours.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets.h"
#include "settings/colour_picker.h"
#include "settings/colours.h"
#include "shared/globals.h"
#include "testutil.h"

namespace {

class ColourPicker : public ::testing::Test {
protected:
    // Slot 1 is selected before Form_Load, so the picker opens on the second of the three tile
    // colours, RGB(254, 233, 78).
    void SetUp() override {
        g::tile_colours = {RGB(200, 249, 255), RGB(254, 233, 78), RGB(88, 123, 248)};
        g::colour_slot = 1;
        picker = std::make_unique<cmcolor>();
        picker->Form_Load();
    }
    std::unique_ptr<cmcolor> picker;
    QString hex() const { return picker->Text1->text(); }
};

TEST_F(ColourPicker, LoadsTheSlotsColour) {
    const uint32_t c = RGB(254, 233, 78);
    EXPECT_EQ(platform::back_color(picker->Label3), c);
    EXPECT_EQ(picker->modified(), c);
    // 254, 233 and 78 are FE, E9 and 4E in hex, written red first and in upper case.
    EXPECT_EQ(hex(), "FEE94E");
    // The loaded colour sits at column 127 of the shade bar, so the pointer and the bar colour
    // there both match it.
    EXPECT_EQ(picker->pointer_column(), 127);
    EXPECT_EQ(picker->bar_colour_at(127, 5), c);
    // marker_place gives fractional coordinates while the widget sits on whole pixels, hence the
    // tolerance of 1.
    const colours::Point p = colours::marker_place(c, picker->field_size().width(), picker->field_size().height(),
                                                   picker->Image1->width(), picker->Image1->height());
    EXPECT_NEAR(picker->Image1->x(), p.x, 1);
    EXPECT_NEAR(picker->Image1->y(), p.y, 1);
    EXPECT_FALSE(picker->Image1->isHidden());
    // Six rows of four swatches with the palette's colours.
    EXPECT_EQ(picker->Label1.size(), 24u);
    EXPECT_EQ(platform::back_color(picker->Label1[2]), RGB(0, 0, 255));
    // Four swatches per row: index 4 starts the second row under index 0, and 20 to 23 share the
    // sixth.
    EXPECT_EQ(picker->Label1[4]->x(), picker->Label1[0]->x());
    EXPECT_GT(picker->Label1[4]->y(), picker->Label1[3]->y());
    EXPECT_EQ(picker->Label1[23]->y(), picker->Label1[20]->y());
}

TEST_F(ColourPicker, TypedHexValue) {
    picker->Text1->clear();
    picker->Text1->setFocus();
    QTest::keyClicks(picker->Text1, "12345");
    // The box was cleared first, so five typed digits leave the colour that SetUp loaded.
    EXPECT_EQ(picker->modified(), RGB(254, 233, 78)) << "five digits apply nothing";
    QTest::keyClicks(picker->Text1, "6");
    EXPECT_EQ(hex(), "123456");
    EXPECT_EQ(picker->modified(), RGB(0x12, 0x34, 0x56));
    // The sixth digit applies the colour at once, but column 127 of the shade bar keeps the old
    // colour until the next key.
    EXPECT_EQ(picker->bar_colour_at(127, 5), RGB(254, 233, 78)) << "the sixth digit leaves the bar";
    QTest::keyClicks(picker->Text1, "7");
    // The box holds at most six characters; the extra key is refused but still redraws the bar
    // from the six it holds.
    EXPECT_EQ(hex(), "123456") << "a seventh digit is dropped";
    EXPECT_EQ(picker->bar_colour_at(127, 5), RGB(0x12, 0x34, 0x56)) << "and the six redraw the bar";
    // Letters other than hex digits never reach the box; lower case turns upper.
    picker->Text1->setText("ab");
    picker->Text1->setCursorPosition(1);
    // g is not a hex digit and ! is not a letter, so only c is kept, even with the cursor set
    // after the a.
    QTest::keyClicks(picker->Text1, "g!c");
    EXPECT_EQ(hex(), "ABc");  // appended at the end, upper-cased at the next key
    QTest::keyClicks(picker->Text1, "d");
    EXPECT_EQ(hex(), "ABCd");
    // Backspace removes the last character, d, and leaves the rest in upper case.
    QTest::keyClick(picker->Text1, Qt::Key_Backspace);
    EXPECT_EQ(hex(), "ABC");
}

TEST_F(ColourPicker, PastedOrInvalidTexts) {
    // Text set directly, with no key pressed, is cut to six characters and applied.
    picker->Text1->setText("12345678");
    EXPECT_EQ(hex(), "123456");
    EXPECT_EQ(picker->modified(), RGB(0x12, 0x34, 0x56));
    picker->Text1->setText("12G456");
    EXPECT_EQ(picker->modified(), RGB(0x12, 0x34, 0x56)) << "no hex number: the swatch stays";
}

TEST_F(ColourPicker, PaletteAndShadeBarPickAtOnce) {
    // A press with the right button on a swatch is enough to pick its colour.
    QTest::mousePress(picker->Label1[2], Qt::RightButton);
    EXPECT_EQ(picker->modified(), RGB(0, 0, 255));
    EXPECT_EQ(hex(), "0000FF");
    QWidget* bar = picker->p6[0];
    // Column 0 is read before the press, while the bar is still built from blue; the press must
    // pick exactly that darkest shade.
    const int64_t dark = picker->bar_colour_at(0, 5);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(picker->modified(), dark);
    EXPECT_EQ(picker->pointer_column(), 0);
    // Releasing on the bar leaves the field marker shown.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_FALSE(picker->Image1->isHidden());
}

TEST_F(ColourPicker, FieldDragPicksAndAClickDoesNot) {
    const uint32_t before = picker->modified();
    QWidget* field = picker->p5;
    // Pressing on the field hides the marker while the button is held.
    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_TRUE(picker->Image1->isHidden());
    // A press and a release at one point, with no move between them, pick nothing and bring the
    // marker back.
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(picker->modified(), before) << "a click picks no colour";
    EXPECT_FALSE(picker->Image1->isHidden());

    const int64_t there = picker->field_colour_at(60, 30);
    // field_colour_at gives -1 off the field, as the last check shows, so this point must lie on
    // it.
    ASSERT_GE(there, 0);
    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(50, 30));
    // The move event is built by hand so that its buttons report the left button held, making it a
    // drag from 50,30 to 60,30.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 30), field->mapToGlobal(QPointF(60, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &move);
    EXPECT_EQ(picker->modified(), static_cast<uint32_t>(there));
    EXPECT_EQ(hex().toStdString(), colours::hex_form(static_cast<uint32_t>(there)));
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(60, 30));
    // The marker sits where the picked colour belongs, close to where it was picked.
    EXPECT_NEAR(picker->Image1->x() + picker->Image1->width() / 2, 60, 4);
    EXPECT_NEAR(picker->Image1->y() + picker->Image1->height() / 2, 30, 4);
    EXPECT_EQ(picker->field_colour_at(-1, 5), -1);
}

TEST_F(ColourPicker, ApplyStoresAndCloseKeeps) {
    picker->Text1->setText("102030");
    // Button 1 closes: the typed colour is dropped, slot 1 keeps its colour and current_colour
    // becomes -1.
    picker->Command1_Click(1);
    EXPECT_EQ(g::tile_colours[1], RGB(254, 233, 78));
    EXPECT_EQ(picker->current_colour, -1);
    // A fresh picker is loaded, because the first one was closed.
    picker = std::make_unique<cmcolor>();
    picker->Form_Load();
    picker->Text1->setText("102030");
    // Button 0 applies: only slot 1, the selected one, takes the typed colour, and the other slots
    // are left as they were.
    picker->Command1_Click(0);
    EXPECT_EQ(g::tile_colours[1], RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(g::tile_colours[0], RGB(200, 249, 255));
    EXPECT_EQ(g::tile_colours[2], RGB(88, 123, 248));
}

}  // namespace
