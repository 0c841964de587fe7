#include "garmin/removal.h"
#include "garmin_fixture.h"

namespace {

using Removal = GarminTest;
using garmin::Row;

TEST_F(Removal, PicksTheSelectedOrNamedRowAndRefusesProtectedOnes) {
    const std::vector<Row> rows = {
        Row{"Alpha", "Alpha", "1", "a", "/m/Alpha/"},
        Row{"Installed", "Topo Land", "7", "t", "/p/Topo.gmap/"},
        Row{"---", "???", "", "", ""},
        Row{"---", "Odd", "", "", ""},
        Row{"Beta", "Beta", "2", "b", "/m/Beta/"},
        Row{"\xC3\x96lberg", "\xC3\x96lberg", "3", "o", "/m/Olberg/"},
        Row{"A\\B", "A\\B", "4", "x", "/m/AB/"},
    };
    const int none = -1;
    const struct {
        int selected;  // the selected row, -1 for none
        const char* family;
        int row;
        const char* refusal;
    } cases[] = {
        {none, "Beta", 4, ""},
        {none, "bETA", 4, ""},
        {none, "\xC3\xB6lberg", 5, ""},
        {0, "Beta", 0, ""},                      // a selected row above the named one
        {4, "Alpha", 0, ""},                     // the named row above the selected one
        {none, "Gamma", -1, "Cannot find  Gamma"},
        {none, "A\\B", -1, "Cannot find  A\\B"},  // would name another key
        {0, "x\\y", -1, "Cannot find  x\\y"},
        {1, "Topo Land", 1, "Cannot delete protected TOPO"},
        {none, "Topo Land", 1, "Cannot delete protected TOPO"},
        {2, "---", 2, ""},
        {3, "---", 3, "Cannot delete protected TOPO"},
    };
    for (const auto& c : cases) {
        std::vector<bool> selected(rows.size(), false);
        if (c.selected >= 0) selected[static_cast<size_t>(c.selected)] = true;
        const garmin::RemovalPick pick = garmin::pick_removal(rows, selected, c.family);
        EXPECT_EQ(pick.row, c.row) << c.family << " selected " << c.selected;
        EXPECT_EQ(pick.refusal, c.refusal) << c.family << " selected " << c.selected;
    }

    // Only the rows the visible list shows are looked at.
    EXPECT_EQ(garmin::pick_removal(rows, std::vector<bool>(2, false), "Beta").row, -1);
}

}  // namespace
