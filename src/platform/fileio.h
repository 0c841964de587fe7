#pragma once
// Whole-file reads and atomic replaces: a failed write never loses the old file.
#include <string>

namespace platform {

// Reads the whole file (resolved without regard to case). Returns false and sets
// `error` when it cannot be read.
bool read_file(const std::string& path, std::string& bytes, std::string* error = nullptr);

// Writes `bytes` to a temporary file in the same folder and renames it over `path`.
// On failure the old file is left as it was, `error` says why and false is returned.
bool write_file_atomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Appends to a file, creating it when missing.
bool append_file(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// 64-bit size of a file, 0 when it is missing or unreadable.
long long file_size(const std::string& path);

}  // namespace platform
