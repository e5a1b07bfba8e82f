#pragma once
// Group names of the current code set.
#include <array>
#include <cstdint>
#include <string>

// 53 entries; a group above 52 reads as "".
constexpr int CodeSetGroupCount = 53;
extern std::array<std::string, CodeSetGroupCount> CodeSetGroupNames;
std::string CodeSetGroupName(int group);
// Reads the first 1325-byte record of bin/g_k1.dat (kind 0), g_gi.dat (1, 2)
// or g_deu.dat (3); any other kind does nothing. Throws std::runtime_error
// (file not found, read beyond end of file) and keeps the old names then.
void LoadCodeSetTable(std::uint8_t kind);
// The same, but a kind whose file is not there (the program is installed
// without it) empties the names and gives false instead of an error.
bool LoadCodeSetTableIfPresent(std::uint8_t kind);
