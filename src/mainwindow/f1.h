#pragma once
// The main window: the program's shell. Its methods are spread over the
// subsystem folders that own them; each subsystem keeps its members in its own
// section below so that changes merge.
#include <QMainWindow>
#include <string>

class f1 : public QMainWindow {
    Q_OBJECT
public:
    explicit f1(QWidget* parent = nullptr);
    ~f1() override;

    // The one main window of the program (nullptr before it exists).
    static f1* instance();

    // ---- start-up and shutdown ----------------------------------------------
    // The load handler: the whole start-up. Returns false when the program must end.
    bool Form_Load();

    // ---- built-in defaults and program folders ---------------------------------
    void get_default(bool reset);
    std::string get_cd();
    int Is64bit();

    // ---- fields several subsystems touch ------------------------------------------
    bool resizing = false;
    bool activated = false;

    // ---- layout and panels ----------------------------------------------------

    // ---- action buttons ---------------------------------------------------------

    // ---- settings ---------------------------------------------------------------

    // ---- tile map and splitting ---------------------------------------------------

    // ---- map compilation and output -----------------------------------------------

    // ---- Garmin installation ---------------------------------------------------------
    // The family ID bytes of the product made last ("LL,HH"); not empty while a
    // product is ready to register. (Also called tdb_fid.)
    std::string family_id_bytes;
    std::string getruntext(const std::string& root, const std::string& path, int depth);
    std::string go_mapsource(const std::string& root, const std::string& path, const std::string& value_name);
    std::string GetSID();
    std::string adminmsg(const std::string& detail);
    void nolastone();
    void regi(std::string& path);

    // ---- styles and TYP ----------------------------------------------------------------

    // ---- contours and DEM ----------------------------------------------------------------

    // ---- converters, scripts and web tools ---------------------------------------------------

private:
    static f1* instance_;
};
