/*
 * Runs a cmd-style batch script inside the program, one command at a time, and emits what a
 * console would show through the output signal. read_command takes a command from the script
 * lines, expands %variables% into an MText whose expanded characters are marked literal, and
 * Parser turns it into a tree of Node values: simple commands, "if exist" tests and parenthesised
 * blocks. step pops nodes from the pending_ stack and execute runs them. Built-in words are
 * handled in place with their redirections; any other name starts a QProcess child. step stops
 * while a child runs, while a pause waits for key, or once the run is finished; child_finished and
 * key queue it again, and finish emits done at most once.
 */
#include "platform/batch.h"

#include "platform/childenv.h"
#include "platform/cmdline.h"
#include "platform/paths.h"
#include "platform/strutil.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <system_error>

#include <sys/prctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::batch {

namespace {

// Every console message ends lines with CR LF, as cmd prints them.
const char* kNewline = "\r\n";
const char* kNoPath = "The system cannot find the path specified.\r\n";
const char* kNoFile = "The system cannot find the file specified.\r\n";
const char* kSyntax = "The syntax of the command is incorrect.\r\n";

constexpr const char* kBlanks = " \t";
bool blank(char c) { return c == ' ' || c == '\t'; }

// Text whose characters may be marked literal: those came from an expanded
// variable and never count as quotes, separators, redirections or block ends.
struct MText {
    // s and lit always have the same length: lit holds one flag per character of s.
    std::string s;
    std::vector<char> lit;
    void add(char c, bool literal) {
        s += c;
        lit.push_back(literal);
    }
    size_t size() const { return s.size(); }
    // Takes the half-open range [from, to) of both the text and its flags; from <= to <= size() is
    // required.
    MText sub(size_t from, size_t to) const {
        MText m;
        m.s = s.substr(from, to - from);
        m.lit.assign(lit.begin() + static_cast<long>(from), lit.begin() + static_cast<long>(to));
        return m;
    }
};

}  // namespace

// fd is 1 for standard output (the default) or 2 for errors. target is kept as written and is
// resolved only when the command runs.
struct Redirect {
    int fd = 1;
    bool append = false;
    std::string target;
};

// kind decides which fields count: Simple uses text, redirects and error; If uses negate, path,
// then_node and else_node; Block uses items. Error nodes are always Simple. The children are
// shared and const, so execute can push them onto pending_ without copying the tree.
struct Run::Node {
    enum Kind { Simple, If, Block } kind = Simple;
    MText text;  // a simple command, without redirections and leading "@"
    std::vector<Redirect> redirects;
    std::string error;  // a line that cannot run: the message it gives
    bool negate = false;
    std::string path;  // if [not] exist path
    std::shared_ptr<const Node> then_node, else_node;
    std::vector<std::shared_ptr<const Node>> items;
};

namespace {

using NodePtr = std::shared_ptr<Run::Node>;

// Blocks and "if" commands nest at most this deep: the parser recurses once
// per level, and so does the release of what it built.
constexpr int kMaxNesting = 256;

// Holds the text by reference, so the MText must outlive the Parser. incomplete is set when a
// block reaches the end of the text without its ')', and read_command then tries again with more
// lines.
class Parser {
public:
    explicit Parser(const MText& t) : t_(t) {}
    bool incomplete = false;
    // Where the nesting went too deep (the whole text is then taken), or npos.
    size_t too_deep = std::string::npos;

    // p is an in/out cursor. The result is null for an empty line, a label or comment, or nesting
    // that is too deep. Leading blanks and '@' are skipped here, and read_next decides about
    // echoing from the shown text. Only plain characters count, so an expanded variable that
    // begins with "(" or "if" stays a simple command.
    NodePtr command(size_t& p, bool in_block) {
        while (p < n() && plain(p) && (blank(c(p)) || c(p) == '@')) ++p;
        if (p >= n() || is(p, '\n')) return nullptr;
        if (is(p, ':')) {  // a label or a "::" comment
            while (p < n() && !is(p, '\n')) ++p;
            return nullptr;
        }
        const bool opens = is(p, '(');
        if (!opens && !word_at(p, "if")) return simple(p, in_block);
        // Moving p to the end makes every caller up the chain stop reading, so the too-deep point
        // is reported once.
        if (depth_ >= kMaxNesting) {
            too_deep = p;
            p = n();
            return nullptr;
        }
        ++depth_;
        // p + 2 starts the if command just past the word "if".
        NodePtr node = opens ? block(p) : if_node(p + 2, p, in_block);
        --depth_;
        return node;
    }

private:
    const MText& t_;
    int depth_ = 0;
    size_t n() const { return t_.size(); }
    char c(size_t i) const { return t_.s[i]; }
    bool plain(size_t i) const { return !t_.lit[i]; }
    bool is(size_t i, char ch) const { return i < n() && c(i) == ch && plain(i); }
    // A quote that is not escaped by an odd run of backslashes before it.
    bool quote_at(size_t i) const {
        if (!is(i, '"')) return false;
        size_t k = 0;
        while (k < i && is(i - k - 1, '\\')) ++k;
        return k % 2 == 0;
    }
    // w must be lower case. Every matched character must be plain, and the word must end the text
    // or stand before a blank, '(' or newline: "IF(" matches "if", but "iffy" does not.
    bool word_at(size_t p, const char* w) const {
        size_t len = std::char_traits<char>::length(w);
        if (p + len > n()) return false;
        for (size_t i = 0; i < len; ++i)
            if (!plain(p + i) || str::ascii_lower(c(p + i)) != w[i]) return false;
        return p + len == n() || (plain(p + len) && (blank(c(p + len)) || c(p + len) == '(' || c(p + len) == '\n'));
    }
    void skip_blanks(size_t& p) const {
        while (p < n() && plain(p) && blank(c(p))) ++p;
    }

    // The first step skips the '('. Blanks and newlines between items are skipped, and the block
    // ends at the first plain ')' where an item would start.
    NodePtr block(size_t& p) {
        auto node = std::make_shared<Run::Node>();
        node->kind = Run::Node::Block;
        ++p;
        while (true) {
            while (p < n() && plain(p) && (blank(c(p)) || c(p) == '\n')) ++p;
            if (p >= n()) {
                incomplete = true;
                return node;
            }
            if (is(p, ')')) {
                ++p;
                return node;
            }
            size_t before = p;
            NodePtr item = command(p, true);
            if (item) node->items.push_back(item);
            if (p == before) ++p;  // never stall on a character nothing takes
        }
    }

    // Takes "if [/i] [not] exist path command [else command]"; /i is accepted and has no effect.
    NodePtr if_node(size_t p0, size_t& p, bool in_block) {
        p = p0;
        skip_blanks(p);
        if (word_at(p, "/i")) {
            p += 2;
            skip_blanks(p);
        }
        auto node = std::make_shared<Run::Node>();
        node->kind = Run::Node::If;
        if (word_at(p, "not")) {
            node->negate = true;
            p += 3;
            skip_blanks(p);
        }
        // Any other test becomes a Simple node whose error names the first word: for "if a==b echo
        // x" the rest of the line is "a==b echo x", so the message is "a==b was unexpected at this
        // time."
        if (!word_at(p, "exist")) {
            // Only the "exist" test is known here.
            NodePtr bad = simple(p, in_block);
            size_t e = 0;
            while (e < bad->text.size() && !blank(bad->text.s[e])) ++e;
            bad->error = bad->text.s.substr(0, e) + " was unexpected at this time.\r\n";
            return bad;
        }
        // The path drops plain quotes and keeps blanks inside them, and it ends at an unquoted
        // blank or a newline: `exist "My Maps\a.img" echo y` gives the path My Maps\a.img. Quotes
        // from a variable are kept as part of the path.
        p += 5;
        skip_blanks(p);
        bool quoted = false;
        while (p < n() && !is(p, '\n')) {
            if (plain(p) && c(p) == '"') {
                quoted = !quoted;
                ++p;
                continue;
            }
            if (!quoted && plain(p) && blank(c(p))) break;
            node->path += c(p++);
        }
        skip_blanks(p);
        node->then_node = command(p, in_block);
        // A missing path or command turns the whole line into a syntax error, and the rest of the
        // line is consumed.
        if (node->path.empty() || !node->then_node) {
            auto bad = std::make_shared<Run::Node>();
            bad->error = kSyntax;
            while (p < n() && !is(p, '\n')) ++p;
            return bad;
        }
        // else is looked for only after a parenthesised then-block, because a simple then-command
        // runs to the end of its line and takes any "else" into its own text.
        if (node->then_node->kind == Run::Node::Block) {
            size_t q = p;
            skip_blanks(q);
            if (word_at(q, "else")) {
                p = q + 4;
                skip_blanks(p);
                node->else_node = command(p, in_block);
            }
        }
        return node;
    }

    // Runs to the newline, or inside a block to an unquoted plain ')', which is left for block to
    // close on.
    NodePtr simple(size_t& p, bool in_block) {
        size_t start = p;
        bool quoted = false;
        while (p < n()) {
            if (plain(p)) {
                if (c(p) == '\n') break;
                if (quote_at(p)) quoted = !quoted;
                if (c(p) == ')' && in_block && !quoted) break;
            }
            ++p;
        }
        auto node = std::make_shared<Run::Node>();
        take_redirects(t_.sub(start, p), *node);
        return node;
    }

    // Splits the redirections off a command: ">x", ">>x", "2>x", "2>>x", "1>x".
    static void take_redirects(const MText& seg, Run::Node& node) {
        // Characters from variables are copied as they are and never start a redirection. Quotes
        // use the same backslash rule as quote_at.
        MText out;
        bool quoted = false;
        size_t i = 0;
        auto plain_at = [&](size_t k) { return !seg.lit[k]; };
        while (i < seg.size()) {
            char ch = seg.s[i];
            if (!plain_at(i)) {
                out.add(ch, true);
                ++i;
                continue;
            }
            if (ch == '"') {
                size_t k = 0;
                while (k < i && seg.s[i - k - 1] == '\\' && plain_at(i - k - 1)) ++k;
                if (k % 2 == 0) quoted = !quoted;
            }
            if (ch != '>' || quoted) {
                out.add(ch, false);
                ++i;
                continue;
            }
            Redirect r;
            size_t m = out.size();
            // A 1 or 2 becomes the descriptor only when it stands alone before '>': "echo 2>x"
            // redirects errors, but in "echo a2>x" the 2 stays in the text and output is
            // redirected.
            if (m >= 1 && !out.lit[m - 1] && (out.s[m - 1] == '1' || out.s[m - 1] == '2') &&
                (m == 1 || blank(out.s[m - 2]))) {
                r.fd = out.s[m - 1] - '0';
                out.s.pop_back();
                out.lit.pop_back();
            }
            ++i;
            if (i < seg.size() && seg.s[i] == '>' && plain_at(i)) {
                r.append = true;
                ++i;
            }
            while (i < seg.size() && plain_at(i) && blank(seg.s[i])) ++i;
            bool tq = false;
            while (i < seg.size()) {
                if (plain_at(i)) {
                    if (seg.s[i] == '"') {
                        tq = !tq;
                        ++i;
                        continue;
                    }
                    if (!tq && (blank(seg.s[i]) || seg.s[i] == '>')) break;
                }
                r.target += seg.s[i++];
            }
            if (r.target.empty()) node.error = kSyntax;
            node.redirects.push_back(r);
        }
        node.text = out;
    }
};

// A switch of del or copy ("/q", "/y", "/-y"); paths begin with "/" as well.
bool is_switch(const std::string& arg) {
    // Takes 2 to 4 characters that start with '/' and hold no other '/': "/q" and "/-y" count,
    // "/tmp/a" does not, and a root-level name of up to three letters such as "/abc" counts as a
    // switch too.
    return arg.size() >= 2 && arg.size() <= 4 && arg[0] == '/' && arg.find('/', 1) == std::string::npos;
}

bool has_wildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string folder_part(const std::string& path) {
    size_t k = path.rfind('/');
    if (k == std::string::npos) return ".";
    return k == 0 ? "/" : path.substr(0, k);
}

// The entries of a folder whose names match the wildcard pattern, sorted.
std::vector<std::string> matches(const std::string& pattern_path, bool files_only) {
    std::vector<std::string> out;
    // ';' separates patterns for wildcard_match; here it is part of a name.
    std::string pattern = file_part(pattern_path);
    // Turning ';' into '?' lets a ';' in the pattern match that character, or any other single
    // character, in a name.
    std::replace(pattern.begin(), pattern.end(), ';', '?');
    std::string dir = resolve(folder_part(pattern_path));
    std::error_code ec;
    // The error code makes a missing or unreadable folder give an empty list instead of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (files_only && !it->is_regular_file(ec)) continue;
        // At the root, dir is "/", so the prefix is dropped to avoid "//name". The list is sorted
        // so that del and copy go through names in a fixed order.
        if (wildcard_match(pattern, name)) out.push_back((dir == "/" ? "" : dir) + "/" + name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

Run::Run(const std::string& script, const std::string& dir, QObject* parent)
    : QObject(parent), lines_(str::split_lines(script)) {
    cwd_ = dir.empty() ? QDir::currentPath().toStdString() : resolve(absolute_path(dir, ""));
    // The programs of the batch read names by the locale: theirs is UTF-8.
    const QProcessEnvironment env = child_environment();
    // Keys are stored lower-cased so lookups ignore case; each value keeps the name's original
    // spelling for "set" listings and for the children's environment.
    for (const QString& k : env.keys()) vars_[str::lower(k.toStdString())] = {k.toStdString(), env.value(k).toStdString()};
    vars_["comspec"] = {"COMSPEC", "cmd.exe"};
}

// Disconnecting first keeps the kill's finished signal from reaching child_finished while this
// object is being destroyed; the wait is bounded to two seconds.
Run::~Run() {
    if (child_) {
        child_->disconnect(this);
        child_->kill();
        child_->waitForFinished(2000);
    }
}

std::string Run::variable(const std::string& name) const {
    auto it = vars_.find(str::lower(name));
    return it == vars_.end() ? std::string() : it->second.second;
}

// Only the first call counts. step is queued, so nothing runs and no output is emitted before
// start returns.
void Run::start() {
    if (started_) return;
    started_ = true;
    QMetaObject::invokeMethod(this, [this] { step(); }, Qt::QueuedConnection);
}

void Run::stop() { finish(); }

// Does nothing unless a pause is waiting; it ends the prompt line and then resumes reading through
// a queued step.
void Run::key() {
    if (!paused_ || finished_) return;
    paused_ = false;
    emit output(kNewline);
    QMetaObject::invokeMethod(this, [this] { step(); }, Qt::QueuedConnection);
}

// Bytes go only to a running child in interactive mode; otherwise they are dropped.
void Run::input(const QByteArray& bytes) {
    if (child_ && interactive_) child_->write(bytes);
}

// Runs at most once. Clearing pending_ means no queued command runs later, and the child is killed
// and disconnected, with its deletion left to the event loop.
void Run::finish() {
    if (finished_) return;
    finished_ = true;
    paused_ = false;
    pending_.clear();
    if (child_) {
        child_->disconnect(this);
        child_->kill();
        child_->waitForFinished(2000);
        child_->deleteLater();
        child_ = nullptr;
    }
    emit done();
}

// stepping_ keeps a second call from starting another loop while one is running. The loop runs
// until the run is finished, paused or waiting for a child. It refills pending_ from the script
// when the stack is empty, and it stops as soon as execute reports that the command must be waited
// for. pending_ is a stack: its back runs next.
void Run::step() {
    if (stepping_) return;
    stepping_ = true;
    while (!finished_ && !paused_ && !child_) {
        if (pending_.empty()) {
            if (!read_next()) {
                stepping_ = false;
                finish();
                return;
            }
            continue;
        }
        std::shared_ptr<const Node> node = pending_.back();
        pending_.pop_back();
        if (execute(*node)) break;
    }
    stepping_ = false;
}

namespace {

using Vars = std::map<std::string, std::pair<std::string, std::string>>;

// The line as the parser sees it: variables expanded, their text literal.
MText expand(const std::string& raw, const Vars& vars) {
    MText text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%') {
            if (i + 1 < raw.size() && raw[i + 1] == '%') {
                text.add('%', true);
                ++i;
                continue;
            }
            size_t j = raw.find('%', i + 1);
            if (j != std::string::npos && j > i + 1) {
                auto it = vars.find(str::lower(raw.substr(i + 1, j - i - 1)));
                if (it != vars.end()) {
                    for (char ch : it->second.second) text.add(ch, true);
                    i = j;
                    continue;
                }
            }
        }
        text.add(raw[i], false);
    }
    return text;
}

struct Command {
    NodePtr node;
    std::string shown;     // the lines as echoed: variables expanded
    size_t lines = 1;      // lines taken
    size_t too_deep = 0;   // the line (from 1 on) where blocks nest too deep, 0 when none
};

// Reads the command that starts at lines[first]: one line, or a block over
// several lines. Variables are expanded when a line (or a whole block) is
// read. An open block takes twice as many lines each time round, so a long
// block is read in a few passes, not one pass per line.
Command read_command(const std::vector<std::string>& lines, size_t first, const Vars& vars) {
    Command out;
    for (size_t take = 1;; take *= 2) {
        take = std::min(take, lines.size() - first);
        std::string raw = lines[first];
        for (size_t k = 1; k < take; ++k) raw += "\n" + lines[first + k];
        const MText text = expand(raw, vars);
        Parser parser(text);
        size_t p = 0;
        out.node = parser.command(p, false);
        auto line_at = [&](size_t at) {
            size_t line = 1;
            for (size_t i = 0; i < at && i < text.size(); ++i) line += text.s[i] == '\n' && !text.lit[i];
            return line;
        };
        if (parser.too_deep != std::string::npos) {
            out.node = nullptr;
            out.too_deep = line_at(parser.too_deep);
            out.lines = take;
            return out;
        }
        // At the end of the script an unclosed block is taken as it stands.
        if (parser.incomplete && first + take < lines.size()) continue;
        // The command ends on the line that holds its end.
        out.lines = std::min(take, line_at(p));
        size_t end = 0;
        // shown ends at the newline that closes the last line taken.
        for (size_t seen = 0; end < text.size(); ++end)
            if (text.s[end] == '\n' && !text.lit[end] && ++seen == out.lines) break;
        out.shown = text.s.substr(0, end);
        return out;
    }
}

std::string too_deep_text(size_t line) {
    return "line " + std::to_string(line) + ": more than " + std::to_string(kMaxNesting) +
           " nested blocks or if commands";
}

}  // namespace

bool check(const std::string& script, std::string* error) {
    const std::vector<std::string> lines = str::split_lines(script);
    for (size_t next = 0; next < lines.size();) {
        const Command c = read_command(lines, next, {});
        if (c.too_deep) {
            if (error) *error = too_deep_text(next + c.too_deep);
            return false;
        }
        next += c.lines;
    }
    return true;
}

// Returns false only at the end of the script. A blank line or a label queues nothing but still
// returns true, so step goes on reading.
bool Run::read_next() {
    if (next_line_ >= lines_.size()) return false;
    const Command c = read_command(lines_, next_line_, vars_);
    if (c.too_deep) {
        // As a syntax error in a block ends cmd's batch: nothing more runs.
        emit output(QByteArray::fromStdString(too_deep_text(next_line_ + c.too_deep)) + kNewline);
        // Moving to the end makes the next call return false, and the run finishes.
        next_line_ = lines_.size();
        return true;
    }
    next_line_ += c.lines;

    const std::string& shown = c.shown;
    size_t first = shown.find_first_not_of(" \t");
    // Lines beginning with '@' or ':' are not echoed. With cwd /home/u, "copy a b" is shown as a
    // blank line, then "/home/u$ copy a b".
    if (echo_ && first != std::string::npos && shown[first] != '@' && shown[first] != ':')
        emit output(QByteArray(kNewline) + QByteArray::fromStdString(cwd_ + "$ " + shown.substr(first)) + kNewline);
    if (c.node) pending_.push_back(c.node);
    return true;
}

namespace {

// Where a name used by a command points: an existing entry found without regard
// to case, else the name in its (case-blind) folder.
std::string local_path(const std::string& name, const std::string& cwd) {
    std::string abs = absolute_path(name, cwd);
    std::string r = resolve(abs);
    if (exists(r)) return r;
    std::string folder = resolve(folder_part(abs));
    // At the root the folder is "/", so no second slash is added.
    return (folder == "/" ? "" : folder) + "/" + file_part(abs);
}

std::string redirect_path(const std::string& target, const std::string& cwd) {
    // "nul" in any case stands for the platform's null device.
    if (str::lower(target) == "nul") return QProcess::nullDevice().toStdString();
    return local_path(target, cwd);
}

// A command name at the start of `s`: the built-in word, matched without regard
// to case, with what may follow it.
bool starts_builtin(const std::string& s, const std::string& word, const char* delimiters) {
    if (s.size() < word.size() || str::lower(s.substr(0, word.size())) != word) return false;
    if (s.size() == word.size()) return true;
    char next = s[word.size()];
    return blank(next) || std::char_traits<char>::find(delimiters, std::char_traits<char>::length(delimiters), next);
}

}  // namespace

// Returns true when the run must wait (a child started, a pause, or exit), which ends step's loop.
bool Run::execute(const Node& node) {
    if (node.kind == Node::Block) {
        // Items go on in reverse, so the first item is popped and run first.
        for (auto it = node.items.rbegin(); it != node.items.rend(); ++it) pending_.push_back(*it);
        return false;
    }
    if (node.kind == Node::If) {
        std::string path = absolute_path(node.path, cwd_);
        // A wildcard test counts folders as well as files. The branch is chosen by found !=
        // negate: for "if not exist x.img" with x.img missing, the then-command runs.
        bool found = has_wildcard(file_part(path)) ? !matches(path, false).empty() : exists(path);
        const auto& next = found != node.negate ? node.then_node : node.else_node;
        if (next) pending_.push_back(next);
        return false;
    }
    // An error node only prints its message; its redirections are not opened.
    if (!node.error.empty()) {
        emit output(QByteArray::fromStdString(node.error));
        return false;
    }

    // Output of built-in commands, to the console or to redirection files.
    std::string out_file, err_file;
    const std::string null_device = QProcess::nullDevice().toStdString();
    // Each target file is created, or emptied unless it is ">>", before the command runs, for
    // built-ins and programs alike. If one cannot be opened, the command does not run. For each
    // descriptor, the last redirection wins.
    for (const Redirect& r : node.redirects) {
        std::string path = redirect_path(r.target, cwd_);
        if (path == null_device) {
            (r.fd == 2 ? err_file : out_file) = path;
            continue;
        }
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly | (r.append ? QIODevice::Append : QIODevice::Truncate))) {
            emit output(kNoPath);
            return false;
        }
        (r.fd == 2 ? err_file : out_file) = path;
    }
    // An empty name means the console. Writes append, since the file was already emptied or
    // created above.
    auto write_to = [&](const std::string& file, const std::string& bytes) {
        if (file == null_device) return;
        if (file.empty()) {
            emit output(QByteArray::fromStdString(bytes));
            return;
        }
        QFile f(QString::fromStdString(file));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    auto out = [&](const std::string& bytes) { write_to(out_file, bytes); };
    auto err = [&](const std::string& bytes) { write_to(err_file, bytes); };

    const MText& t = node.text;
    const std::string& s = t.s;
    auto rest_after = [&](size_t len) { return t.sub(std::min(len, t.size()), t.size()); };
    auto args_of = [&](size_t len) {
        MText r = rest_after(len);
        return split_args(r.s, &r.lit);
    };

    if (s.empty()) return false;
    if (starts_builtin(s, "rem", "")) return false;
    // When the character after "echo" is not a blank, as in "echo." or "echo:hi", everything after
    // it is printed, so an empty line or "hi". Blanks alone report the echo state, and on or off
    // sets it. Otherwise only the one separating blank is dropped: "echo  hi" prints " hi".
    if (starts_builtin(s, "echo", ".[:(/")) {
        std::string rest = s.substr(4);
        const std::string trimmed = str::trim_set(rest, kBlanks);
        if (!rest.empty() && !blank(rest[0])) {
            out(rest.substr(1) + kNewline);
        } else if (trimmed.empty()) {
            out(std::string("ECHO is ") + (echo_ ? "on." : "off.") + kNewline);
        } else if (str::lower(trimmed) == "on" || str::lower(trimmed) == "off") {
            echo_ = str::lower(trimmed) == "on";
        } else {
            out(rest.substr(1) + kNewline);
        }
        return false;
    }
    if (starts_builtin(s, "title", "")) {
        // substr(6) skips "title" and the one character after it.
        emit titleChanged(QString::fromStdString(s.size() > 6 ? s.substr(6) : std::string()));
        return false;
    }
    if (starts_builtin(s, "cd", "./\\") || starts_builtin(s, "chdir", "./\\")) {
        // The length of the word to skip depends on whether the line begins with "chdir". /d is
        // accepted and has no effect, and quotes are removed anywhere in the argument. With no
        // argument, the current folder is printed.
        std::string arg = s.substr(str::lower(s.substr(0, 5)) == "chdir" ? 5 : 2);
        arg = str::trim_set(arg, kBlanks);
        if (str::lower(arg.substr(0, 2)) == "/d" && (arg.size() == 2 || blank(arg[2]))) arg = arg.substr(2);
        arg = str::trim_set(arg, kBlanks);
        arg.erase(std::remove(arg.begin(), arg.end(), '"'), arg.end());
        if (arg.empty()) {
            out(cwd_ + kNewline);
        } else {
            std::string path = resolve(absolute_path(arg, cwd_));
            if (is_dir(path))
                cwd_ = QDir::cleanPath(QString::fromStdString(path)).toStdString();
            else
                err(kNoPath);
        }
        return false;
    }
    if (starts_builtin(s, "set", "")) {
        // `set "a=b c"` keeps the text between the first and the last quote. Name and value keep
        // any blanks around '='. With no '=', every variable whose name begins with the text is
        // listed, so a bare "set" lists them all. An empty value deletes the variable.
        std::string r = str::trim_start(s.size() > 3 ? s.substr(4) : std::string(), kBlanks);
        if (!r.empty() && r.front() == '"') {
            size_t q = r.rfind('"');
            r = q > 0 ? r.substr(1, q - 1) : r.substr(1);
        }
        size_t eq = r.find('=');
        if (eq == std::string::npos) {
            std::string listed;
            for (const auto& [key, v] : vars_)
                if (key.compare(0, r.size(), str::lower(r)) == 0) listed += v.first + "=" + v.second + kNewline;
            if (listed.empty())
                err("Environment variable " + r + " not defined" + kNewline);
            else
                out(listed);
        } else if (eq == 0) {
            err(kSyntax);
        } else {
            std::string name = r.substr(0, eq), value = r.substr(eq + 1);
            if (value.empty())
                vars_.erase(str::lower(name));
            else
                vars_[str::lower(name)] = {name, value};
        }
        return false;
    }
    if (starts_builtin(s, "del", "") || starts_builtin(s, "erase", "")) {
        // Every argument that is not a switch is deleted on its own. A wildcard matches files
        // only, a folder gives "Access is denied.", and nothing found gives "Could Not Find". A
        // failed removal is ignored.
        for (const std::string& a : args_of(str::lower(s.substr(0, 5)) == "erase" ? 5 : 3)) {
            if (a.empty() || is_switch(a)) continue;
            std::string path = absolute_path(a, cwd_);
            std::vector<std::string> targets;
            if (has_wildcard(file_part(path))) {
                targets = matches(path, true);
            } else if (is_file(path)) {
                targets.push_back(resolve(path));
            } else if (is_dir(path)) {
                err(std::string("Access is denied.") + kNewline);
                continue;
            }
            if (targets.empty()) err("Could Not Find " + path + kNewline);
            std::error_code ec;
            for (const std::string& f : targets) fs::remove(f, ec);
        }
        return false;
    }
    if (starts_builtin(s, "copy", "")) {
        // The first name is the source and the second the destination, which defaults to the
        // current folder.
        std::vector<std::string> names;
        for (const std::string& a : args_of(4))
            if (!a.empty() && !is_switch(a)) names.push_back(a);
        if (names.empty()) {
            err(kSyntax);
            return false;
        }
        std::string src = absolute_path(names[0], cwd_);
        std::vector<std::string> sources =
            has_wildcard(file_part(src)) ? matches(src, true) : (is_file(src) ? std::vector<std::string>{resolve(src)}
                                                                               : std::vector<std::string>{});
        std::string dest = names.size() > 1 ? local_path(names[1], cwd_) : cwd_;
        if (sources.empty()) {
            err(kNoFile);
            out(std::string("        0 file(s) copied.") + kNewline);
            return false;
        }
        int copied = 0;
        std::string joined;  // several sources into one file are joined, as cmd does
        for (const std::string& from : sources) {
            std::string to = is_dir(dest) ? dest + "/" + file_part(from) : dest;
            std::error_code ec;
            if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) {
                err(std::string("The file cannot be copied onto itself.") + kNewline);
                continue;
            }
            // Several sources into one destination that is not a folder are joined in sorted order
            // and count as one copy: "copy *.txt all.txt" with a.txt and b.txt writes a then b and
            // reports 1 file(s) copied.
            if (!is_dir(dest) && sources.size() > 1) {
                QFile in(QString::fromStdString(from));
                if (in.open(QIODevice::ReadOnly)) joined += in.readAll().toStdString();
                continue;
            }
            if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec))
                ++copied;
            else
                err(std::string("Access is denied.") + kNewline);
        }
        if (!is_dir(dest) && sources.size() > 1) {
            QFile f(QString::fromStdString(dest));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                f.write(joined.data(), static_cast<qint64>(joined.size())) == static_cast<qint64>(joined.size()))
                copied = 1;
        }
        out("        " + std::to_string(copied) + " file(s) copied." + kNewline);
        return false;
    }
    // Without interactive input, the prompt line simply ends and the run goes on. Otherwise the
    // run pauses until key is called.
    if (starts_builtin(s, "pause", "")) {
        out("Press any key to continue . . . ");
        if (!interactive_) {
            out(kNewline);
            return false;
        }
        paused_ = true;
        emit pausing();
        return true;
    }
    if (starts_builtin(s, "exit", "")) {
        // finish ends the whole run, including any batch file it chained to.
        finish();
        return true;
    }
    return run_program(node, split_args(s, &t.lit));
}

// Returns true only when a child was started, so step waits for child_finished. not_found writes
// to the last error redirection, if there is one, and otherwise to the console.
bool Run::run_program(const Node& node, std::vector<std::string> args) {
    if (args.empty()) return false;
    const std::string name = args[0];
    auto not_found = [&]() {
        std::string text = "'" + name + "' is not recognized as an internal or external command," + kNewline +
                           "operable program or batch file." + kNewline;
        std::string err_file;
        for (const Redirect& r : node.redirects)
            if (r.fd == 2) err_file = redirect_path(r.target, cwd_);
        QFile f(QString::fromStdString(err_file));
        if (!err_file.empty() && f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(text.c_str());
        else
            emit output(QByteArray::fromStdString(text));
    };
    const std::string lname = str::lower(name);
    // The name must be longer than its extension. chain replaces the script, and returning false
    // lets step go on with the new lines.
    if (lname.size() > 4 && (lname.compare(lname.size() - 4, 4, ".bat") == 0 || lname.compare(lname.size() - 4, 4, ".cmd") == 0)) {
        // Like cmd, a batch file named as a command takes over the run.
        std::string path = local_path(name, cwd_);
        if (is_file(path)) {
            chain(path);
            return false;
        }
        not_found();
        return false;
    }
    std::string program = find_program(name, cwd_);
    if (program.empty()) {
        not_found();
        return false;
    }

    auto* p = new QProcess(this);
    p->setWorkingDirectory(QString::fromStdString(cwd_));
    QProcessEnvironment env;
    // The child sees exactly the run's variables, so "set" changes reach it and deleted variables
    // are absent.
    for (const auto& [key, v] : vars_) env.insert(QString::fromStdString(v.first), QString::fromStdString(v.second));
    p->setProcessEnvironment(env);
    bool out_redirected = false, err_redirected = false;
    for (const Redirect& r : node.redirects) {
        // The files were created (or emptied) when the command began; append now.
        QString path = QString::fromStdString(redirect_path(r.target, cwd_));
        if (r.fd == 2) {
            p->setStandardErrorFile(path, QIODevice::Append);
            err_redirected = true;
        } else {
            p->setStandardOutputFile(path, QIODevice::Append);
            out_redirected = true;
        }
    }
    // Without redirection, both streams are merged so they interleave on the console as written.
    // With any redirection, each stream is separate: one that is not redirected is still read and
    // shown.
    p->setProcessChannelMode(out_redirected || err_redirected ? QProcess::SeparateChannels : QProcess::MergedChannels);
    // A child with no interactive input reads from the null device, so it gets end of input
    // instead of waiting.
    if (!interactive_) p->setStandardInputFile(QProcess::nullDevice());
    connect(p, &QProcess::readyReadStandardOutput, this, [this, p] { shown(p->readAllStandardOutput()); });
    connect(p, &QProcess::readyReadStandardError, this, [this, p] { shown(p->readAllStandardError()); });
    connect(p, &QProcess::finished, this, [this] { child_finished(); });
    connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // When a process fails to start, QProcess emits no finished signal, so the end is reported
        // here, with exit code -1 through crashed.
        if (e == QProcess::FailedToStart) {
            emit output(QByteArray("Access is denied.") + kNewline);
            ended_.crashed = true;
            child_finished();
        }
    });
    QStringList qargs;
    for (size_t i = 1; i < args.size(); ++i) qargs << QString::fromStdString(args[i]);
    // ended_ is reset before start, so what shown keeps belongs to this program alone. child_ is
    // set before start because child_finished does nothing while child_ is null.
    ended_ = ProgramEnd();
    ended_.args = std::move(args);
    ended_.dir = cwd_;
    end_with_program(p);
    child_ = p;
    p->start(QString::fromStdString(program), qargs);
    return true;
}

void end_with_program(QProcess* process) {
    // getpid runs here in the parent; the lambda runs in the forked child before exec, where
    // getpid would give the child's own id.
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // We may have ended before the line above took effect.
        if (::getppid() != parent) ::_exit(127);
    });
}

// Clearing child_ first makes a second report, such as finished after errorOccurred, return early.
// Output still buffered is shown before the check sees what the program said.
void Run::child_finished() {
    if (!child_) return;
    QProcess* p = child_;
    child_ = nullptr;
    QByteArray rest = p->readAllStandardOutput();
    if (p->processChannelMode() == QProcess::SeparateChannels) rest += p->readAllStandardError();
    if (!rest.isEmpty()) shown(rest);
    p->disconnect(this);
    if (check_) {
        if (p->exitStatus() != QProcess::NormalExit) ended_.crashed = true;
        // A check gets the arguments, the folder, the exit code (-1 for a crash or failed start)
        // and the words kept, and anything it returns is printed.
        ended_.exit_code = ended_.crashed ? -1 : p->exitCode();
        const std::string said = check_(ended_);
        if (!said.empty()) emit output(QByteArray::fromStdString(said));
    }
    ended_ = ProgramEnd();
    p->deleteLater();
    // step is queued, not called, because this runs inside a QProcess signal; p itself is deleted
    // later by the event loop.
    QMetaObject::invokeMethod(this, [this] { step(); }, Qt::QueuedConnection);
}

void Run::shown(const QByteArray& bytes) {
    // What a check may read of a program's words is bounded; the console shows all.
    constexpr size_t kKept = 64 * 1024;
    // At most 65,536 bytes are kept per program, and only when a check is set.
    if (check_ && ended_.said.size() < kKept)
        ended_.said.append(bytes.constData(), std::min(kKept - ended_.said.size(), static_cast<size_t>(bytes.size())));
    emit output(bytes);
}

// If the file opens, its lines replace the script and reading restarts at its first line. Clearing
// pending_ drops the rest of the current block, so nothing after the call runs. If the file cannot
// be opened, the current script goes on.
void Run::chain(const std::string& file) {
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) {
        emit output(kNoFile);
        return;
    }
    lines_ = str::split_lines(f.readAll().toStdString());
    next_line_ = 0;
    pending_.clear();
}

}  // namespace platform::batch
