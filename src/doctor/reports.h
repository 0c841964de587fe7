#pragma once
// The Style Doctor's rule reports over a loaded category file and its include
// files: NAME, mkgmap:, the custom report, ADD/SET, Not Used, Check Style,
// PLACES, ROAD CLASS, RESOLUTION and LEVELS. Each writes report rows.
#include <string>

#include "doctor/report.h"
#include "doctor/styleload.h"

namespace styledoc {

// Column 2 of a row: the line number, or in include text j the letter, ")", a
// blank and the number.
std::string line_label(int include_index, int line_number);

void parsename(const LoadedStyle& s, int category, Report& r);
void parse_mkg(const LoadedStyle& s, int category, Report& r);
// The custom report of `tag` (as typed). False with the message when the text
// is nowhere in the category file and no include file was loaded.
bool parse_own(const LoadedStyle& s, const std::string& tag, Report& r, std::string* message);
// The ADD or SET report of "add" or "set". False with the message when the
// action is not in the category file (the header rows stay).
bool parseaddset(const LoadedStyle& s, int category, const std::string& action, Report& r, std::string* message);
void parse_notused(const LoadedStyle& s, int category, Report& r);

// The main tag of a rule line, "" when none.
std::string gettag(const std::string& rule);
// Check Style of the category text and the include texts; adds "Not
// rendered" rows to `issue_count`.
void parse(const LoadedStyle& s, int category, Report& r, int& issue_count);
void parseplaces(const LoadedStyle& s, int category, Report& r);

// The resolution written in a rule line; "" when none or a range.
std::string get_resolution(const std::string& line);
// The road class written after "road_class=": the leading number rounded
// half to even; beyond the 32 bits of a Long it saturates.
long long road_class(const std::string& text);
// ROAD CLASS of the category text. `button_mode` is the report of its own;
// otherwise only rules with a note are appended. Returns the note count and
// adds the rules with counted notes to `issue_count`.
int parse_roadclass(const LoadedStyle& s, int category, bool button_mode, Report& r, int& issue_count);
// RESOLUTION (or with `levels` LEVELS) of the category and include texts.
void resolution_report(const LoadedStyle& s, int category, bool levels, Report& r);

}  // namespace styledoc
