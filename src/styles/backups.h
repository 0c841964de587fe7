#pragma once
// The style backups' rules, apart from the main window: the dated folder name,
// the month of the last backup and the reminder's count of months, the walk
// over the style folders and which of them a backup copies where.
#include <QDate>
#include <optional>
#include <string>
#include <vector>

namespace styles::backup {

// "styles_" and the date as mm-dd-yyyy.
std::string folder_name(const QDate& day);
// The month of a day as "mm/yyyy".
std::string month_text(const QDate& day);
// The number of month boundaries from the month "mm/yyyy" to `now`; nothing
// when the text is no month.
std::optional<int> months_since(const std::string& month, const QDate& now);

// Folder walks stop at this depth and this many folders.
inline constexpr int kMaxDepth = 64;
inline constexpr int kMaxFolders = 100000;

// Every folder below `root`, breadth first (all of depth 1, then depth 2, ...),
// each level's sub-folders in the folder lists' order; root itself not in it.
// A folder reached a second time (a link back up the tree) is not walked again.
std::vector<std::string> getdirs(const std::string& root);

// True when a backup of the style `style` copies folder `folder` (a folder
// below `styles_dir`): the part of its path below the styles folder, in lower
// case and followed by "/", holds the style's name in lower case and "/".
bool in_style(const std::string& folder, const std::string& styles_dir, const std::string& style);

// The folder that receives the files of `folder`: `target` followed by the
// part of `folder` after `styles_dir` (a trailing "/" of either is no part of
// it); nothing when `folder` does not contain `styles_dir` as written.
std::optional<std::string> destination(const std::string& folder, const std::string& styles_dir,
                                       const std::string& target);

// Copies the file `from` to `to`, replacing a file there only with a whole
// copy; true when the copy is in place with the source's size, else `error`
// says why.
bool copy_whole(const std::string& from, const std::string& to, std::string* error);

}  // namespace styles::backup
