#pragma once
// The environment of every program this program starts. Java reads file names
// and arguments by the locale, so a child always gets a UTF-8 locale: the
// user's own when it is one (and installed), else C.UTF-8. Everything else is
// passed on as it is.
#include <QProcessEnvironment>
#include <string>

namespace platform {

// The locale for LC_CTYPE that `env` gives a program (LC_ALL, else LC_CTYPE,
// else LANG); "" when none is set.
std::string ctype_locale(const QProcessEnvironment& env);
// True when `name` is an installed locale.
bool installed_locale(const std::string& name);
// True when `name` is an installed locale whose character set is UTF-8.
bool utf8_locale(const std::string& name);
// `env` (by default this program's own) with a UTF-8 locale for its children.
QProcessEnvironment child_environment(QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

// Puts the C library's LC_NUMERIC back to "C". Qt's application object takes
// every locale setting from the user's, and under a decimal-comma locale
// (tr_TR, de_DE) printf, strtod, streams and sscanf would write and read
// "47,5": numbers in files, commands and tile names must keep the point.
// Called right after the application object is made.
void c_numbers();

}  // namespace platform
