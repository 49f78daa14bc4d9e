// Where the tests find the Gaviota three-men tables that Debian's gaviotatb installs.
#pragma once
#include <filesystem>
#include <string>

inline const std::string GAVIOTA_DIR = "/usr/share/gaviotatb/gtb4";
inline const char* const NO_TABLES = "no Gaviota tables in /usr/share/gaviotatb/gtb4 (apt-get install gaviotatb)";

inline bool HaveGaviotaTables() { return std::filesystem::exists(GAVIOTA_DIR + "/kqk.gtb.cp4"); }
