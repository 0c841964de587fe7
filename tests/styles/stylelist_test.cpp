/*
 * Tests the main window's style panel. It lists style folders in a picker, lists the picked
 * style's files as a column of labels with a scroll bar, and checks that a style can route. The
 * picker and Info button show their messages, and clicking a file label opens an editor. The
 * StyleList fixture builds style folders under the temporary styles folder; the first test uses
 * the jar's own styles instead. get_styles fills the picker, and getstyle_names reads the caption
 * in Text4[0] to rebuild the labels. The tests call it after each caption change, so their order
 * matters. Program starts go through the recording shell, so started() shows what would have run.
 */
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "platform/cmdline.h"
#include "stylefixture.h"

namespace {

using stylestest::labels;
using stylestest::texts;

class StyleList : public stylestest::StyleTest {
protected:
    // A style folder of the test's own with the given files (sub-folder files as "inc/name").
    void make_style(const std::string& name, const std::vector<std::string>& files) {
        // Each file gets a one-line comment as its content; a name with "/" lands in that
        // sub-folder.
        QDir().mkpath(QString::fromStdString(g::styles_dir + "/" + name));
        for (const std::string& f : files) testutil::write(g::styles_dir + "/" + name + "/" + f, "# " + f + "\n");
    }
    // The text of the last message box, or empty when none was shown.
    std::string last_box() const { return answers.a->log.empty() ? std::string() : answers.a->log.back().text; }
};

TEST_F(StyleList, MkgmapStylesAndTheFilesOfItsDefaultStyle) {
    // These are the style folders taken from the jar; empty means they could not be provided.
    g::styles_dir = stylestest::jar_styles();
    ASSERT_FALSE(g::styles_dir.empty());
    f1 w;
    w.stylepanel.get_styles();
    QStringList dirs = QDir(QString::fromStdString(g::styles_dir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The picker is expected to list the folders sorted without regard to case.
    dirs.sort(Qt::CaseInsensitive);
    std::vector<std::string> expected;
    for (const QString& d : dirs) expected.push_back(d.toStdString());
    EXPECT_EQ(texts(w.List1[0]), expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "default"), expected.end());
    EXPECT_EQ(std::find(expected.begin(), expected.end(), "builtin-tag-list"), expected.end()) << "a file is no style";
    // With several styles the caption keeps its "select style" text.
    EXPECT_EQ(w.Text4[0]->text(), "select style") << "several styles leave the caption alone";

    // The include folder's files, as the folder lists them.
    QStringList inc = QDir(QString::fromStdString(g::styles_dir + "/default/inc")).entryList(QDir::Files);
    inc.sort(Qt::CaseInsensitive);
    ASSERT_GE(inc.size(), 5);
    // The expected labels are the six main files in this order, then every file of "inc" in
    // case-insensitive order.
    std::vector<std::string> want = {"relations", "points", "lines", "polygons", "options", "version"};
    for (const QString& f : inc) want.push_back("inc/" + f.toStdString());

    // Caption spelt in another case: the folder is still found, the caption stays as spelt.
    for (const char* caption : {"default", "DEFAULT"}) {
        w.Text4[0]->setText(caption);
        w.stylepanel.getstyle_names();
        EXPECT_EQ(labels(w), want) << caption;
        // style_file_count is the last label's index, one less than the number of labels.
        EXPECT_EQ(g::style_file_count, static_cast<int>(want.size()) - 1);
        EXPECT_EQ(w.Text4[0]->text(), caption);
        EXPECT_TRUE(w.stylepanel.chkrouting()) << "mkgmap's default style routes";
    }

    // The column: one label under the other, 1.4 label heights apart, and the scroll bar over it.
    const platform::TwipsRect first = platform::tw_rect(w.Label18[0]);
    const int n = g::style_file_count;
    for (int i = 1; i <= n; ++i) {
        // Label i sits i * 1.4 label heights below the first. For a first top of 100 and a height
        // of 200, label 3 is at 100 + 3 * 280 = 940 twips.
        EXPECT_DOUBLE_EQ(platform::tw_top(w.Label18[i]), first.top + i * first.height * 1.4) << i;
        EXPECT_DOUBLE_EQ(platform::tw_left(w.Label18[i]), first.left);
        EXPECT_TRUE(w.Label18[i]->isVisibleTo(&w));
    }
    // The inner picture is as tall as all n + 1 rows, rounded to even, but never shorter than the
    // frame. The scroll bar's range is the part that does not fit; one large step is a tenth of
    // the picture and one small step a twentieth.
    const double h = std::max<double>(platform::round_even(first.height * 1.4 * (n + 1)), platform::tw_height(w.Frame3));
    EXPECT_DOUBLE_EQ(platform::tw_height(w.Picture3), h);
    EXPECT_EQ(w.vs1->max(), static_cast<int>(h - platform::tw_height(w.Frame3)));
    EXPECT_EQ(w.vs1->largeChange(), platform::round_even(h / 10));
    EXPECT_EQ(w.vs1->smallChange(), platform::round_even(h / 20));

    // Another style replaces the labels; the old ones are gone.
    w.Text4[0]->setText("control");
    w.stylepanel.getstyle_names();
    EXPECT_EQ(labels(w), (std::vector<std::string>{"version", "points"})) << "points takes place 1";
    // The label object at the old last index is destroyed, not just hidden.
    EXPECT_EQ(w.findChild<QLabel*>(QString("Label18(%1)").arg(n)), nullptr);

    // A style without "lines" cannot route, and says which file it missed.
    EXPECT_FALSE(w.stylepanel.chkrouting());
    EXPECT_EQ(last_box(), "Cannot find " + g::styles_dir + "/control/lines");
    const size_t boxes = answers.a->log.size();
    w.Text4[0]->setText("marine");
    // Here the message log does not grow, so this refusal shows no box.
    EXPECT_FALSE(w.stylepanel.chkrouting()) << "marine's lines carry no road classes";
    EXPECT_EQ(answers.a->log.size(), boxes);
}

TEST_F(StyleList, StylePickerCaptionAndBuildCheck) {
    // A styles folder that holds files but no style folder; a hidden folder
    // (a version control's) is no style.
    testutil::write(g::styles_dir + "/builtin-tag-list", "name\n");
    // Neither a plain file nor a hidden folder counts as a style, so the picker stays empty.
    testutil::write(g::styles_dir + "/.git/lines", "# not a style\n");
    f1 w;
    w.stylepanel.get_styles();
    EXPECT_EQ(w.List1[0]->count(), 0);
    EXPECT_FALSE(w.stylepanel.chkstyles());
    EXPECT_EQ(last_box(), "Cannot find any folders containing style files.\r\n\r\n Please paste (mkgmaps's default) "
                          "style folder in \r\n\r\n\r\n" + g::styles_dir + "/");
    // Command19 is the Info button.
    w.stylepanel.Command19_Click();
    EXPECT_EQ(last_box(), "Cannot find a style folder with a 'lines/polygons/points etc' file.\r\n\r\nPlace your "
                          "individual style folder(s) in :" + g::app_dir + "/styles\r\n\r\nSee manual");

    make_style("mine", {"lines"});
    w.stylepanel.get_styles();
    // With one style found, the caption reads "default", not the folder's name.
    EXPECT_EQ(w.Text4[0]->text(), "default") << "one style: the caption names mkgmap's default style";
    w.Text4[0]->setText("select style");
    make_style("no styles", {"lines"});
    w.stylepanel.get_styles();
    EXPECT_EQ(texts(w.List1[0]), (std::vector<std::string>{"mine", "no styles"}));
    EXPECT_EQ(w.Text4[0]->text(), "select style");
    // chkstyles passes while no row is picked and fails once "no styles" is picked.
    EXPECT_TRUE(w.stylepanel.chkstyles()) << "nothing selected";
    w.List1[0]->setCurrentRow(1);
    EXPECT_FALSE(w.stylepanel.chkstyles());
    EXPECT_EQ(last_box(), "Please select a valid style.");

    // "Info" wants a picked style, then opens the styles folder itself.
    w.stylepanel.Command19_Click();
    EXPECT_EQ(last_box(), "Please select a valid style.");
    EXPECT_TRUE(started().empty());
    w.Text4[0]->setText("mine");
    w.stylepanel.popup_open = 2;
    // A real click also closes an open popup, so popup_open drops to 0.
    QTest::mouseClick(w.Command19, Qt::LeftButton);
    EXPECT_EQ(w.stylepanel.popup_open, 0);
    ASSERT_EQ(started().size(), 1u);
    // Info starts the styles folder itself with no parameters, in the program folder, with show
    // mode 1.
    EXPECT_EQ(started()[0].file, g::styles_dir);
    EXPECT_EQ(started()[0].params, "");
    EXPECT_EQ(started()[0].dir, g::app_dir);
    EXPECT_EQ(started()[0].show, 1);
    g::styles_dir_tip = "/the/start/folder";
    // Hovering over Info copies styles_dir_tip into its tooltip.
    w.stylepanel.Command19_MouseMove();
    EXPECT_EQ(w.Command19->toolTip(), "/the/start/folder");
}

TEST_F(StyleList, StyleFoldersOfUnusualShape) {
    // Of these files only "lines", "points" and "inc/access" become labels; "info", "inc/info2"
    // and "zz/extra" do not.
    make_style("subs", {"points", "lines", "info", "inc/info2", "inc/access", "zz/extra"});
    make_style("single", {"points", "readme.txt"});
    make_style("nofiles", {"inc/access"});
    make_style("badlines", {"points"});
    QDir().mkpath(QString::fromStdString(g::styles_dir + "/badlines/lines"));  // a folder where the file should be
    f1 w;
    w.show();
    w.stylepanel.get_styles();
    struct C {
        const char* style;
        std::vector<std::string> labels;
    } cases[] = {
        {"subs", {"lines", "points", "inc/access"}},
        {"single", {"points"}},
        {"nofiles", {""}},
        {"gone", {""}},
        {"", {""}},
    };
    // A style with no listed file, a missing folder or an empty caption still leaves label 0, with
    // empty text.
    for (const C& c : cases) {
        w.Text4[0]->setText(c.style);
        w.stylepanel.getstyle_names();
        EXPECT_EQ(labels(w), c.labels) << c.style;
    }
    // One label only: no layout, and a pick warns as for no file.
    w.Text4[0]->setText("single");
    w.tmstyl_updat->start();
    // The timer handler stops its own timer. With a single label it keeps style_file_count at 0
    // and warns as if no file were found.
    w.stylepanel.tmstyl_updat_Timer();
    EXPECT_FALSE(w.tmstyl_updat->isActive());
    EXPECT_EQ(g::style_file_count, 0);
    EXPECT_EQ(w.Label18[0]->text(), "points");
    EXPECT_EQ(last_box(), "Cannot find file  Style");

    w.Text4[0]->setText("badlines");
    // A folder named "lines" does not count as the file, so routing fails with the same message as
    // for a missing file.
    EXPECT_FALSE(w.stylepanel.chkrouting());
    EXPECT_EQ(last_box(), "Cannot find " + g::styles_dir + "/badlines/lines");
}

TEST_F(StyleList, ClickingAFileLabelOpensItInTheStyleEditor) {
    make_style("My Style", {"lines", "points", "inc/access"});
    f1 w;
    w.show();
    w.stylepanel.get_styles();
    // The folder is found despite the case, and its own spelling is used for the labels.
    w.Text4[0]->setText("my style");  // spelt otherwise than the folder
    w.stylepanel.getstyle_names();
    ASSERT_EQ(labels(w), (std::vector<std::string>{"lines", "points", "inc/access"}));

    // No editor: the user is sent to the Settings dialog's "Other" tab.
    w.stylepanel.Label18_Click(1);
    EXPECT_EQ(last_box(), "Please locate Editor (Notepad+) in Settings.");
    EXPECT_EQ(settings_opened, 1);
    // Tab 4 of the Settings dialog is where the editor is set.
    EXPECT_EQ(settings_tab_opened, 4);
    EXPECT_TRUE(started().empty());

    // The window outlines a new label under the pointer as it does the first.
    QTest::mouseMove(w.Label18[2], QPoint(3, 3));
    EXPECT_TRUE(w.outlinebtn[3]->isVisible());
    // Hovering label 2 shows outline 3, and the outline encloses that label.
    EXPECT_TRUE(w.outlinebtn[3]->geometry().contains(w.Label18[2]->geometry()));

    g::styleeditor_path = tmp.file("bin/edit");
    stylestest::write_recorder(g::styleeditor_path, tmp.file("args"));
    QTest::mouseClick(w.Label18[2], Qt::LeftButton);
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].file, g::styleeditor_path);
    // The editor gets one parameter: the file's full path with the folder spelt as on disk. It
    // starts in the program folder with show mode 0.
    EXPECT_EQ(platform::split_params(started()[0].params),
              (std::vector<std::string>{g::styles_dir + "/My Style/inc/access"}));
    EXPECT_EQ(started()[0].dir, g::app_dir);
    EXPECT_EQ(started()[0].show, 0);

    QFile::remove(QString::fromStdString(g::styles_dir + "/My Style/points"));
    w.stylepanel.Label18_Click(1);
    // This message uses the caption's spelling of the folder, and no program is started.
    EXPECT_EQ(last_box(), "Cannot find  " + g::styles_dir + "/my style/points");
    EXPECT_EQ(started().size(), 1u);
}

}  // namespace
