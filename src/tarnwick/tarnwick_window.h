#pragma once
// The map-ID checker's window and its About box.
#include <QDialog>
#include <QMainWindow>
#include <string>

class QLabel;
class QPushButton;
class QTextEdit;
class QMenu;
class QAction;

namespace platform {
class DriveListBox;
class DirListBox;
class FileListBox;
}  // namespace platform

namespace tarnwick {

class Info : public QDialog {
    Q_OBJECT
public:
    explicit Info(QWidget* parent);
    void Command1_Click();
    void Picture1_DblClick();
    QLabel* Picture1 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

class f1 : public QMainWindow {
    Q_OBJECT
public:
    f1();

    void Form_Load();
    void cap(const std::string& text);
    std::string loadbinaryfst(const std::string& path);
    void Command1_Click();
    void Command3_Click();
    void mf_Click(int index);
    // A list of dropped file paths (empty: the drop carried no file).
    void drop_files(const QStringList& paths);
    void Savetext(const std::string& path, const std::string& text);

    // The checker's own folder, where the ID lists go.
    static std::string own_dir();

    platform::DriveListBox* Drive1 = nullptr;
    platform::DirListBox* Dir1 = nullptr;
    platform::FileListBox* File1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QTextEdit* Text3 = nullptr;
    QTextEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QMenu* mfil = nullptr;
    QAction* mf[3] = {};  // Open, About, Exit
    Info* info = nullptr;

    std::string current_file;
    std::string version = "1.1";

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void show_errors(const std::vector<std::string>& errors);
};

}  // namespace tarnwick
