/*
 * Collects pairs of tablet and terrain points in a fixed table of rows, fits the transformation
 * from tablet to terrain and stores the rows in INI files. Tablet values arrive through
 * ReadTablet, which turns a button press into a row; terrain values arrive by number through
 * FetchTerrain. Calculate runs the fit over the complete rows and leaves either its report or an
 * error in the memo. Coefficients is meaningful only after a successful fit, and a later failed
 * fit keeps the earlier parameters.
 */
#include "compute/digitiser/calibration.h"

#include <cstdio>
#include <vector>

#include "compute/transform/maptransform.h"
#include "core/services/tasknumbers.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::digitiser {

namespace {

using kavro::transform::present;

constexpr const char* FitHeading = "PARAMETRY TRANSFORMACJI:";
constexpr const char* CalibrationHeading = "PARAMETRY WPASOWANIA DIGITAIZERA:";

}  // namespace

void DigitizerCalibration::zeruj() { Rows.fill(CalibrationRow{}); }

int DigitizerCalibration::AppendDigitizerPoint(std::int32_t u, std::int32_t v) {
    // Once every earlier row is taken, each further reading overwrites the last one: readings 100
    // and 101 both land in index 99.
    int row = CalibrationRowCount - 1;
    for (int i = 0; i < CalibrationRowCount - 1; ++i)
        if (Rows[static_cast<std::size_t>(i)].NumberD.empty()) {
            row = i;
            break;
        }
    CalibrationRow& r = Rows[static_cast<std::size_t>(row)];
    r.NumberD = kavro::text::leftChars(std::to_string(row + 1), NumberDLength);
    // The axes are swapped here: the tablet's v becomes X and u becomes Y. The coefficients rely
    // on it, since a2 and b2 multiply v.
    r.Xd = v;
    r.Yd = u;
    return row;
}

int DigitizerCalibration::ReadTablet(PacketSource& port, TabletType type) {
    // Returning early leaves previous_ alone, so a poll without a packet does not count as
    // releasing the button.
    if (!ReadDigitizerPacket(port, type, resync_, last_)) return -1;
    int row = -1;
    const DigitizerButtons b1 = ButtonFlag(1);
    // Only the change from released to pressed counts, so a button held over many packets gives
    // one reading. previous_ must be updated on every packet, or the next press would be missed.
    if ((last_.buttons & b1) && !(previous_ & b1)) row = AppendDigitizerPoint(last_.u, last_.v);
    previous_ = last_.buttons;
    return row;
}

std::pair<int, int> CalibrationCursor::NextCell(int row, int column) {
    if (column < 5) return {row, column + 1};
    if (row + 1 < CalibrationRowCount) return {row + 1, 0};
    return {row, column};
}

std::pair<int, int> CalibrationCursor::Moved(int fromRow, int fromColumn, std::pair<int, int> to) {
    // A move out of another column leaves the jump pending; it is used up by the first move out of
    // column 1, even on the last row, where there is no next row to go to.
    if (!jump_ || fromColumn != 1) return to;
    jump_ = false;
    if (fromRow + 1 >= CalibrationRowCount) return to;
    return {fromRow + 1, 0};
}

bool DigitizerCalibration::FetchTerrain(int row, const std::string& number, const TerrainLookup& lookup) {
    if (row < 0 || row >= CalibrationRowCount || number.empty() || !lookup) return false;
    const std::optional<std::array<double, 2>> p = lookup(number);
    if (!p) return false;
    CalibrationRow& r = Rows[static_cast<std::size_t>(row)];
    // The lookup saw the full number; the row keeps only its first 11 characters.
    r.NumberT = kavro::text::leftChars(number, NumberTLength);
    r.Xt = (*p)[0];
    r.Yt = (*p)[1];
    return true;
}

bool DigitizerCalibration::oblicz_wsp() {
    using namespace kavro::transform;
    std::vector<MapAdjustmentRow> rows;
    for (const CalibrationRow& r : Rows) {
        // An absent tablet coordinate can only come from a file; it stays out.
        if (r.NumberD.empty() || !present(r.Xt) || !present(r.Yt) || !present(r.Xd) || !present(r.Yd)) continue;
        MapAdjustmentRow m;
        // The tablet goes in as the P side and the terrain as the W side, which sets the direction
        // of the fit.
        m.NumberP = r.NumberD;
        m.Xp = r.Xd;
        m.Yp = r.Yd;
        m.NumberW = r.NumberT;
        m.Xw = r.Xt;
        m.Yw = r.Yt;
        rows.push_back(m);
    }
    const MapFit fit = FitMapTransformation(rows, Helmert ? MapFitKind::Helmert : MapFitKind::Affine);
    if (!fit.ok()) return false;
    params_ = fit.affine;
    std::string text = fit.text;
    const std::string heading = FitHeading;
    // The heading is swapped only at the very start of the text; a report that begins otherwise is
    // kept whole.
    if (text.compare(0, heading.size(), heading) == 0) text.replace(0, heading.size(), CalibrationHeading);
    memo_ = text;
    return true;
}

bool DigitizerCalibration::Calculate() {
    if (oblicz_wsp()) return true;
    memo_ = CalculationErrorText;
    return false;
}

DigitizerCoefficients DigitizerCalibration::Coefficients() const {
    return {params_.a1, params_.b1, params_.a2, params_.b2, params_.a3, params_.b3};
}

bool DigitizerCalibration::Save(const std::string& path, int xyDecimals) const {
    try {
        // Removing the old file keeps rows of a longer earlier calibration from surviving behind
        // the new ones.
        std::remove(path.c_str());
        TBigIniFile ini(path);
        ini.ClearSections();
        // Only the affine choice is written, because Load takes a missing key as Helmert.
        if (!Helmert) ini.WriteBool("T", "Helm", false);
        for (int i = 0; i < CalibrationRowCount; ++i) {
            const CalibrationRow& r = Rows[static_cast<std::size_t>(i)];
            if (!present(r.Xd)) break;
            const std::string s = std::to_string(i + 1);
            ini.WriteString(s, "1", r.NumberT);
            WriteTaskNumber(ini, s, "2", xyDecimals, r.Xt);
            WriteTaskNumber(ini, s, "3", xyDecimals, r.Yt);
            ini.WriteString(s, "4", r.NumberD);
            WriteTaskNumber(ini, s, "5", xyDecimals, r.Xd);
            WriteTaskNumber(ini, s, "6", xyDecimals, r.Yd);
        }
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DigitizerCalibration::Load(const std::string& path) {
    zeruj();
    try {
        TBigIniFile ini(path);
        Helmert = ini.ReadBool("T", "Helm", true);
        for (int i = 0; i < CalibrationRowCount; ++i) {
            CalibrationRow& r = Rows[static_cast<std::size_t>(i)];
            const std::string s = std::to_string(i + 1);
            r.NumberT = kavro::text::leftChars(ini.ReadString(s, "1", ""), NumberTLength);
            r.Xt = ReadTaskNumber(ini, s, "2");
            r.Yt = ReadTaskNumber(ini, s, "3");
            r.Xd = ReadTaskNumber(ini, s, "5");
            r.Yd = ReadTaskNumber(ini, s, "6");
            r.NumberD = kavro::text::leftChars(ini.ReadString(s, "4", ""), NumberDLength);
            // The check follows the reads, so the row that ends the loop keeps any terrain values
            // found for it.
            if (!present(r.Xd)) break;
        }
        return true;
    } catch (const std::exception&) {
        zeruj();
        return false;
    }
}

}  // namespace kavro::digitiser
