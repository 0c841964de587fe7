#pragma once
// What Create Map's neighbours (the tile map's Split Map, the installed-maps
// panel) ask of it. Create Map on the main window fills it.
#include <string>

namespace compile {

class CreateMapCalls {
public:
    // Writes `command` as run.bat and starts it (see CreateMap::createbat).
    virtual void createbat(std::string& command, std::string& unused, std::string& mapname, bool monitor) = 0;
    virtual std::string get_opts(std::string& text, bool display, int input_check, bool join,
                                 const std::string& command) = 0;
    virtual std::string tx8() = 0;
    // A console that this program started is still open.
    virtual bool console_open() const = 0;
    // Empties the split or output folder `folder` before a run (`what` names it
    // in messages): only what the program's runs wrote goes without a question;
    // other files a run would take for its own are named in a question first.
    // False, with nothing deleted, when the run must not go on.
    virtual bool empty_run_folder(const std::string& folder, const std::string& keep, const std::string& what) = 0;
    // False, after saying why, when `folder` is not one a run may empty (the
    // root, home, program or input folder, or split and output folders that
    // overlap).
    virtual bool may_empty(const std::string& folder, const std::string& what) = 0;
    // Records what the runs since the last emptying wrote into the split and
    // output folders (called when a run and its follow-up have ended).
    virtual void finish_run_records() = 0;
    // The family ID's "new" button.
    virtual void chk_fids_Click() = 0;

protected:
    ~CreateMapCalls() = default;
};

}  // namespace compile
