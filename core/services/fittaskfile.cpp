/*
 * Wraps the reading and writing of a fitting task file: the file functions open the INI, handle
 * the kind of fit and turn exceptions into false, while the caller's callbacks handle the rows.
 * The point functions work on an already open file, so such a callback can use them for its two
 * points.
 */
#include "core/services/fittaskfile.h"

#include <exception>
#include <filesystem>

#include "core/services/tasknumbers.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

bool WriteFitTaskFile(const std::string& path, bool helmert, const std::function<bool(TBigIniFile&)>& writeRows) {
    try {
        TBigIniFile ini(path);
        ini.ClearSections();
        // An affine task counts as written even without rows, since its Helm=0 must be kept. A
        // Helmert task writes no kind; reading takes a missing key as Helmert.
        bool any = !helmert;
        if (!helmert) ini.WriteString("T", "Helm", "0");
        if (writeRows(ini)) any = true;
        ini.UpdateFile();
        if (!any) return WriteEmptyTaskFile(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadFitTaskFile(const std::string& path, const std::function<void(TBigIniFile&, bool helmert)>& read) {
    std::error_code ec;
    // The error_code form reports a bad path without throwing, as this stands outside the try.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    try {
        TBigIniFile ini(path);
        read(ini, ini.ReadBool("T", "Helm", true));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void WriteFitTaskPoint(TBigIniFile& ini, const std::string& section, const FitTaskPointKeys& keys, int decimals,
                       const std::string& number, double x, double y) {
    ini.WriteString(section, keys.Number, number);
    WriteTaskNumber(ini, section, keys.X, decimals, x);
    WriteTaskNumber(ini, section, keys.Y, decimals, y);
}

void ReadFitTaskPoint(TBigIniFile& ini, const std::string& section, const FitTaskPointKeys& keys,
                      std::size_t numberLength, std::string& number, double& x, double& y) {
    number = kavro::text::leftChars(ini.ReadString(section, keys.Number, ""), numberLength);
    x = ReadTaskNumber(ini, section, keys.X);
    y = ReadTaskNumber(ini, section, keys.Y);
}
