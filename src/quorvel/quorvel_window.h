#pragma once
// The option reference browser's one window.
#include <QMainWindow>

#include "quorvel/optionref.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QMenu;
class QAction;

namespace quorvel {

class f1 : public QMainWindow {
    Q_OBJECT
public:
    f1();

    // Start-up, layout and shutdown.
    void Form_Load();
    void Form_Resize();
    void Form_Unload();

    void mf_Click(int index);
    void loaddata();
    bool savedata();
    static QString loadtext(const QString& path, bool whole = true);
    static bool savetext(const QString& path, const QString& text, QString* error = nullptr);
    void sortdata(const QString& path);
    // Widens the option list to its options, moving the text panes over.
    void fit_list();
    void List1_MouseDown();
    void Command1_Click();
    // Key filters: return true when the key is swallowed.
    bool Text2_KeyPress(int key);
    bool Text3_KeyPress(int key);
    bool Text4_KeyPress(int key);
    static void hon();
    static void hof();

    // The file beside the program that keeps the reference path and colour.
    static QString settings_path();

    // Controls, by their control names.
    QLabel* Label2 = nullptr;       // colour swatch
    QLineEdit* Text4 = nullptr;     // colour box
    QLabel* Label1 = nullptr;       // "Fontsize"
    QLineEdit* Text3 = nullptr;     // font size
    QLineEdit* Text2 = nullptr;     // search box
    QPushButton* Command1 = nullptr;
    QListWidget* List1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;  // plain result text, under rt1
    QTextEdit* rt1 = nullptr;         // the view the user reads
    QMenu* mfil = nullptr;
    QAction* mf = nullptr;

    OptionRef ref;
    QString options_path;
    QString highlight_colour = "FF0000";
    QString version = "1.00";
    unsigned swatch_colour = 0xFF;  // red in the low byte

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void set_swatch(unsigned colour);
    void set_font_size(int n);
    bool unloaded_ = false;
};

}  // namespace quorvel
