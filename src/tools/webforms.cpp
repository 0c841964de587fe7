// The download-site list, the essential-software window and the update window.
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "tools/formkit.h"
#include "tools/toolforms.h"

#include <QFileInfo>

namespace tools {

using namespace kit;

namespace {

// Labels 0 to 4 of the essential-software window start black, turn green once their program is
// found and blue while hovered if still black; the update link is blue at rest and magenta under
// the pointer.
constexpr uint32_t kBlack = RGB(0, 0, 0);
constexpr uint32_t kGreen = RGB(19, 206, 19);
constexpr uint32_t kBlue = RGB(0, 0, 255);
constexpr uint32_t kMagenta = RGB(255, 0, 255);

// Only web addresses leave the program for the browser.
bool web_address(const std::string& address) {
    // The address is trimmed first, so surrounding spaces are allowed; it must parse, use the http
    // or https scheme and name a host, so a bare file path or an address with another scheme is
    // refused.
    const QUrl url(QString::fromStdString(str::trim(address)));
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

// An address that is not a web address is dropped without a message, unlike the download-site
// window, which warns; pending events are processed a few times before the normal cursor returns.
void open_page(const std::string& address) {
    Module1::busy_cursor();
    if (web_address(address)) platform::shell_execute("Open", address, "", "", 0);
    for (int i = 0; i < 3; ++i) Module1::do_events();
    Module1::normal_cursor();
}

}  // namespace

// ---- geofab -------------------------------------------------------------------------------

geofab::geofab(QWidget* parent) : QDialog(parent) {
    // Esc is "Close", which keeps the edited addresses.
    platform::close_on_escape(this, [this] { Command1_Click(0); });
    setObjectName("geofab");
    setWindowTitle("Geofabrik");
    setModal(true);
    setFixedSize(platform::twips(7500), platform::twips(4900));
    Picture1 = make<QLabel>(this, "Picture1", "Map data download sites", 240, 160, 7000, 300);
    QFont bold = Picture1->font();
    bold.setBold(true);
    Picture1->setFont(bold);
    for (int i = 0; i < 7; ++i) {
        // Rows start 480 apart from 640, so the seventh (i = 6) sits at 3520 and ends at 3880,
        // clear of the Close button at 4120.
        const double y = 640 + i * 480;
        QLabel* pic = make<QLabel>(this, indexed("Picture2", i), QString::fromUtf8("\u2B07"), 240, y, 360, 360);
        pic->setAlignment(Qt::AlignCenter);
        pic->setFrameShape(QFrame::Panel);
        pic->setFrameShadow(QFrame::Raised);
        pic->setCursor(Qt::PointingHandCursor);
        pic->setToolTip("Download map data ");
        Picture2.set(i, pic);
        // The boxes are for typing: they keep the look of an editable box, as a
        // grey one reads as disabled here.
        QLineEdit* box = make<QLineEdit>(this, indexed("Text1", i), 720, y, 6540, 360);
        Text1.set(i, box);
        // Each picture captures its own row index, so a press opens the address in the box beside
        // it.
        platform::on_mouse(pic, QEvent::MouseButtonPress, [this, i](QMouseEvent*) { Picture2_MouseDown(i); });
    }
    Command1.set(0, make<QPushButton>(this, indexed("Command1", 0), "Close", 5860, 4120, 1400, 400));
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    // Runs after every control exists, as it fills all seven boxes and relabels Command1[0].
    Form_Load();
}

void geofab::Form_Load() {
    platform::take_parent_icon(this);
    // Box i shows g::download_urls[i]; the global list needs at least seven entries.
    for (int i = 0; i < 7; ++i) Text1[i]->setText(QString::fromStdString(g::download_urls[i]));
    Command1[0]->setText(close_word());
}

void geofab::Picture2_MouseDown(int index) {
    // The box text is stored untrimmed before the check, so even a refused address is kept; only
    // the launched copy is trimmed.
    g::download_urls[index] = Text1[index]->text().toStdString();
    if (!web_address(g::download_urls[index])) {
        platform::msgbox("Please check url");
        return;
    }
    platform::shell_execute("", str::trim(g::download_urls[index]), "", g::app_dir, 1);
}

// close() passes through closeEvent, which writes every box back.
void geofab::Command1_Click(int) { close(); }

// Every way of closing keeps the edited addresses: "Close", Esc, the title
// bar's close and Alt+F4.
void geofab::closeEvent(QCloseEvent* e) {
    // Copies all seven boxes, not only those that were edited or launched.
    for (int i = 0; i < 7; ++i) g::download_urls[i] = Text1[i]->text().toStdString();
    QDialog::closeEvent(e);
}

// ---- downloads ----------------------------------------------------------------------------

std::string downloads::page(int index) {
    // Labels 3 and 4 point below maker_url; any other index gives an empty address, which
    // open_page ignores.
    switch (index) {
        case 0: return "https://adoptium.net/";
        case 1: return "https://www.mkgmap.org.uk/download/mkgmap.html";
        case 2: return "https://www.mkgmap.org.uk/download/splitter.html";
        case 3: return Module1::maker_url() + "/downloads/os_style_typ.zip";
        case 4: return Module1::maker_url() + "/downloads/hgt2osm";
        default: return {};
    }
}

downloads::downloads(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("downloads");
    setModal(true);
    setFixedSize(platform::twips(6600), platform::twips(5700));
    setMouseTracking(true);
    Label2 = make<QLabel>(this, "Label2", "Click to download", 240, 160, 5000, 300);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    struct Row {
        int index;
        const char* caption;
        double top;
        bool heading;
    };
    // The first field is the Label1 slot, not the screen order: 0 to 4 are the download links, 5
    // holds the Java hint, 10, 6 and 12 are headings and 11 is plain text.
    static const Row rows[] = {
        {0, "Download Java", 640, false},
        {5, "Check JAVA version : Tools --> Check Java Version", 960, false},
        {1, "Download mkgmap", 1420, false},
        {2, "Download splitter", 1800, false},
        {10, "Style && TYP", 2380, true},
        {3, "Download OS Style && TYP", 2740, false},
        {6, "Contours", 3320, true},
        {4, "Download Hgt2Osm", 3680, false},
        {12, "DEM", 4260, true},
        {11, "Download BuildDemFile", 4620, false},
    };
    for (const Row& r : rows) {
        // A doubled ampersand shows as one.
        QLabel* l = make<QLabel>(this, indexed("Label1", r.index), str::replace_all(r.caption, "&&", "&").c_str(), 640,
                                 r.top, 5600, 320);
        if (r.heading) l->setFont(bold);
        // This italic hint is replaced by the installed version text when Java is found.
        if (r.index == 5) {
            QFont small = l->font();
            small.setItalic(true);
            l->setFont(small);
        }
        // Only slots 0 to 4 react to the mouse; the headings, the hint and slot 11 stay static.
        if (r.index <= 4) {
            l->setCursor(Qt::PointingHandCursor);
            l->setMouseTracking(true);
            l->installEventFilter(this);
            platform::on_mouse(l, QEvent::MouseButtonPress, [this, i = r.index](QMouseEvent*) { Label1_MouseDown(i); });
        }
        Label1.set(r.index, l);
    }
    // The three asterisks take slots 7 to 9 and share the tops of the Style && TYP, Contours and
    // DEM headings.
    const double marker_tops[3] = {2380, 3320, 4260};
    for (int k = 0; k < 3; ++k)
        Label1.set(7 + k, make<QLabel>(this, indexed("Label1", 7 + k), "*", 300, marker_tops[k], 240, 320));
    // Each tick top matches its link: 640 Java, 1420 mkgmap, 1800 splitter, 2740 OS Style && TYP,
    // 3680 Hgt2Osm; ticks stay hidden until chkexist finds the program.
    const double tick_tops[5] = {640, 1420, 1800, 2740, 3680};
    for (int i = 0; i < 5; ++i) {
        QLabel* t =
            make<QLabel>(this, indexed("Picture1", i), QString::fromUtf8("\u2714"), 240, tick_tops[i], 360, 320);
        platform::set_fore_color(t, kGreen);
        t->hide();
        Picture1.set(i, t);
    }
    Command1 = make<QPushButton>(this, "Command1", "Close", 4960, 5080, 1400, 400);
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });
    Form_Load();
}

void downloads::Form_Load() {
    setWindowTitle("");
    platform::take_parent_icon(this);
    // Resetting the five links to black first means only the checks below can turn them green, and
    // it sets the colour the hover code compares against.
    for (int i = 0; i <= 4; ++i) platform::set_fore_color(Label1[i], kBlack);
    // Slot 3 is never checked here, so the OS Style && TYP link never turns green or shows its
    // tick.
    chkexist(g::java_version, "java", 0);
    chkexist(g::mkgmap_jar, ".jar", 1);
    chkexist(g::splitter_jar, ".jar", 2);
    chkexist(g::hgt2osm_exe, ".exe", 4);
    Command1->setText(close_word());
}

void downloads::chkexist(const std::string& text, const std::string& marker, int index) {
    bool found;
    if (index == 0) {
        // OpenJDK says "openjdk version ...": any version text but the default one means Java.
        found = !str::trim(text).empty() && text != "Java not installed";
        if (found) Label1[5]->setText(QString::fromStdString(text));
    } else {
        // Linux programs carry no ".exe": an executable file counts as well.
        const QFileInfo fi(QString::fromStdString(platform::resolve(text)));
        // Outside Java, a program counts when the path is non-empty, names an existing file and
        // either contains the marker or, for ".exe", resolves to an executable file; a splitter
        // path ending in ".jar" passes, and an hgt2osm binary without an extension passes when
        // executable.
        found = !text.empty() && platform::is_file(text) &&
                (str::contains(text, marker) || (marker == ".exe" && fi.isExecutable()));
    }
    if (!found) return;
    platform::set_fore_color(Label1[index], kGreen);
    // Only indexes 0 to 4 reach here, and each has a tick.
    if (Picture1[index]) Picture1[index]->show();
}

void downloads::Label1_MouseDown(int index) {
    // Guards page and the label array against slots without a link.
    if (index < 0 || index > 4) return;
    open_page(page(index));
}

void downloads::Label1_MouseMove(int index) {
    // Found programs stay green under the pointer; only a black link turns blue.
    if (platform::fore_color(Label1[index]) == kBlack) platform::set_fore_color(Label1[index], kBlue);
}

void downloads::Form_MouseMove() {
    // Restores every link that is not green, so whichever one was blue returns to black.
    for (int i = 0; i <= 4; ++i)
        if (platform::fore_color(Label1[i]) != kGreen) platform::set_fore_color(Label1[i], kBlack);
}

bool downloads::eventFilter(QObject* watched, QEvent* event) {
    // Only the five link labels install this filter; Enter as well as MouseMove highlights, so the
    // colour changes as soon as the pointer arrives.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        for (int i = 0; i <= 4; ++i)
            if (watched == Label1[i]) Label1_MouseMove(i);
    if (event->type() == QEvent::Leave) Form_MouseMove();
    // Events are never consumed here, so the press handlers on the labels still run.
    return QDialog::eventFilter(watched, event);
}

// ---- updat --------------------------------------------------------------------------------

updat::updat(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("updat");
    setWindowTitle("Updates");
    setModal(true);
    setFixedSize(platform::twips(6900), platform::twips(2700));
    setMouseTracking(true);
    // The grey frame encloses the version line and the link text.
    auto* frame = make<platform::Shape>(this, "Shape1", 120, 120, 6660, 1200);
    frame->setBorderColor(RGB(160, 160, 160));
    Label2 = make<QLabel>(this, "Label2", "", 360, 260, 6200, 320);
    Label1 = make<QLabel>(this, "Label1", "", 360, 640, 6200, 620);
    Label1->setWordWrap(true);  // a failed check names the address and the reason
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setMouseTracking(true);
    // Lets the dialog see hover and leave events on the link to swap its colour.
    Label1->installEventFilter(this);
    platform::set_fore_color(Label1, kBlue);
    platform::on_mouse(Label1, QEvent::MouseButtonPress, [this](QMouseEvent*) { Label1_MouseDown(); });
    Command1.set(0, make<QPushButton>(this, indexed("Command1", 0), "Download Portable", 120, 1800, 2100, 420));
    Command1.set(1, make<QPushButton>(this, indexed("Command1", 1), "Download Setup", 2360, 1800, 2100, 420));
    Command2 = make<QPushButton>(this, "Command2", "Close", 5380, 1800, 1400, 420);
    for (int i : {0, 1}) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    Form_Load();
}

void updat::Form_Load() {
    // The busy cursor covers the whole update check and is restored only after both labels are
    // filled.
    Module1::busy_cursor();
    platform::take_parent_icon(this);
    const Module1::UpdateCheck check = Module1::check_for_update();
    // With a newer version both labels show the same message; otherwise the first shows the
    // running version and the link shows either the no-update text or the check's failure.
    if (check.newer) {
        Label2->setText(QString::fromStdString(Module1::msg(31)));
        Label1->setText(QString::fromStdString(Module1::msg(31)));
    } else {
        Label2->setText(QString::fromStdString("Current Version: " + g::app_version));
        // A check that could not be made never reads as "no update".
        Label1->setText(check.failure.empty() ? QString("No update available.") : QString::fromStdString(check.failure));
    }
    Module1::normal_cursor();
    Command2->setText(close_word());
}

void updat::Command1_Click(int index) {
    static const char* const archives[2] = {"ctlm_5portable.zip", "ctlp_5.zip"};
    // Index 1 chooses the setup archive and any other index the portable one; the window closes
    // after the page is requested.
    open_page(Module1::maker_url() + "/downloads/" + archives[index == 1 ? 1 : 0]);
    close();
}

void updat::Label1_MouseDown() {
    // The link opens the site's home page even when no update was found, then closes the window.
    open_page(Module1::maker_url());
    close();
}

void updat::Label1_MouseMove() { platform::set_fore_color(Label1, kMagenta); }

void updat::Form_MouseMove() { platform::set_fore_color(Label1, kBlue); }

bool updat::eventFilter(QObject* watched, QEvent* event) {
    // Only Label1 installs this filter, so the watched check only keeps other objects from
    // changing the link colour.
    if (watched == Label1 && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) Label1_MouseMove();
    if (watched == Label1 && event->type() == QEvent::Leave) Form_MouseMove();
    return QDialog::eventFilter(watched, event);
}

// ---- single instances --------------------------------------------------------------------

geofab* geofab_window(QWidget* parent) { return single<geofab>(parent); }
// Each window type has one shared instance through single, so a later call returns the same dialog
// rather than a new one.
downloads* downloads_window(QWidget* parent) { return single<downloads>(parent); }
updat* updat_window(QWidget* parent) { return single<updat>(parent); }

}  // namespace tools
