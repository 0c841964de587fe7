#include "compile/buildrecord.h"

#include <algorithm>

#include "platform/canonical.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"

namespace build {

namespace {

// Every line the record writes ends in a bare newline; kCrlf is used only to join the parts of the
// question text.
const std::string kCrlf = "\r\n";
// The first line of every record file: a file that does not begin with this exact line reads back
// as no record.
const std::string kHead = "Cartoloom build record 1";
const std::string kGmapsupp = "gmapsupp.img";

// Each verdict that is written has one word. Verdict::none has none, so a record without a verdict
// is written as the head alone and reads back as none.
struct VerdictWord {
    Verdict verdict;
    const char* word;
};
constexpr VerdictWord kWords[] = {{Verdict::split, "split"},
                                  {Verdict::unfinished, "unfinished"},
                                  {Verdict::failed, "failed"},
                                  {Verdict::complete, "complete"}};

// Compares only the file-name part and ignores letter case, so "/out/GMAPSUPP.IMG" counts as the
// gmapsupp.img and "/out/gmapsupp.img.old" does not.
bool is_gmapsupp(const std::string& path) { return str::iequals(platform::file_part(path), kGmapsupp); }

}  // namespace

std::string build_record_path(const std::string& app_dir) { return app_dir + "/lastbuild.txt"; }

// Keeps the verdict of the last Create Map in a text file and judges a map that is about to be
// delivered by it. The file holds a fixed head, then a verdict word, then one line for each made
// file: its stamp, a space and its path. build_record_text writes that layout and
// build_record_from_text reads it back, dropping what it cannot read. judge_delivery compares the
// recorded stamps with what the output folder holds now, and delivery_question turns its result
// into the text of a yes/no question.
std::string build_record_text(const BuildRecord& record) {
    std::string text = kHead + "\n";
    for (const VerdictWord& w : kWords)
        if (w.verdict == record.verdict) text += std::string(w.word) + "\n";
    for (const RecordedFile& f : record.files) {
        // A path the line cannot hold is left out: the file then counts as not made.
        if (!f.stamp.known() || f.path.empty() || f.path.find_first_of("\r\n") != std::string::npos) continue;
        // The stamp comes first because the reader splits each line at the first blank: a stamp
        // text must hold no space, while a path may hold any number.
        text += f.stamp.text() + " " + f.path + "\n";
    }
    return text;
}

BuildRecord build_record_from_text(const std::string& text) {
    BuildRecord record;
    const std::vector<std::string> lines = str::split_lines(text);
    // Fewer than two lines or a different head gives an empty record (verdict none), which
    // judge_delivery reports as "no Create Map on record".
    if (lines.size() < 2 || lines[0] != kHead) return record;
    for (const VerdictWord& w : kWords)
        if (lines[1] == w.word) record.verdict = w.verdict;
    // An unknown verdict word leaves the verdict at none, and the file lines are then not read at
    // all.
    if (record.verdict == Verdict::none) return record;
    for (size_t i = 2; i < lines.size(); ++i) {
        // A path such as "/out/my map.img" keeps its inner space because only the first blank
        // separates it from the stamp. A line with no blank, or with nothing after it, is skipped.
        const size_t blank = lines[i].find(' ');
        if (blank == std::string::npos || blank + 1 >= lines[i].size()) continue;
        const platform::FileStamp stamp = platform::stamp_from_text(lines[i].substr(0, blank));
        // A line whose stamp text cannot be read is dropped, so that file counts as not made.
        if (stamp.known()) record.files.push_back({lines[i].substr(blank + 1), stamp});
    }
    return record;
}

bool save_build_record(const std::string& path, const BuildRecord& record, std::string* why) {
    // The whole text is built in memory first, so a failed write leaves the previous record file
    // in place.
    return platform::write_file_atomic(path, build_record_text(record), why);
}

BuildRecord load_build_record(const std::string& path) {
    std::string text;
    // A missing or unreadable file gives the default record, whose verdict is none.
    if (!platform::read_file(path, text)) return {};
    return build_record_from_text(text);
}

// The test lowers the name first, so "MAP.IMG" counts; only the ending matters, so "map.img.bak"
// does not.
bool map_file(const std::string& name) {
    const std::string low = str::lower(name);
    return str::ends_with(low, ".img") || str::ends_with(low, ".tdb") || str::ends_with(low, ".mdx");
}

BuildEnd judge_delivery(const BuildRecord& record, bool gmapsupp, const std::string& output_dir) {
    using State = BuildEnd::State;
    BuildEnd end;
    // The kind appears in the "made no ..." sentence of delivery_question.
    end.kind = gmapsupp ? kGmapsupp : "map to install";
    // Every verdict except complete ends the judgement here, without looking at any file in the
    // output folder.
    switch (record.verdict) {
        case Verdict::none: end.state = State::none; return end;
        case Verdict::split: end.state = State::after_split; return end;
        case Verdict::unfinished: end.state = State::unfinished; return end;
        case Verdict::failed: end.state = State::failed; return end;
        case Verdict::complete: break;
    }
    // The files this button delivers, as the build left them.
    std::vector<RecordedFile> made;
    // The Gmapsupp button keeps only the recorded gmapsupp.img entries; "Add to" keeps every other
    // recorded map file.
    for (const RecordedFile& f : record.files)
        if (is_gmapsupp(f.path) == gmapsupp) made.push_back(f);
    const bool has_family = std::any_of(made.begin(), made.end(), [](const RecordedFile& f) {
        return str::ends_with(str::lower(f.path), ".tdb");
    });
    // An install also needs a family .tdb among its files. For example, a complete build that
    // recorded only tile .img files gives not_made for "Add to", while Gmapsupp can still pass if
    // a gmapsupp.img was recorded.
    if (made.empty() || (!gmapsupp && !has_family)) {
        end.state = State::not_made;
        return end;
    }
    // Sets the state to changed, keeps the first offending path, and returns a copy of the result
    // so a caller can return it at once.
    const auto changed = [&](const std::string& path) {
        end.state = State::changed;
        end.changed = path;
        return end;
    };
    // Identity by the file system: the very file, as large and as old as the build left it.
    const auto recorded = [&](const platform::FileStamp& now) {
        // A stamp that cannot be read now (for example, the file is gone) never matches. A known
        // stamp matches when it equals the stamp of any file this button's build made, whatever
        // the path.
        return now.known() &&
               std::any_of(made.begin(), made.end(), [&](const RecordedFile& f) { return f.stamp == now; });
    };
    // For Gmapsupp, only the gmapsupp.img directly in the output folder is looked at. Other files
    // in that folder do not matter.
    if (gmapsupp) {
        const std::string path = output_dir + "/" + kGmapsupp;
        if (!recorded(platform::link_stamp(path))) return changed(path);
        end.state = State::made;
        return end;
    }
    // Each recorded install file is checked at its recorded path. Any difference in its stamp,
    // including a stamp that can no longer be read, marks the map as changed.
    for (const RecordedFile& f : made)
        if (platform::link_stamp(f.path) != f.stamp) return changed(f.path);
    // A map file the build did not make would go into the product as well.
    const std::string folder = platform::canonical_path(output_dir);
    // The folder is canonical, like the folder part of the paths that record_build stores, so a
    // reported path reads the same way as the recorded ones.
    platform::HeldFolder held(folder);
    for (const std::string& name : held.files()) {
        // Files that are not map files, and the gmapsupp.img, are ignored. An extra tile .img
        // whose stamp matches no made file marks the map as changed.
        if (!map_file(name) || is_gmapsupp(name)) continue;
        if (!recorded(held.entry_stamp(name))) return changed(folder + "/" + name);
    }
    end.state = State::made;
    return end;
}

std::string delivery_question(const BuildEnd& end, const std::string& what, const std::string& where,
                              const std::string& ask) {
    using State = BuildEnd::State;
    // Unfinished, failed and not_made builds end with not_new. none, after_split and changed end
    // with unknown.
    const std::string not_new = ", so " + what + " is not a new, complete map:";
    const std::string unknown = ", so nothing shows that " + what + " is a complete map:";
    std::string why;
    switch (end.state) {
        // An empty text means the button delivers without asking.
        case State::made: return {};
        case State::none: why = "No Create Map is on record" + unknown; break;
        case State::after_split: why = "No Create Map has run since the last split" + unknown; break;
        case State::unfinished: why = "The last build has not finished" + not_new; break;
        case State::failed: why = "The last build failed" + not_new; break;
        case State::not_made: why = "The last Create Map made no " + end.kind + not_new; break;
        case State::changed:
            why = "Since the last Create Map, " + end.changed + " has changed or is gone" + unknown;
            break;
    }
    // The reason, a blank line, the place, a blank line and the question, joined by CR LF pairs.
    return why + kCrlf + kCrlf + where + kCrlf + kCrlf + ask;
}

}  // namespace build
