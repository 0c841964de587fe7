#pragma once
// The texts of a run: the option-text parser, the Java launcher prefix, the
// lines of run.bat and the rule that keeps a user's text one argument through
// the batch interpreter. Plain functions: no widgets, no boxes.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fileid.h"

namespace build {

// What the option-text parser gives back: the option string to append and the
// boxes to show, in order.
struct Options {
    std::string text;
    std::vector<std::string> boxes;
};

// Turns a free option text (one option per line, "#" comments, "[...]"
// remarks, "<dem>" blocks, "##" end) into " opt " pieces. `text` loses its
// remarks (written back). Options already in `command` are not repeated.
// `use_max_jobs` 1 drops "max-jobs" lines.
Options get_opts(std::string& text, bool display, int input_check, bool join, const std::string& command,
                 int use_max_jobs);

// Where a line names a file or folder by its full path: the offset of the "/"
// that starts it, or npos.
size_t full_path_at(const std::string& line);

// "java -Xmx" + memory + "m -ea -jar"; "-Xmx1024m" and "1024" give the same.
std::string tx8(const std::string& java_mem);

// A text that the batch interpreter reads back as exactly one argument: the
// text itself when it already is one, else the text in double quotes.
std::string one_arg(const std::string& text);
// The text always in double quotes, quotes and trailing backslashes escaped.
std::string quoted(const std::string& text);

// Line breaks to blanks, runs of blanks to one blank.
std::string clean_line(const std::string& command);
// With logging: every "java " becomes "java  -Dlog.config=" + props + " ".
std::string with_logging(const std::string& command, const std::string& props);
// A stray byte 250 (0xFA, no part of a UTF-8 character) becomes a blank;
// every character of the text, "ú" included, stays as written.
std::string drop_code250(const std::string& command);
// The first line of a run's output that reports an input file, style or TYP
// file that could not be found (mkgmap goes on past them with --keep-going,
// so the run still makes a map), trimmed; "" when there is none.
std::string missing_file_line(const std::string& log);
// The first line of a run's output in which Java, splitter, mkgmap or the
// batch itself reports an error (a file it could not open, a lack of memory,
// a program not found; a line at Java's severe level in any language),
// trimmed; "" when the run said none. Stack frames, echoed option values, the
// closing counts, notices that are no failure (a deprecated option) and the
// echo of a line of the batch `batch` (whose paths may hold any word) are no
// error lines.
std::string first_error_line(const std::string& log, const std::string& batch);
// Why the input file `path` cannot be handed to splitter or mkgmap ("" when
// it can): its name holds a line break or another control character, or it is
// not valid UTF-8 text (also a name whose bytes were already replaced by
// U+FFFD when it was chosen, so that no file of that name exists: `exists`).
std::string input_name_problem(const std::string& path, bool exists);
// The text of run.bat without its final line end: the cleaned command ("%"
// doubled, so no variable is expanded), " 2>dos.txt" with the console copy,
// and a PAUSE line.
std::string runbat_text(const std::string& command, bool copy_dos, bool pause);

// Why `folder` must not be emptied before a run ("" when it may): a folder
// that holds the input file (the folder its path names and, when that is a
// link, the folder of the file it leads to), wherever it lies; then, unless
// the folder lies below the program folder (the program's own), the root, the
// home folder or a folder above it, or the program folder itself. Folders are
// compared by device and inode.
std::string refuse_to_empty(const std::string& folder, const std::string& app_dir, const std::string& home,
                            const std::string& input_file);

// True for a file name of a kind that splitter and mkgmap write into their
// output folders (case-blind): tiles (a number with .osm.pbf, .o5m, .osm.gz or
// .osm), images (.img), the lists beside them (areas.list, areas.poly,
// densities-out.txt, .tdb, .mdx, .nsi, a map's "_license.txt"), argument files
// (.args) and the run's patched TYP copies ("~tmp....typ").
bool run_output_file(const std::string& name);

// One input of an mkgmap run that becomes a map of its own: the map name that
// names its .img and the input file as the command or argument file names it.
struct ArgTile {
    std::string mapname;
    std::string input;
};

// The files a run writes, by the names its command gives them: in each folder
// (by device and inode), the exact names, and splitter's tiles.
class RunOutputs {
public:
    // mkgmap's inputs that each become a map, in the order it reads them.
    std::vector<ArgTile> maps;
    // The file `path`: its folder as it is now and its name.
    void add(const std::string& path);
    // splitter's tiles in `folder`: the number `first` and every one after it,
    // followed by `ext`.
    void add_tiles(const std::string& folder, long long first, const std::string& ext);
    bool named(const platform::FileId& folder, const std::string& name) const;

private:
    struct Folder {
        platform::FileId id;
        std::set<std::string> names;
        long long first_tile = -1;
        std::string tile_ext;
    };
    std::vector<Folder> folders_;
    Folder* folder(const std::string& path);
};

// What the run of `command` (a line of run.bat, or an own script's text) has
// splitter (`splitter`) or mkgmap write, read from its arguments as the batch
// interpreter splits them, and from the argument files it names; relative
// paths are taken from `work_dir`. splitter: its tiles, numbered from the map
// ID given, and its lists (areas.list, areas.poly, densities-out.txt,
// template.args, a KML or problem report it is told to write). mkgmap: each
// input's image (its map name .img, and ovm_ + that name; `maps`), the overview
// map's files (.img, .tdb, .mdx, _mdr.img, .nsi, _license.txt), gmapsupp.img,
// and the argument files and TYP files the command names.
RunOutputs run_outputs(const std::string& command, const std::string& work_dir, bool splitter);

// The record of what the program's runs wrote into the split and output
// folders, kept in the program folder: one line per file, with its folder
// (path, device and inode), its name, and its device, inode, size and
// modification time as the run left it. Outside the program folder only a
// file still exactly as recorded is deleted without a question.
std::string run_record_path(const std::string& app_dir);

// What a folder held at one moment: the stamp of each entry that is not a
// folder, so that what a run writes afterwards can be told apart.
struct FolderState {
    std::string folder;
    platform::FileId id;
    std::map<std::string, platform::FileStamp> files;
};
FolderState folder_state(const std::string& folder);

// At the end of a run: records each regular file of `before.folder` (the same
// folder by device and inode) that `outputs` names and that was not there when
// the run began, or that was then a recorded file and that the run rewrote;
// drops every entry whose file is gone or changed. False when the record
// cannot be written.
bool record_written(const std::string& record, const FolderState& before, const RunOutputs& outputs);
// True when `file` lies in `before.folder` and the run wrote it: it exists
// and was not there, or not as it is now, when `before` was taken.
bool written_by_run(const FolderState& before, const std::string& file);
// When the record holds `file` as `before`, it now holds it as it is (the
// program wrote it anew).
bool rerecord(const std::string& record, const std::string& file, const platform::FileStamp& before);
// Drops every entry whose file is gone or changed.
bool prune_record(const std::string& record);

// What emptying a folder before a run deletes. `own`: files the program's
// runs wrote (recorded) or any file below the program folder; `foreign`: files
// of a kind a run writes and would take for its own (run_output_file) but that
// no run of the program wrote: they go only when the user agrees by name.
struct EmptyPlan {
    std::string folder;
    platform::FileId id;
    std::vector<std::string> own, foreign;   // names in the folder
    std::map<std::string, platform::FileStamp> ids;  // each name's stamp when planned
};
EmptyPlan plan_emptying(const std::string& folder, const std::string& keep_part, const std::vector<std::string>& spare,
                        const std::string& app_dir, const std::string& record);

// Deletes what `plan` names, its own and its foreign files, from the very
// folder that was planned: it is opened once without following a link and
// must still be the planned folder (device and inode), and each file goes
// only while it is still exactly the planned file (moved aside, checked, then
// removed). The first file that is not, or that cannot be deleted, stops the
// emptying: nothing more is deleted. Returns "" or that file's path and why.
// Entries of files that are gone leave the record.
std::string carry_out(const EmptyPlan& plan, const std::string& record);

}  // namespace build
