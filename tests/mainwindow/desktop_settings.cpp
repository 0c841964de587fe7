// The Settings dialog for the Esc table: its class shares its name with the
// settings namespace of the window fixture, so it is made here.
#include "settings/settings_form.h"

QWidget* make_settings_dialog(QWidget* parent) { return new settings(parent); }
