#pragma once
// Paths compared as the file system sees them: links and ".." resolved, letter
// case as written. What deletes files decides with these, never with resolve().
#include <string>

namespace platform {

// The absolute path with every link and "." or ".." of its existing part
// resolved; a missing tail is kept as written, normalised. No trailing "/"
// (but "/" itself). "" for an empty path.
std::string canonical_path(const std::string& path);

}  // namespace platform
