#pragma once
// Stand-ins for the Windows controls the forms are built from: control arrays
// with sparse indexes, positions kept in twips, scroll bars with any range,
// check boxes read as 0/1/2 and file and folder list boxes.
#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QScrollBar;

namespace platform {

// A control array: elements keyed by their control indexes, which need not be
// contiguous. A missing index gives nullptr, so code written for "skip a failing
// statement" can test for it.
template <class T>
class ControlArray {
public:
    T* operator[](int index) const {
        auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second;
    }
    T* operator()(int index) const { return (*this)[index]; }
    void set(int index, T* item) { items_[index] = item; }
    bool contains(int index) const { return items_.count(index) != 0; }
    void remove(int index) { items_.erase(index); }
    size_t size() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::map<int, T*> items_;
};

// ---- positions in twips -------------------------------------------------------
// Layout code computes positions in twips; a widget keeps its exact twips
// rectangle beside its pixel geometry so that layout arithmetic reads back what
// it wrote. Without a stored rectangle the pixel geometry times 15 is used.
struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};
TwipsRect tw_rect(const QWidget* w);
inline double tw_left(const QWidget* w) { return tw_rect(w).left; }
inline double tw_top(const QWidget* w) { return tw_rect(w).top; }
inline double tw_width(const QWidget* w) { return tw_rect(w).width; }
inline double tw_height(const QWidget* w) { return tw_rect(w).height; }
class Shape;
// Moves `shape` around `ctl` with margin m (twips, in ctl's container) and
// shows it. A control whose place cannot be read leaves the outline where it is.
void outline(Shape* shape, QWidget* ctl, double m);
// Setters fail (return false, change nothing) for a null widget or a negative
// size, where a property assignment would raise an error.
bool tw_set(QWidget* w, double left, double top, double width, double height);
bool tw_move(QWidget* w, double left, double top);
bool tw_set_left(QWidget* w, double left);
bool tw_set_top(QWidget* w, double top);
bool tw_set_width(QWidget* w, double width);
bool tw_set_height(QWidget* w, double height);
// The pixel rectangle a widget placed at `r` gets.
QRect tw_pixels(const TwipsRect& r);

// Rounds to the nearest integer with halves to even. A value beyond 64 bits saturates; no number gives 0.
long long round_even(double v);
// The value as a 16-bit integer; false when it does not fit (an overflow error).
bool to_int16(double v, int& out);

// ---- scroll bars ----------------------------------------------------------------
// A scroll bar whose Min and Max may lie either way
// round (Max < Min runs the bar "backwards"), all values are 16-bit, steps are
// at least 1. Change is raised for every change of Value, by the user or by
// code; Scroll while the thumb is dragged.
class ScrollBar : public QWidget {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    int min() const { return min_; }
    int max() const { return max_; }
    int value() const { return value_; }
    int smallChange() const { return small_; }
    int largeChange() const { return large_; }
    // Each returns false (and changes nothing) for a value out of the bar's range.
    bool setMin(double v);
    bool setMax(double v);
    bool setValue(double v);
    bool setSmallChange(double v);
    bool setLargeChange(double v);
    QScrollBar* bar() const { return bar_; }

signals:
    void Change();
    void Scroll();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void sync();
    void fromBar(int v);
    bool setBound(int& bound, double v);
    bool setStep(int& step, double v);
    QScrollBar* bar_;
    int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
    bool syncing_ = false;
};

// ---- colours ---------------------------------------------------------------------
// BackColor and ForeColor with red in the low byte. The back colour is stored
// exactly and read back as given (also for widgets that paint it themselves).
void set_back_color(QWidget* w, uint32_t rgb);
uint32_t back_color(const QWidget* w);
void set_fore_color(QWidget* w, uint32_t rgb);
uint32_t fore_color(const QWidget* w);

// ---- check boxes ----------------------------------------------------------------
// A check box's Value: 0 unticked, 1 ticked, 2 greyed.
int check_value(const QCheckBox* box);
void set_check_value(QCheckBox* box, int value);

// ---- file and folder list boxes ---------------------------------------------------
// The ordinary files (no folders) of a folder matching a pattern such as
// "*.typ" or "*.pbf;*.o5m" without regard to case, in alphabetical order.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    std::string path() const { return path_; }
    std::string pattern() const { return pattern_; }
    void setPath(const std::string& folder);  // also refreshes
    void setPattern(const std::string& pattern);  // also refreshes
    void refresh();
    int listCount() const { return count(); }
    std::string list(int i) const;

private:
    std::string path_;
    std::string pattern_ = "*.*";
};

// The sub-folders of a folder, in alphabetical order. With `setShowParents`
// the list also shows the folder and its parents above them, root first, and a
// double click on a row enters that folder, as a folder list box does.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);
    std::string path() const { return path_; }
    // Raises Change when the folder differs from the one shown.
    void setPath(const std::string& folder);
    void refresh();
    void setShowParents(bool on);
    // Number of sub-folders.
    int listCount() const { return count() - parents_; }
    // Full path of sub-folder i.
    std::string list(int i) const;

signals:
    void Change();

private:
    std::string path_;
    bool show_parents_ = false;
    int parents_ = 0;  // rows above the sub-folders
};

// The mounted file systems a user keeps files on, "/" first: Linux's drives.
std::vector<std::string> mount_points();

// A drive list box: the mount points. `drive` is the mount point chosen;
// setting it to any path chooses the mount point that holds the path.
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    std::string drive() const;
    // False (nothing changes) when no mount point holds `path` or its folder
    // cannot be read, as for a drive that is not ready. Raises Change when the
    // drive differs from the one chosen.
    bool setDrive(const std::string& path);
    void refresh();

signals:
    // The drive changed, by the user or by code.
    void Change();

private:
    bool syncing_ = false;
};

// The usual trio: a drive change shows its root in `dir`, a folder change shows
// that folder's files in `files`.
void link_file_boxes(DriveListBox* drive, DirListBox* dir, FileListBox* files);

}  // namespace platform
