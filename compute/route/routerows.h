#pragma once
// Commands on the route tables as a whole: inserting and deleting a row,
// pasting points into the station queries and the controlled points, the
// renumbering of computed points by element kind, and the numbering of
// additional points by station.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/route/routemodel.h"

namespace kavro::route {

// The tables the row commands act on.
enum class RowTable { None, Vertices, Additional, Vertical, EdgeDefinitions, StationQueries, ControlSections, ControlPoints };

inline constexpr const char* MsgLastRowHoldsData =
    "Ostatni wiersz tabeli zawiera dane, które wstawienie linii by usunęło. Najpierw usuń któryś wiersz.";
inline constexpr const char* MsgSamePrefixes =
    "Brak przedrostków. Operacja może spowodować powstanie punktów o tych samych numerach. Kontynuować ?";

int RowCapacity(const RouteData& d, RowTable t);
// Whether row `row` (0-based) holds anything but empty values.
bool RowHoldsData(const RouteData& d, RowTable t, int row);

// Rows from `row` move one down and `row` becomes empty. Refused (false,
// nothing moved) when the table's last row holds data, which would be lost,
// or the row is outside the table.
bool InsertRow(RouteData& d, RowTable t, int row);
// Rows after `row` move one up; the last becomes empty. False outside the
// table.
bool DeleteRow(RouteData& d, RowTable t, int row);

// The points after the rows in use (up to the first without X) until the
// table is full; the count pasted. Controlled points take H as measured and
// empty computed values.
int PasteStationQueries(RouteData& d, const std::vector<PointRecord>& points);
int PasteControlPoints(RouteData& d, const std::vector<PointRecord>& points);

// Equal neighbouring prefixes: straight against arc, arc against clothoid.
int EqualNeighbourPrefixes(const RouteOptions& o);
// The renumbering asks first when prefixes meet and numbering is not
// continuous.
bool RenumberNeedsQuestion(const RouteOptions& o, bool continuous);
// Intermediate points described "Prosta", "Łuk kołowy" or "Klotoida" get
// prefix and counter of their kind (or the continuous counter); a main point
// of the old number within 0.005 m of the station takes the new one too.
void RenumberPoints(RouteData& d);

// An additional point's number from its station: to the centimetre with
// nrDok, else to the metre.
std::string StationNumber(double hekt, double metr, bool nrDok);
// Numbers the additional point in `row` (0-based) by its station when it
// has no number; true when numbered.
bool NumberAdditionalPoint(RouteData& d, int row);

// The options dialog's spinners. Edge: `typed` is first stored as the
// offset of `edge` (1 to 10); up moves on (9 to 1) unless it is empty, down
// moves back down to 1. The edge shown next.
int EdgeSpin(RouteOptions& o, int edge, double typed, bool up);
// Decimals: 1 to 5.
int DecimalsSpin(int decimals, bool up);

// A typed number, with ',' taken as '.'; empty: NoValue; not a number:
// false.
bool ParseNumber(const std::string& text, double& value);

}  // namespace kavro::route
