#pragma once
// The option-set editor ("Extra Options"): the eight mkgmap option sets, the
// splitter options and the DEM options, with a file browser for data files.
#include <QDialog>
#include <QPointer>
#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QFrame;

namespace platform {
class DriveListBox;
class DirListBox;
class FileListBox;
}  // namespace platform

namespace compile {

class options_ : public QDialog {
    Q_OBJECT
public:
    explicit options_(QWidget* owner);

    // The single window: created at first use, loaded afresh and shown modally
    // on `page` (0 mkgmap option sets, 1 splitter options, 2 DEM options).
    static options_* options_window(QWidget* owner);
    void open_page(int page);

    void Form_Load();
    void Form_Activate();
    void Option1_MouseDown(int index, Qt::MouseButton button);
    void Option1_MouseUp(int index);
    void Text2_KeyPress(int key);
    void Command2_Click();  // Add File(s)
    void Command4_Click();  // Select Individual Files
    void Command5_Click();  // search
    void mf_Click(int index);
    void Command1_Click(int index);  // 0 Apply, 1 Cancel
    // Apply: the texts and switches go back to the program and the changed
    // texts to their option-set files, so that they outlast the program.
    // Nothing else writes those files: closing without Apply leaves them,
    // and the set texts, as they were.
    void apply();

    int page = 0;
    int edited = 0;               // the set the page-0 text box holds
    bool text_changed = false;
    long search_pos = 0;

    QFrame* Frame1 = nullptr;  // pages 1 and 2
    QFrame* Frame2 = nullptr;  // page 0
    QFrame* Frame4 = nullptr;  // instructions
    std::array<QRadioButton*, 8> Option1{};
    std::array<QLabel*, 8> Label4{};
    QLineEdit* Text2 = nullptr;
    std::array<QPlainTextEdit*, 2> Text1{};
    std::array<QCheckBox*, 2> Check1{};
    QLabel* Label3_1 = nullptr;
    std::array<QLabel*, 2> Label2{};
    std::array<QLabel*, 5> Label1{};
    platform::DriveListBox* Drive1 = nullptr;
    platform::DirListBox* Dir1 = nullptr;
    platform::FileListBox* File1 = nullptr;
    QPushButton* Command2_0 = nullptr;
    QPushButton* Command4 = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command5 = nullptr;
    std::array<QPushButton*, 2> Command1{};
    QMenu* mof = nullptr;
    std::array<QAction*, 5> mf{};

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPlainTextEdit* page_box() const { return page == 0 ? Text1[0] : Text1[1]; }
    void set_box(QPlainTextEdit* box, const std::string& stored);
    void store_edited();
    // Puts back the set texts of the opening (or of the last Apply).
    void drop_unapplied();
    // The files that keep the texts between runs, "mkopts1".."mkopts8" and
    // "splopts" in the system folder: those whose text changed since the
    // opening (or the last Apply). False when one could not be written.
    bool save_changed_files();
    std::array<std::string, 8> opened_sets_;
    std::string opened_extra_, opened_splitter_;
    bool made_current_ = false;  // a press made a set current
    bool filling_ = false;
    bool applying_ = false;
};

}  // namespace compile
