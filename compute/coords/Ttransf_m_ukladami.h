#pragma once
// Ttransf_m_ukladami: the converter from a primary to a secondary coordinate
// system, for single points with heights and for whole map tables.
//
// Heights. A plane system (national or local) carries normal heights; a
// geographic system ellipsoidal heights on its ellipsoid; a geocentric system
// its Z. Between plane systems a normal height stays a normal height (a local
// height polynomial adds its own correction). Between a plane system and a
// geographic or geocentric one the quasi-geoid grid turns one kind into the
// other, in both directions alike, so that a round trip returns the height.
// An absent input height gives an absent output height (the point is then
// taken on the primary's ellipsoid; a geocentric primary needs its Z). A
// height that cannot be turned because the point lies outside the grid comes
// out absent.
//
// A conversion that needs a data file that is missing or damaged (the grid
// "ggg.bbb", the 1965 correction table) is refused: the result is absent, the
// call returns false, LastError() names the file and the message is shown
// through the user interface (each different message once per converter).
//
// Accuracy, as the tests check it (see nationalsystems.h for the single
// systems): 1965 zone 5 to 2000 at 21° within 0.1 mm of a PROJ pipeline
// across the datum, at points of 49.5°-54.5° N, 15°-21° E; 1992 to
// geographic on the Krasowski ellipsoid within 0.1 mm, its height within
// 0.1 mm, of PROJ (with a synthetic quasi-geoid), at points of 49.5°-54.5° N,
// 15°-23° E; there and back between any two
// of 1942 at 18° and at 15° (6°), 1965 zones 1, 3 and 5, 1992, and 2000 at
// 18° and 21° within 0.1 mm, at 52° N, 18.9° E.
#include <memory>
#include <set>
#include <string>

#include "compute/coords/coordtypes.h"

class TPrzeliczenia;
class Ttabele;

namespace kavro::coords {
class QuasiGeoidGrid;
}

class Ttransf_m_ukladami {
public:
    explicit Ttransf_m_ukladami(Ttabele* tables = nullptr);
    ~Ttransf_m_ukladami();
    Ttransf_m_ukladami(const Ttransf_m_ukladami&) = delete;
    Ttransf_m_ukladami& operator=(const Ttransf_m_ukladami&) = delete;

    // Creates the system of (type, index) for the slot (none for a pair that
    // names none), freeing the one the slot owned.
    void SetSystem(bool primary, int systemType, int index);
    // Hands in a system owned by someone else (a local system of LocalSystemList).
    void AssignSystem(bool primary, TPrzeliczenia* system);
    void SetGlobalCorrections(bool primary, bool on);
    static int GuessSystem(double X1, double Y1, double X2, double Y2);

    // Converts one point. False, with an absent result, when a slot is
    // empty, X or Y is absent, a geocentric primary lacks Z, or the
    // conversion is refused (see above).
    bool TransformPoint(const TPunkt3& source, TPunkt3& result);

    // Transforms the map of Tables in place: points, objects, vertices,
    // segments and texts. Both systems must be plane systems. The systems'
    // correction flags are set for the run (a 1965 system: useCorrections; a
    // local system keeps its own) and restored afterwards. Absent coordinates
    // stay absent. The work is one transaction: on a refusal or an error the
    // map is left as it was, the message is shown and false returned.
    bool TransformTables(bool useCorrections);

    const std::string& LastError() const { return lastError_; }
    // Reads the quasi-geoid grid from `path` instead of the bin folder's "ggg.bbb".
    void SetQuasiGeoidFile(const std::string& path);

    Ttabele* Tables = nullptr;
    TPrzeliczenia* Primary = nullptr;
    TPrzeliczenia* Secondary = nullptr;
    bool PrimaryAssigned = true;
    bool SecondaryAssigned = true;

private:
    enum class Outcome { Done, Absent, Refused };
    Outcome transform(const TPunkt3& in, TPunkt3& out);
    // Plane to plane, the geometry only, from the primary's plane point into
    // the secondary's. Across the datum the point is placed at Krasowski
    // ellipsoidal height `hn` (0 when absent) in both directions alike.
    void planeToPlane(double hn);
    const kavro::coords::QuasiGeoidGrid& grid();
    // The ellipsoidal height on the primary's ellipsoid of a point at normal
    // height hn, the primary holding the point at level 5; false outside the grid.
    bool ellipsoidalFromNormal(double hn, double& h);
    bool refuse(const std::string& message);
    void release(bool primary);

    std::unique_ptr<TPrzeliczenia> ownedPrimary_;
    std::unique_ptr<TPrzeliczenia> ownedSecondary_;
    std::unique_ptr<kavro::coords::QuasiGeoidGrid> grid_;
    std::string gridPath_;
    std::string lastError_;
    std::set<std::string> shown_;
};
