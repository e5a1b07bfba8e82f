/*
 * Puts task numbers through one normalising step on reading and on writing, and creates empty task
 * files.
 */
#include "core/services/tasknumbers.h"

#include <cstdio>

#include "core/services/textformat.h"
#include "platform/ini/bigini.h"

namespace {

// NaN fails both comparisons and becomes TaskNoValue, as do the infinities and -1e20, which loses
// its sign.
double normalised(double v) { return v > -1e19 && v < 1e19 ? v : TaskNoValue; }

}  // namespace

double ReadTaskNumber(TBigIniFile& ini, const std::string& section, const std::string& key) {
    return normalised(ini.ReadFloat(section, key, TaskNoValue));
}

void WriteTaskNumber(TBigIniFile& ini, const std::string& section, const std::string& key, int decimals,
                     double v) {
    ini.WriteString(section, key, FloatToReportText(decimals, normalised(v)));
}

bool WriteEmptyTaskFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    return std::fclose(f) == 0;
}
