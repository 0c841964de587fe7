#pragma once
// The action button is a platform widget now; this name stays for the window's files.
#include "platform/actionbutton.h"
