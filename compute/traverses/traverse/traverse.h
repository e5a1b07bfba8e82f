#pragma once
// A traverse: its tie points P1, P2, K1, K2 and up to 500 stations with their
// measured angles and sides; the kind of traverse the ties make, the
// adjustment (the angular misclosure spread equally over the angles, the
// linear one over the sides in proportion to their lengths) and the
// misclosures beside their permitted values.
//
// Angles inside are grads; station angles are kept in the user's unit, the
// tie azimuths always in grads. NoValue (1e20) marks an empty value.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/services/geometry/geometry.h"

namespace kavro::traverse {

inline constexpr double NoValue = 1e20;
inline constexpr int kMaxRows = 500;
// The rows a window shows: stations and sides on alternate grid rows.
inline constexpr int kMaxShownStations = 250;
inline constexpr std::size_t kNumberLength = 15;
inline constexpr std::size_t kCodeLength = 5;
// rho of the computation, grads per radian.
inline constexpr double kRho = 63.66197724;

// Below NoValue: a value.
inline bool Given(double v) { return v < NoValue; }

struct TraverseRow {
    std::string Number;
    std::string Code;
    double Angle = NoValue;  // stations: the user's unit; P1, K1: the azimuth in grads
    double Side = NoValue;   // metres, from this station to the next
    double X = NoValue;
    double Y = NoValue;

    // A number, a code, an angle or a side (what a task file keeps).
    bool HasData() const;
};

enum Tie { P1 = 0, P2 = 1, K1 = 2, K2 = 3 };

struct TraverseData {
    std::array<TraverseRow, 4> Ties;
    std::vector<TraverseRow> Rows = std::vector<TraverseRow>(kMaxRows);  // station k is Rows[k - 1]

    TraverseRow& Station(int k) { return Rows.at(static_cast<std::size_t>(k - 1)); }
    const TraverseRow& Station(int k) const { return Rows.at(static_cast<std::size_t>(k - 1)); }
    // The last station (1-based) holding data; 0 for none.
    int LastDataRow() const;
    void Clear();
    void ClearCoordinates();
    // Station k and those after it move one place down (the last is lost).
    void InsertRow(int k);
    // Stations after k move one place up.
    void DeleteRow(int k);
};

// 0: none; 1 tied at both ends; 2 closed; 3 hanging; 4 tied at one end by
// angle and at the other by coordinates; 5 inserted between P2 and K1.
enum class TraverseKind { None = 0, BothEnds = 1, Closed = 2, Hanging = 3, OneEndAngular = 4, Inserted = 5 };

std::string KindLabel(TraverseKind kind);
TraverseKind ClassifyTraverse(const TraverseData& data);

// The azimuth in grads of a difference (dY, dX); coincident points give 300.
double AzimuthFromIncrements(double dY, double dX);

struct TraverseOptions {
    kavro::geometry::GeometryOptions Geometry;  // angle unit, projection, mean height
    int XYDecimals = 2;
    int AngleDecimals = 4;
};

// Numbered errors of the computation.
inline constexpr int kErrorNoTies = 601;     // "Brak punktów (azymutów) nawiązania ciągu"
inline constexpr int kErrorZeroAngle = 615;  // "Błędne dane - kąt równy zero"
inline constexpr int kErrorZeroSides = 616;  // "Błędne dane - suma boków równa zero"

struct TraverseResult {
    TraverseKind Kind = TraverseKind::None;
    bool Computed = false;   // the stations have coordinates
    int ErrorCode = 0;       // a numbered error, or 0
    std::string Message;     // a refusal without a number (missing side or angle)
    int N = 0;               // stations of the traverse
    double L = 0;            // sum of the measured sides
    bool AngularClosure = false;
    bool LinearClosure = false;
    double Fk = 0;           // grads
    double FkMax = NoValue;  // grads
    double Fx = 0, Fy = 0, Fl = 0;
    double FlMax = NoValue;
    bool FkExceeded() const { return AngularClosure && std::abs(Fk) > FkMax; }
    bool FlExceeded() const { return LinearClosure && std::abs(Fl) > FlMax; }
};

// The permitted values: 0.009 sqrt(n) grads from 1200 m of sides on, 0.018
// sqrt(n) below; sqrt(k (0.009/rho)^2 L^2 + 0.0059^2 L + 0.1^2) metres with
// k = (n-1) n / (12 (n-2)) for n >= 3, 0 below.
double PermittedAngularMisclosure(int n, double L);
double PermittedLinearMisclosure(int n, double L);

// Classifies and computes: the stations get their X, Y (cleared first). A
// refused traverse leaves them empty; Kind says what was recognised.
TraverseResult ComputeTraverse(TraverseData& data, const TraverseOptions& options);

// The texts of the misclosure panels: empty where the kind shows none.
struct MisclosureTexts {
    std::string FkMax, Fk, Sum, Fx, Fy, Fl, FlMax;
};
MisclosureTexts FormatMisclosures(const TraverseResult& r, const TraverseOptions& options);

// The points a computation stores, in order: the ties P1, P2, K1, K2, then
// stations 2..n, each with X, Y and a number. store gets each point and
// writes back the number it stands under; false stops the batch.
void StoreTraversePoints(TraverseData& data, const TraverseResult& r,
                         const std::function<bool(const PointRecord& point, std::string& number)>& store);

}  // namespace kavro::traverse
