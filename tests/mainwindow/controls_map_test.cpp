// docs/f1-controls.md, the map of the main window, against the started window
// and the sources: every control it names exists, every function it names is
// defined in the file it names, and every menu item and button of the window
// has a row.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "platform/actionbutton.h"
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

QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// True when `text` holds a definition of `qualified` ("ns::Class::name",
// "Class::name" or "name"): a line that begins with a return type followed by
// "Class::name(" (or by "name(" inside the class or namespace that the name's
// last qualifier names), and that is no declaration or call ending in ";"
// before any "{". Every qualifier before the class must be a namespace of the file.
bool defines(const QString& text, const QString& qualified) {
    QStringList parts = qualified.split("::");
    const QString name = parts.takeLast();
    const QString owner = parts.isEmpty() ? QString() : parts.takeLast();
    for (const QString& ns : parts)
        if (!text.contains(QRegularExpression("namespace (\\w+::)*" + ns + "\\b"))) return false;
    const QString lead = R"(^\s*(?!(?:return|else|case|delete|new|throw)\b)(?:[A-Za-z_][\w:<>,]*[\s*&]+)+)";
    QStringList forms;
    if (!owner.isEmpty()) forms << QRegularExpression::escape(owner + "::" + name);
    if (owner.isEmpty() || text.contains(QRegularExpression("(namespace|class|struct) (\\w+::)*" + owner + "\\b")))
        forms << QRegularExpression::escape(name);
    for (const QString& form : forms) {
        const QRegularExpression def(lead + form + R"(\s*\()", QRegularExpression::MultilineOption);
        for (auto it = def.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const qsizetype end = text.indexOf('\n', m.capturedEnd());
            const QString rest = text.mid(m.capturedEnd(), end < 0 ? -1 : end - m.capturedEnd());
            const qsizetype semicolon = rest.indexOf(';'), brace = rest.indexOf('{');
            if (semicolon < 0 || (brace >= 0 && brace < semicolon)) return true;
        }
    }
    return false;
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
// buttons), the painted action buttons, and labels that act on the mouse (icons
// and links). Qt's own parts ("qt_..." names) are left out.
std::vector<QWidget*> buttons(QMainWindow* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || w->objectName().startsWith("qt_")) continue;
        const bool push = qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w);
        const bool acting_label = qobject_cast<QLabel*>(w) && has_mouse_handler(w);
        if (push || qobject_cast<ActionButton*>(w) || acting_label) out.push_back(w);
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
    const struct {
        const char* name;
        bool defined;
    } cases[] = {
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

}  // namespace
