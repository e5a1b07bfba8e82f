// Ttransf_m_ukladami::TransformTables: the map of a point table transformed in place.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "core/edits/mapcoordinates.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

using kavro::coords::NoValue;
using kavro::coords::present;
using kavro::db::Table;

namespace {

// Sets the systems' correction flags for one run and puts them back after.
class CorrectionFlags {
public:
    // Both flags are saved before either is changed; the destructor puts them back on every way
    // out, exceptions included.
    CorrectionFlags(TPrzeliczenia& p, TPrzeliczenia& s, bool useCorrections)
        : p_(p), s_(s), savedP_(p.UseGlobalCorrections), savedS_(s.UseGlobalCorrections) {
        set(p, useCorrections);
        set(s, useCorrections);
    }
    ~CorrectionFlags() {
        p_.UseGlobalCorrections = savedP_;
        s_.UseGlobalCorrections = savedS_;
    }
    CorrectionFlags(const CorrectionFlags&) = delete;
    CorrectionFlags& operator=(const CorrectionFlags&) = delete;

private:
    // A 1965 system as asked; a local system keeps what its file says.
    static void set(TPrzeliczenia& s, bool on) {
        if (s.SystemType == 5) return;
        // Systems that are neither 1965 nor local get the flag cleared, even if it was on before.
        s.UseGlobalCorrections = s.SystemType == 1 && on;
    }
    TPrzeliczenia& p_;
    TPrzeliczenia& s_;
    bool savedP_, savedS_;
};

// Thrown to leave the try block on a user's cancel; kept apart from the error types so that no
// error dialog follows.
class Cancelled {};

}  // namespace

bool Ttransf_m_ukladami::TransformTables(bool useCorrections) {
    if (!Primary || !Secondary || !Tables) return false;
    // planeToPlane starts from and ends at level 0, which only plane systems have as their native
    // level.
    if (!Primary->IsPlane() || !Secondary->IsPlane())
        return refuse("Mapę można przeliczyć tylko między układami płaskimi.");
    TPrzeliczenia& P = *Primary;
    TPrzeliczenia& S = *Secondary;
    Ttabele& T = *Tables;
    CorrectionFlags flags(P, S, useCorrections);
    kavro::ui::UserInterface& ui = kavro::ui::current();

    // The new plane point of (x, y); false when a coordinate is absent.
    auto move = [&](double& x, double& y) {
        if (!present(x) || !present(y)) return false;
        P.SetX(x);
        P.StoreY(y);
        // No height is passed, so across the datum every map point is placed at Krasowski height 0
        // and its plane result does not depend on its own height.
        planeToPlane(NoValue);
        x = S.Plane[0];
        y = S.Plane[1];
        return true;
    };
    int done = 0;
    kavro::edits::MapCoordinateConversion conversion;
    conversion.Move = [&](double& x, double& y) { return move(x, y); };
    conversion.MovePoint = [&](double& x, double& y, double h, std::optional<double>& newHeight) {
        // The primary must hold this point before its correction is read, and move then overwrites
        // x and y. The secondary's correction is valid only after move. With dhP 0.05 and dhS
        // 0.02, a height of 100 becomes 99.97; with both zero newHeight is not touched.
        P.SetX(x);
        P.StoreY(y);
        const double dhP = present(x) && present(y) ? P.HeightCorrection() : 0;
        if (!move(x, y)) return false;
        const double dhS = S.HeightCorrection();
        if (present(h) && (dhP != 0 || dhS != 0)) newHeight = h - dhP + dhS;
        return true;
    };
    conversion.Step = [&] {
        ui.progressStep();
        // Asks about cancelling only when the low eight bits are zero, at steps 256, 512 and so
        // on; false tells the conversion to stop.
        return (++done & 255) != 0 || !ui.progressCancelled();
    };
    const bool map = T.HasMapTables() && T.O.isOpen() && T.L.isOpen() && T.CZ.isOpen() && T.N.isOpen();
    try {
        // Counted in 64 bits and capped below the largest 32-bit int, which the progress scope
        // takes.
        std::int64_t total = T.Points.recordCount();
        if (map) total += T.N.recordCount() + T.O.recordCount() + T.L.recordCount() + T.CZ.recordCount();
        // Hidden when the try block is left, before any handler below runs.
        kavro::ui::ProgressScope progress(static_cast<int>(std::min<std::int64_t>(total, 2000000000)));
        if (!kavro::edits::ConvertMapCoordinates(T, conversion)) throw Cancelled();
    } catch (const Cancelled&) {
        // Recorded without a dialog, since the user asked for the stop.
        lastError_ = "Przeliczanie mapy przerwane.";
        return false;
    } catch (const kavro::db::DbError& e) {
        return refuse(e.message());
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    return true;
}
