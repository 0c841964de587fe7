#pragma once
// System facts the program asks the system for.
#include <string>

namespace platform::sysinfo {

// True on a 64-bit build ("64-bit Windows" in the program's terms).
bool is64bit();

// A stable "S-1-5-21-..." text made from the user id, standing for the user's SID.
std::string user_sid();

// Every existing folder is on a fixed drive (3); a missing root gives 1 (no root
// folder), an empty root 0 (unknown).
int drive_type(const std::string& root);

// True when the file cannot be locked exclusively (another process holds a lock
// on it) or is a folder; false for a missing or free file.
bool file_in_use(const std::string& path);

// The processor clock in MHz from /proc/cpuinfo, 0 when unknown.
long cpu_mhz();

}  // namespace platform::sysinfo
