#pragma once
// Check TYP: the types a style's rules produce against the types a compiled
// TYP file defines, for one category, as report rows: "Not in TYP",
// "NOT in STYLE", and for polygons the draw-order level of each type, "No
// draworder" and the "OTHER" section of transparent polygons drawn below the
// chosen minimum.
#include <array>
#include <functional>
#include <string>

#include "doctor/report.h"
#include "doctor/styleload.h"
#include "doctor/typfile.h"

namespace styledoc {

struct TypCheck {
    // Inputs.
    TypFile typ;
    int category = 0;  // 0 polygons, 1 lines, 2 points
    StyleTypes style;
    int draworder_min = 2;
    bool to_file = false;  // the quick mode: only "Not in TYP" rows, to typ.txt
    std::function<void()> do_events;  // lets the window breathe between rows

    // Results.
    int rows = 0;         // rows counted
    int issue_count = 0;  // the same, as the window shows it
    std::string draworder;
    std::array<std::string, 3> typ_codes{"#", "#", "#"};
    std::array<std::string, 3> typ_labels{"#", "#", "#"};
    std::string colour_types;  // polygons: one hexadecimal digit per index entry
};

// Writes the header and every row of the check into `report` (its rows go to
// typ.txt in the quick mode). Returns true; the window shows the counts.
void chk_typstl_rows(TypCheck& check, Report& report);

// The draw-order level of `code` in a draw-order list; -1 when it has none.
int draworder_level(const std::string& list, const std::string& code);

}  // namespace styledoc
