#pragma once
// The settings file (system/ctlm6.dat): one value per line, known by its line
// number alone. Lines 0 to 51, then the N TYP file paths (N is line 51), then
// 404 lines B + 0 to B + 403 with B = 52 + N. Every stored value is declared
// once in the table of settings_table.cpp; the writer, the reader and the
// tests walk that table. Values of the main window (its controls and fields)
// are reached through `Window`, so the engine runs without the real window.
#include <cstdint>
#include <string>
#include <vector>

namespace settings {

// Values held by the main window rather than by program-wide variables.
enum class Slot : uint8_t {
    None,
    StyleCaption,     // Text4(0), the current style
    PriorityCaption,  // Text4(2)
    SettingsMenu,     // caption of the Settings menu (read only)
    InputBox,         // Text2
    FamilyBox,        // Text3
    CountryBox,       // Text6
    DescriptionBox,   // Text5
    Check2, Check4, Check5, Check7, Check10, Check12, Check13, Check14, Check16, transp, rght, upmaps,
    Recent14, Recent15, Recent16, Recent17, Recent18, Recent19,  // captions of mf(14)..mf(19)
    Width, Height,    // the window's outer size, twips
    WindowState,      // 0 normal, 1 minimized, 2 maximized
    Panels,           // the step-panel line: nine "1"/"0"
    LogWidth,         // width of the log pane Frame11, twips
    LogShown,         // the log pane is shown (-1/0)
    // Written from the tile map's scroll bars HS and VS, read into the saved
    // values that the first activation puts back.
    HSValue, VSValue, HSMax, VSMax,
    Zoom, ScrollX, ScrollY,
};

class Window {
public:
    virtual ~Window() = default;
    virtual double number(Slot s) const = 0;
    // False when the control refuses the value (a check box takes 0, 1 and 2 only).
    virtual bool set_number(Slot s, double v) = 0;
    virtual std::string text(Slot s) const = 0;
    // Assigning a box runs its own change handling, as a user's edit would.
    virtual void set_text(Slot s, const std::string& v) = 0;

    // The TYP path list List5 and the picker's name list List1(1).
    virtual std::vector<std::string> typ_paths() const = 0;
    virtual void clear_typ_lists() = 0;
    virtual void add_typ_path(const std::string& path) = 0;
    virtual void set_typ_caption(const std::string& name) = 0;  // Text4(1)

    virtual void set_size(double width, double height) = 0;
    virtual void maximize() = 0;

    // Steps of the reader that belong to the main window.
    virtual void show_extra_typ(bool shown, const std::string& tip) {}  // Image4
    virtual void contour_captions() {}  // chk13
    virtual void set_log_width(double width) {}
    virtual void languages_menu() {}  // File4 on languages_dir, loadlanguages
    virtual void load_language(const std::string& file) {}
    virtual void split_date_colour() {}  // Label21 against the split folder's date
};

// ---- the table -----------------------------------------------------------------

enum class Kind : uint8_t {
    Marker,    // a fixed text, never tested
    Constant,  // a fixed text; the line is ignored or forces a value
    Date,      // the date of writing, "mm-dd-yyyy"
    TypCount,  // N, the number of TYP paths
    Text,
    Switch,  // 1 on, 0 off
    Boolean,
    Int16,
    Int32,
    Byte,
    Single,
    Check,   // check-box value 0, 1, 2 (greyed)
    Colour,  // 32-bit, red in the low byte
};

enum class Read : uint8_t {
    Ignored,
    AsRead,           // the whole line
    Leading,          // the leading number of the line
    Whole,            // the line as a whole must be a number
    CompareOne,       // true exactly when the leading number is 1
    WholeCompareOne,  // whole-line conversion, then true when it is 1
    BoolConv,         // "True", "False" or a number (0 false)
    WholeNonZero,     // whole-line conversion, true when not 0
};

// The written form of a Boolean; each line keeps its own.
enum class Form : uint8_t { OneZero, MinusOneZero, TrueFalse };

// What a line does beyond its kind and read rule.
enum class Rule : uint8_t {
    None,
    StyleCaption,   // becomes the caption unless blank
    BelowTwo,       // taken only when below 2
    DetailLevel,    // -1 or less gives 3
    ForceOne,       // the variable becomes 1 whatever the line holds
    InputBox,       // the box and input_file
    JavaMem,        // "-Xmx2048m" gives 2048; an empty or 0 value is written as 1024
    MaxNodes,       // fewer than 4 characters gives "1000000"
    OutputDir,      // temp_dir unless an existing absolute folder
    LandTag,        // blank written as " "; only a non-zero hexadecimal number stays
    MapId,          // not read: map_id becomes "13224385"
    StylesDir,      // only an existing folder; warns without "/styles"
    ZeroOrOne,      // anything else gives 0
    Trimmed,
    SplitDir,       // empty gives app_dir/args, created when missing
    NonNegative,    // a negative number gives 0
    PanelLine,      // applied only when nine characters long
    WindowWidth,    // applied with the height when both are above 1000
    WindowHeight,
    ArchivesDir,    // empty gives app_dir/archives
    UnicodeZero,    // unicode_flag becomes 0
    WindowState,    // 2 maximizes
    NumberText,     // the decimal text of the leading number
    DemOptions,     // line breaks stored as character 31
    LogWidth,       // applied after the last line
    CheckSea,       // check_sea and Check14 become true
    BackupArgsDir,  // empty gives app_dir/backup/args
    Check16,        // 0 while Check13 is ticked
};

// Where a value lives.
struct Ref {
    enum Type : uint8_t { None, Str, Int, I16, I32, U8, Bool, Float, U32, Win } type = None;
    void* p = nullptr;
    Slot slot = Slot::None;
};

struct Field {
    int line = 0;         // 0..51, or k of line B + k when `tail`
    bool tail = false;
    std::string name;     // the variable or control it is stored from
    Kind kind = Kind::Text;
    Read read = Read::AsRead;
    Form form = Form::OneZero;
    Rule rule = Rule::None;
    std::string def;      // the start value as written; the text of markers and constants
    Ref ref;
    // The line number in a file with `n` TYP paths.
    int file_line(int n) const { return tail ? 52 + (n > 0 ? n : 0) + line : line; }
};

// Every field of the file in file order (the TYP paths aside).
const std::vector<Field>& fields();
const Field* find(const std::string& name);

// Number of value lines of a file with n TYP paths.
constexpr int line_count(int n) { return 456 + (n > 0 ? n : 0); }

// The value of a field in its written form (no writer side effects).
std::string get(const Field& f, const Window& w);
// Sets a field from its written form, bypassing the reader's rules. False
// when the text is no value of the field's kind.
bool put(const Field& f, Window& w, const std::string& text);
// Puts every program-wide variable of the table back to its start value.
void reset_variables();

// ---- conversions -----------------------------------------------------------------
// The whole line as a number ("12", " -3.5 ", "1e3", "&H1F"); false otherwise.
bool whole_number(const std::string& line, double& out);
// A number rounded (halves to even) into a signed width of `bits`, or 0..255
// for 8; false when it does not fit.
bool fit_integer(double v, int bits, long long& out);
// Decimal text of a Single (7 significant digits) and of a Double (15).
std::string single_text(float v);
std::string double_text(double v);

// ---- the file ------------------------------------------------------------------------
// The whole settings text: every value line followed by CR LF. The file writer
// adds the closing line end. May set java_mem and land_tag (see their rules).
std::string write(Window& w);
// Reads a settings text into the variables and the window. Missing or
// unreadable lines leave their values; nothing is ever thrown or written.
void read(const std::string& bytes, Window& w);
// How many value lines a settings text holds (its closing empty line and any
// line beyond the last value aside), and how many the program writes for the
// TYP path count it names on line 51: a file cut short holds fewer.
struct Length {
    int read = 0;
    int written = 0;
    bool short_file() const { return read < written; }
};
Length length(const std::string& bytes);
// What a start tells of a settings file cut short: how many of its lines were
// read and which are missing. `earlier`: an earlier start found it so.
std::string cut_text(const std::string& file, const Length& l, bool earlier);
// The settings that the lines missing from a file cut short hold, one a line
// in file order (the TYP paths as one line).
std::string missing_settings(const Length& l);
// The note kept in the system folder while the user has not said whether the
// settings are to come back from the backup after a file cut short: which
// file it was and how many lines it held. Reading it gives false for a note
// that says neither.
std::string cut_note_path(const std::string& system_dir);
std::string cut_note(const std::string& file, const Length& l);
bool read_cut_note(const std::string& note, std::string& file, Length& l);
// Applies map profile `slot` to the window.
void apply_profile(int slot, Window& w);

}  // namespace settings
