// docs/f1-controls.md, the map of the main window, against the started window
// and the sources: every control it names exists, every function it names is
// defined in the file it names, and every menu item and button of the window
// has a row.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "platform/actionbutton.h"
#include "testutil.h"
#include "window_fixture.h"

namespace {

const QString kMap = QStringLiteral(CARTOLOOM_SOURCE_DIR "/docs/f1-controls.md");

// One row of a table of the map: its cells by the column names of the table.
struct Row {
    int line = 0;
    std::map<QString, QString> cells;
    QString cell(const QString& column) const {
        auto it = cells.find(column);
        return it == cells.end() ? QString() : it->second;
    }
};

QStringList cells_of(const QString& line) {
    QStringList cells = line.trimmed().split('|');
    if (!cells.isEmpty()) cells.removeFirst();
    if (!cells.isEmpty()) cells.removeLast();
    for (QString& c : cells) c = c.trimmed();
    return cells;
}

// Every row of every table whose header names a "control" column.
std::vector<Row> read_rows(const QString& text) {
    std::vector<Row> rows;
    const QStringList lines = text.split('\n');
    QStringList header;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.startsWith('|')) {
            header.clear();
            continue;
        }
        if (header.isEmpty()) {
            const bool starts_table = i + 1 < lines.size() && lines[i + 1].trimmed().startsWith("|---");
            if (starts_table && cells_of(line).contains("control")) header = cells_of(line);
            ++i;  // the header's rule
            continue;
        }
        const QStringList cells = cells_of(line);
        Row row;
        row.line = i + 1;
        for (int c = 0; c < header.size() && c < cells.size(); ++c) row.cells[header[c]] = cells[c];
        rows.push_back(row);
    }
    return rows;
}

// A control as the map writes it: "Name", "Name(i)", "Name(i..j)", or
// "Name(i..)" for elements the program adds while it runs.
struct ControlName {
    QString base;
    int first = -1, last = -1;  // no index: -1; open range: last == -2
    bool covers(const QString& object_name) const {
        if (first < 0) return object_name == base;
        static const QRegularExpression element(R"(^(\w+)\((\d+)\)$)");
        const auto m = element.match(object_name);
        if (!m.hasMatch() || m.captured(1) != base) return false;
        const int i = m.captured(2).toInt();
        return i >= first && (last == -2 || i <= last);
    }
    // The object names this entry promises (none for an open range).
    QStringList names() const {
        if (first < 0) return {base};
        if (last == -2) return {};
        QStringList out;
        for (int i = first; i <= last; ++i) out << QString("%1(%2)").arg(base).arg(i);
        return out;
    }
};

bool parse_controls(const QString& cell, std::vector<ControlName>& out) {
    static const QRegularExpression entry(R"(^([A-Za-z_]\w*)(?:\((\d+)(?:(\.\.)(\d+)?)?\))?$)");
    for (QString part : cell.split(',')) {
        part = part.trimmed().remove('`');
        const auto m = entry.match(part);
        if (!m.hasMatch()) return false;
        ControlName c{m.captured(1)};
        if (m.hasCaptured(2)) {
            c.first = c.last = m.captured(2).toInt();
            if (m.hasCaptured(3)) c.last = m.hasCaptured(4) ? m.captured(4).toInt() : -2;
        }
        out.push_back(c);
    }
    return !out.empty();
}

// A function named in a handler or work cell: "`ns::Class::name` in src/path".
struct FunctionRef {
    QString name, file;
};

std::vector<FunctionRef> functions_in(const QString& cell) {
    static const QRegularExpression ref(R"(`([A-Za-z_][\w:]*)` in (src/[\w./-]+))");
    std::vector<FunctionRef> out;
    for (auto it = ref.globalMatch(cell); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1), m.captured(2)});
    }
    return out;
}

// A UTF-8 file's text; empty when it cannot be read.
QString read_text(const QString& path) { return QString::fromStdString(testutil::read(path.toStdString())); }

// The end of the balanced brackets that open at `open` (one past the closing
// one), or -1.
qsizetype balanced_end(const QString& text, qsizetype open) {
    const QChar opener = text[open], closer = opener == '(' ? ')' : opener == '{' ? '}' : ']';
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == opener) ++depth;
        if (text[i] == closer && --depth == 0) return i + 1;
    }
    return -1;
}

// The bodies (between their braces) of `namespace Owner {`, `class Owner {`
// and `struct Owner ... {` in `text`.
QStringList bodies_of(const QString& text, const QString& owner) {
    QStringList out;
    const QRegularExpression head("\\b(namespace|class|struct)\\s+(\\w+::)*" + owner + "\\b[^;{()]*\\{");
    for (auto it = head.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const qsizetype open = m.capturedEnd() - 1, close = balanced_end(text, open);
        if (close > 0) out << text.mid(open + 1, close - open - 2);
    }
    return out;
}

// True when, past the parameter list that opens at `open`, a body follows: "{",
// or ":" of an initializer list, after any const, override, noexcept, final.
bool body_follows(const QString& text, qsizetype open) {
    const qsizetype close = balanced_end(text, open);
    if (close < 0) return false;
    static const QRegularExpression tail(R"(^(?:\s|\b(?:const|override|noexcept|final)\b)*([{:;=])(:?))");
    const auto m = tail.match(text.mid(close, 200));
    return m.hasMatch() && (m.captured(1) == "{" || (m.captured(1) == ":" && m.captured(2).isEmpty()));
}

// True when `text` holds a definition of `qualified` ("ns::Class::name",
// "Class::name" or "name"): a line that begins with a return type followed by
// "Class::name(" anywhere, or by "name(" inside the braces of the class or
// namespace that the name's last qualifier names (anywhere for a bare name),
// whose parameter list is followed by a body, not by ";". Every qualifier
// before the class must be a namespace of the file.
bool defines(const QString& text, const QString& qualified) {
    QStringList parts = qualified.split("::");
    const QString name = parts.takeLast();
    const QString owner = parts.isEmpty() ? QString() : parts.takeLast();
    for (const QString& ns : parts)
        if (!text.contains(QRegularExpression("namespace (\\w+::)*" + ns + "\\b"))) return false;
    // A constructor has no return type.
    const QString lead = name == owner ? QString(R"(^\s*)")
                                       : QString(R"(^\s*(?!(?:return|else|case|delete|new|throw)\b)(?:[A-Za-z_][\w:<>,]*[\s*&]+)+)");
    std::vector<std::pair<QString, QStringList>> forms;  // a form, and the texts to look in
    if (owner.isEmpty()) {
        forms.push_back({name, {text}});
    } else {
        forms.push_back({owner + "::" + name, {text}});
        forms.push_back({name, bodies_of(text, owner)});
    }
    for (const auto& [form, places] : forms) {
        const QRegularExpression def(lead + QRegularExpression::escape(form) + R"(\s*\()", QRegularExpression::MultilineOption);
        for (const QString& place : places)
            for (auto it = def.globalMatch(place); it.hasNext();)
                if (body_follows(place, it.next().capturedEnd() - 1)) return true;
    }
    return false;
}

// ---- The wiring: which statements connect which control to which function.
//
// Handlers are connected in the wiring functions of the window and of the
// subsystem classes it holds: functions "Owner::wire..." and "Owner::watch..."
// (the latter wire controls made while the program runs). A wiring statement is
// a statement at the top level of such a function (a whole loop or if with its
// block) that calls connect, on_mouse, on_key, or a lambda of the same function
// that does. It names element k of a control when it names the control (also
// as "w.Name" or its object name in quotes) either without an index, with [k],
// or with [v] of a loop "for (int v : {...})" or "for (int v = a; v < b; ...)"
// that takes k; an index of anything else is taken as a loop over the array.

struct WiringStatement {
    QString owner;  // the class whose wiring function holds it
    QString text;
};

QString without_comments(QString text) {
    static const QRegularExpression line_comment(R"(//[^\n]*)");
    return text.remove(line_comment);
}

// The statements at the top level of a function body: up to a ";" or a block's
// closing "}", outside brackets and strings.
QStringList top_statements(const QString& body) {
    QStringList out;
    int brackets = 0, braces = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == '"') {
            for (++i; i < body.size() && body[i] != '"'; ++i)
                if (body[i] == '\\') ++i;
        } else if (c == '(' || c == '[') {
            ++brackets;
        } else if (c == ')' || c == ']') {
            --brackets;
        } else if (c == '{') {
            ++braces;
        } else if ((c == '}' && --braces == 0 && brackets == 0) || (c == ';' && braces == 0 && brackets == 0)) {
            out << body.mid(from, i + 1 - from).trimmed();
            from = i + 1;
        }
    }
    return out;
}

// The wiring statements of the wiring functions of `owners` in the sources.
std::vector<WiringStatement> wiring_statements(const QSet<QString>& owners) {
    std::vector<WiringStatement> out;
    static const QRegularExpression function(R"(^[\w:<>*& ]*?\b(\w+)::(?:wire|watch)\w*\s*\()", QRegularExpression::MultilineOption);
    static const QRegularExpression calls_connect(R"(\b(?:connect|on_mouse|on_key)\s*\()");
    static const QRegularExpression lambda(R"(^(?:const\s+)?auto\s+(\w+)\s*=\s*\[)");
    QDirIterator files(QStringLiteral(CARTOLOOM_SOURCE_DIR "/src"), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString text = without_comments(read_text(files.next()));
        for (auto it = function.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (!owners.contains(m.captured(1)) || !body_follows(text, m.capturedEnd() - 1)) continue;
            const qsizetype open = text.indexOf('{', balanced_end(text, m.capturedEnd() - 1));
            const qsizetype close = balanced_end(text, open);
            if (open < 0 || close < 0) continue;
            QStringList connecting;  // the function's lambdas that connect
            for (const QString& statement : top_statements(text.mid(open + 1, close - open - 2))) {
                bool wires = statement.contains(calls_connect);
                for (const QString& name : connecting)
                    wires = wires || statement.contains(QRegularExpression("\\b" + name + "\\s*\\("));
                if (!wires) continue;
                const auto l = lambda.match(statement);
                if (l.hasMatch()) connecting << l.captured(1);
                out.push_back({m.captured(1), statement});
            }
        }
    }
    return out;
}

// True when `statement` names element `index` of control `base` (-1: the
// control has no index).
bool names_control(const QString& statement, const QString& base, int index) {
    const QRegularExpression named(R"((?:\bw\.|(?<![\w.>:])))" + base + R"(\b(?:\s*\[\s*(\w+)\s*\])?)");
    for (auto it = named.globalMatch(statement); it.hasNext();) {
        const auto m = it.next();
        if (index < 0 || !m.hasCaptured(1)) return true;
        const QString sub = m.captured(1);
        bool number = false;
        const int k = sub.toInt(&number);
        if (number) {
            if (k == index) return true;
            continue;
        }
        const auto list = QRegularExpression(R"(for\s*\(\s*(?:const\s+)?int\s+)" + sub + R"(\s*:\s*\{([\d,\s]+)\})").match(statement);
        const auto range = QRegularExpression(R"(for\s*\(\s*int\s+)" + sub + R"(\s*=\s*(\d+)\s*;\s*)" + sub + R"(\s*(<=?)\s*(\d+))")
                               .match(statement);
        if (list.hasMatch()) {
            for (const QString& v : list.captured(1).split(','))
                if (v.trimmed().toInt() == index) return true;
        } else if (range.hasMatch()) {
            const int last = range.captured(3).toInt() - (range.captured(2) == "<" ? 1 : 0);
            if (index >= range.captured(1).toInt() && index <= last) return true;
        } else {
            return true;  // a loop over the array
        }
    }
    return false;
}

// True when `statement` connects function `qualified` ("ns::Owner::name"): it
// sits in a wiring function of Owner and names the function, or it calls the
// function through a member object (".name(" or "->name(").
bool connects_function(const WiringStatement& statement, const QString& qualified) {
    QStringList parts = qualified.split("::");
    const QString name = parts.takeLast();
    const QString owner = parts.isEmpty() ? QString() : parts.last();
    if ((owner.isEmpty() || owner == statement.owner) && statement.text.contains(QRegularExpression("\\b" + name + "\\b")))
        return true;
    return statement.text.contains(QRegularExpression("(?:\\.|->)" + name + "\\s*\\("));
}

// The menus of the window: the bar's and the pop-up menus it owns.
std::vector<QMenu*> own_menus(QWidget* window) {
    std::vector<QMenu*> menus;
    QSet<QWidget*> owners{window};
    for (bool grew = true; grew;) {
        grew = false;
        for (QMenu* m : window->findChildren<QMenu*>())
            if (!owners.contains(m) && owners.contains(m->parentWidget())) {
                owners.insert(m);
                menus.push_back(m);
                grew = true;
            }
    }
    return menus;
}

// Every menu item of the window: the bar's menus and the items of its menus and
// pop-up menus. Separators, and hidden items with no caption, are no items.
std::vector<QAction*> menu_items(QMainWindow* window) {
    std::vector<QAction*> items;
    QList<QAction*> all = window->menuBar()->actions();
    for (QMenu* m : own_menus(window)) all += m->actions();
    for (QAction* a : all) {
        if (a->isSeparator() || (!a->isVisible() && a->text().trimmed().isEmpty())) continue;
        if (std::find(items.begin(), items.end(), a) == items.end()) items.push_back(a);
    }
    return items;
}

bool has_mouse_handler(const QWidget* w) {
    return w->findChild<QObject*>("cl_mouse_filter", Qt::FindDirectChildrenOnly) != nullptr;
}

// Every button of the window: push and tool buttons (not check boxes or radio
// buttons), the painted action buttons, and every widget, whatever its type,
// with a mouse handler of on_mouse (icons, links, frames, text boxes, check
// boxes). Qt's own parts ("qt_..." names) are left out.
std::vector<QWidget*> buttons(QMainWindow* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || w->objectName().startsWith("qt_")) continue;
        const bool push = qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w);
        if (push || qobject_cast<ActionButton*>(w) || has_mouse_handler(w)) out.push_back(w);
    }
    return out;
}

struct MapRows {
    std::vector<Row> rows;
    std::vector<std::pair<const Row*, ControlName>> controls;  // every control named, with its row
};

MapRows read_map() {
    MapRows map;
    map.rows = read_rows(read_text(kMap));
    for (const Row& row : map.rows) {
        std::vector<ControlName> names;
        if (!parse_controls(row.cell("control"), names))
            ADD_FAILURE() << "f1-controls.md:" << row.line << ": not a control name: " << row.cell("control").toStdString();
        for (const ControlName& c : names) map.controls.emplace_back(&row, c);
    }
    return map;
}

// The rows that say what a control does: they have a handler column.
bool acts(const Row& row) { return row.cells.count("handler") > 0; }

using ControlsMap = StartedWindow;

TEST_F(ControlsMap, EveryControlItNamesIsInTheStartedWindow) {
    const MapRows map = read_map();
    ASSERT_GT(map.rows.size(), 100u) << "no map read from " << kMap.toStdString();
    ASSERT_TRUE(start());
    for (const auto& [row, control] : map.controls)
        for (const QString& name : control.names())
            EXPECT_NE(w->findChild<QObject*>(name), nullptr)
                << "f1-controls.md:" << row->line << ": no control " << name.toStdString() << " in the window";
}

TEST_F(ControlsMap, EveryFunctionItNamesIsDefinedInTheFileItNames) {
    const MapRows map = read_map();
    int named = 0;
    for (const Row& row : map.rows) {
        if (!acts(row)) continue;
        for (const QString column : {"handler", "work"}) {
            const QString cell = row.cell(column);
            const std::vector<FunctionRef> refs = functions_in(cell);
            // A cell that names no function says why, beginning with "none".
            if (refs.empty()) {
                EXPECT_TRUE(cell.startsWith("none")) << "f1-controls.md:" << row.line << ": " << column.toStdString()
                                                     << " names no function: " << cell.toStdString();
                continue;
            }
            for (const FunctionRef& f : refs) {
                ++named;
                const QString text = read_text(QStringLiteral(CARTOLOOM_SOURCE_DIR "/") + f.file);
                EXPECT_FALSE(text.isEmpty()) << "f1-controls.md:" << row.line << ": no file " << f.file.toStdString();
                EXPECT_TRUE(text.isEmpty() || defines(text, f.name))
                    << "f1-controls.md:" << row.line << ": " << f.file.toStdString() << " defines no "
                    << f.name.toStdString();
            }
        }
    }
    EXPECT_GT(named, 100);
}

TEST_F(ControlsMap, EveryMenuItemAndButtonOfTheWindowHasARow) {
    const MapRows map = read_map();
    ASSERT_TRUE(start());
    const auto has_row = [&](const QString& name) {
        for (const auto& [row, control] : map.controls)
            if (acts(*row) && control.covers(name)) return true;
        return false;
    };
    std::vector<QObject*> wanted;
    for (QAction* a : menu_items(w.get())) wanted.push_back(a);
    for (QWidget* b : buttons(w.get())) wanted.push_back(b);
    EXPECT_GT(wanted.size(), 100u);
    for (QObject* o : wanted) {
        QString caption;
        if (auto* a = qobject_cast<QAction*>(o)) caption = a->text();
        if (auto* b = qobject_cast<QAbstractButton*>(o)) caption = b->text();
        if (auto* l = qobject_cast<QLabel*>(o)) caption = l->text();
        EXPECT_FALSE(o->objectName().isEmpty()) << "a " << o->metaObject()->className() << " with no name: \""
                                                << caption.toStdString() << "\"";
        if (!o->objectName().isEmpty()) {
            EXPECT_TRUE(has_row(o->objectName())) << "no row for " << o->objectName().toStdString() << " ("
                                                  << o->metaObject()->className() << ", \"" << caption.toStdString() << "\")";
        }
    }
}

// Every handler a row names is connected to the row's control in the wiring,
// and a row that says nothing is connected finds no wiring of its control.
TEST(ControlsMapWiring, EveryHandlerItNamesIsConnectedToItsControl) {
    const MapRows map = read_map();
    QSet<QString> owners{"f1"};
    for (const Row& row : map.rows)
        for (const FunctionRef& f : functions_in(row.cell("handler"))) {
            const QStringList parts = f.name.split("::");
            if (parts.size() > 1) owners << parts[parts.size() - 2];
        }
    const std::vector<WiringStatement> statements = wiring_statements(owners);
    ASSERT_GT(statements.size(), 50u) << "no wiring read from " CARTOLOOM_SOURCE_DIR "/src";
    int tied = 0;
    for (const Row& row : map.rows) {
        if (!acts(row)) continue;
        std::vector<ControlName> controls;
        if (!parse_controls(row.cell("control"), controls)) continue;  // read_map() has said so
        std::vector<std::pair<QString, int>> elements;  // base name, index (-1: none)
        for (const ControlName& c : controls) {
            if (c.first < 0) elements.emplace_back(c.base, -1);
            for (int i = c.first; c.first >= 0 && i <= (c.last == -2 ? c.first : c.last); ++i) elements.emplace_back(c.base, i);
        }
        const auto shown = [](const std::pair<QString, int>& e) {
            return (e.second < 0 ? e.first : QString("%1(%2)").arg(e.first).arg(e.second)).toStdString();
        };
        const std::string where = "f1-controls.md:" + std::to_string(row.line) + ": ";
        const QString handler = row.cell("handler");
        const std::vector<FunctionRef> refs = functions_in(handler);
        if (refs.empty()) {
            // Other "none" rows (menus that only open) are not about wiring.
            if (!handler.startsWith("none: nothing is connected")) continue;
            for (const auto& e : elements)
                for (const WiringStatement& st : statements)
                    EXPECT_FALSE(names_control(st.text, e.first, e.second))
                        << where << "the row says nothing is connected to " << shown(e) << ", but " << st.owner.toStdString()
                        << " wires it: " << st.text.toStdString();
            continue;
        }
        // Each control is connected to one of the row's handlers, each handler to one of its controls.
        std::vector<bool> handler_tied(refs.size(), false);
        for (const auto& e : elements) {
            bool connected = false;
            for (size_t i = 0; i < refs.size(); ++i)
                for (const WiringStatement& st : statements)
                    if (names_control(st.text, e.first, e.second) && connects_function(st, refs[i].name))
                        connected = handler_tied[i] = true;
            EXPECT_TRUE(connected) << where << "no wiring statement connects " << shown(e) << " to " << handler.toStdString();
            tied += connected;
        }
        for (size_t i = 0; i < refs.size(); ++i)
            EXPECT_TRUE(handler_tied[i]) << where << refs[i].name.toStdString() << " is connected to none of "
                                         << row.cell("control").toStdString();
    }
    EXPECT_GT(tied, 100);
}

// The checks themselves: a definition is told from a declaration and a call,
// and a renamed function or a missing class is not found.
TEST(ControlsMapChecks, ADefinitionIsToldFromADeclarationACallAndAnotherName) {
    const QString source =
        "namespace garmin {\n"
        "void InstalledMaps::Command2_Click(int index) {\n"
        "    remove_installed();\n"
        "}\n"
        "void InstalledMaps::mrr_Click(int index) { show(index); }\n"
        "}\n"
        "namespace Module1 {\n"
        "void add_files_dialog(QWidget* owner) {\n"
        "}\n"
        "}\n"
        "    [this] { f1_only(0); }\n"
        "    void declared_only(int index) override;\n"
        "    tilemap.med_Click(2);\n"
        "    return called(1) {\n";
    struct Case {
        const char* name;
        bool defined;
    };
    const Case cases[] = {
        {"garmin::InstalledMaps::Command2_Click", true},
        {"InstalledMaps::mrr_Click", true},
        {"Module1::add_files_dialog", true},
        {"add_files_dialog", true},
        {"garmin::InstalledMaps::Command2_Clicked", false},
        {"compile::InstalledMaps::Command2_Click", false},
        {"CreateMap::Command2_Click", false},
        {"garmin::InstalledMaps::remove_installed", false},
        {"f1_only", false},
        {"declared_only", false},
        {"TileMap::med_Click", false},
        {"called", false},
    };
    for (const auto& c : cases) EXPECT_EQ(defines(source, c.name), c.defined) << c.name;

    // A bare name counts only inside its class's or namespace's braces, however
    // else the file mentions them; a list of parameters may run over lines.
    const QString more =
        "class Elevation;\n"
        "using namespace tiles;\n"
        "// struct Frame draws the panel\n"
        "void show_merge(int index) {\n"
        "}\n"
        "namespace tiles {\n"
        "void TileMap::declared_over_lines(int a,\n"
        "                                 int b);\n"
        "TileMap::TileMap(Wiring wiring,\n"
        "                 int zoom)\n"
        "    : w(wiring) {}\n"
        "bool TileMap::zoomed(int a,\n"
        "                     int b) const\n"
        "{\n"
        "    return a < b;\n"
        "}\n"
        "class Frame {\n"
        "    void paint(int a,\n"
        "               int b) override {}\n"
        "    void resize(int a,\n"
        "                int b) const override;\n"
        "};\n"
        "}\n";
    const Case more_cases[] = {
        {"Elevation::show_merge", false},
        {"tiles::show_merge", false},
        {"Frame::show_merge", false},
        {"show_merge", true},
        {"TileMap::declared_over_lines", false},
        {"tiles::TileMap::TileMap", true},
        {"TileMap::zoomed", true},
        {"tiles::Frame::paint", true},
        {"Frame::resize", false},
    };
    for (const auto& c : more_cases) EXPECT_EQ(defines(more, c.name), c.defined) << c.name;
}

TEST(ControlsMapChecks, ControlNamesAndRangesAreReadAsTheMapWritesThem) {
    std::vector<ControlName> names;
    ASSERT_TRUE(parse_controls("mfil, mf(6), Frame7(3..5), Label18(0..)", names));
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].names(), QStringList{"mfil"});
    EXPECT_EQ(names[1].names(), QStringList{"mf(6)"});
    EXPECT_EQ(names[2].names(), (QStringList{"Frame7(3)", "Frame7(4)", "Frame7(5)"}));
    EXPECT_TRUE(names[3].names().isEmpty());
    EXPECT_TRUE(names[3].covers("Label18(12)"));
    EXPECT_FALSE(names[2].covers("Frame7(6)"));
    EXPECT_FALSE(names[0].covers("mfil(0)"));
    std::vector<ControlName> bad;
    EXPECT_FALSE(parse_controls("Frame7(1), (3)..(9)", bad));
}

// A wiring statement names a control only as itself or as w.<name>, and an
// element of an array only by its number or a loop that reaches it; it
// connects a function in a wiring function of the function's class or through
// a member object.
TEST(ControlsMapChecks, AStatementNamesItsControlsAndTheFunctionsItConnects) {
    const struct {
        const char* statement;
        const char* base;
        int index;
        bool named;
    } controls[] = {
        {"connect(w.Command1, &QPushButton::clicked, this, &f1::go);", "Command1", -1, true},
        {"connect(mfil, &QAction::triggered, this, &f1::open);", "mfil", -1, true},
        {"connect(w.Command10, &QPushButton::clicked, this, &f1::go);", "Command1", -1, false},
        {"connect(x.Command1, &QPushButton::clicked, this, &f1::go);", "Command1", -1, false},
        {"connect(other->Command1, &QPushButton::clicked, this, &f1::go);", "Command1", -1, false},
        {"connect(w.Command2[3], &QPushButton::clicked, this, &f1::go);", "Command2", 3, true},
        {"connect(w.Command2[3], &QPushButton::clicked, this, &f1::go);", "Command2", 4, false},
        {"for (int i : {0, 2, 5}) connect(w.Check1[i], &QCheckBox::toggled, this, &f1::tick);", "Check1", 2, true},
        {"for (int i : {0, 2, 5}) connect(w.Check1[i], &QCheckBox::toggled, this, &f1::tick);", "Check1", 3, false},
        {"for (int i = 1; i < 4; ++i) connect(Option1[i], &QRadioButton::clicked, this, &f1::pick);", "Option1", 3, true},
        {"for (int i = 1; i < 4; ++i) connect(Option1[i], &QRadioButton::clicked, this, &f1::pick);", "Option1", 4, false},
        {"for (int i = 1; i <= 4; ++i) connect(Option1[i], &QRadioButton::clicked, this, &f1::pick);", "Option1", 4, true},
        {"for (int i = 1; i <= 4; ++i) connect(Option1[i], &QRadioButton::clicked, this, &f1::pick);", "Option1", 0, false},
        {"for (const int k : shown) connect(w.Label3[k], &Label::clicked, this, &f1::pick);", "Label3", 7, true},
    };
    for (const auto& c : controls)
        EXPECT_EQ(names_control(c.statement, c.base, c.index), c.named) << c.statement << " " << c.base << " " << c.index;

    const struct {
        const char* owner;
        const char* statement;
        const char* function;
        bool connected;
    } functions[] = {
        {"InstalledMaps", "connect(w.Command2[0], &QPushButton::clicked, [this] { Command2_Click(0); });",
         "garmin::InstalledMaps::Command2_Click", true},
        {"InstalledMaps", "connect(w.Command2[0], &QPushButton::clicked, [this] { Command2_Click(0); });",
         "CreateMap::Command2_Click", false},
        {"InstalledMaps", "connect(w.Command2[0], &QPushButton::clicked, [this] { Command2_Clicked(0); });",
         "InstalledMaps::Command2_Click", false},
        {"f1", "connect(w.mrr[0], &QAction::triggered, [this] { installed.mrr_Click(0); });",
         "garmin::InstalledMaps::mrr_Click", true},
        {"f1", "connect(w.med[2], &QAction::triggered, [this] { tiles->med_Click(2); });", "tiles::TileMap::med_Click", true},
        {"f1", "connect(w.Command5, &QPushButton::clicked, [this] { show_merge(); });", "show_merge", true},
        {"f1", "w.mrr_Click_count = 0;", "InstalledMaps::mrr_Click", false},
    };
    for (const auto& c : functions)
        EXPECT_EQ(connects_function({c.owner, c.statement}, c.function), c.connected) << c.statement << " " << c.function;
}

}  // namespace
