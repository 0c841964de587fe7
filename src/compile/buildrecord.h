#pragma once
// What the last Create Map came to, kept in the program folder so that it
// outlives the program: complete, failed or unfinished, with the stamp of each
// map file it made. The buttons that deliver a map (Gmapsupp, "Add to") judge
// the map they find in the output folder by it. Plain functions: no widgets,
// no boxes.
#include <string>
#include <vector>

#include "platform/fileid.h"

namespace build {

enum class Verdict {
    none,        // no record
    split,       // a split has run since the last Create Map
    unfinished,  // a Create Map started and was not judged
    failed,
    complete,
};

struct RecordedFile {
    std::string path;  // as it was when the build ended
    platform::FileStamp stamp;
};

struct BuildRecord {
    Verdict verdict = Verdict::none;
    std::vector<RecordedFile> files;
};

// The record's file in the program folder.
std::string build_record_path(const std::string& app_dir);
// The record as its file holds it, and back; what cannot be read is no record,
// a line that cannot be read no file.
std::string build_record_text(const BuildRecord& record);
BuildRecord build_record_from_text(const std::string& text);
// Writes the record whole, replacing the old one only when every byte is
// written; false with `why` when it could not be.
bool save_build_record(const std::string& path, const BuildRecord& record, std::string* why = nullptr);
BuildRecord load_build_record(const std::string& path);

// A file mkgmap writes as a part of a map: a tile or overview image, the
// gmapsupp.img, the family's .tdb and index .mdx (by ASCII case).
bool map_file(const std::string& name);

// What a button that delivers a map finds of the map it would deliver.
struct BuildEnd {
    enum class State {
        made,        // made by a build that ended complete, and unchanged since
        none,        // no Create Map is on record
        after_split, // a split has run since the last Create Map
        unfinished,
        failed,
        not_made,    // the complete build made no such map
        changed,     // a file of it changed or is gone since the build made it
    } state = State::none;
    std::string kind;     // what the button delivers ("gmapsupp.img", "map to install")
    std::string changed;  // with `changed`: the first such file
};
// Judges the map in `output_dir` that the button delivers by `record`: for
// Gmapsupp its gmapsupp.img, for "Add to" (`gmapsupp` false) its other map
// files, every one the build made still there as it made it and none it did
// not make.
BuildEnd judge_delivery(const BuildRecord& record, bool gmapsupp, const std::string& output_dir);

// The question a delivering button asks before it delivers `what` (a map it
// found, at `where`), ending in `ask`: why it is not known as a new, complete
// map; "" when a complete build made it and it is unchanged.
std::string delivery_question(const BuildEnd& end, const std::string& what, const std::string& where,
                              const std::string& ask);

}  // namespace build
