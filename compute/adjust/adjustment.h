#pragma once
// Least-squares adjustment of horizontal and levelling networks: six row
// tables (points, angles, directions, distances, heights, height
// differences) and the engine record that checks, adjusts or assesses them
// in place.
//
// Rows are held 0-based (row Lp is index Lp - 1); messages name rows by Lp.
// A value of NoValue (1e20) or more is empty. Angles, directions and their
// errors are in grads while the engine runs; everything else in metres.
//
// A table's count is the number of rows the engine looks at (rows 1 to the
// count); a row in that range that holds no complete point or observation is
// skipped where it stands, so filled rows never need to stand first.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kavro::adjust {

inline constexpr double NoValue = 1e20;
inline bool Present(double v) { return v < NoValue; }
inline constexpr int kNumberLength = 15;

inline constexpr int kPointRows = 500;
inline constexpr int kAngleRows = 700;
inline constexpr int kDirectionRows = 800;
inline constexpr int kDistanceRows = 700;
inline constexpr int kHeightRows = 600;
inline constexpr int kHeightDiffRows = 1000;

struct TAdjPoint {
    std::string Number;
    double X = NoValue, Y = NoValue;
    double MX = NoValue, MY = NoValue, MP = NoValue;
    double XAdj = NoValue, YAdj = NoValue;
    double MXAdj = NoValue, MYAdj = NoValue, MPAdj = NoValue;
    double EllipseA = NoValue, EllipseB = NoValue, EllipseAz = NoValue;
    std::uint8_t IsControl = 0;
    // A control point with given errors is linearised at its last adjusted
    // position (set by "Kolejna iteracja") while X, Y stay the given values;
    // the position holds only for the X, Y it was taken with.
    double XLin = NoValue, YLin = NoValue, XLinGiven = NoValue, YLinGiven = NoValue;

    bool Complete() const { return !Number.empty() && Present(X) && Present(Y); }
    bool HasData() const;
    // Where the observation equations are linearised.
    bool LinearisedApart() const {
        return IsControl == 1 && Present(XLin) && Present(YLin) && XLinGiven == X && YLinGiven == Y;
    }
    double LinX() const { return LinearisedApart() ? XLin : X; }
    double LinY() const { return LinearisedApart() ? YLin : Y; }
};

struct TAdjAngle {
    std::string LeftTarget, RightTarget, Station;
    double Value = NoValue, M = NoValue, Correction = NoValue, ValueAdj = NoValue, MAdj = NoValue;

    bool Complete() const {
        return !LeftTarget.empty() && !Station.empty() && !RightTarget.empty() && Present(Value);
    }
    bool HasData() const;
};

struct TAdjDirection {
    std::string Station, Target;
    double Value = NoValue, M = NoValue, Correction = NoValue, ValueAdj = NoValue, MAdj = NoValue;

    bool Complete() const { return !Station.empty() && !Target.empty() && Present(Value); }
    bool HasData() const;
};

struct TAdjDistance {
    std::string FromPoint, ToPoint;
    double Value = NoValue, M = NoValue, Reduced = NoValue, Correction = NoValue, ValueAdj = NoValue,
           MAdj = NoValue;

    bool Complete() const { return !FromPoint.empty() && !ToPoint.empty() && Present(Value); }
    bool HasData() const;
};

struct TAdjHeight {
    std::string Number;
    double H = NoValue, MH = NoValue, Correction = NoValue, HAdj = NoValue, MHAdj = NoValue;
    std::uint8_t IsBenchmark = 0;

    bool Complete() const { return !Number.empty() && Present(H); }
    bool HasData() const;
};

struct TAdjHeightDiff {
    std::string FromPoint, ToPoint;
    double Value = NoValue, M = NoValue, Correction = NoValue, ValueAdj = NoValue, MAdj = NoValue;

    bool Complete() const { return !FromPoint.empty() && !ToPoint.empty() && Present(Value); }
    bool HasData() const;
};

// One term of an observation equation: coefficient and 0-based parameter.
struct Term {
    double Coef = 0;
    int Param = 0;
};

// The linearised equation of one observation at the current coordinates:
// computed value (metres or grads), free term l = observed - computed, and
// its terms.
struct Equation {
    std::vector<Term> Terms;
    double Computed = 0;
    double FreeTerm = 0;
    double APrioriError = 0;
};

class Twyrownania {
public:
    Twyrownania();

    std::vector<TAdjPoint> Points;
    std::vector<TAdjAngle> Angles;
    std::vector<TAdjDirection> Directions;
    std::vector<TAdjDistance> Distances;
    std::vector<TAdjHeight> Heights;
    std::vector<TAdjHeightDiff> HeightDiffs;

    std::string TaskFileName;
    bool PointFetched = false, NumberTyped = false, Modified = false;

    // Rows looked at in each table (rows 1 to the count).
    int DistanceCount = 0, DirectionCount = 0, AngleCount = 0, PointCount = 0;
    int HeightCount = 0, HeightDiffCount = 0;
    // Of the last run: equations added (n) and parameters (u).
    int EquationCount = 0, ParameterCount = 0;

    bool Stop = false;
    double M0 = 0;
    double SumPVV = 0;

    // Every message of a run is passed here (the window shows it in a message
    // box); when unset, messages are only kept in LastMessage.
    std::function<void(const std::string&)> ShowMessage;
    std::string LastMessage;

    // Sets each count to the last row holding a complete point or observation.
    void CountRows();

    // "Kolejna iteracja": approximate coordinates and heights from the last
    // results, for rows that have one and are not control points or
    // bench marks; control points with given errors are linearised at their
    // adjusted position next time. True (and Modified set) when any row changed.
    bool NextIteration();

    void AdjustHorizontal();
    void CheckHorizontal();
    void DesignHorizontal();
    void AdjustLevelling();
    void CheckLevelling();
    void DesignLevelling();

    // The equations of the horizontal observations at the current
    // coordinates, as the runs build them; parameters numbered as in the last
    // run's layout. For tests and the finite-difference checks. Requires a
    // prepared layout (PrepareHorizontalLayout).
    bool PrepareHorizontalLayout();
    Equation DistanceEquation(int row) const;
    Equation DirectionEquation(int row) const;
    Equation AngleEquation(int row) const;
    int XParam(int pointRow) const;   // -1 for a row without parameters
    int OrientParam(int stationRow) const;

    // Rows of Heights appended by the last levelling check (0-based).
    const std::vector<int>& AppendedHeightRows() const { return appended_; }

private:
    void message(const std::string& text);
    bool checkHorizontal(bool design);
    bool checkLevelling(bool design);
    bool appendMissingHeights();
    bool horizontalStart();
    bool levellingStart(const char* noHeights);
    void indexHeights();
    void runHorizontal(int mode);
    void runLevelling(int mode);
    std::string singularMessage(int param) const;
    double controlError(const TAdjPoint& p, bool y) const;

    int findPoint(const std::string& number) const;
    int findHeight(const std::string& number) const;

    // Layout of the current run.
    std::vector<int> pointParam_;      // per point row: parameter of X, or -1
    std::vector<int> paramRow_;        // per parameter: point or height row
    std::vector<int> stationOrient_;   // per point row: orientation parameter, or -1
    std::vector<double> orientConst_;  // per orientation parameter (index - 2 * points): z, radians
    std::vector<int> appended_;
    std::vector<std::string> appendedNumbers_;  // what each appended row was numbered before
    int pointParams_ = 0;
    std::unordered_map<std::string, int> pointIndex_;
    std::unordered_map<std::string, int> heightIndex_;
};

// Azimuth of a vector (dx north, dy east) in radians, 0 up to 2 pi.
long double Azimuth(long double dx, long double dy);

}  // namespace kavro::adjust
