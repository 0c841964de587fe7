#include "quorvel/quorvel_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/textcodec.h"
#include "platform/paths.h"
#include "platform/widgets.h"

namespace quorvel {

namespace {
// Positions are in twips; 15 twips make one pixel.
QRect tw(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
// The option list's first width, twips: the least it is fitted to.
constexpr int kListWidth = 2592;
QColor vb_colour(unsigned c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// Each CR LF as one LF, in one pass.
QString single_line_ends(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != u'\r' || i + 1 == text.size() || text[i + 1] != u'\n') out += text[i];
    return out;
}
}  // namespace

f1::f1() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    mfil = menuBar()->addMenu("File");
    mf = mfil->addAction("Open");
    connect(mf, &QAction::triggered, this, [this] { mf_Click(0); });

    Label2 = new QLabel(central);
    Label2->setGeometry(tw(444, 96, 756, 252));
    Label2->setAutoFillBackground(true);
    Text4 = new QLineEdit(central);
    Text4->setGeometry(tw(1584, 84, 1092, 300));
    Text4->setMaxLength(6);
    Label1 = new QLabel("Fontsize", central);
    Label1->setGeometry(tw(3252, 108, 696, 300));
    Text3 = new QLineEdit("10", central);
    Text3->setGeometry(tw(4068, 60, 456, 324));
    // The caption takes the room up to its box, so that it is not cut.
    Label1->resize(std::max(Label1->width(), Text3->x() - Label1->x() - 2), Label1->height());
    Text2 = new QLineEdit(central);
    Text2->setGeometry(tw(5460, 72, 2724, 384));
    Command1 = new QPushButton("search", central);
    Command1->setGeometry(tw(8256, 132, 768, 336));
    List1 = new QListWidget(central);
    List1->setGeometry(tw(264, 528, kListWidth, 7344));
    Text1 = new QPlainTextEdit(central);
    Text1->setGeometry(tw(3096, 672, 7548, 4572));
    Text1->setFont(QFont("Courier"));
    rt1 = new QTextEdit(central);
    rt1->setGeometry(tw(3048, 564, 7608, 3432));
    rt1->setReadOnly(true);
    rt1->setAcceptRichText(false);
    rt1->setFont(QFont("Courier"));
    rt1->raise();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(List1, &QListWidget::itemPressed, this, [this] { List1_MouseDown(); });
    for (QLineEdit* box : {Text2, Text3, Text4}) box->installEventFilter(this);

    resize(12492 / 15, 8088 / 15 + menuBar()->sizeHint().height());
    Form_Load();
}

QString f1::settings_path() { return QString::fromStdString(platform::plugin_dir()) + "/ops_srch.dat"; }

void f1::Form_Load() {
    version = "1.00";
    highlight_colour = "FF0000";
    loaddata();
    highlight_colour = fmat(highlight_colour);
    Text4->setText(highlight_colour);
    set_swatch(colour_value(highlight_colour));
    if (!options_path.isEmpty()) sortdata(options_path);
    setWindowTitle("Mkgmap quorvel : " + version + " " + options_path);
}

void f1::Form_Resize() {
    const QRect outer = frameGeometry();
    const int W = outer.width() * 15, H = outer.height() * 15;
    QRect r = Text1->geometry();
    const int w = W - 400 - r.left() * 15;
    if (w > 30) r.setWidth(w / 15);
    const int h = H - 1100 - r.top() * 15;
    if (h > 30) r.setHeight(h / 15);
    Text1->setGeometry(r);
    rt1->setGeometry(r);
    QRect l = List1->geometry();
    List1->setGeometry(l.left(), r.top(), l.width(), r.height());
}

void f1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

void f1::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    ref = OptionRef();
    savedata();
}

void f1::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void f1::loaddata() {
    const QString p = settings_path();
    if (!platform::is_file(p.toStdString())) return;
    Settings s{options_path, highlight_colour};
    read_settings(loadtext(p), s);
    options_path = s.options_path;
    highlight_colour = s.highlight_colour;
}

bool f1::savedata() {
    QString error;
    if (savetext(settings_path(), settings_text({options_path, highlight_colour}), &error)) return true;
    platform::msgbox((error + "\n\n").toStdString());
    return false;
}

QString f1::loadtext(const QString& path, bool) {
    if (path.isEmpty() || !platform::is_file(path.toStdString())) return {};
    hon();
    QApplication::processEvents();
    std::string decoded;
    QString text;
    if (str::read_text_file(path.toStdString(), decoded)) {
        text = QString::fromStdString(decoded);
        while (text.endsWith(' ')) text.chop(1);
    } else {
        hof();
        platform::msgbox((path + " doesn't exist").toStdString());
        return {};
    }
    QApplication::processEvents();
    hof();
    return text;
}

bool f1::savetext(const QString& path, const QString& text, QString* error) {
    if (path.isEmpty()) return true;
    std::string err;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool ok = platform::write_file_atomic(path.toStdString(), (text + "\r\n").toStdString(), &err);
    hof();
    if (!ok && error) *error = QString::fromStdString(err);
    return ok;
}

void f1::sortdata(const QString& path) {
    ref = parse_reference(loadtext(path));
    List1->clear();
    List1->addItems(ref.sorted_lines);
    fit_list();
}

void f1::fit_list() {
    // The option list widens to its longest option, within two fifths of the
    // window; the text panes beside it move over.
    const int before = List1->width();
    platform::fit_list_width(List1, tw(0, 0, kListWidth, 0).width(), width() * 2 / 5);
    const int shift = List1->width() - before;
    for (QWidget* pane : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(rt1)}) pane->move(pane->x() + shift, pane->y());
    Form_Resize();
}

void f1::mf_Click(int) {
    const std::string filter = platform::file_filter("Mkgmap options text (*.txt)", "options.txt");
    options_path = options_path.trimmed();
    const std::string chosen =
        platform::open_file_dialog(this, "Open File", platform::plugin_dir(), "options.txt", filter);
    if (chosen.empty()) return;
    options_path = QString::fromStdString(chosen);
    sortdata(options_path);
}

void f1::List1_MouseDown() {
    const int k = List1->currentRow();
    if (k < 0 || k >= ref.count()) return;
    rt1->setPlainText(single_line_ends(ref.option_view(k)));
}

void f1::Command1_Click() {
    Text1->clear();
    const QString term = Text2->text().toLower();
    const QString result = search_text(ref, term);
    Text1->setPlainText(result);
    // The view counts one position per line end.
    const QString shown = single_line_ends(result);
    rt1->setVisible(false);
    hon();
    // The view's text is built whole in a new document, front to back, each
    // hit in the mark's format as it comes, and only then shown: the view lays
    // it out once, in a time that grows with the text alone. Each hit goes in
    // as a piece of its own, so it is marked where it stands whatever the view
    // makes of the line ends around it.
    auto* doc = new QTextDocument(rt1);
    doc->setUndoRedoEnabled(false);  // the view is read only: nothing to undo
    doc->setDefaultFont(rt1->font());
    QTextCharFormat mark;
    mark.setForeground(vb_colour(swatch_colour));
    mark.setFontWeight(QFont::Bold);
    const QTextCharFormat plain;
    QTextCursor c(doc);
    int at = 0;
    bool found = false;
    for (int h : hit_positions(shown, term)) {
        c.insertText(shown.mid(at, h - at), plain);
        c.insertText(shown.mid(h, term.size()), mark);
        at = h + int(term.size());
        found = true;
    }
    c.insertText(shown.mid(at), plain);
    // The view takes the new text whole; the text it showed before goes.
    const QPointer<QTextDocument> before = rt1->document();
    rt1->setDocument(doc);
    if (before && before->parent() == rt1) delete before;
    rt1->setFontFamily("courier");
    hof();
    rt1->setVisible(true);
    // Given only now: hiding the view while it is marked passes the focus on to
    // the colour box, where the next key would overwrite the colour.
    rt1->setFocus();
    if (!term.isEmpty() && !found) platform::msgbox((Text2->text() + " not found").toStdString());
    c = rt1->textCursor();
    c.setPosition(std::min(1, int(doc->characterCount()) - 1));
    rt1->setTextCursor(c);
}

bool f1::Text2_KeyPress(int key) {
    if (key == 13) Command1_Click();
    return false;
}

bool f1::Text3_KeyPress(int key) {
    if (key != 13) return false;
    const int n = int(std::lround(Text3->text().trimmed().toDouble()));
    if (n < 6 || n > 20) {
        platform::msgbox("Select Font 6 - 20");
        return true;
    }
    set_font_size(n);
    return false;
}

bool f1::Text4_KeyPress(int key) {
    if (key == 13) {
        set_swatch(colour_value(Text4->text()));
        return true;
    }
    const int c = colour_key(key);
    if (c == 0) return true;
    if (c != key) {
        // A small letter goes in as its capital.
        Text4->insert(QString(QChar(c)));
        return true;
    }
    return false;
}

void f1::set_swatch(unsigned colour) {
    swatch_colour = colour;
    QPalette p = Label2->palette();
    p.setColor(QPalette::Window, vb_colour(colour));
    Label2->setPalette(p);
}

void f1::set_font_size(int n) {
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(rt1)}) {
        QFont f = w->font();
        f.setPointSize(n);
        w->setFont(f);
    }
}

void f1::hon() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void f1::hof() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool f1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QMainWindow::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    int code = 0;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        code = 13;
    else if (!k->text().isEmpty())
        code = k->text().at(0).unicode();
    if (code == 0) return false;  // moving keys are not typed characters
    if (o == Text2) return Text2_KeyPress(code);
    if (o == Text3) return Text3_KeyPress(code);
    if (o == Text4) return Text4_KeyPress(code);
    return false;
}

}  // namespace quorvel
