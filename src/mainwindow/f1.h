#pragma once
// The main window: the program's shell. Its methods are spread over the
// subsystem folders that own them; each subsystem keeps its members in its own
// section below so that changes merge.
#include <QMainWindow>
#include <cstdint>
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

    // ---- main window utilities ------------------------------------------------------
    // -999: the file does not exist; -1: it cannot be opened without sharing (held
    // by another program, or a folder); 0: it is free.
    int32_t file_in_use(const std::string& path);

    // ---- fields several subsystems touch ------------------------------------------
    bool resizing = false;
    bool activated = false;

    // ---- layout and panels ----------------------------------------------------

    // ---- action buttons ---------------------------------------------------------

    // ---- settings ---------------------------------------------------------------

    // ---- tile map and splitting ---------------------------------------------------

    // ---- map compilation and output -----------------------------------------------

    // ---- Garmin installation ---------------------------------------------------------

    // ---- styles and TYP ----------------------------------------------------------------

    // ---- contours and DEM ----------------------------------------------------------------

    // ---- converters, scripts and web tools ---------------------------------------------------

private:
    static f1* instance_;
};
