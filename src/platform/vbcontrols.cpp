/*
 * Gives Qt widgets the control model the program expects. Positions are kept in twips in a widget
 * property beside the pixel geometry; ScrollBar wraps a QScrollBar with 16-bit values, a
 * reversible range and Scroll/Change signals; colours are stored as 0x00BBGGRR values and mapped
 * onto palette roles; check boxes read and take 0, 1 or 2. The drive, folder and file list boxes
 * refill from the file system and are chained by link_file_boxes through their Change signals, and
 * outline frames a control with a Shape.
 */
#include "platform/vbcontrols.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/strutil.h"
#include "platform/widgets.h"

namespace fs = std::filesystem;

namespace platform {

// ---- positions in twips -------------------------------------------------------

namespace {
const char* kTwipsProp = "cl_twips";

void apply(QWidget* w, const TwipsRect& r) {
    // The exact twips are kept because pixels round; tw_rect gives them back while the pixel
    // geometry still matches them.
    w->setProperty(kTwipsProp, QRectF(r.left, r.top, r.width, r.height));
    w->setGeometry(tw_pixels(r));
}
}  // namespace

QRect tw_pixels(const TwipsRect& r) {
    const int l = twips(r.left), t = twips(r.top);
    // Each edge is converted on its own and the size is the difference, so two rectangles sharing
    // an edge in twips also share the pixel edge; a size that would round below zero gives 0.
    return QRect(l, t, std::max(0, twips(r.left + r.width) - l), std::max(0, twips(r.top + r.height) - t));
}

TwipsRect tw_rect(const QWidget* w) {
    // A null widget gives the all-zero rectangle.
    if (!w) return {};
    QVariant v = w->property(kTwipsProp);
    QRect g = w->geometry();
    if (v.isValid()) {
        QRectF r = v.toRectF();
        // A pixel geometry changed behind our back (by Qt or by other code) wins.
        if (twips(r.left()) == g.x() && twips(r.top()) == g.y() &&
            twips(r.left() + r.width()) - twips(r.left()) == g.width() &&
            twips(r.top() + r.height()) - twips(r.top()) == g.height())
            return {r.left(), r.top(), r.width(), r.height()};
    }
    // Without matching stored twips, the pixel geometry is taken at 15 twips per pixel.
    return {g.x() * 15.0, g.y() * 15.0, g.width() * 15.0, g.height() * 15.0};
}

bool tw_set(QWidget* w, double left, double top, double width, double height) {
    // Any NaN or infinity in one of the four values makes the sum non-finite, so one test rejects
    // them all; a negative size is rejected too and the widget is left as it was.
    if (!w || width < 0 || height < 0 || !std::isfinite(left + top + width + height)) return false;
    apply(w, {left, top, width, height});
    return true;
}

bool tw_move(QWidget* w, double left, double top) {
    if (!w) return false;
    // Starting from tw_rect keeps the fractional twips of the parts that are not changed;
    // tw_set_left, tw_set_top, tw_set_width and tw_set_height work the same way.
    TwipsRect r = tw_rect(w);
    return tw_set(w, left, top, r.width, r.height);
}

bool tw_set_left(QWidget* w, double left) {
    if (!w) return false;
    TwipsRect r = tw_rect(w);
    return tw_set(w, left, r.top, r.width, r.height);
}

bool tw_set_top(QWidget* w, double top) {
    if (!w) return false;
    TwipsRect r = tw_rect(w);
    return tw_set(w, r.left, top, r.width, r.height);
}

bool tw_set_width(QWidget* w, double width) {
    if (!w) return false;
    TwipsRect r = tw_rect(w);
    return tw_set(w, r.left, r.top, width, r.height);
}

bool tw_set_height(QWidget* w, double height) {
    if (!w) return false;
    TwipsRect r = tw_rect(w);
    return tw_set(w, r.left, r.top, r.width, height);
}

long long round_even(double v) {
    // Beyond what 64 bits hold the result saturates (no number: 0), as the
    // number readers' own limits do, instead of being undefined.
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(v));
}

bool to_int16(double v, int& out) {
    if (!std::isfinite(v)) return false;
    long long r = round_even(v);
    // Rounding comes before the range test: 32767.4 gives 32767, but 32767.5 rounds to 32768 and
    // is rejected, while -32768.5 rounds to -32768 and is accepted.
    if (r < -32768 || r > 32767) return false;
    out = static_cast<int>(r);
    return true;
}

// ---- scroll bars ----------------------------------------------------------------

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    bar_ = new QScrollBar(orientation, this);
    // The bar is set up before the signals are connected, so setting it up emits nothing.
    sync();
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) { fromBar(v); });
    // The end of a drag reports the position the drag ended at as a Change.
    connect(bar_, &QScrollBar::sliderReleased, this, [this] { emit Change(); });
}

void ScrollBar::resizeEvent(QResizeEvent*) { bar_->setGeometry(rect()); }

void ScrollBar::sync() {
    // syncing_ keeps value changes that setRange and setValue cause inside the bar from reaching
    // fromBar and emitting signals.
    syncing_ = true;
    // Min above max is shown as the sorted range drawn and operated backwards, so the value still
    // runs from min to max.
    const bool backwards = max_ < min_;
    bar_->setInvertedAppearance(backwards);
    bar_->setInvertedControls(backwards);
    bar_->setRange(std::min(min_, max_), std::max(min_, max_));
    bar_->setSingleStep(small_);
    bar_->setPageStep(large_);
    bar_->setValue(value_);
    syncing_ = false;
}

void ScrollBar::fromBar(int v) {
    if (syncing_ || v == value_) return;
    value_ = v;
    // Moves while the thumb is held are Scroll; steps, page clicks and keys are Change.
    if (bar_->isSliderDown())
        emit Scroll();
    else
        emit Change();
}

bool ScrollBar::setBound(int& bound, double v) {
    int m;
    if (!to_int16(v, m)) return false;
    bound = m;
    const int old = value_;
    // The value is pulled into the new range: with 0 to 100 at 80, setMax(50) makes it 50 and
    // emits Change.
    value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
    sync();
    if (value_ != old) emit Change();
    return true;
}

bool ScrollBar::setMin(double v) { return setBound(min_, v); }
bool ScrollBar::setMax(double v) { return setBound(max_, v); }

bool ScrollBar::setValue(double v) {
    int n;
    if (!to_int16(v, n)) return false;
    // A value outside the range is rejected without changing anything; setting the current value
    // again succeeds without a signal.
    if (n < std::min(min_, max_) || n > std::max(min_, max_)) return false;
    if (n == value_) return true;
    value_ = n;
    sync();
    emit Change();
    return true;
}

bool ScrollBar::setStep(int& step, double v) {
    int n;
    // A step below 1 after rounding is rejected.
    if (!to_int16(v, n) || n < 1) return false;
    step = n;
    sync();
    return true;
}

bool ScrollBar::setSmallChange(double v) { return setStep(small_, v); }
bool ScrollBar::setLargeChange(double v) { return setStep(large_, v); }

// ---- colours ---------------------------------------------------------------------

namespace {
const char* kBackProp = "cl_back";
const char* kForeProp = "cl_fore";
// The low byte is red, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor qc(uint32_t rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }
uint32_t from_qc(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}
}  // namespace

void set_back_color(QWidget* w, uint32_t rgb) {
    if (!w) return;
    w->setProperty(kBackProp, static_cast<uint>(rgb));
    // Only the role the widget paints its own background with, so that a
    // container's colour does not reach the text boxes inside it.
    QPalette pal = w->palette();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w)) {
        pal.setColor(QPalette::Base, qc(rgb));
    } else if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w)) {
        pal.setColor(QPalette::Button, qc(rgb));
    } else {
        pal.setColor(QPalette::Window, qc(rgb));
        // Without auto-fill a plain widget would not paint its window colour.
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

uint32_t back_color(const QWidget* w) {
    if (!w) return 0;
    QVariant v = w->property(kBackProp);
    // A colour set here is returned exactly as it was given; otherwise the palette's window colour
    // is converted.
    return v.isValid() ? static_cast<uint32_t>(v.toUInt()) : from_qc(w->palette().color(QPalette::Window));
}

void set_fore_color(QWidget* w, uint32_t rgb) {
    if (!w) return;
    w->setProperty(kForeProp, static_cast<uint>(rgb));
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, qc(rgb));
    pal.setColor(QPalette::Text, qc(rgb));
    // Text, window text and button text all get the colour, so labels, edit boxes and buttons
    // follow it alike.
    pal.setColor(QPalette::ButtonText, qc(rgb));
    w->setPalette(pal);
}

uint32_t fore_color(const QWidget* w) {
    if (!w) return 0;
    QVariant v = w->property(kForeProp);
    return v.isValid() ? static_cast<uint32_t>(v.toUInt()) : from_qc(w->palette().color(QPalette::WindowText));
}

// ---- check boxes ----------------------------------------------------------------

int check_value(const QCheckBox* box) {
    if (!box) return 0;
    switch (box->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
    }
}

void set_check_value(QCheckBox* box, int value) {
    if (!box) return;
    // Any other value turns the third state off; every nonzero value besides 2 (1, -1, ...) means
    // checked.
    if (value == 2) {
        box->setCheckState(Qt::PartiallyChecked);
        return;
    }
    box->setTristate(false);
    box->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

// ---- file and folder list boxes ---------------------------------------------------

namespace {
// A folder that cannot be opened or read gives an empty list or the names read so far, without an
// error.
std::vector<std::string> entries(const std::string& folder, bool folders, const std::string& pattern) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(resolve(folder)), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        const bool dir = it->is_directory(e2);
        // Folder mode keeps folders; file mode keeps regular files that are no folders and match
        // the pattern.
        if (folders ? !dir : (dir || !it->is_regular_file(e2))) continue;
        std::string name = it->path().filename().string();
        if (!folders && !wildcard_match(pattern, name)) continue;
        names.push_back(name);
    }
    // Sorted by ASCII lower case, so "apple" comes before "Banana".
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return str::lower(a) < str::lower(b); });
    return names;
}
}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::setPath(const std::string& folder) {
    // Every change of folder or pattern reads the folder again.
    path_ = folder;
    refresh();
}

void FileListBox::setPattern(const std::string& pattern) {
    pattern_ = pattern;
    refresh();
}

void FileListBox::refresh() {
    clear();
    for (const std::string& n : entries(path_, false, pattern_)) addItem(QString::fromStdString(n));
}

std::string FileListBox::list(int i) const {
    QListWidgetItem* it = item(i);
    // An index out of range gives "".
    return it ? it->text().toStdString() : std::string();
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        // Each item holds its full path, so a double click on a parent or child opens it, but only
        // while parents are shown.
        if (show_parents_ && it) setPath(it->data(Qt::UserRole).toString().toStdString());
    });
}

void DirListBox::setPath(const std::string& folder) {
    const std::string f = without_slash(folder);
    // The folder is always read again; Change is sent only when the path without its trailing
    // slash differs.
    const bool changed = f != path_;
    path_ = f;
    refresh();
    if (changed) emit Change();
}

void DirListBox::setShowParents(bool on) {
    show_parents_ = on;
    refresh();
}

namespace {
std::string child_path(const std::string& base, const std::string& name) {
    // Children of the root get a single slash: "/" and "data" give "/data".
    return (base == "/" ? base : base + "/") + name;
}
}  // namespace

void DirListBox::refresh() {
    clear();
    parents_ = 0;
    const std::string base = without_slash(path_);
    int depth = 0;
    if (show_parents_ && !base.empty() && base[0] == '/') {
        // The folder and its parents, root first, each one step further in.
        std::vector<std::string> chain{"/"};
        // For "/data/maps/eu" the chain is "/", "/data", "/data/maps", "/data/maps/eu", shown as
        // "/", "data", "maps", "eu" indented by 0, 2, 4 and 6 spaces, with the children at 8; for
        // "/" alone the chain is just "/".
        for (size_t i = 1; i <= base.size(); ++i)
            if (i == base.size() || base[i] == '/') {
                if (i > 1) chain.push_back(base.substr(0, i));
            }
        for (const std::string& p : chain) {
            const std::string name = p == "/" ? p : p.substr(p.rfind('/') + 1);
            auto* it = new QListWidgetItem(QString(depth * 2, ' ') + QString::fromStdString(name), this);
            it->setData(Qt::UserRole, QString::fromStdString(p));
            ++depth;
        }
        // The current folder, the last row of the chain, is selected; a relative path or hidden
        // parents leave parents_ at 0.
        parents_ = static_cast<int>(chain.size());
        setCurrentRow(parents_ - 1);
    }
    for (const std::string& n : entries(path_, true, "")) {
        auto* it = new QListWidgetItem(QString(depth * 2, ' ') + QString::fromStdString(n), this);
        it->setData(Qt::UserRole, QString::fromStdString(child_path(base, n)));
    }
}

std::string DirListBox::list(int i) const {
    if (i < 0) return {};
    // The index counts only the child folders after the chain of parents; a negative index gives
    // "".
    QListWidgetItem* it = item(i + parents_);
    return it ? it->data(Qt::UserRole).toString().toStdString() : std::string();
}

// ---- drives ------------------------------------------------------------------------

std::vector<std::string> mount_points() {
    // File systems of the kernel's own, not places to keep files.
    static const char* pseudo[] = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                   "pstore", "debugfs", "tracefs", "mqueue", "hugetlbfs", "configfs", "fusectl",
                                   "binfmt_misc", "autofs", "bpf", "nsfs", "efivarfs", "rpc_pipefs", "ramfs"};
    // "/" is always first, even when the mount table cannot be read.
    std::vector<std::string> out{"/"};
    std::string text;
    QFile f("/proc/self/mounts");
    if (f.open(QIODevice::ReadOnly)) text = f.readAll().toStdString();
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        const std::string line = text.substr(i, j - i);
        i = j + 1;
        size_t a = line.find(' ');
        size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
        // A line needs at least three spaces; the second field is the mount folder and the third
        // its file system type.
        if (c == std::string::npos) continue;
        std::string dir = line.substr(a + 1, b - a - 1);
        const std::string type = line.substr(b + 1, c - b - 1);
        // The kernel writes blanks and the like as octal escapes.
        std::string plain;
        for (size_t k = 0; k < dir.size(); ++k) {
            auto octal = [&](size_t at) { return dir[at] >= '0' && dir[at] <= '7'; };
            // "/mnt/my\040disk" becomes "/mnt/my disk"; a backslash without three octal digits
            // after it stays as it is.
            if (dir[k] == '\\' && k + 3 < dir.size() && octal(k + 1) && octal(k + 2) && octal(k + 3)) {
                plain += static_cast<char>((dir[k + 1] - '0') * 64 + (dir[k + 2] - '0') * 8 + (dir[k + 3] - '0'));
                k += 3;
            } else {
                plain += dir[k];
            }
        }
        bool skip = std::find_if(std::begin(pseudo), std::end(pseudo), [&](const char* p) { return type == p; }) !=
                    std::end(pseudo);
        for (const char* sys : {"/proc", "/sys", "/dev", "/run"})
            if (plain == sys || plain.rfind(std::string(sys) + "/", 0) == 0) skip = true;
        // Removable media under /run/media/ are kept although /run is left out.
        if (plain.rfind("/run/media/", 0) == 0) skip = false;
        if (skip || plain.empty() || plain[0] != '/') continue;
        if (std::find(out.begin(), out.end(), plain) == out.end()) out.push_back(plain);
    }
    // Only the entries after "/" are sorted, so the root stays first; duplicates were already
    // dropped.
    std::sort(out.begin() + 1, out.end());
    return out;
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    // The list is filled before the signal is connected, so building the box emits no Change.
    refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!syncing_) emit Change();
    });
}

std::string DriveListBox::drive() const { return currentText().toStdString(); }

void DriveListBox::refresh() {
    syncing_ = true;
    const QString keep = currentText();
    clear();
    for (const std::string& m : mount_points()) addItem(QString::fromStdString(m));
    const int i = findText(keep);
    // The selection stays on the same mount point when it is still there, else it goes to the
    // first, "/"; syncing_ keeps the refill from emitting Change.
    setCurrentIndex(i >= 0 ? i : 0);
    syncing_ = false;
}

bool DriveListBox::setDrive(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    // The mount point that holds the path: the longest that is a prefix of it.
    int best = -1;
    size_t best_len = 0;
    for (int i = 0; i < count(); ++i) {
        const std::string m = itemText(i).toStdString();
        // Testing against m + "/" stops "/mnt" from holding "/mntx"; with "/", "/mnt" and
        // "/mnt/usb" listed, "/mnt/usb/x" picks "/mnt/usb".
        const bool holds = m == "/" || path == m || path.rfind(m + "/", 0) == 0;
        if (holds && m.size() >= best_len) {
            best = i;
            best_len = m.size();
        }
    }
    if (best < 0) return false;
    std::error_code ec;
    // A mount point that cannot be listed is refused and the selection stays as it was.
    fs::directory_iterator probe(fs::path(itemText(best).toStdString()), ec);
    if (ec) return false;
    setCurrentIndex(best);
    return true;
}

void link_file_boxes(DriveListBox* drive, DirListBox* dir, FileListBox* files) {
    // A drive change sets the folder box to that mount point, whose Change in turn sets the file
    // box to the folder box's path.
    QObject::connect(drive, &DriveListBox::Change, dir, [drive, dir] { dir->setPath(drive->drive()); });
    QObject::connect(dir, &DirListBox::Change, files, [dir, files] { files->setPath(dir->path()); });
}

void outline(Shape* shape, QWidget* ctl, double m) {
    if (!shape) return;
    if (ctl) {
        TwipsRect r = tw_rect(ctl);
        // The shape lies m twips outside the control on each side: a control at 100, 100 sized 300
        // by 200 with m 15 gives 85, 85 sized 330 by 230; without a control the shape keeps its
        // place.
        tw_set(shape, r.left - m, r.top - m, r.width + 2 * m, r.height + 2 * m);
    }
    shape->show();
    shape->raise();
}

}  // namespace platform
