/*
 * Finds the style folders under a styles folder, classifies what that folder holds, and fills it
 * with the styles packed inside a jar. style_folders lists the sub-folders that are not hidden,
 * sorted by name. styles_folder_state consults style_folders only after a listing has shown at
 * least one visible entry, so a folder holding nothing but hidden entries counts as empty.
 * copy_jar_styles extracts the jar's styles/ entries with 7-Zip into a hidden temporary folder
 * inside the styles folder. It then renames each style found there into place, skipping names that
 * already exist, and the temporary folder is removed when it goes out of scope.
 */
#include "styles/jarstyles.h"

#include "platform/childenv.h"
#include "platform/cmdline.h"
#include "platform/paths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace styles {

// An empty name is not hidden, so it passes as a visible entry.
bool hidden_name(const std::string& name) { return !name.empty() && name[0] == '.'; }

std::vector<std::string> style_folders(const std::string& styles_dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // Any listing error ends the loop with the names gathered so far, so a missing or unreadable
    // folder gives an empty list rather than an error.
    for (fs::directory_iterator it(platform::resolve(styles_dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // is_directory follows links, so a link to a folder counts as a style; an error on one
        // entry sets ec and also ends the listing.
        if (!hidden_name(name) && it->is_directory(ec)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

StylesFolder styles_folder_state(const std::string& styles_dir) {
    // An empty path counts as missing without touching the file system.
    if (styles_dir.empty() || !platform::is_dir(styles_dir)) return StylesFolder::missing;
    std::error_code ec;
    fs::directory_iterator it(platform::resolve(styles_dir), ec), end;
    // A folder that cannot be listed is not known to be empty.
    if (ec) return StylesFolder::no_style;
    // Hidden entries (a version control's folder, a file manager's notes) are
    // neither styles nor the user's files.
    bool shown = false;
    // Stops at the first visible entry; a folder holding only entries such as ".git" ends with
    // shown false.
    for (; !ec && it != end && !shown; it.increment(ec)) shown = !hidden_name(it->path().filename().string());
    if (ec) return StylesFolder::no_style;
    if (!shown) return StylesFolder::empty;
    // Visible entries with no visible sub-folder, such as loose style files, give no_style.
    return style_folders(styles_dir).empty() ? StylesFolder::no_style : StylesFolder::styles;
}

std::vector<std::string> copy_jar_styles(const std::string& jar, const std::string& styles_dir, std::string* error) {
    std::vector<std::string> copied;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return copied;
    };
    if (error) error->clear();
    const std::string folder = platform::resolve(styles_dir);
    if (!platform::is_file(jar)) return fail("No mkgmap.jar at " + jar);
    if (!platform::is_dir(folder)) return fail("No styles folder at " + styles_dir);
    // 7zz is tried first, then 7z; an empty result from find_program means neither was found.
    std::string seven = platform::find_program("7zz", "");
    if (seven.empty()) seven = platform::find_program("7z", "");
    if (seven.empty()) return fail("7-Zip (7zz) is not installed.");

    // Unpacked beside the styles first, so a broken jar leaves no half style.
    QTemporaryDir unpack(QString::fromStdString(folder + "/.unpack-XXXXXX"));
    // The temporary folder sits inside the styles folder so that the later renames stay on one
    // file system; failing to create it means the folder cannot be written.
    if (!unpack.isValid()) return fail("Cannot write to " + styles_dir);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessEnvironment(platform::child_environment());
    p.start(QString::fromStdString(seven),
            {"x", "-y", "-bd", "-o" + unpack.path(), QString::fromStdString(platform::resolve(jar)), "styles/*"});
    // Starting is given 10 s and extraction 2 minutes; a failed start, a crash, a timeout or a
    // nonzero exit all report the tool's merged output.
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0)
        return fail("mkgmap.jar could not be read: " + p.readAll().trimmed().toStdString());

    const std::string from = unpack.path().toStdString() + "/styles";
    std::string failed;
    for (const std::string& name : style_folders(from)) {
        const std::string target = folder + "/" + name;
        std::error_code ec;
        // An existing style of the same name is kept; the jar's copy stays in the temporary folder
        // and is removed with it.
        if (fs::exists(target, ec)) continue;
        fs::rename(from + "/" + name, target, ec);
        if (ec)
            failed += (failed.empty() ? "" : ", ") + name;
        else
            copied.push_back(name);
    }
    // After a partial failure the styles that did move are still returned, so callers must check
    // both the list and error.
    if (!failed.empty() && error) *error = "These styles could not be placed in " + styles_dir + ": " + failed;
    return copied;
}

}  // namespace styles
