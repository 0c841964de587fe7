/*
 * Implements the helpers of fuzz.h around one temporary folder per process, held in root_dir.
 * LLVMFuzzerInitialize must run first: it makes the folder with mkdtemp, points the sandbox
 * environment and the program's global folders into it, installs the Cancel answerer and registers
 * remove_root to run at exit. write_file, folder and rooted_paths all build their paths on
 * root_dir. fail removes the folder itself, because std::abort skips atexit handlers.
 */
#include "fuzz.h"

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "shared/globals.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <memory>
#include "../sandbox.h"

namespace {

// Every box is cancelled at once, and nothing is kept of it.
class Cancel : public platform::Answerer {
public:
    std::optional<std::string> answer(platform::DialogKind, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

std::string root_dir;

// Removes the process's temporary folder with all it holds. Names are taken as
// the bytes they are: a name that is no valid UTF-8 goes like any other.
void remove_root() {
    // Empty before initialisation, or after an earlier call; fail followed by the atexit run would
    // otherwise remove twice.
    if (root_dir.empty()) return;
    std::error_code ec;
    // The error_code overload does not throw, so a failure here during exit or abort only prints.
    std::filesystem::remove_all(root_dir, ec);
    if (ec) std::fprintf(stderr, "fuzz: cannot remove %s: %s\n", root_dir.c_str(), ec.message().c_str());
    root_dir.clear();
}

}  // namespace

namespace fuzz {

const std::string& root() { return root_dir; }

std::string write_file(const std::string& name, const std::string& bytes) {
    const std::string path = root_dir + "/" + name;
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        fail("cannot write " + path);
    return path;
}

std::string folder(const std::string& name) {
    const std::string path = root_dir + "/" + name;
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

std::string rooted_paths(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // The end includes the LF, so every line keeps its own terminator and unchanged lines are
        // copied byte for byte.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        if (line[0] == '/') {
            // The search resumes at the replacement, and "__" holds no "..": "/a/.../b" becomes
            // "/a/__./b".
            for (size_t at = line.find(".."); at != std::string::npos; at = line.find("..", at)) line.replace(at, 2, "__");
            line = root_dir + "/abs" + line;
        }
        out += line;
        start = end;
    }
    return out;
}

bool mp_lines_sound(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        // Only CR LF ends a line. In "a=1\nb=2" the lone LF stays inside the single line, so the
        // check below rejects it.
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find_first_of("\r\n") != std::string::npos) return false;
        if (!line.empty() && line[0] != '[' && line.find('=') == std::string::npos) return false;
        // A trailing CR LF moves start to the size and ends the loop, with no empty line after it.
        start = end + 2;
    }
    return true;
}

void check_mp_file(const std::string& path) {
    std::string mp;
    if (!platform::read_file(path, mp)) fail("cannot read " + path);
    if (!mp_lines_sound(mp)) fail("a line of the .mp output is broken");
}

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    remove_root();
    std::abort();
}

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // mkdtemp replaces the XXXXXX in place, so the string's writable buffer is passed.
    std::string made = QDir::tempPath().toStdString() + "/cartoloom-fuzz-XXXXXX";
    if (!::mkdtemp(made.data())) {
        std::fprintf(stderr, "fuzz: cannot make a temporary folder in %s\n", QDir::tempPath().toLocal8Bit().constData());
        std::exit(1);
    }
    root_dir = made;
    std::atexit(remove_root);
    const QString r = QString::fromStdString(root_dir);
    sandbox_env(r);
    qputenv("CARTOLOOM_TESTING", "1");
    platform::set_answerer(std::make_shared<Cancel>());
    g::app_dir = root_dir + "/prog";
    g::system_dir = g::app_dir + "/system";
    g::temp_dir = g::app_dir + "/temp";
    QDir(r).mkpath("abs");
    return 0;
}
