#pragma once
// Our own interpreter for the batch files the program writes (cmd.exe has no
// place here). It knows "@", echo (also echo. and echo[), rem, title, cd /d,
// set NAME=value with %NAME%, if [not] exist X cmd, if exist X ( ... ) else ( ... ),
// del, copy, pause, exit and the redirections >, >> and 2>. Any other line runs
// one program, its arguments split by Windows rules, with no shell: no file name
// or typed text can become a command. The text of an expanded variable is plain
// text: it adds no quotes, separators, redirections or block ends.
//
// A run is asynchronous: programs run as child processes while the event loop
// goes on.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace platform::batch {

// Reads every command of a batch text without running any, as a run reads
// them. False, with "line N: ..." in `error`, where blocks nest too deep (a
// run stops there with the same text).
bool check(const std::string& script, std::string* error = nullptr);

// A program started for a run ends with this program, however this program ends
// (also when it is killed): the kernel sends it SIGKILL when we are gone.
void end_with_program(QProcess* process);

// A program of a run that has ended: its arguments as split (args[0] the
// program as the line names it), how it ended and what it printed.
struct ProgramEnd {
    std::vector<std::string> args;
    std::string dir;  // the folder it ran in
    int exit_code = 0;
    bool crashed = false;  // killed, crashed or never started
    std::string said;      // its standard output and error that the console showed
};

class Run : public QObject {
    Q_OBJECT
public:
    // `script`: the batch text; `dir`: the folder it starts in ("" = the
    // program's current folder).
    Run(const std::string& script, const std::string& dir, QObject* parent = nullptr);
    ~Run() override;

    // Begins with the next pass of the event loop.
    void start();
    // Ends the run at once; a program still running is killed.
    void stop();
    // With no console to read a key from (the default), PAUSE goes on at once.
    void set_interactive(bool on) { interactive_ = on; }
    // Answers a PAUSE.
    void key();
    // Typed input for the program that runs (a console passes its keys on).
    void input(const QByteArray& bytes);
    // Called each time a program of the run has ended, before the next command
    // runs, so that the caller can judge what the program left (and remove
    // what it did not write whole, for the batch's "if exist" to see). The text
    // it returns is shown as the console's.
    void set_program_check(std::function<std::string(const ProgramEnd&)> check) { check_ = std::move(check); }

    bool finished() const { return finished_; }
    bool paused() const { return paused_; }
    bool program_running() const { return child_ != nullptr; }
    std::string cwd() const { return cwd_; }
    std::string variable(const std::string& name) const;

signals:
    // What a console shows: standard output and error of every command, in order.
    // Output redirected to a file does not come here.
    void output(const QByteArray& bytes);
    void pausing();
    void titleChanged(const QString& title);
    void done();

public:
    struct Node;

private:
    void step();
    bool read_next();
    bool execute(const Node& node);  // true when the run must wait
    bool run_program(const Node& node, std::vector<std::string> args);
    void child_finished();
    void shown(const QByteArray& bytes);  // a program's output: to the console and its words
    void finish();
    void chain(const std::string& file);

    std::vector<std::string> lines_;
    size_t next_line_ = 0;
    std::vector<std::shared_ptr<const Node>> pending_;  // back() runs next
    std::map<std::string, std::pair<std::string, std::string>> vars_;  // lower-case name -> (name, value)
    std::string cwd_;
    bool echo_ = true;
    bool interactive_ = false;
    bool paused_ = false;
    bool finished_ = false;
    bool started_ = false;
    bool stepping_ = false;
    QProcess* child_ = nullptr;
    std::function<std::string(const ProgramEnd&)> check_;
    ProgramEnd ended_;  // the program that runs, as far as it has gone
};

}  // namespace platform::batch
