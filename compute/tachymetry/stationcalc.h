#pragma once
// The station computation: orientation on the reference points, the height
// of the instrument axis, the pickets' X, Y, H, the misclosures, and the
// store of the station and its points. Also the free-station resection and
// the station height from the reference points.
//
// Angles inside are grads; the rows hold the user's angle unit. Values of
// 1e10 or more are absent; nothing computed that is not finite reaches a
// row (it stays NoValue).
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compute/tachymetry/station.h"
#include "core/services/geometry/geometry.h"

class Ttabele;
namespace kavro::db {
class Table;
}

namespace kavro::tachy {

struct CalcOptions {
    // Angle unit, projection and zone, mean height (the plane reduction).
    geometry::GeometryOptions Geometry;
    double M0 = 0;  // index error of the vertical circle, grads
    VerticalCircle Circle = VerticalCircle::Zenith;
    bool AlwaysStationHeight = false;
    int XYDecimals = 2;
    int HeightDecimals = 2;
};

// Numbered errors of the computation (shown through ShowErrorByCode).
inline constexpr int kErrorNoReferences = 200;      // "Brak punktów nawiązania"
inline constexpr int kErrorHeightOverDistance = 202;  // "BŁĘDNE DANE"

inline constexpr const char* kCaptionReferenceEntry = "WSPÓŁRZĘDNE PUNKTU NAWIĄZANIA";
inline constexpr const char* kCaptionStationEntry = "WSPÓŁRZĘDNE STANOWISKA";
inline constexpr const char* kAskResection =
    "Brak współrzędnych stanowiska. Czy wyznaczyć je z wcięcia na punkty nawiązania?";
inline constexpr const char* kAskStationHeight = "Brak wysokości stanowiska. Czy wyznaczyć ją z punktów nawiązania?";
inline constexpr const char* kTooFewForPosition = "Za mało danych do wyznaczenia współrzędnych stanowiska";
inline constexpr const char* kTooFewForHeight = "Za mało danych do wyznaczenia wysokości stanowiska";
inline constexpr const char* kAskHeightCaption = "Podaj wysokość punktu numer:";
// The code of a repeated observation of a reference point while computing.
inline constexpr const char* kRepeatedReferenceCode = "@naw2";

// ---- Row functions (grads, metres)

// A vertical reading to a zenith angle in grads (vertical angles turned to
// zenith angles); NoValue above 1000 or when absent.
double VerticalToZenith(const CalcOptions& o, double v);
// The zenith angle with face II folded to face I (z above 200: 400 - z).
double FaceOneZenith(const CalcOptions& o, double v);
// Azimuth of a difference, 0 to 400; dX = 0 gives 100 for dY > 0, else 300.
double StationAzimuth(double dY, double dX);
// The direction (user's unit) corrected for a perpendicular offset; unchanged
// for no offset or a value above 1e15.
double OffsetCorrectedDirection(const CalcOptions& o, double offset, double distance, double direction);
double OffsetCorrectedDistance(double offset, double distance);
// The mean of a reference direction a and its repetition b, in a's face
// (b taken 200 off when the two are faces apart); grads, 0 to 400.
double MergeReferenceDirections(double a, double b);
// The horizontal distance of a row (slope distances reduced by the zenith
// angle or the height difference). heightOverDistance is set when a height
// difference exceeds the slope distance (then NoValue).
double HorizontalDistance(const CalcOptions& o, const Station& st, const ObservationRow& r,
                          bool* heightOverDistance = nullptr);

// ---- Orientation

struct Orientation {
    double O1 = NoValue;                // orientation constant of reference 1
    std::vector<double> Deviations;     // per reference, first 0
    double MeanDeviation = NoValue;     // of references 2..N from the first (0 for one)
    double Value = NoValue;             // O1 + sum of deviations / N, 0 to 400
};
// directions: grads; station and reference coordinates.
Orientation Orient(const PointRecord& station, const std::vector<PointRecord>& references,
                   const std::vector<double>& directions);

// ---- Resection and station height

struct ResectionPoint {
    std::string Number;
    double Direction = NoValue;  // grads
    double HorizontalDistance = NoValue;
    double X = NoValue, Y = NoValue;  // given
    double LocalX = NoValue, LocalY = NoValue;
};

struct SimilarityFit {
    bool Ok = false;
    double U = 0, V = 0;
    double X = NoValue, Y = NoValue;  // station
    double Mx = 0, My = 0, Mt = 0;
    std::vector<double> Rx, Ry;       // computed - given, before the post-correction
};
// Helmert fit of local (x, y) onto given (X, Y); for three and more points
// the station gets the Hausbrandt correction: the weighted mean of given -
// computed, weights 1 / (x² + y²) (1000 at the origin).
SimilarityFit FitSimilarityTransform(const std::vector<ResectionPoint>& points);

struct ResectionResult {
    bool Ok = false;
    std::string Message;  // empty, or the warning of too few points
    SimilarityFit Fit;
    std::vector<ResectionPoint> Points;
    std::string Text;                       // the information shown
    std::array<std::string, 15> ResultTexts;  // for the report
};
// Position from the reference points (coordinates filled); the station's X, Y
// are those of the fit. Nothing is asked or stored here.
ResectionResult ComputeResection(const CalcOptions& o, const Station& st, const std::vector<ReferencePoint>& refs);

struct StationHeightResult {
    bool Ok = false;       // a mean was formed
    double Height = NoValue;
    std::string Text;      // the text shown, or the warning
};
// From the reference points and the height-reference rows (their H the
// point table's, as left in the rows); station X, Y for the reduction.
StationHeightResult ComputeStationHeight(const CalcOptions& o, const Station& st, const PointRecord& station,
                                         double instrumentHeight, const std::vector<ReferencePoint>& refs);

// ---- Misclosures

// fk, fl, fh records as the misclosure window reads them.
struct MisclosureFiles {
    std::string Fk, Fl, Fh;
};
// Reference and linear misclosures into the results (station height known
// or NoValue); height references from heights given per row (NoValue: none).
void ComputeMisclosures(const CalcOptions& o, const Station& st, StationResults& res);
void ComputeHeightReferenceMisclosures(const CalcOptions& o, const Station& st,
                                       const std::vector<std::pair<int, double>>& rowHeights, StationResults& res);
MisclosureFiles MisclosureFileBytes(const CalcOptions& o, const StationResults& res);
// With every entry empty (at the creation of the window).
MisclosureFiles EmptyMisclosureFiles();
// Writes them to the program's bin folder; errors are not reported.
void WriteMisclosureFiles(const MisclosureFiles& files, bool withFh = true);

// ---- The whole computation

// What the computation asks of its caller. Every member may be left empty:
// an empty question answers no, an empty entry is cancelled, an empty
// misclosure window is OK.
struct StationCalcHost {
    Ttabele* WorkTable = nullptr;
    kavro::db::Table* BaseTable = nullptr;
    // The lookups and stores of the computation: the caller sets the map side
    // of stored points (Store.Hooks); the store reports back into it.
    PointStoreSession Store;
    // Coordinate entry of a point; true when an X was entered.
    std::function<bool(PointRecord& point, const std::string& caption)> EnterCoordinates;
    std::function<bool(const std::string& question)> Confirm;  // yes / no
    // The resection's result (OK / Cancel): true stores the station.
    std::function<bool(const std::string& text)> ConfirmResection;
    std::function<void(const std::string& text)> Inform;
    std::function<void(const std::string& text)> Warn;
    std::function<void(int code)> ShowError;
    // The height of a height-reference point that has none; false cancelled.
    std::function<bool(const std::string& number, double& height)> AskHeight;
    // The misclosure window; false is its Cancel (nothing stored).
    std::function<bool(const StationResults& results)> ShowMisclosures;
    // Where fk, fl, fh go; empty: the program's bin folder.
    std::function<void(const MisclosureFiles& files, bool withFh)> WriteMisclosures;
};

enum class CalcOutcome {
    Nothing,    // no row with a direction
    Stored,     // computed and stored
    NotStored,  // computed; the misclosure window was cancelled (or no work table)
    Stopped,    // an entry or the resection was cancelled, or too few data
    Error,      // a numbered error (ErrorCode)
};

struct CalcReport {
    CalcOutcome Outcome = CalcOutcome::Nothing;
    int ErrorCode = 0;
    bool ok() const { return Outcome == CalcOutcome::Stored || Outcome == CalcOutcome::NotStored; }
};

// The station computation over the station's rows. The results are cleared
// first and hold what was computed; the rows get their X, Y, H, the carried
// target heights, merged repetitions and the stored numbers. Errors of the
// table layer (kavro::db) reach the caller.
CalcReport ComputeStation(const CalcOptions& o, Station& st, StationCalcHost& host, StationResults& res,
                          bool showMisclosures = true);

// The picket part alone, for a station with known coordinates, HI and
// orientation (all rows 1 to n); the rows get X, Y, H. False after error 202.
bool ComputePickets(const CalcOptions& o, Station& st, StationResults& res, int n, bool allFaceOne, int hiCount);

// Stores the station and rows 1 to n inside the batch the caller began
// (BeginPointStore), stopping when StoreAborted is set, and ends it; the row
// numbers take the stored numbers. False when no work table. Errors of the
// table layer reach the caller.
bool StoreStationPoints(PointStoreSession& session, Station& st, StationResults& res, int n, Ttabele* workTable,
                        kavro::db::Table* baseTable);

}  // namespace kavro::tachy
