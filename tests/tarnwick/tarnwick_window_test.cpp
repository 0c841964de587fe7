/*
 * Drives the ID checker window f1 with a scripted answerer whose log keeps the title and text of
 * each box it answers. SetUp installs a fresh ScriptedAnswers, makes the plugin folder and removes
 * mapids.txt and mapfids.txt, so each test starts with no saved lists; TearDown removes the
 * answerer. check_folder sets the file list to a folder and clicks Command3, which checks the
 * images there, shows conflicts in Text1 and sorted lines in Text3, and saves the lists. Drops
 * arrive as real drag-enter and drop events.
 */
#include "tarnwick/tarnwick_window.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

#include "img_fixture.h"
#include "testutil.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/vbcontrols.h"

namespace {

// A missing or unreadable file reads as "", so an absent list compares equal to an empty one.
std::string read_all(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void write_all(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

// What the window system sends for a drop: the drag enters, then drops.
void drag_and_drop(QWidget& w, const QMimeData* data) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
}

class Tarnwick : public ::testing::Test {
protected:
    void SetUp() override {
        answers = std::make_shared<platform::ScriptedAnswers>();
        platform::set_answerer(answers);
        QDir().mkpath(QString::fromStdString(platform::plugin_dir()));
        QFile::remove(QString::fromStdString(platform::plugin_dir() + "/mapids.txt"));
        QFile::remove(QString::fromStdString(platform::plugin_dir() + "/mapfids.txt"));
    }
    void TearDown() override { platform::set_answerer(nullptr); }
    void check_folder(tarnwick::f1& w, const QString& folder) {
        w.File1->setPath(folder.toStdString());
        w.Command3_Click();
    }
    std::shared_ptr<platform::ScriptedAnswers> answers;
};

// Three images made by mkgmap: two of one family, one repeating a map ID.
TEST_F(Tarnwick, CheckAndSaveOnRealImages) {
    QTemporaryDir dir;
    struct Img {
        const char* file;
        int family;
        const char* mapname;
    } imgs[] = {{"a.img", 6324, "13224385"}, {"b.img", 6324, "13224386"}, {"c.img", 7000, "13224385"}};
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const Img& i : imgs) {
        const QString sub = dir.filePath(i.file) + ".d";
        QDir().mkpath(sub);
        write_all(sub + "/x.osm", imgfix::kTinyOsm);
        runs.emplace_back(imgfix::start_mkgmap(sub, i.family, 1, i.mapname));
    }
    for (size_t k = 0; k < runs.size(); ++k) {
        ASSERT_TRUE(runs[k]->waitForFinished(testutil::kRealProgramMs));
        ASSERT_TRUE(QFile::copy(dir.filePath(imgs[k].file) + ".d/gmapsupp.img", dir.filePath(imgs[k].file)));
    }
    tarnwick::f1 w;
    check_folder(w, dir.path());
    // Exactly one box: the save report.
    ASSERT_EQ(answers->log.size(), 1u) << answers->all_texts();
    EXPECT_EQ(answers->log[0].text, "Data Saved.\r\n\r\nNumber of conflicts: 2");
    // b repeats a's family and c repeats a's map ID; in the widget each conflict line ends in
    // "\n".
    EXPECT_EQ(w.Text1->toPlainText(), "FID  6324  b\nmapid  13224385  c\n");
    EXPECT_EQ(w.Text3->toPlainText(), "1 6324 13224385 a\n*1 7000 13224385 c\n*1 6324 13224386 b\n");
    // The lists go where the main program reads them at its start.
    const std::string plugs = qEnvironmentVariable("CARTOLOOM_HOME").toStdString() + "/plugs";
    // Only a's line is unstarred, so each list holds one ID between commas, ended with "\r\n".
    EXPECT_EQ(read_all(plugs + "/mapids.txt"), ",13224385,\r\n");
    EXPECT_EQ(read_all(plugs + "/mapfids.txt"), ",6324,\r\n");
    EXPECT_TRUE(QDir(QString::fromStdString(plugs + "/typ")).exists());
}

TEST_F(Tarnwick, NoFilesNoDataAndNoConflict) {
    QTemporaryDir dir;
    tarnwick::f1 w;
    // An empty folder reports "No files". A folder holding only a tile image without an MPS entry
    // reports "No data" and saves nothing.
    check_folder(w, dir.path());
    write_all(dir.filePath("tile.img"), imgfix::crafted({"13224385RGN"}, 1, 2, 3));
    check_folder(w, dir.path());
    ASSERT_EQ(answers->log.size(), 2u);
    EXPECT_EQ(answers->log[0].text, "No files");
    EXPECT_EQ(answers->log[1].text, "No data");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(platform::plugin_dir() + "/mapids.txt")));
    // A single image with an MPS entry is saved with no conflict.
    write_all(dir.filePath("one.img"), imgfix::crafted({"MAKEGMAPMPS"}, 1, 6500, 77));
    check_folder(w, dir.path());
    EXPECT_EQ(answers->log.back().text, "Data Saved.\r\n\r\nNo conflict found");
    EXPECT_EQ(read_all(platform::plugin_dir() + "/mapids.txt"), ",77,\r\n");
}

TEST_F(Tarnwick, DroppedAndOpenedFiles) {
    QTemporaryDir dir;
    const QString img = dir.filePath("Map.IMG");
    write_all(img, imgfix::crafted({"MAKEGMAPMPS"}, 1, 6500, 77));
    tarnwick::f1 w;
    w.show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(img)});
    drag_and_drop(w, &mime);
    // The upper-case extension is accepted. The title ends with the path, and Text3 shows the line
    // under the name "Map".
    EXPECT_EQ(w.windowTitle(), "ID checker 1.1 " + img);
    EXPECT_EQ(w.Text3->toPlainText(), "1 6500 77 Map");

    QMimeData text;
    text.setText("not a file");
    // A text drop (log[0]) and a drop of notes.txt (log[1]) each give a box. Each mf_Click(0) then
    // opens the Open File dialog (log[2], log[4]), whose pushed answer is the file opened: the
    // image gives the data box, notes.txt the refusal.
    drag_and_drop(w, &text);
    w.drop_files({dir.filePath("notes.txt")});
    answers->push(img.toStdString());
    w.mf_Click(0);
    answers->push(dir.filePath("notes.txt").toStdString());
    write_all(dir.filePath("notes.txt"), "x");
    w.mf_Click(0);
    ASSERT_EQ(answers->log.size(), 6u) << answers->all_texts();
    EXPECT_EQ(answers->log[0].text, "This file needs to be opened using 'File-Open'");
    EXPECT_EQ(answers->log[1].text, "Not an img file.");
    EXPECT_EQ(answers->log[2].title, "Open File");
    EXPECT_EQ(answers->log[3].text, "Data\r\n\r\n1 6500 77");
    EXPECT_EQ(answers->log[5].text, "This is not an img file.");
}

}  // namespace
