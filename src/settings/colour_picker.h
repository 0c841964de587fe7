#pragma once
// The colour picker: edits one tile colour, tile_colours(colour_slot), with a
// palette, a hue field with a marker, a shade bar with a pointer and a hex box.
// Apply stores the modified colour; Close keeps the stored one.
#include <QDialog>
#include <QImage>
#include <cstdint>

#include "platform/vbcontrols.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class Shape;
}

class cmcolor : public QDialog {
    Q_OBJECT
public:
    explicit cmcolor(QWidget* parent = nullptr);

    // ---- controls, by their control names ----------------------------------------------
    platform::ControlArray<QLabel> Label1;  // palette swatches 0..23
    QWidget* p5 = nullptr;                  // the colour field
    QLabel* Image1 = nullptr;               // the marker on the field
    platform::ControlArray<QWidget> p6;     // 0: the shade bar
    QWidget* p7 = nullptr;                  // the strip under the bar
    QLabel* pointer1 = nullptr;             // the pointer in the strip
    QLabel* Label3 = nullptr;               // starting colour
    QLabel* Labelcol = nullptr;             // modified colour
    platform::ControlArray<QLabel> Label4;  // "Original:", "Modified:"
    QLabel* Label2 = nullptr;               // "#"
    QLineEdit* Text1 = nullptr;             // hex entry
    platform::ControlArray<QPushButton> Command1;  // 0 Apply, 1 Close
    platform::Shape* Shape13 = nullptr;

    // ---- fields -------------------------------------------------------------------------
    int64_t current_colour = -1;
    int grab_x = 0, grab_y = 0;  // where the marker was taken, pixels
    // The modified colour: the back colour of Labelcol.
    uint32_t modified() const;

    // ---- routines and handlers ------------------------------------------------------------
    void Form_Load();
    void find_color(uint32_t colour);
    void shades(int64_t colour);
    // Colours under a point; -1 where there is none.
    int64_t field_colour_at(int x, int y) const;
    int64_t bar_colour_at(int x, int y) const;
    void Label1_MouseDown(int index);
    void p5_MouseDown(int x, int y);
    void p5_MouseMove(int x, int y, Qt::MouseButtons buttons);
    void p5_MouseUp();
    void Image1_MouseDown(int x, int y);
    void Image1_MouseMove(int x, int y, Qt::MouseButtons buttons);
    void p6_MouseDown(int x, int y);
    void p6_MouseMove(int x, int y, Qt::MouseButtons buttons);
    void p6_MouseUp();
    void pointer1_MouseMove(int x, Qt::MouseButtons buttons);
    void pointer1_MouseUp();
    void Text1_Change();
    // False when the key is to be dropped.
    bool Text1_KeyPress(const QString& key);
    void Command1_Click(int index);

    // Inner size of the field in pixels.
    QSize field_size() const;
    // Column of the bar the pointer marks.
    int pointer_column() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_modified(uint32_t colour);
    QImage field_;  // the field picture at the field's inner size
    QImage bar_;    // the shade bar as drawn
};

// Shows the picker modally for tile_colours(colour_slot).
void show_colour_picker(QWidget* owner);
