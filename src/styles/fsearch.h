#pragma once
// The style text search window: searches the current style's files (or the
// tag list) for words and lists the matching lines, file by file. Shown
// modally and made afresh for each showing; only the words are kept.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
namespace styles {
class StylePanel;
}

class fsearch : public QDialog {
    Q_OBJECT
public:
    // Searches the files of `stylepanel`'s current style.
    fsearch(QWidget* parent, styles::StylePanel& stylepanel);

    QListWidget* List1 = nullptr;   // the current style's files
    QCheckBox* Check2 = nullptr;    // "Select All"
    QCheckBox* Check1 = nullptr;    // "Case Sensitive"
    QCheckBox* Check15 = nullptr;   // "tags"
    QLineEdit* Text2 = nullptr;     // the search words
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;  // "Search"
    QPlainTextEdit* Text1 = nullptr;  // the results

    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Command1_Click();
    void Check2_MouseUp();
    void List1_MouseDown();
    // The results as the search wrote them, CR LF line ends.
    const std::string& results() const { return results_; }

    // Tools > Search Styles and the search icon: a fresh window, shown modally.
    static void show_modal(QWidget* parent, styles::StylePanel& stylepanel);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void set_results(const std::string& text);
    styles::StylePanel& stylepanel;
    std::string results_;
};
