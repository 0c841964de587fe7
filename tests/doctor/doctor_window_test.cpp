// The Style Doctor window: opening it from the main window (full and compact),
// Check TYP and the Quick TYP Check on a style from mkgmap's jar against a
// TYP file compiled by mkgmap that misses some of the style's types.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "doctorfixture.h"
#include "typfixture.h"

namespace {

// Fixture for the Style Doctor window with the TYP compiled from "small" as the current TYP file;
// the window is not opened in SetUp, so each test can choose full or compact through open() or
// another path.
class DoctorWindow : public doctortest::DoctorFixture {
protected:
    void SetUp() override { prepare(typtest::compiled("small")); }
    doctor* open(bool compact) {
        // The mode is set before the click because the window opens in whatever mode
        // g::doctor_compact holds at that moment.
        g::doctor_compact = compact;
        launcher->mdoctor_Click();
        return launcher->window();
    }
    // The caption shows version 0.21 as the user writes numbers.
    static std::string caption() {
        // The separator comes from the system locale, so under a locale whose decimal point is a
        // comma the expected caption is "Style Doctor 0,21".
        return "Style Doctor 0" + QString(QLocale::system().decimalPoint()).toStdString() + "21";
    }
};

TEST_F(DoctorWindow, OpensFullFromTheToolStrip) {
    // Compact is set first so the test can show that opening from the tool strip always gives the
    // full window and clears the flag.
    g::doctor_compact = true;
    w.stylepanel.Image3_MouseUp(8);
    doctor* d = launcher->window();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(launcher->doctor_visible());
    EXPECT_FALSE(g::doctor_compact);
    EXPECT_EQ(d->windowTitle().toStdString(), caption());
    EXPECT_EQ(d->Label2->text().toStdString(), "default");
    EXPECT_EQ(d->Label1[3]->text().toStdString(), "TYP:small.TYP");
    EXPECT_EQ(g::curstyle_path, g::styles_dir + "/default");
    EXPECT_EQ(g::curtyp_path, g::cur_typ);
    // The combo holds 16 entries, the last being "15", and "2" is preselected.
    EXPECT_EQ(d->Combo4->count(), 16);
    EXPECT_EQ(d->Combo4->itemText(15).toStdString(), "15");
    EXPECT_EQ(d->Combo4->currentText().toStdString(), "2");
    EXPECT_FALSE(d->Frame1->isVisible());
    EXPECT_TRUE(d->menuBar()->isVisible());
    EXPECT_EQ(d->frameGeometry().size(), QSize(943, 667));
    // A window the user resized returns to its size when it is activated again.
    d->resize(500, 400);
    // Form_Activate puts the frame back to 943 by 667 whatever size the user left it.
    d->Form_Activate();
    EXPECT_EQ(d->frameGeometry().size(), QSize(943, 667));
    // The report list keeps 300 twips to the right and 1000 below.
    // (in the window's own coordinates, from its outer size).
    EXPECT_EQ(d->List4->x() + d->List4->width(), d->frameGeometry().width() - 20);
    // 1000 twips is 66.7 pixels, rounded here to 67.
    EXPECT_EQ(d->List4->y() + d->List4->height(), d->frameGeometry().height() - 67);
    d->close();
    // Closing only schedules the window's deletion; the deferred deletes must be flushed before
    // window() can return null.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(launcher->doctor_visible());
    EXPECT_EQ(launcher->window(), nullptr) << "closing unloads the window";
}

TEST_F(DoctorWindow, CompactWindowShowsOnlyTheQuickCheck) {
    doctor* d = open(true);
    EXPECT_TRUE(d->Frame1->isVisible());
    EXPECT_TRUE(d->Command13->isVisible());
    EXPECT_TRUE(d->Command14->isVisible());
    EXPECT_FALSE(d->menuBar()->isVisible()) << "no File menu";
    // In compact mode the whole window shrinks to the quick-check frame.
    EXPECT_EQ(d->size(), d->Frame1->size());
    QTest::mouseClick(d->Command14, Qt::LeftButton);
    // Command14 closes the window, and the flush is again needed before the launcher reports no
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(launcher->window(), nullptr);
}

TEST_F(DoctorWindow, CheckTypOnMkgmapsDefaultStyle) {
    doctor* d = open(false);
    // With no category ticked, Check TYP shows only the prompt and builds no report.
    QTest::mouseClick(d->Command8, Qt::LeftButton);
    EXPECT_EQ(answers->all_texts(), "Please select Polygon , Lines or Points");
    d->Option2[0]->click();
    QTest::mouseClick(d->Command8, Qt::LeftButton);
    std::vector<std::string> r = rows(d);
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], " POLYGONS REPORT\t\t");
    for (const char* row : {"Not in TYP\tPolygons\t00700 aeroway=airport ", "Not in TYP\tPolygons\t00300 place=village ",
                            "NOT in STYLE\tPolygons\t10F00 (3) Caf\xC3\xA9", "NOT in STYLE\tPolygons\t10F04 (3) ",
                            "No draworder\tPolygon\t0x00500 Parkplatz", "  OTHER\t\t",
                            "In Style\tPolygons\t01700 (1) Park (transparent)  draworder below 2"})
        EXPECT_TRUE(has(r, row)) << row;
    EXPECT_FALSE(has(r, "Not in TYP\tPolygons\t00200 place=suburb ")) << "the TYP defines 0x02";
    const long not_in_typ = std::count_if(r.begin(), r.end(), [](const std::string& s) { return s.rfind("Not in TYP", 0) == 0; });
    EXPECT_GT(not_in_typ, 30);
    // The count is two more than the "Not in TYP" rows. The no-draworder and "In Style" rows are
    // notes, as the next test shows by counting 0, which leaves the two "NOT in STYLE" rows as the
    // extra issues.
    EXPECT_EQ(d->Label6[0]->text().toStdString(), std::to_string(not_in_typ + 2));
    // Red marks a non-zero issue count; green (0,128,0) marks zero.
    EXPECT_EQ(d->Label6[0]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(d->List4->isHidden());
    EXPECT_FALSE(d->report_busy);
    // Loading the category file and its includes must not change the caption.
    EXPECT_EQ(d->windowTitle().toStdString(), caption()) << "the category file loaded its includes";
    EXPECT_EQ(d->Label8->text().toStdString(), "include: a) inc/name b) inc/address");

    d->Option2[1]->click();
    QTest::mouseClick(d->Command8, Qt::LeftButton);
    r = rows(d);
    EXPECT_TRUE(has(r, "NOT in STYLE\tLines\t03F00 R\xC3\xBC" "ckweg"));
    // The style itself uses line type 0x10801, so it is not reported as missing from the style.
    EXPECT_FALSE(has(r, "NOT in STYLE\tLines\t10801 Stufen")) << "the style's five-digit line type";
    EXPECT_TRUE(has(r, "Not in TYP\tLines\t00200 highway=trunk & mkgmap:fast_road=yes "));
}

TEST_F(DoctorWindow, CheckTypWhoseOnlyRowsAreNotesFindsNoIssues) {
    // A style using every polygon type of the small TYP and no other: 0x05 has
    // no draw order and the transparent park lies below the minimum; neither
    // is an issue.
    const std::string styles = tmp.file("my styles");
    // The five polygon types here are exactly those the small TYP defines. Without them there
    // would be "Not in TYP" or "NOT in STYLE" rows.
    testutil::write(styles + "/mini/polygons",
                    "landuse=residential [0x02 resolution 20]\nleisure=park [0x17 resolution 20]\n"
                    "amenity=parking [0x05 resolution 24]\namenity=cafe [0x10f00 resolution 24]\n"
                    "amenity=bar [0x10f04 resolution 24]\n");
    // The styles folder and the style name are set before open() so that the window loads "mini".
    g::styles_dir = styles;
    w.Text4[0]->setText("mini");
    doctor* d = open(false);
    d->Option2[0]->click();
    // A stale count proves the check resets the label to 0 rather than leaving it.
    d->Label6[0]->setText("5");  // the count of an earlier check
    QTest::mouseClick(d->Command8, Qt::LeftButton);
    EXPECT_EQ(rows(d), (std::vector<std::string>{" POLYGONS REPORT\t\t", "-----------------\t\t",
                                                 "No draworder\tPolygon\t0x00500 Parkplatz", " ", "  OTHER\t\t",
                                                 "--------\t\t",
                                                 "In Style\tPolygons\t01700 (1) Park (transparent)  draworder below 2"}));
    EXPECT_EQ(answers->all_texts(), "No Issues found");
    EXPECT_EQ(d->Label6[0]->text().toStdString(), "0");
    EXPECT_EQ(d->Label6[0]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_FALSE(d->report_busy);
}

TEST_F(DoctorWindow, QuickTypCheckWritesItsFile) {
    doctor* d = open(true);
    // The quick check writes typ.txt into the temp folder and hands it to the shell to open; shell
    // calls are only recorded here.
    QTest::mouseClick(d->Command13, Qt::LeftButton);
    const std::string path = g::temp_dir + "/typ.txt";
    const std::string text = testutil::read(path);
    EXPECT_EQ(text.rfind("Style:default\tTYP:small.TYP\r\n\r\n", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("Not in TYP\tPGNS\t00700 aeroway=airport \r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nNot in TYP\tLines\t"), std::string::npos);
    EXPECT_NE(text.find("\r\nNot in TYP\tPoints\t"), std::string::npos);
    EXPECT_EQ(text.find("NOT in STYLE"), std::string::npos);
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, path);
    // The quick check ticks each category in turn and clears the selection afterwards.
    EXPECT_EQ(d->ticked_category(), -1) << "the category is put back";
    // A second run starts the file afresh.
    QTest::mouseClick(d->Command13, Qt::LeftButton);
    // The second run rewrites the file instead of appending to it, and opens it a second time.
    EXPECT_EQ(testutil::read(path), text);
    // On a full disk the check says the file could not be written and opens
    // no short file, on every run.
    for (int run = 0; run < 2; ++run) {
        answers->log.clear();
        {
            // The size limit holds only inside this block, so the checks below run without it.
            testutil::FileSizeLimit full(200);
            QTest::mouseClick(d->Command13, Qt::LeftButton);
        }
        // A failed write opens nothing, so the count stays at the two successful runs.
        EXPECT_EQ(platform::shell::calls().size(), 2u);
        EXPECT_EQ(answers->all_texts().rfind("Cannot write " + path + ": ", 0), 0u) << answers->all_texts();
    }
}

TEST_F(DoctorWindow, RefusesMissingTypAndStyle) {
    doctor* d = open(false);
    d->Option2[2]->click();
    // Three refusals in turn: an empty TYP path, a TYP path that does not exist (its message has
    // the path appended), and a style folder that does not exist.
    g::curtyp_path.clear();
    QTest::mouseClick(d->Command8, Qt::LeftButton);
    g::curtyp_path = tmp.file("none.typ");
    QTest::mouseClick(d->Command8, Qt::LeftButton);
    g::curtyp_path = g::cur_typ;
    g::curstyle_path = tmp.file("nostyle");
    QTest::mouseClick(d->Command8, Qt::LeftButton);
    EXPECT_EQ(answers->all_texts(), "Can't find TYP file. Please select.\n---\nCan't find TYP file. Please select." +
                                        tmp.file("none.typ") + "\n---\nPlease select a valid style.");
    // None of the refused checks puts rows into the report list.
    EXPECT_EQ(d->List4->count(), 0);
    EXPECT_FALSE(d->report_busy);
}

}  // namespace
