/*
 * Converts a point by carrying it up the primary system's levels, across to the other datum when
 * the ellipsoids differ, and down the secondary's levels to its native coordinates. TransformPoint
 * guards the work and turns exceptions into refusals; transform sends plane pairs to planeToPlane
 * and takes the other pairs through geocentric X, Y, Z. The two system objects hold the point
 * while it is worked on, so a converter handles one point at a time and the store, carry and read
 * steps must keep their order. The quasi-geoid grid is loaded when a height first needs it, and
 * then kept.
 */
#include "compute/coords/Ttransf_m_ukladami.h"

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/coordutils.h"
#include "compute/coords/datumshift.h"
#include "compute/coords/nationalsystems.h"
#include "compute/coords/quasigeoid.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

using namespace kavro::coords;

Ttransf_m_ukladami::Ttransf_m_ukladami(Ttabele* tables) : Tables(tables) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
Ttransf_m_ukladami::~Ttransf_m_ukladami() = default;

void Ttransf_m_ukladami::release(bool primary) {
    if (primary) {
        ownedPrimary_.reset();
        Primary = nullptr;
    } else {
        ownedSecondary_.reset();
        Secondary = nullptr;
    }
}

// The slot is emptied first, so if creation throws or yields nothing, the slot pointer is null and
// not dangling.
void Ttransf_m_ukladami::SetSystem(bool primary, int systemType, int index) {
    release(primary);
    std::unique_ptr<TPrzeliczenia> s = CreateSystem(systemType, index);
    if (primary) {
        Primary = s.get();
        ownedPrimary_ = std::move(s);
        PrimaryAssigned = false;
    } else {
        Secondary = s.get();
        ownedSecondary_ = std::move(s);
        SecondaryAssigned = false;
    }
}

// The slot only borrows the system, which must outlive its use here.
void Ttransf_m_ukladami::AssignSystem(bool primary, TPrzeliczenia* system) {
    release(primary);
    if (primary) {
        Primary = system;
        PrimaryAssigned = true;
    } else {
        Secondary = system;
        SecondaryAssigned = true;
    }
}

void Ttransf_m_ukladami::SetGlobalCorrections(bool primary, bool on) {
    if (TPrzeliczenia* s = primary ? Primary : Secondary) s->UseGlobalCorrections = on;
}

int Ttransf_m_ukladami::GuessSystem(double X1, double Y1, double X2, double Y2) {
    return GuessSystemCode(X1, Y1, X2, Y2);
}

// Dropping the loaded grid makes the next height lookup read the new path.
void Ttransf_m_ukladami::SetQuasiGeoidFile(const std::string& path) {
    gridPath_ = path;
    grid_.reset();
}

const QuasiGeoidGrid& Ttransf_m_ukladami::grid() {
    if (!grid_) {
        const std::string path = gridPath_.empty() ? ProgramBinFile(QuasiGeoidFileName) : gridPath_;
        // Assigned only once Load has returned: if it throws, grid_ stays empty and the next call
        // tries again.
        grid_ = std::make_unique<QuasiGeoidGrid>(QuasiGeoidGrid::Load(path));
    }
    return *grid_;
}

// Returns false so that callers can return it directly. The insert succeeds only for a message not
// yet shown, so a run of points failing alike raises one dialog.
bool Ttransf_m_ukladami::refuse(const std::string& message) {
    lastError_ = message;
    if (shown_.insert(message).second) kavro::ui::showError(message);
    return false;
}

bool Ttransf_m_ukladami::TransformPoint(const TPunkt3& source, TPunkt3& result) {
    // Cleared before source is read, so source and result must be different objects.
    result = TPunkt3{};
    if (!Primary || !Secondary) return refuse("Nie wybrano układu współrzędnych.");
    try {
        switch (transform(source, result)) {
            case Outcome::Done: return true;
            case Outcome::Absent: result = TPunkt3{}; return false;
            case Outcome::Refused: result = TPunkt3{}; return false;
        }
    } catch (const std::exception& e) {
        result = TPunkt3{};
        return refuse(e.what());
    }
    return false;
}

// Expects the plane point already stored in the primary with SetX and StoreY, and leaves the
// answer in S.Plane.
void Ttransf_m_ukladami::planeToPlane(double hn) {
    TPrzeliczenia& P = *Primary;
    TPrzeliczenia& S = *Secondary;
    if (P.Grs80 == S.Grs80) {
        // One ellipsoid: the conformal sphere is common, only the central meridian differs.
        P.CarryUp(4);
        S.Conformal[0] = P.Conformal[0];
        // Level 4 longitudes count from each system's own meridian. With meridians at 19° and 21°,
        // a point at 20° is +1° in the primary and 1 + 19 - 21 = -1° in the secondary.
        S.Conformal[1] = P.Conformal[1] + P.Centre[1] - S.Centre[1];
        S.CarryDown(4);
        // This path skips levels 5 and 6, so they are marked absent lest values of an earlier
        // point be taken for this one.
        for (TPrzeliczenia* s : {&P, &S}) {
            s->Geodetic[0] = s->Geodetic[1] = s->Height = NoValue;
            s->Geocentric[0] = s->Geocentric[1] = s->Geocentric[2] = NoValue;
        }
        return;
    }
    P.CarryUp(5);
    const double ref = present(hn) ? hn : 0;
    double h = ref;
    if (P.Grs80) {
        // The GRS-80 height whose Krasowski counterpart is ref.
        for (int i = 0; i < 2; ++i) h += ref - Grs80ToKrasowskiGeodetic({P.Geodetic[0], P.Geodetic[1], h}).H;
    }
    P.Height = h;
    P.GeodeticToGeocentric();
    const TGeocentric g{P.Geocentric[0], P.Geocentric[1], P.Geocentric[2]};
    const TGeocentric t = P.Grs80 ? Grs80ToKrasowskiGeocentric(g) : KrasowskiToGrs80Geocentric(g);
    S.SetGeocentricX(t.X);
    S.SetGeocentricY(t.Y);
    // Written directly because SetGeocentricZ would itself carry the point down, and CarryDown
    // would then repeat it.
    S.Geocentric[2] = t.Z;
    S.CarryDown(6);
}

bool Ttransf_m_ukladami::ellipsoidalFromNormal(double hn, double& h) {
    const TPrzeliczenia& P = *Primary;
    if (P.Grs80) {
        const auto n = grid().Height(RadToDeg(P.Geodetic[0]), RadToDeg(P.Geodetic[1]));
        if (!n) return false;
        h = hn + *n;
        return true;
    }
    double hk = hn;
    // The grid is entered with GRS-80 positions, which depend slightly on hk, so both are refined
    // together. With hn 100 and grid value 30 the target is 130; a g.H of 128 raises hk by 2.
    for (int i = 0; i < 2; ++i) {
        const TGeodetic g = KrasowskiToGrs80Geodetic({P.Geodetic[0], P.Geodetic[1], hk});
        const auto n = grid().Height(RadToDeg(g.Phi), RadToDeg(g.Lambda));
        if (!n) return false;
        hk += hn + *n - g.H;
    }
    h = hk;
    return true;
}

Ttransf_m_ukladami::Outcome Ttransf_m_ukladami::transform(const TPunkt3& in, TPunkt3& out) {
    TPrzeliczenia& P = *Primary;
    TPrzeliczenia& S = *Secondary;
    double x = in.X, y = in.Y;
    const double h = in.H;
    if (!present(x) || !present(y)) {
        lastError_ = "Brak współrzędnych punktu.";
        return Outcome::Absent;
    }
    if (P.InDegrees) {
        x = DegToRad(x);
        y = DegToRad(y);
    }
    const bool heightGiven = present(h);
    const int pl = P.NativeLevel, sl = S.NativeLevel;
    if (pl == 6 && !heightGiven) {
        lastError_ = "Brak współrzędnej Z punktu.";
        return Outcome::Absent;
    }
    // StoreY, unlike SetY, does not carry the point up, so each branch below chooses how far to
    // go.
    P.SetX(x);
    P.StoreY(y);

    if (pl == 0 && sl == 0) {
        // The primary's correction is read at its stored plane point, the secondary's only after
        // planeToPlane has set its own. With corrections 0.05 and 0.02, a height of 100.05 becomes
        // 100.00, then 100.02.
        const double hn = heightGiven ? h - P.HeightCorrection() : NoValue;
        planeToPlane(hn);
        out.X = S.Plane[0];
        out.Y = S.Plane[1];
        out.H = heightGiven ? hn + S.HeightCorrection() : NoValue;
        return Outcome::Done;
    }

    bool heightKnown = heightGiven;
    if (pl == 0) {
        P.CarryUp(5);
        double hp = 0;
        if (heightGiven) {
            const double hn = h - P.HeightCorrection();
            if (!ellipsoidalFromNormal(hn, hp)) {
                // A geocentric result cannot do without the height. For a geographic one hn stands
                // in, good enough for the position, and the output height is left absent.
                if (sl == 6) {
                    refuse("Punkt leży poza zasięgiem pliku quasi-geoidy; wysokości nie można przeliczyć.");
                    return Outcome::Refused;
                }
                heightKnown = false;
                hp = hn;
            }
        }
        P.Height = hp;
        P.GeodeticToGeocentric();
    } else if (pl == 5) {
        P.Height = heightGiven ? h : NoValue;
        P.GeodeticToGeocentric();
    } else {
        P.Geocentric[2] = h;
    }
    const TGeocentric g{P.Geocentric[0], P.Geocentric[1], P.Geocentric[2]};
    TGeocentric t = g;
    if (P.Grs80 != S.Grs80) t = P.Grs80 ? Grs80ToKrasowskiGeocentric(g) : KrasowskiToGrs80Geocentric(g);
    S.SetGeocentricX(t.X);
    S.SetGeocentricY(t.Y);
    S.Geocentric[2] = t.Z;
    S.CarryDown(6);

    if (sl == 0) {
        out.X = S.Plane[0];
        out.Y = S.Plane[1];
        out.H = NoValue;
        if (heightKnown) {
            // Worked out from the primary's point on GRS-80 whatever the secondary's ellipsoid,
            // since the grid heights refer to GRS-80. Outside the grid out.H stays absent.
            const TGeodetic e = Grs80GeocentricToGeodetic(P.Grs80 ? g : KrasowskiToGrs80Geocentric(g));
            if (const auto n = grid().Height(RadToDeg(e.Phi), RadToDeg(e.Lambda)))
                out.H = e.H - *n + S.HeightCorrection();
        }
    } else if (sl == 5) {
        out.X = S.Geodetic[0];
        out.Y = S.Geodetic[1];
        out.H = heightKnown ? S.Height : NoValue;
    } else {
        out.X = S.Geocentric[0];
        out.Y = S.Geocentric[1];
        out.H = S.Geocentric[2];
    }
    if (S.InDegrees) {
        out.X = RadToDeg(out.X);
        out.Y = RadToDeg(out.Y);
    }
    return Outcome::Done;
}
