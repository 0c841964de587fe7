// Drive and folder list boxes, mouse handlers of plain widgets, rows with
// tab stops and the programs entry of file filters.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <set>
#include <QInputDialog>
#include <QMessageBox>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "platform/dialogs.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "testutil.h"

namespace {

// The mount points start with "/", each one is absolute, and none lies under /proc or /sys.
// rfind(prefix, 0) == 0 is a starts-with test.
TEST(DriveList, MountPointsStartAtTheRoot) {
    const std::vector<std::string> drives = platform::mount_points();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
    for (const std::string& m : drives) {
        EXPECT_EQ(m.front(), '/') << m;
        EXPECT_NE(m.rfind("/proc", 0), 0u) << m;
        EXPECT_NE(m.rfind("/sys", 0), 0u) << m;
    }
}

// setDrive selects the mount point that holds an absolute path. Relative and empty paths are
// refused and leave the drive unchanged. Change fires only on a real change: twice if the
// temporary folder lies on a mount point other than "/", and never if both calls land on "/".
TEST(DriveList, ChoosesTheMountPointThatHoldsAPath) {
    platform::DriveListBox box;
    int changes = 0;
    QObject::connect(&box, &platform::DriveListBox::Change, [&] { ++changes; });
    testutil::TempDir d;
    ASSERT_TRUE(box.setDrive(d.path()));
    const std::string drive = box.drive();
    // The drive is "/", the folder itself, or a prefix that ends at a slash boundary.
    EXPECT_TRUE(drive == "/" || d.path() == drive || d.path().rfind(drive + "/", 0) == 0) << drive;
    EXPECT_FALSE(box.setDrive("relative/path"));
    EXPECT_FALSE(box.setDrive(""));
    EXPECT_EQ(box.drive(), drive);
    ASSERT_TRUE(box.setDrive("/"));
    EXPECT_EQ(box.drive(), "/");
    EXPECT_EQ(changes, drive == "/" ? 0 : 2);
}

TEST(DirList, ShowsParentsAboveSubFoldersAndEntersOnDoubleClick) {
    testutil::TempDir d;
    // B2 sorts between b and c, which shows the sub-folders are listed regardless of case.
    for (const char* f : {"a/b", "a/c", "a/B2"}) QDir().mkpath(QString::fromStdString(d.file(f)));
    testutil::write(d.file("a/file.txt"), "x");
    platform::DirListBox list;
    list.setShowParents(true);
    int changes = 0;
    QObject::connect(&list, &platform::DirListBox::Change, [&] { ++changes; });
    // The trailing slash is dropped, so path() gives the folder without it.
    list.setPath(d.file("a") + "/");
    EXPECT_EQ(list.path(), d.file("a"));
    ASSERT_EQ(list.listCount(), 3);
    EXPECT_EQ(list.list(0), d.file("a/b"));
    EXPECT_EQ(list.list(1), d.file("a/B2"));
    EXPECT_EQ(list.list(2), d.file("a/c"));
    // list() counts only sub-folder rows from 0, and an index past them gives an empty string.
    EXPECT_EQ(list.list(3), "");
    // With parents shown, the first row is the root, with "/" as both its text and its UserRole
    // data.
    EXPECT_EQ(list.item(0)->text(), "/");
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toString(), "/");
    // The row above the sub-folders is the folder itself; its parent one up.
    const int parents = list.count() - list.listCount();
    EXPECT_EQ(list.item(parents - 1)->text().trimmed(), "a");
    // Entering the parent is change 2 (setPath was change 1). The first sub-folder row of d is
    // then a, and entering it is change 3.
    emit list.itemDoubleClicked(list.item(parents - 2));
    EXPECT_EQ(list.path(), d.path());
    emit list.itemDoubleClicked(list.item(list.count() - list.listCount()));
    EXPECT_EQ(list.path(), d.file("a"));
    EXPECT_EQ(changes, 3);
    list.setPath(d.file("a"));
    EXPECT_EQ(changes, 3) << "the same folder raises no change";
}

// Without parents, the only row is the sub-folder. Double-clicking it leaves the path where it
// was.
TEST(DirList, PlainListHasOnlySubFolders) {
    testutil::TempDir d;
    QDir().mkpath(QString::fromStdString(d.file("x")));
    platform::DirListBox list;
    list.setPath(d.path());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.list(0), d.file("x"));
    emit list.itemDoubleClicked(list.item(0));
    EXPECT_EQ(list.path(), d.path());
}

// Two press handlers on one label run in the order they were added, and the release handler still
// runs when given false. The click at (4, 2) gives "down 4". All three handlers share one filter
// child named cl_mouse_filter.
TEST(MouseHandlers, RunForTheirEventTypeAndMayPassTheEventOn) {
    QWidget parent;
    auto* label = new QLabel("x", &parent);
    std::vector<std::string> seen;
    platform::on_mouse(label, QEvent::MouseButtonPress, [&](QMouseEvent* e) {
        seen.push_back("down " + std::to_string(e->position().toPoint().x()));
    });
    platform::on_mouse(label, QEvent::MouseButtonPress, [&](QMouseEvent*) { seen.push_back("down again"); });
    platform::on_mouse(label, QEvent::MouseButtonRelease, [&](QMouseEvent*) { seen.push_back("up"); }, false);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 4", "down again", "up"}));
    EXPECT_EQ(label->findChildren<QObject*>("cl_mouse_filter").size(), 1);
}

// A column starts at the next stop right of the text before it, past the last
// stop eight average characters on; a row is as wide as its columns so drawn.
TEST(TabStops, RowsAreAsWideAsTheirColumnsAtTheirStops) {
    QListWidget list;
    auto* d = new platform::TabStopDelegate(&list);
    list.setItemDelegate(d);
    // Worked example: "a" starts at 0, "bb" at stop 100 and "ccc" at stop 300. "dddd" lies past
    // the last stop, at 300 plus the width of "ccc" plus eight average characters. The row is that
    // end plus a margin of two average characters.
    d->setStops({100, 300});
    list.addItem("a\tbb\tccc\tdddd");
    const QFontMetrics fm = list.fontMetrics();
    const int avg = fm.averageCharWidth();
    const int end = 300 + fm.horizontalAdvance("ccc") + 8 * avg + fm.horizontalAdvance("dddd");
    QStyleOptionViewItem opt;
    opt.initFrom(&list);
    EXPECT_EQ(d->sizeHint(opt, list.model()->index(0, 0)).width(), end + 2 * avg);
}

// A column that ends right before a stop does not run into the next column:
// the next column takes the first stop at least a blank's width on.
TEST(TabStops, AColumnEndingAtAStopKeepsAGap) {
    QListWidget list;
    auto* d = new platform::TabStopDelegate(&list);
    list.setItemDelegate(d);
    const QFontMetrics fm = list.fontMetrics();
    const int word = fm.horizontalAdvance("Points");
    // "Points" ends exactly at the first stop, and the next stop is only one pixel on. So "00200"
    // starts at word + 200, and the width is word + 200, plus its own width, plus the
    // two-character margin.
    d->setStops({word, word + 1, word + 200});
    list.addItem("Points\t00200");
    QStyleOptionViewItem opt;
    opt.initFrom(&list);
    const int avg = fm.averageCharWidth();
    EXPECT_EQ(d->sizeHint(opt, list.model()->index(0, 0)).width(), word + 200 + fm.horizontalAdvance("00200") + 2 * avg);
}

// A box with a short text is as wide as its title needs beside a title bar's
// icon and buttons, so the window manager does not cut the title ("ta...ck").
TEST(TitleWidth, ShortBoxesKeepTheirTitleWhole) {
    const QString title = "tarnwick ID checker 1.00";
    QMessageBox message;
    message.setWindowTitle(title);
    message.setText("No files");
    QInputDialog input;
    input.setWindowTitle(title);
    input.setLabelText("Name?");
    for (QWidget* box : std::initializer_list<QWidget*>{&message, &input}) {
        platform::keep_title_whole(box);
        box->show();
        // Lets the box lay itself out before its width is measured.
        QApplication::processEvents();
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        // The space needed is the bold title's width plus four font heights.
        EXPECT_GE(box->width(), fm.horizontalAdvance(title) + 4 * fm.height()) << box->metaObject()->className();
        box->hide();
    }
}

TEST(Filters, ProgramsEntryShowsAllNamesToQt) {
    // The filter is Windows-style: description and pattern pairs, each followed by a NUL.
    // qt_filter joins them with ";;" and shows the programs pattern as (*).
    const std::string f = std::string("Programs") + '\0' + platform::kProgramsPattern + '\0' + "All Files (*.*)" +
                          '\0' + "*.*" + '\0';
    EXPECT_EQ(platform::qt_filter(f), "Programs (*);;All Files (*.*)");
}

// The programs entry lists the folders and the files the user may run; "All
// Files" lists the others too.
TEST(Filters, ProgramsEntryListsFoldersAndExecutableFiles) {
    testutil::TempDir dir;
    testutil::write(dir.file("mkgmap-run"), "#!/bin/sh\n");
    QFile::setPermissions(QString::fromStdString(dir.file("mkgmap-run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    testutil::write(dir.file("notes.txt"), "x\n");
    QDir().mkpath(QString::fromStdString(dir.file("bin")));
    const std::string f = std::string("Programs") + '\0' + platform::kProgramsPattern + '\0' + "All Files (*.*)" +
                          '\0' + "*.*" + '\0';
    // The folder has an executable script, a plain text file and a sub-folder. The widgets below
    // are found by the object names of QFileDialog's own list view and type combo.
    const std::unique_ptr<QFileDialog> dlg = platform::open_dialog(nullptr, "Pick", dir.path() + "/", f);
    dlg->show();
    auto* view = dlg->findChild<QListView*>("listView");
    ASSERT_TRUE(view);
    const auto names = [view] {
        std::set<std::string> out;
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            out.insert(view->model()->index(r, 0, view->rootIndex()).data().toString().toStdString());
        return out;
    };
    const std::set<std::string> programs = {"bin", "mkgmap-run"};
    // The dialog's file model fills in after the dialog is shown, so the names are polled for.
    EXPECT_TRUE(testutil::waited_for("the folder and the program", [&] { return names() == programs; }, 5000))
        << names().size() << " names listed";
    auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_TRUE(types);
    // setCurrentIndex emits neither activated nor textActivated, so both are emitted by hand, as a
    // user's pick would emit them.
    types->setCurrentIndex(1);
    // The user picks "All Files": the box says so as it does for a click.
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
    EXPECT_TRUE(testutil::waited_for("the other file", [&] { return names().count("notes.txt") == 1; }, 5000));
}

}  // namespace

namespace {

// Each answer is one act on the form: "Name=value" sets the widget with that object name, and a
// bare name presses it. The log's first entry is a Form entry carrying the form's object name.
// Apply closes the form after seven answers, so "never asked" is never taken and the cancel
// callback is not called.
TEST(ScriptedForm, EachAnswerIsOneActUntilTheFormCloses) {
    QDialog form;
    form.setObjectName("form");
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("Text1(2)");
    auto* box = new QCheckBox("Tick", &form);
    box->setObjectName("Check3");
    auto* combo = new QComboBox(&form);
    combo->setObjectName("Combo1");
    combo->addItems({"low", "high"});
    auto* option = new QRadioButton("Default", &form);
    option->setObjectName("Option1(1)");
    auto* label = new QLabel("swatch", &form);
    label->setObjectName("Label5(0)");
    int pressed = 0;
    platform::on_mouse(label, QEvent::MouseButtonPress, [&](QMouseEvent*) { ++pressed; });
    auto* close = new QPushButton("Apply", &form);
    QObject::connect(close, &QPushButton::clicked, &form, &QDialog::accept);
    {
        testutil::Answers answers({"Text1(2)=/x y", "Check3=1", "Combo1=high", "Option1(1)=1", "Label5(0)", "Nothing",
                                   "Apply", "never asked"});
        int cancelled = 0;
        EXPECT_TRUE(platform::drive_form(&form, "Form", [&] { ++cancelled; }));
        EXPECT_EQ(answers->log.size(), 7u);
        EXPECT_EQ(answers->log[0].kind, platform::DialogKind::Form);
        EXPECT_EQ(answers->log[0].text, "form");
        EXPECT_EQ(cancelled, 0);
    }
    EXPECT_EQ(edit->text(), "/x y");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(combo->currentText(), "high");
    EXPECT_TRUE(option->isChecked());
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(form.isVisible());
    {
        // No answer left: the form is cancelled and closed.
        testutil::Answers none;
        int cancelled = 0;
        // With no answers left, the cancel callback runs once and the form closes. The fourth
        // argument supplies the logged text ("page") in place of the object name.
        EXPECT_TRUE(platform::drive_form(&form, "Form", [&] { ++cancelled; }, [] { return std::string("page"); }));
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(none->log.at(0).text, "page");
        EXPECT_FALSE(form.isVisible());
    }
    // With no Answers active, drive_form returns false.
    EXPECT_FALSE(platform::drive_form(&form, "Form", [] {})) << "no answerer: the user drives the form";
}

}  // namespace

// Rounding halves to even; a number beyond 64 bits saturates and no number
// gives 0, so that no conversion of a value read from a file is undefined.
TEST(RoundEven, HalvesToEvenAndSaturates) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour for either sign. 1.8446744073709552e19 is 2^64 and
    // saturates. 9.2233720368547748e18 is the largest double below 2^63, and it converts exactly.
    const std::pair<double, long long> cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {1e111, LLONG_MAX}, {-1e111, LLONG_MIN}, {1.8446744073709552e19, LLONG_MAX},
        {inf, LLONG_MAX}, {-inf, LLONG_MIN}, {nan, 0}, {9.2233720368547748e18, 9223372036854774784LL},
    };
    for (const auto& [v, want] : cases) EXPECT_EQ(platform::round_even(v), want) << v;
}
