#pragma once
// What Create Map's neighbours (the tile map's Split Map, the installed-maps
// panel) ask of it. Create Map on the main window fills it.
#include <string>
#include <vector>

#include "compile/buildrecord.h"
#include "platform/fileid.h"

namespace compile {

// A folder that a run empties: `keep` is a part of the path of files that stay
// (when not empty); `what` names the folder in messages.
struct RunFolder {
    std::string folder, keep, what;
};

// The buttons that deliver a build's map: "Gmapsupp" and "Add to".
enum class Delivery { gmapsupp, install };

class CreateMapCalls {
public:
    // What the map in the output folder that the button `which` delivers is,
    // judged by the record of the last Create Map (kept across restarts).
    virtual build::BuildEnd last_build(Delivery which) const = 0;
    // Writes `command` as run.bat and starts it (see CreateMap::createbat).
    virtual void createbat(std::string& command, std::string& unused, std::string& mapname, bool monitor) = 0;
    virtual std::string get_opts(std::string& text, bool display, int input_check, bool join,
                                 const std::string& command) = 0;
    virtual std::string tx8() = 0;
    // A console that this program started is still open.
    virtual bool console_open() const = 0;
    // The first line in which the current run's programs reported an error
    // (its console and its console copy); "" when they reported none.
    virtual std::string run_error() const = 0;
    // Empties the split and output folders `folders` before a run: only what
    // the program's runs wrote goes without a question; other files a run would
    // take for its own, in all the folders, are named in one question first.
    // False, with nothing deleted, when the run must not go on (a folder is the
    // root, home, program or input folder, the split and output folders
    // overlap, or the question is answered No).
    virtual bool empty_run_folders(const std::vector<RunFolder>& folders) = 0;
    // Records what the runs since the last emptying wrote into the split and
    // output folders (called when a run and its follow-up have ended).
    virtual void finish_run_records() = 0;
    // The program has written `file` anew (as `before` was, it was a file a
    // run wrote): it stays recorded as the program's.
    virtual void rewrote(const std::string& file, const platform::FileStamp& before) = 0;
    // The family ID's "new" button.
    virtual void chk_fids_Click() = 0;
    // The first steps of a press on an action button (Create Map's and Split
    // Map): an open picker pop-up closes; false, after message 109, while Java
    // is not installed (the press then does nothing else).
    virtual bool action_allowed() = 0;
    // The steps before the button's own work: the family-ID marker hides and a
    // Java memory of no size becomes "1024"; for a button that starts a run
    // (Create Map, Split Map) the build monitor stops and the elapsed time
    // shows "00".
    virtual void action_prepare(bool starts_run) = 0;

protected:
    ~CreateMapCalls() = default;
};

}  // namespace compile
