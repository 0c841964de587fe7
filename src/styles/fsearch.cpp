/*
 * Searches the current style's files, or the tags file in the system folder, for words and shows
 * the matching lines. The window is laid out in twips. Form_Load fills the file list from the
 * style panel, restores the saved words and ticks "Select All", which selects every file.
 * Command1_Click passes either the selected files or the tags file to the styles::search helpers,
 * and stores the text they return. show_modal builds a new window for each search, runs it, keeps
 * only the words through Form_Unload and deletes it. Resizing stretches the results pane and the
 * file list.
 */
#include "styles/fsearch.h"
#include "platform/formkit.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "styles/stylepanel.h"
#include "styles/stylesearch.h"

using platform::tw_set;

namespace {

// The results pane starts at 10200 - 2640 - 550 = 7010 twips wide and 7200 - 1320 - 250 = 5630
// twips high.
constexpr double kWidth = 10200, kHeight = 7200;  // the client area at load, twips

using platform::make;

QCheckBox* tick(QWidget* parent, const char* name, const char* text, double l, double t, double w) {
    auto* c = make<QCheckBox>(parent, name, l, t, w, 285);
    c->setText(text);
    return c;
}

}  // namespace

fsearch::fsearch(QWidget* parent, styles::StylePanel& stylepanel) : QDialog(parent), stylepanel(stylepanel) {
    platform::close_on_escape(this);
    setObjectName("fsearch");
    setWindowTitle("Search");
    resize(platform::twips(kWidth), platform::twips(kHeight));
    Label1 = make<QLabel>(this, "Label1", 120, 120, 4800, 255);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText("Multiple Searches:separate words with # ");
    Text2 = make<QLineEdit>(this, "Text2", 120, 420, 4800, 330);
    Command1 = make<QPushButton>(this, "Command1", 5040, 405, 1260, 360);
    // So that Return in Text2 does not also press it as the dialog's default button; returnPressed
    // already starts the search.
    Command1->setAutoDefault(false);
    Check2 = tick(this, "Check2", "Select All", 120, 900, 2000);
    Check1 = tick(this, "Check1", "Case Sensitive", 2300, 900, 2000);
    Check15 = tick(this, "Check15", "tags", 4480, 900, 1200);
    List1 = make<QListWidget>(this, "List1", 120, 1320, 2400, 5600);
    // Each click toggles its item, so several files can be chosen without modifier keys.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Text1 = make<QPlainTextEdit>(this, "Text1", 2640, 1320, kWidth - 2640 - 550, kHeight - 1320 - 250);
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setReadOnly(true);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Text2, &QLineEdit::returnPressed, this, [this] { Command1_Click(); });
    // clicked fires only on a user click, never on set_check_value, which is why Form_Load calls
    // Check2_MouseUp itself.
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_MouseUp(); });
    // Unticks "Select All" before the click changes the selection.
    platform::on_mouse(List1->viewport(), QEvent::MouseButtonPress, [this](QMouseEvent*) { List1_MouseDown(); }, false);
}

void fsearch::Form_Load() {
    platform::take_parent_icon(this);
    List1->clear();
    // With no style files counted, the list stays empty.
    if (g::style_file_count > 0)
        for (const std::string& name : stylepanel.style_files()) List1->addItem(QString::fromStdString(name));
    Text2->setText(QString::fromStdString(g::tagsearch_words));
    platform::set_check_value(Check2, 1);
    platform::set_check_value(Check1, 0);
    platform::set_check_value(Check15, 0);
    // Setting the value emits no click, so the selection is applied here; with the box ticked,
    // every file is selected.
    Check2_MouseUp();
    Command1->setText(QString::fromStdString(Module1::msg(24)));
}

void fsearch::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // After the base show, so the words field ends up with keyboard focus.
    Text2->setFocus();
}

void fsearch::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

void fsearch::Form_Resize() {
    // Form_Resize can run before the constructor has made Text1; then nothing is laid out.
    if (!Text1) return;
    const double left = platform::tw_left(Text1), top = platform::tw_top(Text1);
    // Pixels times 15 give twips. A 480 px tall window is 7200 twips, so with top 1320 the pane is
    // 7200 - 1320 - 250 = 5630 high; it never goes below 1000.
    platform::tw_set_height(Text1, std::max(1000.0, height() * 15.0 - top - 250));
    platform::tw_set_width(Text1, std::max(1000.0, width() * 15.0 - left - 550));
    // The file list ends where the results end, so a taller window shows more files.
    platform::tw_set_height(List1, platform::tw_height(Text1) + top - platform::tw_top(List1));
}

// The words are the only thing kept across showings.
void fsearch::Form_Unload() { g::tagsearch_words = Text2->text().toStdString(); }

void fsearch::Check2_MouseUp() {
    const bool all = platform::check_value(Check2) == 1;
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(all);
    // Drops the current item without changing the selection.
    List1->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
}

void fsearch::List1_MouseDown() {
    // This runs on the press, before MultiSelection toggles the item.
    if (platform::check_value(Check2) == 1) platform::set_check_value(Check2, 0);
}

void fsearch::set_results(const std::string& text) {
    results_ = text;
    // results_ keeps the CR LF line ends; the pane is given LF only.
    Text1->setPlainText(QString::fromStdString(str::replace_all(text, "\r\n", "\n")));
}

void fsearch::Command1_Click() {
    // Cleared first, so an early return below leaves the pane empty.
    set_results("");
    const bool exact = platform::check_value(Check1) == 1;
    const std::string words = Text2->text().toStdString();
    if (styles::search::blank_words(words)) {
        platform::msgbox("Searching ?");
        return;
    }
    std::string out;
    if (platform::check_value(Check15) != 1) {
        Module1::busy_cursor();
        const std::string style = stylepanel.style_name();
        for (int i = 0; i < List1->count(); ++i) {
            if (!List1->item(i)->isSelected()) continue;
            const std::string entry = List1->item(i)->text().toStdString();
            std::string text;
            // An unreadable file has no hits.
            if (!platform::read_file(stylepanel.style_folder() + "/" + entry, text)) text.clear();
            const std::string hits = styles::search::file_hits(text, words, exact);
            // Each file's hits go into a block headed by the style and the file name.
            if (!hits.empty()) out += styles::search::file_block(style, entry, hits);
        }
    } else {
        const std::string tags = g::system_dir + "/tags";
        // This returns before the busy cursor is set, so there is no cursor to restore.
        if (Module1::dir_safe(tags, 0).empty()) {
            platform::msgbox("Please locate: " + tags);
            return;
        }
        Module1::busy_cursor();
        std::string text;
        platform::read_file(tags, text);
        out = styles::search::tag_hits(text, words, exact);
    }
    // When nothing was found, the pane shows " Not found..." instead of staying empty.
    set_results(out.empty() ? std::string(" Not found...") : out);
    Module1::normal_cursor();
}

void fsearch::show_modal(QWidget* parent, styles::StylePanel& stylepanel) {
    auto* f = new fsearch(parent, stylepanel);
    f->Form_Load();
    // exec blocks until the window closes; in a scripted run, drive_form takes the window instead.
    // The window is not deleted on close, so it is deleted here.
    if (!platform::drive_form(f, "Search", [f] { f->close(); })) f->exec();
    f->Form_Unload();
    delete f;
}
