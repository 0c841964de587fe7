/*
 * Runs the modal "Extra Options" editor for the eight mkgmap option sets (page 0), the splitter
 * options (page 1) and the DEM options (page 2) kept in `g::`. Form_Load snapshots the stored
 * texts into the opened_ fields and fills the page's box. Presses on a set button save the box
 * into the edited set and then load the pressed one. apply writes the boxes back to `g::` and
 * saves changed files. Every close runs drop_unapplied, which restores the snapshot, so only Apply
 * keeps edits.
 */
#include "compile/options_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "compile/optionsets.h"
#include "platform/dialogs.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace compile {

using Module1::msg;

namespace {
// A fixed-width, non-wrapping box, so each option stays on its own visible line.
QPlainTextEdit* option_box(QWidget* parent) {
    auto* t = new QPlainTextEdit(parent);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    return t;
}
QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}
}  // namespace

// Builds every page's widgets once; Form_Load later chooses which frames are visible and fills
// them.
options_::options_(QWidget* owner) : QDialog(owner) {
    platform::close_on_escape(this);
    setObjectName("options_");
    setWindowTitle("Extra Options");
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    mof = bar->addMenu("File");
    mf[0] = mof->addAction("New");
    mf[1] = mof->addSeparator();
    mf[2] = mof->addAction("Load Option");
    mf[3] = mof->addSeparator();
    mf[4] = mof->addAction("Backup Options");
    // Entries 1 and 3 are separators, so only 0, 2 and 4 get handlers, and mf_Click receives the
    // same index.
    for (int i : {0, 2, 4}) connect(mf[size_t(i)], &QAction::triggered, this, [this, i] { mf_Click(i); });

    Frame4 = new QFrame(this);
    auto* f4 = new QVBoxLayout(Frame4);
    Label1[3] = plain_label("Each new option must be on a new line", Frame4);
    Label1[1] = plain_label("Use [ ] to exclude lines", Frame4);
    Label1[4] = plain_label("Place ## at beginning of line to end parsing of options/files ", Frame4);
    for (int i : {3, 1, 4}) f4->addWidget(Label1[size_t(i)]);
    top->addWidget(Frame4);

    // Page 0: the sets, their text and the data-file browser.
    Frame2 = new QFrame(this);
    auto* f2 = new QGridLayout(Frame2);
    auto* sets = new QGridLayout;
    // The eight set buttons sit in two rows of four: i / 4 is the row and i % 4 the column, so set
    // 5 (i = 4) goes to row 1, column 0.
    for (int i = 0; i < 8; ++i) {
        Label4[size_t(i)] = plain_label(QString::number(i + 1), Frame2);
        Option1[size_t(i)] = new QRadioButton(Frame2);
        Option1[size_t(i)]->setObjectName(QString("Option1(%1)").arg(i));
        // eventFilter routes presses and releases on these buttons to Option1_MouseDown and
        // Option1_MouseUp.
        Option1[size_t(i)]->installEventFilter(this);
        auto* cell = new QHBoxLayout;
        cell->addWidget(Label4[size_t(i)]);
        cell->addWidget(Option1[size_t(i)], 1);
        sets->addLayout(cell, i / 4, i % 4);
    }
    f2->addLayout(sets, 0, 0, 1, 2);
    // Hidden line edit that appears over a set button on a right press so the set can be renamed.
    Text2 = new QLineEdit(Frame2);
    Text2->hide();
    platform::on_key(Text2, [this](int key) {
        Text2_KeyPress(key);
        // Enter is the only key that returns true.
        return key == 13;
    });
    Label3_1 = plain_label("Options:", Frame2);
    f2->addWidget(Label3_1, 1, 0);
    Text1[0] = option_box(Frame2);
    Text1[0]->setObjectName("Text1(0)");
    f2->addWidget(Text1[0], 2, 0, 4, 1);
    Label2[1] = plain_label("PBF/OSM/OSC/MP Files", Frame2);
    f2->addWidget(Label2[1], 1, 1);
    Drive1 = new platform::DriveListBox(Frame2);
    Dir1 = new platform::DirListBox(Frame2);
    Dir1->setShowParents(true);
    File1 = new platform::FileListBox(Frame2);
    File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    f2->addWidget(Drive1, 2, 1);
    f2->addWidget(Dir1, 3, 1);
    f2->addWidget(File1, 4, 1);
    auto* adds = new QHBoxLayout;
    Command2_0 = new QPushButton("Add File(s)", Frame2);
    // Shown again by Form_Load, only on page 0.
    Command2_0->hide();
    Label2[0] = plain_label("Add Arg Files", Frame2);
    Command4 = new QPushButton("Select Individual Files", Frame2);
    adds->addWidget(Command2_0);
    adds->addStretch();
    adds->addWidget(Label2[0]);
    adds->addWidget(Command4);
    f2->addLayout(adds, 5, 1);
    f2->setColumnStretch(0, 3);
    f2->setColumnStretch(1, 2);
    top->addWidget(Frame2, 1);

    // Pages 1 and 2: one text.
    Frame1 = new QFrame(this);
    auto* f1l = new QVBoxLayout(Frame1);
    Check1[1] = new QCheckBox("Include", Frame1);
    Text1[1] = option_box(Frame1);
    Text1[1]->setObjectName("Text1(1)");
    f1l->addWidget(Check1[1]);
    f1l->addWidget(Text1[1], 1);
    top->addWidget(Frame1, 1);

    auto* bottom = new QHBoxLayout;
    Check1[0] = new QCheckBox("Include Options", this);
    Text3 = new QLineEdit(this);
    Command5 = new QPushButton("search", this);
    Command1[0] = new QPushButton("Apply", this);
    Command1[1] = new QPushButton("Cancel", this);
    bottom->addWidget(Check1[0]);
    bottom->addStretch();
    bottom->addWidget(Text3);
    bottom->addWidget(Command5);
    bottom->addSpacing(20);
    bottom->addWidget(Command1[0]);
    bottom->addWidget(Command1[1]);
    top->addLayout(bottom);

    for (QPlainTextEdit* box : Text1)
        connect(box, &QPlainTextEdit::textChanged, this, [this] {
            // Fills done by set_box raise filling_, so only the user's edits mark the text as
            // changed.
            if (!filling_) text_changed = true;
        });
    platform::link_file_boxes(Drive1, Dir1, File1);
    connect(Command2_0, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Text3, &QLineEdit::returnPressed, this, [this] { Command5_Click(); });
    for (int i = 0; i < 2; ++i) connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    resize(860, 560);
}

// The QPointer becomes null if the dialog is destroyed, so the next call creates a new one.
// `owner` is only used at that creation.
options_* options_::options_window(QWidget* owner) {
    static QPointer<options_> window;
    if (!window) window = new options_(owner);
    return window;
}

// filling_ is held across setPlainText so the textChanged handler ignores this fill. The text is
// converted from stored CRLF to the box's LF.
void options_::set_box(QPlainTextEdit* box, const std::string& stored) {
    filling_ = true;
    box->setPlainText(QString::fromStdString(to_box(stored)));
    filling_ = false;
}

void options_::open_page(int p) {
    page = std::clamp(p, 0, 2);
    Form_Load();
    // exec runs only when platform::drive_form returns false.
    if (!platform::drive_form(this, "Extra Options", [this] { Command1_Click(1); })) exec();
}

void options_::Form_Load() {
    platform::take_parent_icon(this);
    Command2_0->setVisible(page == 0);
    text_changed = false;
    Text2->hide();
    Text2->clear();
    // The editor works on the current set, the one the build takes.
    edited = std::clamp<int>(g::mkgmap_opt_idx, 0, 7);
    // Snapshot of the texts as opened. drop_unapplied restores it, and save_changed_files compares
    // against it.
    opened_sets_ = g::mkgmap_opt_sets;
    opened_extra_ = g::mkgmap_extra;
    opened_splitter_ = g::splitter_extra;
    made_current_ = false;
    Frame2->setVisible(page == 0);
    Frame1->setVisible(page != 0);
    Check1[0]->setVisible(page == 0);
    if (page == 0) {
        set_box(Text1[0], g::mkgmap_opt_sets[size_t(edited)]);
        for (int i = 0; i < 8; ++i) {
            std::string& name = g::mkgmap_opt_names[size_t(i)];
            // Empty or blank names are replaced with "Option N" and written back into
            // g::mkgmap_opt_names, so index 2 becomes "Option 3".
            if (str::trim(name).empty()) name = "Option " + std::to_string(i + 1);
            Option1[size_t(i)]->setText(QString::fromStdString(name));
        }
        Option1[size_t(edited)]->setChecked(true);
    } else {
        // The DEM page converts its stored text to one option per line with dem_lines.
        set_box(Text1[1], page == 1 ? g::splitter_extra : dem_lines(g::dem_options));
    }
    Check1[0]->setChecked(g::mkgmap_extra_on == 1);
    Check1[1]->setChecked(g::splitter_extra_on == 1);
    // The DEM page shows the splitter switch too; only the splitter page changes it.
    Check1[1]->setEnabled(page == 1);
    Module1::centre_form(this);
    Drive1->setDrive(g::app_dir);
    Dir1->setPath(g::app_dir);
    File1->setPath(g::app_dir);
    Command1[0]->setText(QString::fromStdString(g::lang_words[2]));
    Command1[1]->setText(QString::fromStdString(g::lang_words[3]));
    const std::pair<QObject*, const char*> keyed[] = {{Label1[3], "op1"}, {Label1[1], "op2"}, {Label1[4], "op3"},
                                                      {Label2[1], "op4"}, {Label3_1, "op5"}, {Command2_0, "op6"}};
    for (auto [ctl, key] : keyed) Module1::apply_caption(ctl, key);
    for (QRadioButton* b : Option1) b->setToolTip(QString::fromStdString(msg(195)));
    Form_Activate();
}

void options_::Form_Activate() { File1->setPattern("*.mp;*.pbf;*.osm;*.osc"); }

// Re-applies the data-file pattern every time the dialog is shown, not only on load.
void options_::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

// Converts the box's LF line ends back to CRLF in the set that `edited` names.
void options_::store_edited() { g::mkgmap_opt_sets[size_t(edited)] = from_box(Text1[0]->toPlainText().toStdString()); }

// A press first saves the box into the current set, before the release loads another set, so
// switching sets loses no text. A left press stops there.
void options_::Option1_MouseDown(int index, Qt::MouseButton button) {
    Text2->hide();
    Text2->clear();
    store_edited();
    if (button != Qt::RightButton) return;
    const QRect r = Option1[size_t(index)]->geometry();
    // Places the rename edit over the pressed button, at least 120 pixels wide.
    Text2->setGeometry(r.left() + 250 / 15, r.top(), std::max(120, r.width()), Text2->sizeHint().height());
    Text2->setText(QString::fromStdString(g::mkgmap_opt_names[size_t(index)]));
    Text2->show();
    Text2->raise();
    Text2->setFocus();
    Option1[size_t(index)]->setChecked(true);
    // Makes the pressed set current, so Text2_KeyPress renames that set.
    g::mkgmap_opt_idx = int16_t(index);
}

void options_::Option1_MouseUp(int index) {
    g::mkgmap_opt_idx = int16_t(index);
    edited = index;
    // Makes the set current right away. made_current_ lets drop_unapplied keep it current even
    // when its text is restored.
    g::mkgmap_extra = g::mkgmap_opt_sets[size_t(index)];
    made_current_ = true;
    const bool was = text_changed;
    set_box(Text1[0], g::mkgmap_extra);
    // Keeps the changed flag as it was before loading the set's text.
    text_changed = was;
    Option1[size_t(index)]->setChecked(true);
}

void options_::Text2_KeyPress(int key) {
    if (key != 13) return;
    // Renames the set that the right press made current.
    const int i = std::clamp<int>(g::mkgmap_opt_idx, 0, 7);
    g::mkgmap_opt_names[size_t(i)] = Text2->text().toStdString();
    Option1[size_t(i)]->setText(Text2->text());
    Text2->hide();
}

void options_::Command2_Click() {
    // With an empty list nothing is selected, so there is nothing to add.
    if (File1->listCount() == 0) return;
    std::vector<std::string> paths;
    for (int i = 0; i < File1->count(); ++i)
        if (File1->item(i)->isSelected()) paths.push_back(Dir1->path() + "/" + File1->list(i));
    // The cursor counts UTF-16 units; the insert counts characters.
    const QString box = Text1[0]->toPlainText();
    // position() counts UTF-16 units. Converting the left part to UCS-4 counts characters instead,
    // so a character outside the BMP counts once rather than twice.
    const long caret = static_cast<long>(box.left(Text1[0]->textCursor().position()).toUcs4().size());
    // The box uses LF, so the block is inserted with "\n" line ends.
    const InsertResult r = insert_paths(box.toStdString(), caret, paths, "\n");
    if (r.message) {
        platform::msgbox(msg(r.message));
        return;
    }
    if (!r.inserted) {
        platform::msgbox(r.note);
        return;
    }
    // This fill bypasses set_box, so it marks the text as changed.
    Text1[0]->setPlainText(QString::fromStdString(r.text));
}

void options_::Command4_Click() {
    std::string test = g::backup_args_dir + "/" + g::tilemap_input;
    // Looks for the tile map's input under the backup args folder first, then as given. If neither
    // passes dir_safe, it shows a message and adds nothing.
    if (Module1::dir_safe(test, 16).empty()) {
        test = g::tilemap_input;
        if (g::tilemap_input.empty() || Module1::dir_safe(test, 16).empty()) {
            platform::msgbox(msg(188));
            return;
        }
    }
    QApplication::processEvents();
    g::plotted_input = g::tilemap_input;
    if (g::plotted_input.empty()) return;
    std::string added;
    const std::string text = append_inputs(Text1[0]->toPlainText().toStdString(), g::plotted_input, added, "\n");
    Text1[0]->setPlainText(QString::fromStdString(text));
    // `added` is empty when every piece was already in the text.
    platform::msgbox(added.empty() ? "File(s) already added." : msg(189) + "\r\n\r\n" + added);
}

void options_::Command5_Click() {
    QPlainTextEdit* box = page_box();
    const std::string word = Text3->text().toStdString();
    // Returns a 1-based byte position, or 0 when nothing is found. search_pos is advanced so the
    // next click finds a later hit, and it goes back to 1 after a miss.
    const long p = find_option_text(box->toPlainText().toStdString(), word, search_pos);
    if (p == 0) return;
    // Positions count characters of the box; the texts are byte strings.
    const QString before = QString::fromStdString(box->toPlainText().toStdString().substr(0, size_t(p - 1)));
    QTextCursor c = box->textCursor();
    c.setPosition(int(before.size()));
    // The selection length is that of the lower-cased word, the form that was searched for.
    c.setPosition(int(before.size() + QString::fromStdString(str::lower(word)).size()), QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    box->setFocus();
}

void options_::mf_Click(int index) {
    const std::string filter = page == 0 ? platform::file_filter("mkgmap options(*.*)", "*.*")
                                         : platform::file_filter("splitter options(*.opts)", "*.opts");
    QPlainTextEdit* box = page_box();
    // New asks first and clears the box only on Yes.
    if (index == 0) {
        if (platform::msgbox(msg(191), platform::vbYesNoCancel) == platform::vbYes) box->clear();
    } else if (index == 2) {
        const std::string name = Module1::file_dialog(0, this, g::system_dir, "", filter);
        if (name.empty() || Module1::dir_safe(name, 0).empty()) return;
        set_box(box, read_option_file(name));
        // set_box suppresses the change flag, so a loaded file is marked as changed here for the
        // close prompt.
        text_changed = true;
    } else if (index == 4) {
        // On page 0 the box is saved into the set first, so the backup holds the text on screen.
        if (page == 0) store_edited();
        const QDate d = QDate::currentDate();
        // Writes set `edited`, whichever page is open. For the first set the name is "mkopts1"
        // followed by the date.
        const std::string file = g::system_dir + "/" + option_backup_name(edited + 1, d.year(), d.month(), d.day());
        if (!Module1::save_textfile(file, g::mkgmap_opt_sets[size_t(edited)])) return;
        platform::msgbox(msg(192) + g::system_dir);
    }
}

void options_::apply() {
    if (page == 0) {
        store_edited();
        // On page 0, Apply also makes the edited set the current one the build takes.
        g::mkgmap_opt_idx = int16_t(edited);
        g::mkgmap_extra = g::mkgmap_opt_sets[size_t(edited)];
        g::mkgmap_extra_on = Check1[0]->isChecked() ? 1 : 0;
    } else if (page == 1) {
        g::splitter_extra = from_box(Text1[1]->toPlainText().toStdString());
        g::splitter_extra_on = Check1[1]->isChecked() ? 1 : 0;
    } else {
        // Stored back with CRLF line ends, whatever joining dem_lines had replaced.
        g::dem_options = from_box(Text1[1]->toPlainText().toStdString());
    }
    save_changed_files();
    // Moves the snapshot to the applied state, so a later close's drop_unapplied keeps these
    // texts.
    opened_sets_ = g::mkgmap_opt_sets;
    opened_extra_ = g::mkgmap_extra;
    opened_splitter_ = g::splitter_extra;
    text_changed = false;
}

bool options_::save_changed_files() {
    bool ok = true;
    for (size_t n = 0; n < 8; ++n)
        if (g::mkgmap_opt_sets[n] != opened_sets_[n])
            ok = save_option_file(g::system_dir + "/mkopts" + std::to_string(n + 1), g::mkgmap_opt_sets[n]) && ok;
    if (g::splitter_extra != opened_splitter_) ok = save_option_file(g::system_dir + "/splopts", g::splitter_extra) && ok;
    return ok;
}

void options_::drop_unapplied() {
    g::mkgmap_opt_sets = opened_sets_;
    g::mkgmap_extra = made_current_ ? g::mkgmap_opt_sets[size_t(std::clamp<int>(g::mkgmap_opt_idx, 0, 7))] : opened_extra_;
}

void options_::Command1_Click(int index) {
    if (index == 0) {
        apply();
        // Raised only after apply, so the close that follows does not ask again. It is lowered
        // once close returns.
        applying_ = true;
    }
    close();
    applying_ = false;
}

void options_::closeEvent(QCloseEvent* e) {
    // Cancel, Escape or the window's close button asks about unapplied edits and applies them on
    // Yes.
    if (text_changed && !applying_ &&
        platform::msgbox(msg(190), platform::vbYesNo) == platform::vbYes)
        apply();
    // Unless applied, the set texts are as they were: no file was written.
    drop_unapplied();
    text_changed = false;
    Text2->hide();
    e->accept();
}

// Escape goes through close, so it gets the same prompt and restore as Cancel.
void options_::reject() { close(); }

bool options_::eventFilter(QObject* o, QEvent* e) {
    for (int i = 0; i < 8; ++i) {
        if (o != Option1[size_t(i)]) continue;
        if (e->type() == QEvent::MouseButtonPress)
            Option1_MouseDown(i, static_cast<QMouseEvent*>(e)->button());
        else if (e->type() == QEvent::MouseButtonRelease)
            Option1_MouseUp(i);
    }
    // Events are passed on rather than consumed, so the buttons still handle their own presses.
    return QDialog::eventFilter(o, e);
}

}  // namespace compile
