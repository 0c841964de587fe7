#pragma once
// Whole-file reads and atomic replaces: a failed write never loses the old file.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Reads the whole file (resolved without regard to case). Returns false and sets
// `error` when it cannot be read.
bool read_file(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Writes `bytes` to a temporary file in the same folder and renames it over `path`.
// On failure the old file is left as it was, `error` says why and false is returned.
bool write_file_atomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// A file written in parts under a temporary name beside its target and put in
// place only whole: every write, the flush to disk and the close are checked
// before the rename. Not committed (or failed), the target stays as it was and
// the temporary file goes. An existing target keeps its spelling.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();  // discards what was not committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False from the first failure on (the temporary file could not be made,
    // or a write failed); later writes are skipped.
    bool write(const char* data, size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes to disk, closes and renames over the target; false with `error`
    // when any step, or any write before, failed.
    bool commit(std::string* error = nullptr);
    // Removes the temporary file; the target stays as it was.
    void discard();
    // The temporary file while it is written ("" when it could not be made).
    const std::string& temp_path() const { return tmp_; }
    const std::string& target() const { return target_; }

private:
    std::string target_, tmp_;
    int fd_ = -1;
    int err_ = 0;
};

// Files written under temporary names beside their targets and put in place
// together, so that a set of files is whole or absent: when a write or a
// rename fails, every target keeps the file it had and the temporary files go.
class StagedFiles {
public:
    StagedFiles();
    ~StagedFiles();  // removes the temporary files not put in place
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Copies `from` (resolved without regard to case) to a temporary file beside `to`.
    bool copy(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Writes `bytes` to a temporary file beside `to`.
    bool write(const std::string& to, const std::string& bytes, std::string* error = nullptr);
    // Renames every temporary file over its target. When one fails, the targets
    // replaced so far get their old files back, the new ones go, `failed` names
    // the target that failed, `error` says why and false is returned.
    bool commit(std::string* failed = nullptr, std::string* error = nullptr);
    // Removes the temporary files not put in place.
    void discard();

private:
    struct Entry;
    std::vector<Entry> entries_;
    bool add(const std::string& to, int source_fd, const std::string& bytes, std::string* error);
};

// Appends to a file, creating it when missing. True only when every byte was
// written and the file closed; a failed append leaves the file as it was.
bool append_file(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// 64-bit size of a file, 0 when it is missing or unreadable.
long long file_size(const std::string& path);

}  // namespace platform
