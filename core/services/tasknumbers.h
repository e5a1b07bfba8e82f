#pragma once
// Numbers of the INI task files, where 1e20 stands for "no value": a number
// of 1e19 or more in size, or one that is not finite, is read and written as
// 1e20, so that a task written and read again keeps which values it has.
#include <string>

class TBigIniFile;

inline constexpr double TaskNoValue = 1e20;

double ReadTaskNumber(TBigIniFile& ini, const std::string& section, const std::string& key);
// `v` with at most `decimals` decimals (trailing zeros dropped), or "1e20".
void WriteTaskNumber(TBigIniFile& ini, const std::string& section, const std::string& key, int decimals,
                     double v);
// An empty task is an empty file, also over an older one; false when the
// file cannot be written.
bool WriteEmptyTaskFile(const std::string& path);
