#pragma once
// Identity of files and folders as the file system gives it (device and
// inode), never by their names: on a case-folding card, or through a link or
// "..", two spellings of one folder are one folder, and two folders are never
// one because their names look alike. A held folder is opened once, without
// following a link, so that what was checked before a question is exactly what
// is emptied after it.
#include <functional>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <vector>

namespace platform {

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;  // false: the path did not exist or could not be read
    bool operator==(const FileId& o) const { return known && o.known && dev == o.dev && ino == o.ino; }
    bool operator!=(const FileId& o) const { return !(*this == o); }
};

// A file as one moment left it: its identity, size and modification time. A
// file rewritten in place keeps its identity but not its stamp.
struct FileStamp {
    FileId id;
    long long size = 0;
    long long mtime_s = 0;
    long mtime_ns = 0;
    bool known() const { return id.known; }
    bool operator==(const FileStamp& o) const {
        return id == o.id && size == o.size && mtime_s == o.mtime_s && mtime_ns == o.mtime_ns;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
    // "dev:ino:size:seconds.nanoseconds", read back by stamp_from_text.
    std::string text() const;
};
FileStamp stamp_from_text(const std::string& text);
// The stamp of what `path` names without following a link at its last part.
FileStamp link_stamp(const std::string& path);
// The stamp of the open file `fd`.
FileStamp fd_stamp(int fd);

// What `path` names, links followed; unknown when it does not exist.
FileId file_id(const std::string& path);
// What `path` names without following a link at its last part.
FileId link_id(const std::string& path);

// True when both paths name one existing file or folder.
bool same_file(const std::string& a, const std::string& b);

// True when `path` is the folder `folder` or lies anywhere below it, decided by
// walking the real parents of `path` (links and ".." as the file system
// resolves them) and comparing identities. A missing `path` is judged by its
// nearest existing parent. False when `folder` does not exist.
bool within(const std::string& path, const std::string& folder);

// True when `path` lies below `folder` and is not `folder` itself.
bool strictly_within(const std::string& path, const std::string& folder);

// The identities of `path`'s folder and every folder above it up to "/",
// nearest first (the path itself first when it is a folder); empty when
// nothing of it exists. Lets many paths be tested against one folder list.
std::vector<FileId> id_chain(const std::string& path);

// True when `folder` is "/", the home folder or a folder above it: a folder
// whose contents may not be taken for a program's own.
bool holds_home(const std::string& folder);

class HeldFolder {
public:
    HeldFolder() = default;
    // Opens `path` as a folder; a link at its last part is refused.
    explicit HeldFolder(const std::string& path);
    // Opens the folder `path`, which lies below the folder `base`, one folder
    // at a time from `base` down without following a link: a link at any
    // folder below `base`, `path` itself included, is refused ("a link stands
    // on its way", and where). `base` itself is opened as it is named.
    static HeldFolder below(const std::string& base, const std::string& path);
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool is_open() const { return fd_ >= 0; }
    // Why the folder could not be opened ("" when open).
    const std::string& error() const { return error_; }
    FileId id() const;

    // Names of what lies directly in the folder, sorted: every entry that is
    // not a folder (links to folders included), and the real sub-folders.
    std::vector<std::string> files() const;
    std::vector<std::string> folders() const;
    // Identity of the entry `name` directly in the folder, links not followed.
    FileId entry_id(const std::string& name) const;

    // Stamp of the entry `name` directly in the folder, links not followed.
    FileStamp entry_stamp(const std::string& name) const;

    // What deleting one planned entry did.
    struct Deletion {
        enum Outcome { deleted, gone, replaced, failed } outcome = failed;
        std::error_code error;  // why it failed
        std::string aside;      // a replaced entry that could not get its name back: its private name
        std::string why() const;  // to follow the file's path: "" when deleted or gone
    };
    // Deletes the entry `name` only while it is exactly the planned file: the
    // entry is first moved aside to a private name inside this folder, what was
    // moved is checked, and only then removed. Anything else that was moved is
    // put back under its name (`replaced`). A folder is never deleted.
    Deletion remove_planned(const std::string& name, const FileStamp& planned) const;
    // Removes the empty sub-folder `name`.
    std::error_code remove_folder(const std::string& name) const;

private:
    int fd_ = -1;
    std::string error_;
    std::string path_;  // as opened, for what is said and the test seam
};

// Tests set this to meet a file that cannot be deleted (held open, write
// protected): asked with the full path before each planned deletion, a
// returned error fails that deletion.
inline std::function<std::error_code(const std::string& path)> refuse_deletion;

// Opens `path` and makes sure it is still the folder whose identity was
// `planned`: "" and the open folder when it is, else why not (a link now
// stands there, or another folder, or it is gone).
std::string hold_planned(const std::string& path, const FileId& planned, HeldFolder& out);

}  // namespace platform
