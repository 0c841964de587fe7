// The Style Doctor's report buttons on mkgmap's default style, its File menu
// (save as TXT and CSV, print to PDF, load OSM), the report list's pop-up menu
// and the OSM tag harvest through the window.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "doctor/osmgen.h"
#include "doctorfixture.h"

namespace {

class DoctorReports : public doctortest::DoctorFixture {
protected:
    void SetUp() override {
        prepare(tmp.file("mymap.typ"));
        g::doctor_compact = false;
        launcher->mdoctor_Click();
        d = launcher->window();
    }
    std::vector<std::string> rows() { return DoctorFixture::rows(d); }
    bool has(const std::string& s) { return DoctorFixture::has(rows(), s); }
    bool has_prefix(const std::string& s) {
        for (const std::string& r : rows())
            if (r.rfind(s, 0) == 0) return true;
        return false;
    }

    doctor* d = nullptr;
};

TEST_F(DoctorReports, ReportButtonsOnMkgmapsDefaultStyle) {
    // Line numbers count the lines of the loaded text, where a line that
    // begins with "{" or "[" is joined to the one before.
    // Places selects the points and lists the place rules.
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_TRUE(d->Option2[2]->isChecked());
    EXPECT_EQ(rows()[0], " POINTS PLACES\t\t");
    EXPECT_TRUE(has("0100 BOLD & BIG\t84\tplace=city & population > 999999 & name=* [0x0100 resolution 12]"));
    // Road Class selects the lines.
    answers->push("OK");
    QTest::mouseClick(d->Command5, Qt::LeftButton);
    EXPECT_TRUE(d->Option2[1]->isChecked());
    EXPECT_EQ(rows()[0], " LINES ROAD CLASS\t\t");
    EXPECT_TRUE(has_prefix("\t\t Road Class  4"));
    EXPECT_TRUE(has("\t145\thighway=motorway [0x01 road_class=4 road_speed=7 resolution 15]"));
    // Check Style on the lines appends the road class rows and shows the count.
    answers->push("OK");
    QTest::mouseClick(d->Command3, Qt::LeftButton);
    EXPECT_EQ(rows()[0], " LINES Style Check\t\t");
    EXPECT_TRUE(has("\t\t**Non routable** means take out road_class=xx and road_speed=xx"));
    EXPECT_EQ(d->Label7[1]->text().toStdString(), std::to_string(d->issue_count));
    // The other reports.
    QTest::mouseClick(d->Command9, Qt::LeftButton);
    EXPECT_EQ(rows()[0], " LINES mkgmap:\t\t");
    EXPECT_TRUE(has_prefix("fast_road\t144\t"));
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    EXPECT_EQ(rows()[0], " LINES NAME\t\t");
    QTest::mouseClick(d->Command7[0], Qt::LeftButton);
    EXPECT_EQ(rows()[0], " LINES ADD \t\t");
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    EXPECT_EQ(rows()[0], " LINES RESOLUTION\t\t");
    EXPECT_EQ(rows()[2].rfind("RESOLUTION ", 0), 0u);
    QTest::mouseClick(d->Command6, Qt::LeftButton);
    EXPECT_EQ(rows()[0], " LINES LEVELS\t\t");
    d->Text4->setText("highway");
    QTest::mouseClick(d->Command11, Qt::LeftButton);
    EXPECT_TRUE(has_prefix("highway\t"));
    QTest::mouseClick(d->Command12, Qt::LeftButton);
    EXPECT_EQ(rows()[0], " LINES #\t\t");
    EXPECT_FALSE(d->report_busy);
    // No category: message 231 and nothing runs.
    d->select_category(-1);
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    EXPECT_NE(answers->all_texts().find("Please select Polygon , Lines or Points"), std::string::npos);
}

TEST_F(DoctorReports, ReportButtonsOnAnEmptyStyleSayNoData) {
    const std::string style = tmp.file("empty");
    for (const char* name : {"polygons", "lines", "points"}) ASSERT_TRUE(testutil::write(style + "/" + name, ""));
    g::curstyle_path = style;
    d->Option2[0]->click();
    QPushButton* const buttons[] = {d->Command1, d->Command5,    d->Command4,    d->Command12, d->Command7[0],
                                    d->Command9, d->Command11, d->Command2, d->Command6};
    for (QPushButton* b : buttons) {
        answers->log.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(answers->all_texts(), "No style data") << b->objectName().toStdString();
        EXPECT_FALSE(d->report_busy) << b->objectName().toStdString();
    }
}

TEST_F(DoctorReports, SaveCopyAndPrint) {
    d->Option2[0]->click();
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    const std::vector<std::string> report = rows();
    ASSERT_GT(report.size(), 2u);
    std::string want;
    for (const std::string& r : report) want += r + "\r\n";

    answers->push(tmp.file("report"));
    d->mf[7]->trigger();
    EXPECT_EQ(testutil::read(tmp.file("report.txt")), want);
    answers->push(tmp.file("other.TXT"));
    d->mf[7]->trigger();
    EXPECT_EQ(testutil::read(tmp.file("other.TXT")), want) << "the extension test ignores case";
    // An existing file: No leaves it as it was.
    testutil::write(tmp.file("old.txt"), "old");
    answers->push(tmp.file("old.txt"));
    answers->push("No");
    d->mf[7]->trigger();
    EXPECT_EQ(testutil::read(tmp.file("old.txt")), "old");
    EXPECT_NE(answers->all_texts().find("File exists: Overwrite?"), std::string::npos);

    answers->push(tmp.file("report"));
    d->mf[9]->trigger();
    const std::string csv = testutil::read(tmp.file("report.csv"));
    EXPECT_EQ(csv.rfind(" POLYGONS NAME,,\r\n", 0), 0u) << csv.substr(0, 40);
    // The Wendral export offers the TYP's name with the category.
    answers->push(tmp.file("export"));
    d->mf[11]->trigger();
    EXPECT_NE(answers->log.back().text.find("mymap_polygons.wdlx"), std::string::npos) << answers->log.back().text;
    EXPECT_EQ(testutil::read(tmp.file("export.wdlx")), want);

    d->mcopp[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString() + "\r\n", want);

    answers->push(tmp.file("report.pdf"));
    d->mf[13]->trigger();
    const std::string pdf = testutil::read(tmp.file("report.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos) << "at least one page";

    // An empty report refuses.
    d->List4->clear();
    d->mf[9]->trigger();
    EXPECT_NE(answers->all_texts().find("No data"), std::string::npos);
}

// Print Report without a printer writes a PDF; a file already there, also
// the one a name typed without ".pdf" stands for, is replaced only on Yes,
// after one question. Save Report as TXT asks the same way about the name
// with its extension.
TEST_F(DoctorReports, ReportsReplaceAnExistingFileOnlyOnYes) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: Print Report prints";
    d->Option2[0]->click();
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    ASSERT_GT(rows().size(), 2u);
    const std::string old_bytes("old \0\xff bytes", 13);
    const std::string pdf_question = "\r\n\r\nOverwrite?";
    const struct {
        const char* what;
        int item;                          // 13 Print Report, 7 Save Report as TXT
        std::string existing;              // a file there before
        std::vector<std::string> answers;  // the Save dialog's name, then the question's
        std::string asked;                 // the texts of the boxes
        bool replaced;
    } cases[] = {
        {"the PDF chosen exists, No", 13, tmp.file("report.pdf"), {tmp.file("report.pdf"), "No"},
         "report.pdf\n---\nFile exists:" + tmp.file("report.pdf") + pdf_question, false},
        {"name typed, name.pdf exists, No", 13, tmp.file("name.pdf"), {tmp.file("name"), "No"},
         "report.pdf\n---\nFile exists:" + tmp.file("name.pdf") + pdf_question, false},
        {"name typed, name.pdf exists, Yes", 13, tmp.file("name.pdf"), {tmp.file("name"), "Yes"},
         "report.pdf\n---\nFile exists:" + tmp.file("name.pdf") + pdf_question, true},
        {"the Save dialog cancelled", 13, tmp.file("report.pdf"), {""}, "report.pdf", false},
        {"old typed, old.txt exists, No", 7, tmp.file("old.txt"), {tmp.file("old"), "No"},
         "untitled.txt\n---\nFile exists: Overwrite?", false},
        {"old typed, old.txt exists, Yes", 7, tmp.file("old.txt"), {tmp.file("old"), "Yes"},
         "untitled.txt\n---\nFile exists: Overwrite?", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testutil::write(c.existing, old_bytes));
        {
            testutil::Answers row_answers(c.answers);
            d->mf[c.item]->trigger();
            EXPECT_EQ(row_answers->all_texts(), c.asked) << c.what;
        }
        platform::set_answerer(answers.a);
        const std::string now = testutil::read(c.existing);
        const std::string expected_start = !c.replaced ? old_bytes : c.item == 13 ? "%PDF" : rows()[0];
        EXPECT_EQ(now.substr(0, expected_start.size()), expected_start) << c.what;
        if (!c.replaced) {
            EXPECT_EQ(now, old_bytes) << c.what << ": kept byte for byte";
        }
        EXPECT_FALSE(testutil::exists(tmp.file("name"))) << c.what << ": nothing under the name as typed";
        EXPECT_FALSE(testutil::exists(tmp.file("old"))) << c.what;
    }
}

namespace {

// A folder in which no file can be made: write-protected, or, for root (whom
// a mode does not stop), mounted read-only over itself. `why` says when
// neither can be had; `error` is what a write there fails with.
struct ReadOnlyFolder {
    std::string path, why;
    int error = 0;
    bool mounted = false;
    explicit ReadOnlyFolder(const std::string& p) : path(p) {
        QDir().mkpath(QString::fromStdString(p));
        if (::geteuid() != 0) {
            ::chmod(p.c_str(), 0555);
            error = EACCES;
            return;
        }
        mounted = ::mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted && ::mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
            error = EROFS;
            return;
        }
        why = std::string("no read-only folder here: ") + std::strerror(errno);
    }
    ~ReadOnlyFolder() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
        ::chmod(path.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
};

// Every entry of a folder, hidden ones too.
QStringList entries(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                          QDir::Name);
}

}  // namespace

// Print Report to PDF onto a full disk, into a folder that cannot be written,
// or where a folder stands at the PDF's name: a box names the file and why,
// an old PDF keeps its bytes, and no empty or cut file is left.
TEST_F(DoctorReports, APdfThatCannotBeWrittenIsSaidAndLeavesNothing) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: Print Report prints";
    d->Option2[0]->click();
    QTest::mouseClick(d->Command4, Qt::LeftButton);
    ASSERT_GT(rows().size(), 2u);
    const std::string old_pdf = "%PDF-1.4 the report printed before\n%%EOF\n";
    const std::string full = tmp.file("full"), taken = tmp.file("taken");
    ASSERT_TRUE(testutil::write(full + "/report.pdf", old_pdf));
    ASSERT_TRUE(testutil::write(taken + "/report.pdf/keep.txt", "kept"));
    // A whole PDF of this report, for the room the full disk leaves.
    answers->push(tmp.file("whole.pdf"));
    d->mf[13]->trigger();
    const size_t whole = testutil::read(tmp.file("whole.pdf")).size();
    ASSERT_GT(whole, 2000u);
    ReadOnlyFolder locked(tmp.file("locked"));

    const struct {
        const char* what;
        std::string folder;
        std::vector<std::string> answers;  // the Save dialog's name, the question's answer
        int error;
        QStringList left;                  // the folder afterwards
    } cases[] = {
        {"full disk", full, {full + "/report.pdf", "Yes"}, EFBIG, {"report.pdf"}},
        {"a folder at the PDF's name", taken, {taken + "/report.pdf"}, EISDIR, {"report.pdf"}},
        {"read-only folder", locked.path, {locked.path + "/report.pdf"}, locked.error, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error == 0) {
            std::cout << c.what << " left out: " << locked.why << std::endl;
            continue;
        }
        {
            testutil::Answers box(c.answers);
            std::optional<testutil::FileSizeLimit> limit;
            if (c.error == EFBIG) limit.emplace(whole / 2);
            d->mf[13]->trigger();
            limit.reset();
            ASSERT_FALSE(box->log.empty());
            EXPECT_EQ(box->log.back().text, c.answers[0] + " " + std::strerror(c.error));
        }
        platform::set_answerer(answers.a);
        EXPECT_EQ(entries(c.folder), c.left);
    }
    EXPECT_TRUE(testutil::read(full + "/report.pdf") == old_pdf) << "kept byte for byte";
    EXPECT_EQ(testutil::read(taken + "/report.pdf/keep.txt"), "kept");
}

TEST_F(DoctorReports, PopupMenuOnTheRightButtonOnly) {
    QTest::mouseClick(d->List4->viewport(), Qt::LeftButton);
    EXPECT_FALSE(d->mcopr->isVisible());
    QTest::mouseClick(d->List4->viewport(), Qt::RightButton);
    EXPECT_TRUE(d->mcopr->isVisible());
    d->mcopr->hide();
}

TEST_F(DoctorReports, TagHarvestWritesBelowTheProgramFolder) {
    const std::string osm = tmp.file("extract.osm");
    ASSERT_TRUE(osmgen::write_osm(osm, 9 * 1000 * 1000, 3));
    testutil::write(g::temp_dir + "/keep.txt", "not the harvest's");
    d->Option2[1]->click();
    answers->push(osm);
    answers->push("OK");
    d->mf[5]->trigger();
    const std::string dir = g::temp_dir + "/osmtags";
    const std::string tags = testutil::read(dir + "/tagsn.txt");
    const std::string cats = testutil::read(dir + "/categoriesn.txt");
    EXPECT_NE(tags.find("lanes=,"), std::string::npos);
    EXPECT_EQ(cats.rfind("xxx Highway xxx\r\n", 0), 0u) << cats.substr(0, 40);
    EXPECT_TRUE(testutil::exists(dir + "/found.txt"));
    EXPECT_TRUE(testutil::exists(g::temp_dir + "/keep.txt")) << "the temp folder is left alone";
    const auto& log = answers->log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text.rfind("found :", 0), 0u);
    EXPECT_NE(log.back().text.find("residential_"), std::string::npos) << "values the style never names";
    EXPECT_FALSE(d->report_busy);
    // A second harvest adds a line to the result log.
    answers->push(osm);
    answers->push("OK");
    d->mf[5]->trigger();
    const std::string found = testutil::read(dir + "/found.txt");
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 2);
    // Esc in the main window, pressed as the progress bar appears, ends the scan
    // before its first piece; the files and the box still come.
    struct EscOnShow : QObject {
        QWidget* target;
        explicit EscOnShow(QWidget* t) : target(t) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show)
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            return false;
        }
    } esc(&w);
    d->progimage->installEventFilter(&esc);
    answers->push(osm);
    answers->push("OK");
    d->mf[5]->trigger();
    EXPECT_TRUE(g::abort_flag);
    EXPECT_EQ(answers->log.back().text, "found :");
    EXPECT_EQ(testutil::read(dir + "/categoriesn.txt"), "");
}

TEST_F(DoctorReports, TagHarvestComparesWithTheTickedCategoryAndItsIncludes) {
    // Each value is named in one file of the style only.
    const std::string style = tmp.file("my styles/mini");
    testutil::write(style + "/polygons", "highway=polygons_only [0x05 resolution 24]\n");
    testutil::write(style + "/lines", "highway=in_lines [0x01 resolution 20]\ninclude 'inc/more';\n");
    testutil::write(style + "/inc/more", "highway=in_include [0x02 resolution 20]\n");
    testutil::write(style + "/points", "amenity=cafe [0x2a0e resolution 24]\n");
    g::curstyle_path = style;
    const std::string osm = tmp.file("few.osm");
    testutil::write(osm, "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n <way id=\"1\">\n"
                         "  <tag k=\"highway\" v=\"in_lines\"/>\n  <tag k=\"highway\" v=\"in_include\"/>\n"
                         "  <tag k=\"highway\" v=\"polygons_only\"/>\n  <tag k=\"highway\" v=\"nowhere\"/>\n"
                         " </way>\n</osm>\n");
    d->Option2[1]->click();  // Lines
    answers->push(osm);
    answers->push("OK");
    d->mf[5]->trigger();
    ASSERT_FALSE(answers->log.empty());
    EXPECT_EQ(answers->log.back().text, "found :polygons_only,nowhere,");
    const std::string found = testutil::read(g::temp_dir + "/osmtags/found.txt");
    EXPECT_EQ(found, "polygons_only,nowhere,\r\n");
}

}  // namespace
