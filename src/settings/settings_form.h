#pragma once
// The Settings dialog: five pages of paths, folders, numbers and switches. It
// shows the program-wide variables and copies them back on Apply; the caller
// saves the settings file afterwards. One instance at a time, shown modally and
// unloaded by Apply, Cancel or closing, so every showing starts afresh from the
// variables.
#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/vbcontrols.h"
#include "settings/apply_checks.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace platform {
class Shape;
}

class settings : public QDialog {
    Q_OBJECT
public:
    explicit settings(QWidget* parent = nullptr);
    ~settings() override;

    // ---- controls, by their control names ----------------------------------------------
    using Labels = platform::ControlArray<QLabel>;
    using Edits = platform::ControlArray<QLineEdit>;
    using Buttons = platform::ControlArray<QPushButton>;
    Labels shape4;                       // tab cells 0..4
    Labels Label2;                       // tab captions 0..4
    platform::Shape* Shape2 = nullptr;   // the white panel of the pages
    platform::Shape* Shape5 = nullptr;   // the bottom band
    QPushButton* Command1 = nullptr;     // Apply
    QPushButton* Command2 = nullptr;     // Cancel
    platform::ControlArray<QFrame> Frame2;  // pages 0..4
    Edits Text1;                         // path boxes 1..10, 13..15, 17..20
    Buttons Command4;                    // browse buttons; 0 and 12 are the picker's Apply and Cancel
    Buttons Command3;                    // "default" 0..2
    Labels Label1;                       // row labels; 0 is the picker's title
    Labels Label11;                      // download links 0..2
    Labels Label4;                       // labels 1..5 of the Essential page
    platform::ControlArray<platform::Shape> Shape3;  // highlights 0..2
    platform::ControlArray<QRadioButton> Option1;    // "Default" 0..3
    QCheckBox* maxj = nullptr;
    QLineEdit* Text6 = nullptr;          // max jobs
    Edits Text4;                         // 2 new FID from, 3 max areas, 5 max nodes
    QLineEdit* Text8 = nullptr;          // memory
    QLabel* Label3 = nullptr;            // "splitter max nodes"
    QLabel* Label6 = nullptr;            // "Detail Level"
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check15 = nullptr;
    platform::ControlArray<QCheckBox> Check4;  // 2 "New FID from"
    QLineEdit* Text2 = nullptr;          // hidden
    QCheckBox* Check6 = nullptr;
    Labels Label5;                       // tile colour swatches 0..2
    QCheckBox* Check8 = nullptr;
    QCheckBox* Check3 = nullptr;
    QLineEdit* Text3 = nullptr;          // land tag
    QLineEdit* Text5 = nullptr;          // split size
    QCheckBox* Check14 = nullptr;
    QCheckBox* Check13 = nullptr;
    QCheckBox* Check5 = nullptr;
    QCheckBox* Check9 = nullptr;
    QCheckBox* Check7 = nullptr;
    QCheckBox* Check10 = nullptr;
    QLabel* txt6 = nullptr;              // the script file
    QCheckBox* Check12 = nullptr;
    QLineEdit* Text9 = nullptr;          // logging properties
    QLabel* Label7 = nullptr;            // processor clock
    // The folder picker, laid over the whole dialog.
    QFrame* Frame1 = nullptr;
    platform::DriveListBox* Drive1 = nullptr;
    platform::DirListBox* Dir1 = nullptr;
    platform::Shape* Shape1 = nullptr;

    // The browse button whose folder the picker is choosing, 0 none.
    uint8_t picker_target = 0;

    // ---- handlers ---------------------------------------------------------------------
    // Loads the controls and opens on page `tab` (0 Key Software .. 4 Other; others 0).
    void Form_Load(int tab);
    void Form_Resize();
    void Label2_MouseUp(int index);
    void Shape4_MouseDown(int index);
    void chkrecs(int mode);
    void Check3_MouseUp();
    void maxj_MouseUp();
    void Label5_MouseDown(int index);
    void Label11_MouseDown(int index);
    void Label11_MouseMove(int index);
    void Frame2_MouseMove(int index);
    void Command1_Click();  // Apply
    void Command2_Click();  // Cancel
    void Command4_Click(int index);
    void Command3_Click(int index);
    void Drive1_Change();

    // The entries of the controls that Apply reads.
    settings_apply::Entries entries() const;
    // The page shown, -1 none.
    int current_tab() const;
    bool is_loaded() const { return loaded_; }

    // Unloads the dialog: it closes and is deleted; the next use makes a new one.
    void unload();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void reject() override;

private:
    void create_controls();
    void wire();
    bool loaded_ = false;
    bool unloading_ = false;
};

// The one Settings dialog, made over `parent` (the main window). Any use loads
// it (its load handler runs) without showing it; it stays loaded until it is
// unloaded. A new dialog opens on page `tab`.
settings* settings_window(QWidget* parent, int tab = 0);
// The loaded dialog, or nullptr.
settings* settings_window_if_loaded();
// Shows the dialog modally over `parent`, on page `tab`, and returns once it has
// been unloaded.
void show_settings_modal(QWidget* parent, int tab);

// Web pages of the download links 0 mkgmap, 1 splitter, 2 NSIS.
extern const char* const kDownloadPages[3];
