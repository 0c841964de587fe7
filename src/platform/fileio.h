#pragma once
// Whole-file reads and atomic replaces: a failed write never loses the old file.
#include <string>
#include <vector>

namespace platform {

// Reads the whole file (resolved without regard to case). Returns false and sets
// `error` when it cannot be read.
bool read_file(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Writes `bytes` to a temporary file in the same folder and renames it over `path`.
// On failure the old file is left as it was, `error` says why and false is returned.
bool write_file_atomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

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

// Appends to a file, creating it when missing.
bool append_file(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// 64-bit size of a file, 0 when it is missing or unreadable.
long long file_size(const std::string& path);

}  // namespace platform
