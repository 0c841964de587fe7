/*
 * Runs scripts through platform::batch::Run and checks the console output it emits, the title it
 * reports and the files it leaves behind. Most of it is a table of the batch subset, run once as
 * is and once under Turkish case rules; check is tested on its own as a parse that runs nothing.
 * Further tests drive real programs through scripts shaped like the contour, merge and clip
 * batches. They also check that names holding shell characters stay one argument, that a program
 * check judges each program before the next command runs, and that started programs get a UTF-8
 * locale.
 */
#include "platform/batch.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using testutil::TempDir;

namespace {

// What one run left behind: out collects every output chunk in arrival order, and title holds only
// the last title reported. finished stays false when the timeout ended the wait before the run was
// done.
struct Outcome {
    std::string out;
    std::string title;
    bool finished = false;
};

// The signals are connected before start so that no early output is lost. The local event loop
// quits on done or after timeout_ms, whichever comes first, and finished is read afterwards so
// that a timed-out run shows up as unfinished rather than hanging the test.
Outcome run_batch(const std::string& script, const std::string& dir, int timeout_ms = 60000) {
    platform::batch::Run run(script, dir);
    Outcome o;
    QObject::connect(&run, &platform::batch::Run::output, [&](const QByteArray& b) { o.out += b.toStdString(); });
    QObject::connect(&run, &platform::batch::Run::titleChanged, [&](const QString& t) { o.title = t.toStdString(); });
    QEventLoop loop;
    QObject::connect(&run, &platform::batch::Run::done, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    run.start();
    loop.exec();
    o.finished = run.finished();
    return o;
}

// One row of the subset table. Names in files and after are relative to the case's own temporary
// folder, and the script and output texts go through with_dir before use.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // made before the run ("" content + "/" = folder)
    std::string script;
    std::string output;  // what the console shows; "{D}" stands for the folder
    std::vector<std::pair<std::string, std::string>> after = {};  // files and their contents afterwards
    std::vector<std::string> gone = {};                            // files that must not exist afterwards
};

// Each search resumes just past the inserted text, so a replacement that contains from is never
// matched again. For example, replacing "{D}" with "/t/{D}" in "{D}{D}" gives "/t/{D}/t/{D}" after
// two steps.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t k = 0; (k = s.find(from, k)) != std::string::npos; k += to.size()) s.replace(k, from.size(), to);
    return s;
}

// Puts the case folder into a script or an expected output wherever "{D}" appears, so the
// expectations can name absolute paths.
std::string with_dir(const std::string& s, const std::string& dir) { return replace_all(s, "{D}", dir); }

// Builds the long inputs of the stress cases; for example, repeat(" \t", 100000) gives 200000
// blanks and TABs.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The exact text expected for an unknown program. The redirections case also requires it at the
// very start of dos.txt, which shows this message goes to standard error.
const std::string kNotFound =
    "'noprog.exe' is not recognized as an internal or external command,\r\noperable program or batch file.\r\n";

// Each construct of the batch subset the program writes and runs.
std::vector<Case> subset_cases() {
    return {
        {"echo forms", {}, "@echo off\r\necho hello\r\necho.\r\n@echo. -- Clipping 3 Contours --\r\n@echo[ \r\necho\r\n",
         "hello\r\n\r\n -- Clipping 3 Contours --\r\n \r\nECHO is off.\r\n"},
        {"echo on shows the prompt", {}, "echo hi\r\n@echo quiet\r\n", "\r\n{D}$ echo hi\r\nhi\r\nquiet\r\n"},
        {"rem and labels", {}, "@echo off\r\nrem echo no\r\n:: echo no\r\n:label\r\nREM\r\necho yes\r\n", "yes\r\n"},
        {"title", {}, "@echo off\r\ntitle Building map\r\n", ""},
        {"set and variables", {},
         "@echo off\r\nset Pathname=D1 x/\r\necho [%Pathname%]\r\necho [%PATHNAME%] 100%% %UNDEFINED% %\r\n"
         "set Pathname=\r\necho [%Pathname%] %COMSPEC%\r\n",
         "[D1 x/]\r\n[D1 x/] 100% %UNDEFINED% %\r\n[%Pathname%] cmd.exe\r\n"},
        {"cd /d with blanks, relative and missing",
         {{"sub dir/f.txt", "x"}},
         "@echo off\r\n cd /d \"sub dir\"\r\nif exist f.txt echo found\r\ncd ..\r\ncd /d missing\r\ncd\r\n"
         "set Pathname={D}/SUB DIR/\r\ncd /d %Pathname%\r\nif exist F.TXT echo again\r\n",
         "found\r\nThe system cannot find the path specified.\r\n{D}\r\nagain\r\n"},
        {"if [not] exist",
         {{"a.txt", "x"}, {"my dir/", ""}},
         "@echo off\r\nif exist a.txt echo A\r\nif not exist a.txt echo notA\r\nif exist b.txt echo B\r\n"
         "if not exist b.txt echo notB\r\nif exist *.TXT echo wild\r\nif exist \"my dir\" echo folder\r\n"
         "IF NOT EXIST \"my dir/x\" echo none\r\n",
         "A\r\nnotB\r\nwild\r\nfolder\r\nnone\r\n"},
        {"if exist block, then branch",
         {{"out put.pbf", "x"}},
         "@Echo Off\r\nif exist \"out put.pbf\" (\r\n@echo ... Folder OK) else (\r\n @echo \"out put.pbf\" Folder Is "
         "Protected.Cannot save clipped contours\r\npause\r\nexit\r\n)\r\n@echo after\r\n",
         "... Folder OK\r\nafter\r\n"},
        {"if exist block, else branch",
         {},
         "@Echo Off\r\nif exist \"out put.pbf\" (\r\n@echo ... Folder OK) else (\r\n @echo \"out put.pbf\" Folder Is "
         "Protected.Cannot save clipped contours\r\npause\r\nexit\r\n)\r\n@echo after\r\n",
         "\"out put.pbf\" Folder Is Protected.Cannot save clipped contours\r\nPress any key to continue . . . \r\n"},
        {"blocks on one line", {}, "@echo off\r\nif not exist x (echo one) else (echo two)\r\nif exist x (echo three) else (echo four)\r\n",
         "one\r\nfour\r\n"},
        {"unknown if form", {}, "@echo off\r\nif a==b echo x\r\necho next\r\n", "a==b was unexpected at this time.\r\nnext\r\n"},
        {"del",
         {{"p0.o5m", "0"}, {"P1.O5M", "1"}, {"keep.txt", "k"}},
         "@echo off\r\nif exist p0.o5m del p0.o5m\r\ndel *.o5m\r\ndel nothing.txt\r\n",
         "Could Not Find {D}/nothing.txt\r\n",
         {{"keep.txt", "k"}},
         {"p0.o5m", "P1.O5M"}},
        {"copy",
         {{"a.txt", "AAA"}, {"sub/", ""}},
         "@echo off\r\ncopy a.txt b.txt\r\ncopy /y A.TXT sub\r\ncopy none.txt c.txt\r\n",
         "        1 file(s) copied.\r\n        1 file(s) copied.\r\nThe system cannot find the file specified.\r\n"
         "        0 file(s) copied.\r\n",
         {{"b.txt", "AAA"}, {"sub/a.txt", "AAA"}},
         {"c.txt"}},
        {"exit", {}, "@echo off\r\necho one\r\nexit\r\necho two\r\n", "one\r\n"},
        {"pause without a console goes on", {}, "@echo off\r\npause\r\necho go\r\n",
         "Press any key to continue . . . \r\ngo\r\n"},
        {"redirections",
         {},
         "@echo off\r\necho one> o.txt\r\necho two>>o.txt\r\necho err 2>e.txt\r\nnoprog.exe 2>dos.txt\r\n"
         "echo gone >nul\r\nls -d . >ls.txt\r\nls missing-file 2>>dos.txt\r\n",
         "err \r\n",
         {{"o.txt", "one\r\ntwo\r\n"}, {"e.txt", ""}, {"ls.txt", ".\n"}}},
        {"missing program", {}, "@echo off\r\nnoprog.exe\r\necho next\r\n", kNotFound + "next\r\n"},
        {"a batch named as a command takes over",
         {{"other.bat", "@echo off\r\necho in other\r\n"}},
         "@echo off\r\nother.bat\r\necho not reached\r\n",
         "in other\r\n"},
        {"LF and CRLF lines alike", {}, "@echo off\necho a\r\necho b\n", "a\r\nb\r\n"},
        {"blocks nested 256 deep", {}, "@echo off\r\n" + std::string(256, '(') + "echo deep" + std::string(256, ')') + "\r\necho after\r\n",
         "deep\r\nafter\r\n"},
        {"deeper blocks end the run at their line", {},
         "@echo off\r\necho before\r\n(\r\n" + std::string(20000, '(') + "\r\necho x)\r\necho after\r\n",
         "before\r\nline 4: more than 256 nested blocks or if commands\r\n"},
        {"deeper if commands too", {}, "@echo off\r\n" + repeat("if not exist x ", 20000) + "echo x\r\necho after\r\n",
         "line 2: more than 256 nested blocks or if commands\r\n"},
        {"blanks and TABs before the words of echo, set and cd", {{"sub/f.txt", "x"}},
         "@echo off\r\nset" + repeat(" \t", 100000) + "V=1\r\necho" + repeat(" \t", 100000) +
             "\r\necho" + repeat(" ", 100000) + "ON \t\r\n@cd" + repeat("\t ", 100000) + "/d" + repeat(" ", 100000) +
             "sub" + repeat(" ", 100000) + "\r\n@if exist f.txt echo [%V%]\r\n",
         "ECHO is off.\r\n[1]\r\n"},
        {"a block left open takes every line to the end", {}, "@echo off\r\n(\r\n" + repeat("echo x\r\n", 20000),
         repeat("x\r\n", 20000)},
    };
}

// Runs each case in a folder of its own: what the console shows and the files
// afterwards.
void check_cases(const std::vector<Case>& cases) {
    // Each case gets a fresh folder, so files made or deleted by one case cannot change the
    // outcome of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        for (const auto& [name, content] : c.files) {
            // A name ending in "/" makes a folder, and its content is ignored.
            if (!name.empty() && name.back() == '/')
                QDir().mkpath(QString::fromStdString(d.file(name)));
            else
                testutil::write(d.file(name), content);
        }
        // The same folder is substituted into the script and used as the run's starting folder, so
        // relative names in the script resolve inside it.
        Outcome o = run_batch(with_dir(c.script, d.path()), d.path());
        EXPECT_TRUE(o.finished);
        EXPECT_EQ(o.out, with_dir(c.output, d.path()));
        // Only the listed files are compared; other files the script creates are not checked,
        // apart from the gone list below.
        for (const auto& [name, content] : c.after) EXPECT_EQ(testutil::read(d.file(name)), content) << name;
        for (const std::string& name : c.gone) EXPECT_FALSE(testutil::exists(d.file(name))) << name;
        // The title and the content of dos.txt are not part of the table, so these two cases are
        // checked by name here.
        if (std::string(c.name) == "title") {
            EXPECT_EQ(o.title, "Building map");
        }
        if (std::string(c.name) == "redirections") {
            std::string dos = testutil::read(d.file("dos.txt"));
            // rfind(..., 0) == 0 tests for a prefix: the file must begin with the not-found
            // message. The second check only asks that the ls error mentions the missing name,
            // since ls words its errors its own way.
            EXPECT_EQ(dos.rfind(kNotFound, 0), 0u) << dos;
            EXPECT_NE(dos.find("missing-file"), std::string::npos) << dos;
        }
    }
}

// Every row of subset_cases, each in its own folder.
TEST(Batch, EachConstructOfTheSubset) { check_cases(subset_cases()); }

// The words of the subset ("IF NOT EXIST", "REM", "@Echo Off") and the names
// in it ("F.TXT", "P1.O5M" for "*.o5m") are known by ASCII case: under Turkish
// case rules, where the C library keeps "I" as "I", as in C.
TEST(Batch, EachConstructOfTheSubsetUnderTurkishCaseRules) {
    TURKISH_CASE_RULES(turkish);
    // The same table and the same expected outputs, so any case-folding that depends on the locale
    // would show up as a difference.
    check_cases(subset_cases());
}

TEST(Batch, CheckReadsEveryCommandWithoutRunningAny) {
    TempDir d;
    std::string error;
    // Both branches are read, but nothing runs: the del is only parsed and never executed.
    EXPECT_TRUE(platform::batch::check("@echo off\r\nif exist a (\r\n del " + d.file("f") + "\r\n) else (echo b)\r\n", &error));
    // 256 nested blocks is the limit that is still accepted, matching the run-time cases.
    EXPECT_TRUE(platform::batch::check(std::string(256, '(') + std::string(256, ')'), &error));
    EXPECT_FALSE(platform::batch::check("rem\n\n" + std::string(20000, '(') + "\n", &error));
    EXPECT_EQ(error, "line 3: more than 256 nested blocks or if commands");
}

// Names that a shell would read as commands stay one argument, also when they
// come through a variable, and nothing else runs.
TEST(Batch, HostileNamesStayOneArgument) {
    // Each name holds characters a POSIX shell would act on: ";", "&", "|", "$(...)", backquotes,
    // non-ASCII letters or a quote. If any of them were handed to a shell, one of the P files or
    // "x" would appear.
    TempDir d;
    const std::string names[] = {"x;touch P;.osm", "a b&touch P2|x", "$(touch P3)", "`touch P4`", "Kärtchen ä.osm",
                                 "q\"uote.osm"};
    std::string script = "@echo off\r\n";
    for (const std::string& n : names) {
        std::string quoted = "\"";
        // A quote inside the name is written as \", the form split_args reads back as a literal
        // quote inside a quoted argument.
        for (char ch : n) quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        // quoted already starts with the opening quote, so only the closing one is appended here.
        script += "touch " + quoted + "\"\r\n";
    }
    // The quoted set form keeps ";", ">" and ")" in the value. After %F% is expanded, the whole
    // value, blanks included, must reach touch and the if exist test as a single name.
    script += "set \"F=v;touch P5 >P6 )\"\r\ntouch %F%\r\nif exist %F% echo via variable\r\n";
    Outcome o = run_batch(script, d.path());
    EXPECT_EQ(o.out, "via variable\r\n");
    for (const std::string& n : names) EXPECT_TRUE(testutil::exists(d.file(n))) << n;
    EXPECT_TRUE(testutil::exists(d.file("v;touch P5 >P6 )")));
    // None of these files may exist: they would only appear if a fragment of a name had run as a
    // command or a redirection.
    for (const char* p : {"P", "P2", "P3", "P4", "P5", "P6", "x"}) EXPECT_FALSE(testutil::exists(d.file(p))) << p;
}

// A program check sees each program as it ends (its arguments, folder, exit
// code and words) before the next command runs: what it removes is gone for
// the "if exist" that follows, and its text shows between the two.
TEST(Batch, AProgramCheckJudgesEachProgramBeforeTheNextCommand) {
    TempDir d;
    platform::batch::Run run("@echo off\r\nsh -c \"echo half > out.txt; echo cut short; exit 3\"\r\n"
                             "if exist out.txt echo kept\r\nif not exist out.txt echo gone\r\nsh -c true\r\n",
                             d.path());
    // Collects every ProgramEnd the check is given, in the order the programs ended.
    std::vector<platform::batch::ProgramEnd> ended;
    // Removes out.txt and adds a line of output only for a non-zero exit. The returned text is
    // written into the output stream right after the program's own words, and an empty string adds
    // nothing.
    run.set_program_check([&](const platform::batch::ProgramEnd& e) {
        ended.push_back(e);
        if (e.exit_code != 0) QFile::remove(QString::fromStdString(e.dir + "/out.txt"));
        return e.exit_code != 0 ? std::string("judged\r\n") : std::string();
    });
    std::string out;
    QObject::connect(&run, &platform::batch::Run::output, [&](const QByteArray& b) { out += b.toStdString(); });
    QEventLoop loop;
    QObject::connect(&run, &platform::batch::Run::done, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    run.start();
    loop.exec();
    ASSERT_TRUE(run.finished());
    // Trace: sh prints "cut short\n" with its own line end and exits 3. The check removes out.txt
    // and adds "judged\r\n". Then "kept" is missing and "gone" is printed, which shows the check
    // ran before the next if. Finally sh -c true exits 0 and adds nothing.
    EXPECT_EQ(out, "cut short\njudged\r\ngone\r\n");
    ASSERT_EQ(ended.size(), 2u);
    // The quoted third argument arrives as one element with its quotes removed.
    EXPECT_EQ(ended[0].args, (std::vector<std::string>{"sh", "-c", "echo half > out.txt; echo cut short; exit 3"}));
    EXPECT_EQ(ended[0].dir, d.path());
    EXPECT_EQ(ended[0].exit_code, 3);
    EXPECT_FALSE(ended[0].crashed);
    EXPECT_EQ(ended[0].said, "cut short\n");
    EXPECT_EQ(ended[1].exit_code, 0);
    EXPECT_EQ(ended[1].said, "");
}

// The contour batch as the contour creator writes it, with a stand-in for
// Hgt2Osm (no Linux package) that notes its arguments and folder.
TEST(Batch, RunsTheContourBatchInTheCellFolder) {
    TempDir d;
    const std::string tool = d.file("tools/hgt2osm");
    // The script writes each argument on its own line to args.txt and the working folder to
    // where.txt, both in the folder it runs in.
    testutil::write(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\npwd > where.txt\n");
    QFile::setPermissions(QString::fromStdString(tool), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string cells = d.file("hgt cells & more");
    QDir().mkpath(QString::fromStdString(cells));
    // There is no "@echo off", so echo stays on and each command is shown with its prompt. The
    // folder name holds blanks and "&" and is passed to cd /d unquoted through %Pathname%. The
    // double and triple blanks between arguments must not produce empty arguments. The trailing
    // pause goes on because no one is at a keyboard.
    const std::string s = "\r\nset Pathname=" + cells + "/\r\ncd /d %Pathname%\r\n" + tool +
                          ".exe --HgtPath=. --Lat=8 --Lon=47  --WriteElevationType=False --FakeDistance=-0.5 "
                          "--MinVerticePoints=3 --MinBoundingbox=0.00016 --DouglasPeucker=0.12 --MinorDistance=20   "
                          "--Outfile=N47E008.OSM\r\n\r\npause\r\n";
    Outcome o = run_batch(s, d.path());
    EXPECT_TRUE(o.finished);
    // pwd printed the cell folder, so the cd /d before the program took effect for it.
    EXPECT_EQ(testutil::read(cells + "/where.txt"), cells + "\n");
    // Exactly ten arguments, in order, with no empty ones from the repeated blanks.
    EXPECT_EQ(testutil::read(cells + "/args.txt"),
              "--HgtPath=.\n--Lat=8\n--Lon=47\n--WriteElevationType=False\n--FakeDistance=-0.5\n--MinVerticePoints=3\n"
              "--MinBoundingbox=0.00016\n--DouglasPeucker=0.12\n--MinorDistance=20\n--Outfile=N47E008.OSM\n");
    // Evidence that echo was on: the echoed cd line with its "$ " prompt.
    EXPECT_NE(o.out.find("$ cd /d " + cells + "/"), std::string::npos) << "echo is on: " << o.out;
}

// The merge batch of the PBF merge window, as written, with the real osmconvert
// behind "osmconvert.exe".
TEST(Batch, RunsTheMergeBatchWithOsmconvert) {
    TempDir d;
    const std::string D = d.path();
    testutil::write(d.file("in/a.osm"), testutil::osm_grid(6, 47.0, 8.0));
    // Other IDs for the second grid, so that the merge keeps both.
    std::string b = testutil::osm_grid(6, 47.1, 8.1);
    // Prefixing every id and ref value with "100" gives the second grid its own IDs, while its
    // ways still point at its own nodes.
    for (const char* key : {"id=\"", "ref=\""}) b = replace_all(b, key, std::string(key) + "100");
    testutil::write(d.file("in/b.osm"), b);
    // A Windows-style name with ".exe" that must still reach the osmconvert installed on the
    // system.
    const std::string X = "/usr/bin/osmconvert.exe";
    const std::string T = D + "/merged.pbf";
    const std::string F[] = {D + "/in/a.osm", D + "/in/b.osm"};
    // Builds the script in the steps the merge window takes: convert each input to a numbered
    // .o5m, merge those into all.o5m, write the target, delete the intermediate files, then
    // report.
    std::string s = "@ECHO OFF\r\n@echo Merging 2 files.\r\n@echo .\r\n@echo .\r\n@echo .\r\n@echo Please Wait...\r\n@echo .\r\n";
    for (int i = 0; i < 2; ++i) {
        std::string p = D + "/p" + std::to_string(i) + ".o5m";
        s += "@echo converting " + F[i] + "\r\n" + X + " " + F[i] + " -o=" + p + "\r\n" + "if not exist " + p + " echo " +
             F[i].substr(F[i].rfind('/') + 1) + " not included\r\n";
    }
    s += X + " " + D + "/p0.o5m " + D + "/p1.o5m -o=" + D + "/all.o5m\r\n";
    s += "@echo .\r\n@echo Creating:" + T + "\r\n@echo .\r\n" + X + " " + D + "/all.o5m -o=" + T + "\r\n";
    for (int i = 0; i < 2; ++i) {
        std::string p = D + "/p" + std::to_string(i) + ".o5m";
        s += "if exist " + p + " del " + p + "\r\n";
    }
    s += "if exist " + D + "/all.o5m del " + D + "/all.o5m\r\n";
    s += "if exist " + T + " echo " + T + " created.\r\nif not exist " + T + " echo Not successful \r\n@echo .\r\n@echo .\r\npause\r\n";
    // The script is written to conv.cmd and read back, so the run gets exactly the bytes stored in
    // the file.
    testutil::write(d.file("conv.cmd"), s);
    Outcome o = run_batch(testutil::read(d.file("conv.cmd")), D);
    EXPECT_NE(o.out.find(T + " created."), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("not included"), std::string::npos) << o.out;
    EXPECT_GT(testutil::read(T).size(), 100u);
    // The intermediate files must be gone, which shows each "if exist ... del" saw its file.
    for (const char* f : {"p0.o5m", "p1.o5m", "all.o5m"}) EXPECT_FALSE(testutil::exists(d.file(f))) << f;
    // Both grids made it into the target.
    std::string stats;
    testutil::run("osmconvert", {QString::fromStdString(T), "--out-statistics"}, {}, &stats);
    // The statistics are read with osmconvert itself, and 72 is the count the merge must keep when
    // both grids survive.
    EXPECT_NE(stats.find("nodes: 72"), std::string::npos) << stats;
}

// A clip batch line for an input whose name a shell would run as commands.
TEST(Batch, ClipsAHostileFileNameWithOsmconvert) {
    TempDir d;
    // The input name holds ";" and a blank, so a shell would split it into several commands.
    testutil::write(d.file("x;touch P;.osm"), testutil::osm_grid(10, 47.0, 8.0, 0.001));
    // A polygon file with a single ring of four corners around a small area, ended by two END
    // lines.
    testutil::write(d.file("system/clip2.poly"),
                    "clip\n1\n   7.9995 46.9995\n   8.0045 46.9995\n   8.0045 47.0045\n   7.9995 47.0045\nEND\nEND\n");
    // The output name is derived from the hostile input name and also contains ";" and a blank, so
    // it is quoted everywhere in the script.
    const std::string out = d.path() + "/clip/x;touch Pclp.pbf";
    QDir().mkpath(QString::fromStdString(d.file("clip")));
    std::string s = "@Echo Off\r\n@echo. -- Clipping 1 Contours --\r\n@echo[ \r\n@echo. 1) " + out + "\r\n" +
                    "osmconvert.exe \"x;touch P;.osm\" -B=" + d.path() + "/system/clip2.poly -o=\"" + out + "\"\r\n" +
                    "if exist \"" + out + "\" (\r\n@echo ... Folder OK) else (\r\n @echo \"" + out +
                    "\" Folder Is Protected.Cannot save clipped contours\r\npause\r\nexit\r\n)\r\n";
    Outcome o = run_batch(s, d.path());
    EXPECT_NE(o.out.find("... Folder OK"), std::string::npos) << o.out;
    // No file P means no part of the name was run as a command.
    EXPECT_FALSE(testutil::exists(d.file("P")));
    std::string stats;
    testutil::run("osmconvert", {QString::fromStdString(out), "--out-statistics"}, {}, &stats);
    EXPECT_NE(stats.find("nodes: 25"), std::string::npos) << stats;
}

}  // namespace

namespace {

// Every program a batch starts reads file names and arguments by its locale: it
// gets the user's own when that is an installed UTF-8 one, else C.UTF-8,
// whatever locale this program runs under. Java says what it reads names as.
TEST(Batch, ProgramsRunUnderAUtf8Locale) {
    using Var = std::optional<std::string>;
    // One environment to test. An unset Var means the variable is removed for the run, and locale
    // is the locale name the started program must report.
    struct Row {
        const char* name;
        Var lc_all, lc_ctype, lang;
        std::string locale;               // the locale name the program sees
        std::string lc_messages = "C";   // LC_MESSAGES
    };
    const Var unset;
    const Row rows[] = {
        {"no locale at all", unset, unset, unset, "C.UTF-8"},
        {"LC_ALL=C", std::string("C"), unset, unset, "C.UTF-8"},
        {"LC_CTYPE=POSIX over a UTF-8 LANG", unset, std::string("POSIX"), std::string("C.utf8"), "C.UTF-8"},
        {"a UTF-8 LANG is the user's own", unset, unset, std::string("C.utf8"), "C.utf8"},
        {"a UTF-8 LC_ALL over LANG=C", std::string("C.utf8"), unset, std::string("C"), "C.utf8"},
        {"a UTF-8 locale that is not installed", unset, unset, std::string("xx_YY.UTF-8"), "C.UTF-8"},
        {"a UTF-8 LANG beside a setting that is not installed", unset, unset, std::string("C.utf8"), "C.utf8", "xx_YY"},
    };
    // Non-ASCII text in several scripts, used to check that the argument arrives byte for byte.
    const std::string arg = "Pe\xC3\xB1" "a N\xC3\xBA\xC3\xB1" "ez \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 "
                            "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";  // Peña Núñez Ελλάδα Москва
    for (const Row& r : rows) {
        TempDir dir;
        // The script prints the charmap and the locale name in effect (LC_ALL, else LC_CTYPE, else
        // LANG), then writes its first argument unchanged to arg.txt.
        ASSERT_TRUE(testutil::write(dir.file("show"), "#!/bin/sh\nprintf '%s %s\\n' \"$(locale charmap)\" "
                                                        "\"${LC_ALL:-${LC_CTYPE:-$LANG}}\"\nprintf '%s' \"$1\" > arg.txt\n"));
        QFile::setPermissions(QString::fromStdString(dir.file("show")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Returns a ScopedEnv that either sets the variable or removes it. Holding it until the
        // end of the iteration restores the previous value afterwards.
        const auto set = [](const char* var, const Var& v) {
            return v ? std::make_unique<testutil::ScopedEnv>(var, *v) : std::make_unique<testutil::ScopedEnv>(var, std::nullopt);
        };
        const auto all = set("LC_ALL", r.lc_all), ctype = set("LC_CTYPE", r.lc_ctype), lang = set("LANG", r.lang);
        // LC_MESSAGES is set in every row. In the last row it names a locale that is not
        // installed, and the user's UTF-8 LANG must still be kept.
        testutil::ScopedEnv messages("LC_MESSAGES", r.lc_messages);
        const Outcome o = run_batch("@echo off\r\nshow \"" + arg + "\"\r\njava -XshowSettings:properties -version\r\n",
                                    dir.path(), 30000);
        // java -version can be slow, so the wait is capped at 30 seconds and a timeout fails with
        // the row's name.
        ASSERT_TRUE(o.finished) << r.name << ": gave up after 30 s waiting for the shell script and java -version";
        // The output must begin with this line. For example, with LC_CTYPE=POSIX over LANG=C.utf8,
        // the POSIX setting wins and is not UTF-8, so the program is expected to see C.UTF-8
        // instead.
        EXPECT_TRUE(o.out.rfind("UTF-8 " + r.locale + "\n", 0) == 0) << r.name << ":\n" << o.out;
        EXPECT_NE(o.out.find("sun.jnu.encoding = UTF-8"), std::string::npos) << r.name << ":\n" << o.out;
        // The argument is compared byte for byte, so any recoding on the way would show up here.
        EXPECT_EQ(testutil::read(dir.file("arg.txt")), arg) << r.name;
    }
}

}  // namespace
