/*
 * Builds the program's small windows in code: the About box (Infor), the start-up splash and the
 * Yes/No question box (msgbx), placing each widget in twips through tw_set and drawing their
 * pictures rather than loading them. Each window has a getter that makes one on first need and
 * holds it in a QPointer. Because show_modal deletes the box and the splash deletes itself on
 * close, the pointer turns null and the next call builds a fresh window. The modal boxes first
 * offer their title and text to platform::scripted_answer and only run exec when no scripted
 * answer comes back.
 */
#include "mainwindow/small_windows.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

using platform::tw_set;

namespace {

// Plain text format keeps Qt from reading the caption as rich text, so messages with markup-like
// characters show as written.
QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h) {
    auto* x = new QLabel(text, parent);
    x->setObjectName(name);
    x->setTextFormat(Qt::PlainText);
    tw_set(x, l, t, w, h);
    return x;
}

platform::Shape* shape(QWidget* parent, const char* name, double l, double t, double w, double h) {
    auto* s = new platform::Shape(parent);
    s->setObjectName(name);
    tw_set(s, l, t, w, h);
    return s;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, double l, double t, double w, double h) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    tw_set(b, l, t, w, h);
    return b;
}

// The pictures are our own: drawn, not shipped.
QPixmap picture(int width, int height, const QString& text, QColor top, QColor bottom) {
    // The pixmap starts uninitialised, but the gradient fill below covers every pixel before
    // anything else is drawn.
    QPixmap pm(width, height);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 60));
    // Lines start at x = -height so the leftmost diagonals still reach the bottom-left corner;
    // each goes from (x, height) up to (x + height, 0), 14 pixels apart.
    for (int x = -height; x < width; x += 14) p.drawLine(x, height, x + height, 0);  // a hint of map grid
    if (!text.isEmpty()) {
        QFont f = p.font();
        f.setBold(true);
        // A sixth of the height, but never below 10 pixels: a 32-pixel icon gets 10, while the
        // 188-pixel splash gets 31.
        f.setPixelSize(std::max(10, height / 6));
        p.setFont(f);
        p.setPen(Qt::white);
        // The caption sits in a band a third of the height tall, starting an eighth down: for
        // height 188 that is y 23, 62 pixels high.
        p.drawText(QRect(0, height / 8, width, height / 3), Qt::AlignCenter, text);
    }
    return pm;
}

// The client size in twips, fixed.
void client_size(QWidget* w, double width, double height) {
    w->setFixedSize(platform::twips(width), platform::twips(height));
}

}  // namespace

// ---- About box ----------------------------------------------------------------

Infor::Infor(QWidget* owner) : QDialog(owner) {
    platform::close_on_escape(this);
    setObjectName("Infor");
    setWindowTitle("Information");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon());
    client_size(this, 4548, 3612);
    // Starting at -210 and 4785 wide, the grey band runs to 4575, past the 4548-twip client width,
    // so it spans the box edge to edge.
    Shape2 = shape(this, "Shape2", -210, 2520, 4785, 345);
    Shape2->setFillColor(RGB(224, 224, 224));
    Shape2->setBorderColor(RGB(224, 224, 224));
    Shape1 = shape(this, "Shape1", 810, 1170, 3495, 1095);
    Label9 = label(this, "Label9", "Cartoloom ZQ", -24, 60, 4392, 480);
    QFont bold("Arial");
    bold.setPointSizeF(13.8);
    bold.setBold(true);
    Label9->setFont(bold);
    Label9->setAlignment(Qt::AlignCenter);
    Label1 = label(this, "Label1", "", 45, 540, 4425, 255);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = label(this, "Label2", QString::fromStdString(Module1::maker_url()), 744, 900, 3048, 252);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setStyleSheet("color: #0000ff; text-decoration: underline;");
    Picture1 = label(this, "Picture1", "", 156, 1410, 384, 384);
    Picture1->setPixmap(picture(32, 32, "C", QColor(40, 110, 190), QColor(20, 60, 120)));
    Command1 = button(this, "Command1", "OK", 3315, 2985, 840, 405);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    // Label2 takes clicks through a filter: labels have no click signal.
    struct ClickFilter : QObject {
        // The filter is parented to the dialog, so it is deleted along with it.
        Infor* box;
        explicit ClickFilter(Infor* b) : QObject(b), box(b) {}
        bool eventFilter(QObject*, QEvent* e) override {
            // Acts on release, not press, and returns false so the label still receives the event.
            if (e->type() == QEvent::MouseButtonRelease) box->Label2_Click();
            return false;
        }
    };
    Label2->installEventFilter(new ClickFilter(this));
}

void Infor::Form_Activate() { Label1->setText(QString::fromStdString("Version " + g::app_version)); }

void Infor::Label2_Click() { platform::shell_execute("Open", Module1::maker_url(), "", "", 0); }

void Infor::show_modal() {
    // Runs before the scripted check because that check reads Label1's text, which only holds the
    // version once this has run.
    Form_Activate();
    std::optional<std::string> answer;
    if (!platform::scripted_answer(platform::DialogKind::Message, windowTitle().toStdString(),
                                   Label1->text().toStdString(), answer))
        exec();
    // After this the pointer returned by infor_window is no longer valid; the QPointer there turns
    // null, so the next call builds a new box.
    delete this;  // unloaded: the next showing starts afresh
}

Infor* infor_window() {
    static QPointer<Infor> one;
    if (!one) one = new Infor;
    return one;
}

// ---- splash ------------------------------------------------------------------------

namespace {
// Held at file scope so splash_loaded can tell whether a splash currently exists.
QPointer<splash> g_splash;
}

splash::splash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("splash");
    // close() therefore deletes the splash, which nulls g_splash and makes splash_loaded return
    // false.
    setAttribute(Qt::WA_DeleteOnClose);
    client_size(this, 3012, 2220);
    Image1 = label(this, "Image1", "", 0, 0, 3060, 2256);
    Image1->setPixmap(picture(255, 188, "Cartoloom", QColor(40, 110, 190), QColor(15, 45, 95)));
    Label3 = label(this, "Label3", "Collecting MAP IDs ...", 300, 1500, 2400, 216);
    Label2 = label(this, "Label2", "", 168, 1836, 1080, 264);
    for (QLabel* l : {Label3, Label2}) l->setAttribute(Qt::WA_TranslucentBackground);
    Label3->setStyleSheet("color: rgb(255,255,0); background: transparent;");
    Label2->setStyleSheet("color: white; background: transparent;");
    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName("SplashTimer");
    connect(SplashTimer, &QTimer::timeout, this, &splash::SplashTimer_Timer);
    SplashTimer->start(2000);  // counts from the moment the splash is loaded
}

void splash::ShowSplash() {
    // On a running timer this restarts the count; a timer that has ticked stays off.
    SplashTimer->setInterval(3000);
    Module1::centre_form(this);
    show();
}

void splash::ReadyToWork() {
    // Whichever comes second, this call or the timer's tick, closes the splash, so the order of
    // the two does not matter.
    main_ready = true;
    if (timer_done) close_splash();
}

void splash::SplashTimer_Timer() {
    // Stopping the timer makes this a single tick, so timer_done never flips back and the splash
    // is closed at most once from here.
    timer_done = true;
    SplashTimer->stop();
    if (main_ready) {
        close_splash();
        Module1::normal_cursor();
    }
}

void splash::close_splash() {
    hide();
    Module1::normal_cursor();
    // The unload callback runs while the splash still exists, before close() deletes it.
    if (on_unload) on_unload();
    close();  // unloads: deleted on close
}

splash* splash_window() {
    if (!g_splash) g_splash = new splash;
    return g_splash;
}

bool splash_loaded() { return !g_splash.isNull(); }

// ---- Yes/No box ------------------------------------------------------------------------

msgbx::msgbx() {
    setObjectName("msgbx");
    setWindowTitle("Cartoloom 5");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    client_size(this, 4260, 2160);
    Shape1 = shape(this, "Shape1", -84, 1536, 4344, 624);
    Shape1->setFillColor(RGB(224, 224, 224));
    Shape1->setBorderWidth(0);
    Label1 = label(this, "Label1", "", 216, 312, 2952, 1092);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont arial("Arial");
    arial.setPointSizeF(9);
    Label1->setFont(arial);
    Image1 = label(this, "Image1", "", 3408, 684, 480, 444);
    Image1->setPixmap(picture(40, 37, "?", QColor(70, 140, 220), QColor(30, 80, 160)));
    // Index 0 is Yes and index 1 is No; Command1_Click turns that index into the stored answer.
    Command1.set(0, button(this, "Command1(0)", "Yes", 1944, 1704, 912, 336));
    Command1.set(1, button(this, "Command1(1)", "No", 3072, 1704, 912, 336));
    for (int i : {0, 1}) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    setTabOrder(Command1[0], Command1[1]);
    // Form Load: centred, no window icon.
    Module1::centre_form(this);
    setWindowIcon(QIcon());
}

void msgbx::Command1_Click(int index) {
    // Yes stores 6 and No stores 7, the same values the scripted path below writes.
    g::msgbx_answer = static_cast<int16_t>(6 + index);
    answered_ = true;
    accept();
}

// A question without Cancel: Esc and the window's close request leave it
// waiting for Yes or No.
void msgbx::closeEvent(QCloseEvent* e) { e->ignore(); }

// Left empty so Esc, which QDialog routes through reject, does not dismiss the question.
void msgbx::reject() {}

void msgbx::show_modal() {
    answered_ = false;
    std::optional<std::string> answer;
    bool scripted = false;
    // A scripted Esc or Close is ignored as the user's would be; the next line answers.
    do
        scripted = platform::scripted_answer(platform::DialogKind::Message, windowTitle().toStdString(),
                                             Label1->text().toStdString(), answer);
    while (scripted && answer && platform::closes_box(*answer));
    // Only "Yes" or "yes" counts as Yes; any other text, or no text at all, stores 7.
    if (scripted) {
        g::msgbx_answer = answer && (*answer == "Yes" || *answer == "yes") ? 6 : 7;
    } else {
        exec();
        // Hidden unanswered (the program closing): never an older answer.
        if (!answered_) g::msgbx_answer = 7;
    }
    // Deleted after the answer is stored, so callers such as ask_msgbx read g::msgbx_answer, never
    // the box itself.
    delete this;  // unloaded: the next question starts afresh
}

msgbx* msgbx_window() {
    // The QPointer turns null once show_modal deletes the box, so each question gets a fresh
    // window.
    static QPointer<msgbx> one;
    if (!one) one = new msgbx;
    return one;
}
