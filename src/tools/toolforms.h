#pragma once
// The tool windows of the converters, scripts and web tools: the KML and GPX
// converters, the automation-script editor, the download-site list, the
// essential-software window and the update window. Each has one instance,
// created on first use, and is shown modally.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/vbcontrols.h"
#include "tools/autoscript.h"
#include "tools/converters.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QAction;
class QPushButton;
class QTextEdit;
namespace platform {
class Shape;
}

namespace tools {

// Shows a form modally: driven by the scripted answerer when one is installed,
// else to the user (never blocking without a display).
void show_form_modal(QDialog* form, const std::string& title, const std::function<void()>& cancel);

// What the KML and GPX windows share: input and output boxes, the overriding
// label, the progress bar, the report and the four buttons.
class ConverterForm : public QDialog {
    Q_OBJECT
public:
    ConverterForm(QWidget* parent, const std::string& name, const std::string& ext);
    QPushButton* Command1 = nullptr;  // "Load  KML" / "Load  GPX"
    QPushButton* Command4 = nullptr;  // "Create mp"
    QPushButton* Command3 = nullptr;  // "Show mps"
    QPushButton* Command2 = nullptr;  // "Close"
    QLineEdit* Text2 = nullptr;       // input path
    QLineEdit* Text6 = nullptr;       // output path
    platform::ControlArray<QLineEdit> Text1;  // type boxes
    QCheckBox* Check1 = nullptr;      // enables Text4
    QLineEdit* Text4 = nullptr;       // overriding label
    QLabel* Label2 = nullptr;         // report
    platform::ControlArray<QLabel> Label1;
    platform::Shape* Shape2 = nullptr;  // progress frame
    platform::Shape* Shape3 = nullptr;  // progress fill

    void Form_Load();
    void Command1_Click();
    void Command4_Click();
    void Command3_Click();
    void Command2_Click();
    void Check1_MouseUp();
    // Validates the type boxes and stores them; the window closes either way.
    virtual void Form_QueryUnload() = 0;
    void cap(const std::string& text);
    static std::string ftrim(const std::string& path);
    // The type check with its message.
    bool chkval(const std::string& text);

protected:
    // The type boxes that Create mp checks, in order.
    virtual std::vector<QLineEdit*> checked_types() const = 0;
    // Cuts and converts; false when the conversion ended early. `error` names a failure.
    virtual bool convert(const std::string& in, const std::string& out, std::string& error) = 0;
    virtual void load_settings() = 0;
    virtual const Converter& converter_ref() const = 0;
    virtual std::string lines_word() const { return "Lines:"; }
    // The report of a finished conversion.
    std::string report() const;
    void progress(double fraction);
    // Every way of closing ends here.
    void done(int result) override;
    void showEvent(QShowEvent* e) override;
    QLabel* label(const QString& name, const QString& text, double l, double t, double w, double h);
    QLineEdit* box(const QString& name, double l, double t, double w, double h);
    QCheckBox* check(const QString& name, const QString& text, double l, double t, double w, double h);
    std::string name_, ext_;
};

class kml2mp : public ConverterForm {
    Q_OBJECT
public:
    explicit kml2mp(QWidget* parent = nullptr);
    QLineEdit* Text5 = nullptr;   // the word
    QLineEdit* Text3 = nullptr;   // POI type
    QCheckBox* Check2 = nullptr;  // "Add POIs"
    void Check2_MouseUp();
    void Form_QueryUnload() override;
    KmlConverter converter;

protected:
    std::vector<QLineEdit*> checked_types() const override;
    bool convert(const std::string& in, const std::string& out, std::string& error) override;
    void load_settings() override;
    const Converter& converter_ref() const override { return converter; }
};

class gpx2mp : public ConverterForm {
    Q_OBJECT
public:
    explicit gpx2mp(QWidget* parent = nullptr);
    QCheckBox* Check3 = nullptr;  // "Add POIs"
    QCheckBox* Check2 = nullptr;  // "Polygon"
    void Check3_MouseUp();
    void Form_QueryUnload() override;
    GpxConverter converter;

protected:
    std::vector<QLineEdit*> checked_types() const override;
    bool convert(const std::string& in, const std::string& out, std::string& error) override;
    void load_settings() override;
    const Converter& converter_ref() const override { return converter; }
    std::string lines_word() const override;
};

// Fills a new script's values from the main window: its boxes, its ticks and
// the current style.
using MainValues = std::function<void(ScriptValues&)>;

// The automation-script editor.
class autoscr : public QDialog {
    Q_OBJECT
public:
    // A new script takes its values from `main_values` (none: they stay empty).
    explicit autoscr(QWidget* parent = nullptr, MainValues main_values = {});
    QTextEdit* Text1 = nullptr;               // the script
    platform::FileListBox* File1 = nullptr;   // *.auto of the scripts folder
    QListWidget* List1 = nullptr;             // command list
    QLineEdit* Text2 = nullptr;               // search text
    QPushButton* Command2 = nullptr;          // "Search"
    platform::ControlArray<QPushButton> Command1;  // 0 "Start Script", 1 "Cancel"
    QMenuBar* bar = nullptr;
    QMenu* mauf = nullptr;
    platform::ControlArray<QAction> mau;      // 0, 2, 4, 5, 7
    QMenu* mhlp = nullptr;
    platform::ControlArray<QAction> mhl;      // 0, 1
    QMenu* madel = nullptr;
    platform::ControlArray<QAction> madl;     // 0

    std::string script_path;  // the current script
    // Any change of the text the user makes (typed, pasted, deleted, dropped,
    // undone or redone, a command inserted); loading a script is none.
    bool edited = false;
    int search_start = 1;

    void Form_Load();
    void Form_Activate();
    std::string newscrpt();
    void capa(const std::string& path);
    void mau_Click(int index);
    void mhl_Click(int index);
    void madl_Click(int index);
    void File1_MouseDown(int button);
    void List1_Click(int row);
    void List1_DblClick();
    void Command2_Click();
    void Command1_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    MainValues main_values_;
    bool loading_ = false;  // the text is being replaced by a script or the template
    // Puts a script's text in the editor; no edit.
    void load_text(const std::string& text);
    void show_script(const std::string& text, const std::string& path);
    // Each true when the text was written.
    bool save_as();
    bool save(const std::string& path);
    // The current script; a script without a path asks where (Saves as).
    bool save_current();
    // Before the text is replaced: unsaved text asks "Save data?", and Yes saves
    // it (Saves as). False when a save was wanted and not done: the text stays.
    bool offer_save();
    void arrange();
};

// The map-data download sites.
class geofab : public QDialog {
    Q_OBJECT
public:
    explicit geofab(QWidget* parent = nullptr);
    platform::ControlArray<QLineEdit> Text1;  // 0..6
    platform::ControlArray<QLabel> Picture2;  // 0..6
    QLabel* Picture1 = nullptr;
    platform::ControlArray<QPushButton> Command1;  // 0 "Close"
    void Form_Load();
    void Picture2_MouseDown(int index);
    void Command1_Click(int index);

protected:
    void closeEvent(QCloseEvent* e) override;
};

// The essential software with its presence ticks.
class downloads : public QDialog {
    Q_OBJECT
public:
    explicit downloads(QWidget* parent = nullptr);
    platform::ControlArray<QLabel> Label1;    // 0..12
    QLabel* Label2 = nullptr;                 // "Click to download"
    platform::ControlArray<QLabel> Picture1;  // ticks 0..4
    QPushButton* Command1 = nullptr;          // "Close"
    void Form_Load();
    void chkexist(const std::string& text, const std::string& marker, int index);
    void Label1_MouseDown(int index);
    void Label1_MouseMove(int index);
    void Form_MouseMove();
    // The download pages of labels 0 to 4.
    static std::string page(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The update check and the program archives.
class updat : public QDialog {
    Q_OBJECT
public:
    explicit updat(QWidget* parent = nullptr);
    platform::ControlArray<QPushButton> Command1;  // 0 "Download Portable", 1 "Download Setup"
    QPushButton* Command2 = nullptr;               // "Close"
    QLabel* Label1 = nullptr;                      // update link
    QLabel* Label2 = nullptr;                      // version
    void Form_Load();
    void Command1_Click(int index);
    void Label1_MouseDown();
    void Label1_MouseMove();
    void Form_MouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The single instances, created on first use with `parent` (the main window).
kml2mp* kml2mp_window(QWidget* parent);
gpx2mp* gpx2mp_window(QWidget* parent);
autoscr* autoscr_window(QWidget* parent, MainValues main_values);
geofab* geofab_window(QWidget* parent);
downloads* downloads_window(QWidget* parent);
updat* updat_window(QWidget* parent);

}  // namespace tools
