// The engine's name and version as the banner, the about page and the interface see them.
#pragma once

constexpr const char* ENGINE_NAME = "Tolvar";
constexpr const char* ENGINE_VERSION = "1.069 QV";
