#pragma once
// The crane-rail survey: section rows (offsets from two reference lines and
// rail heights, in mm) or coordinate rows (X, Y, H of rail points, in m), the
// options and the results of a computation.
#include <array>
#include <string>
#include <vector>

namespace kavro::crane {

inline constexpr double NoValue = 1e20;
inline bool Present(double v) { return v < NoValue * 0.5 && v > -NoValue * 0.5; }

inline constexpr int kMaxSections = 300;
inline constexpr int kCoordRows = 600;
inline constexpr int kNumberChars = 10;

struct CraneSectionRow {
    std::string numer;  // at most 10 characters
    double chainage = NoValue;  // m
    double a = NoValue;         // mm
    double b = NoValue;
    double R = NoValue;
    double Hl = NoValue;
    double Hp = NoValue;
    std::array<double, 6> extra{NoValue, NoValue, NoValue, NoValue, NoValue, NoValue};
    std::string status;  // "a" complete, "b" incomplete

    bool Empty() const;
};

struct CraneCoordRow {
    std::string numer;
    double X = NoValue;
    double Y = NoValue;
    double H = NoValue;
    bool left = false;

    bool Empty() const;
};

struct CraneOptions {
    bool FitToGivenSpan = true;
    bool FitToOptimalSpan = false;
    bool StaffReadings = false;
    bool RailsInOnePlane = false;
    int DataKind = 0;  // 0 sections, 1 coordinates
    bool HorizontalOnly = false;
    int FitDegree = 2;  // number of polynomial coefficients: 2, 3 or 4
    int CorrectionDecimals = 1;
};

struct CraneResultRow {
    std::string leftNumber, rightNumber;
    double leftX = NoValue;
    double rightX = NoValue;
    double R = NoValue;    // m
    double dHL = NoValue;  // mm
    double vL = NoValue;   // mm
    double dHP = NoValue;
    double vP = NoValue;

    bool Used() const;
};

// Per complete section: the preliminary adjustment of a + R + b.
struct CraneSectionFit {
    double v = NoValue;  // misclosure, m
    double aAdj = NoValue, bAdj = NoValue, RAdj = NoValue;  // m
    double YL = NoValue, YP = NoValue;  // offsets from the left reference line, m
};

struct CraneTask {
    CraneOptions options;
    std::vector<CraneSectionRow> sections = std::vector<CraneSectionRow>(10);
    std::vector<CraneCoordRow> coords = std::vector<CraneCoordRow>(kCoordRows);
};

// Computed values kept for the report and the charts.
struct CraneResults {
    bool valid = false;
    int dataKind = 0;
    std::vector<CraneResultRow> rows;
    std::vector<CraneSectionFit> sectionFits;  // sections data: one per computed row
    double Sx = 0, Sxx = 0, Sw = 0, Sxw = 0;
    double alfa = NoValue, beta = NoValue;
    double m0 = 0;  // mm
    double RGiven = NoValue, ROpt = NoValue;  // m
    double HorL = NoValue, HorP = NoValue, dHTheor = NoValue;  // m
    bool givenSpan = true;
};

// Leading complete rows of the task's data kind: sections need a number and a
// chainage, coordinates a number, X and Y.
int CountFilledRows(const CraneTask& t);
// Rows up to the last one holding anything (what a save keeps).
int CountRowsToKeep(const CraneTask& t);

// Clears to a new task; HorizontalOnly and CorrectionDecimals are kept.
void ClearTask(CraneTask& t);

// Row edits; each gives true when the rows changed.
// An empty section row at `row`, the rows from there on one down.
bool InsertSectionRow(CraneTask& t, int row);
// The row of the task's data kind removed; a single row is emptied instead
// (a coordinate row keeps its rail mark; the coordinate rows stay 600).
bool DeleteRow(CraneTask& t, int row);
// Down arrow on section row `row`: on the last row below row 299 one empty
// row is appended.
bool GrowSections(CraneTask& t, int row);

struct PastedPoint {
    std::string numer;
    double X = NoValue, Y = NoValue, H = NoValue;
};
// The points into the coordinate rows: with the cursor (0-based) within the
// leading rows that are not empty they are put in there, the rows below
// moving down; otherwise after those rows. Nothing when they do not fit.
bool PasteCoordRows(CraneTask& t, int cursor, const std::vector<PastedPoint>& points);

}  // namespace kavro::crane
