#pragma once
// EWMAPA exchange text files out and in: the point file (marked points with
// their labels, codes and register references), the parcel file (closed
// objects of parcel and land-use layers as numbered polygons of points), the
// vector file (segments) with its text file; and InRoads point lists. Files
// are code page 1250 with CR LF line ends.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/export/exportsettings.h"
#include "exchange/export/msparameters.h"

class Ttabele;

namespace kavro::exchange::ewmapa {

using CodeTable = std::array<EwmapaCodeEntry, EwmapaCodeEntries>;

// ---- writing ----

struct EwmapaWriteOptions {
    bool Simple = false;       // chkewmapaprosta
    bool UseCodeTable = true;  // chkkodyewmapa
    CodeTable Codes{};
    // The code part of a point whose code translates to nothing: kind `er`,
    // stabilisation `es`; with FixStabilisation, "T" for control points and
    // "N" for GRO.
    std::string PointKind = "80", Stabilisation = "T";
    bool FixStabilisation = false;
    bool MarkedOnly = false;  // cz
    // The export range of an extent (min X, min Y, max X, max Y); empty:
    // everything.
    std::function<bool(double, double, double, double)> InRange;
    std::function<bool()> Stop;  // polled per record; empty: never
};

// "text" right-aligned in 20 characters; a longer text whole.
std::string NumberColumn(std::string_view text);
// Fixed notation with `decimals` decimals, no leading blanks.
std::string Fixed(double v, int decimals);
// The code part of a code text: the EWMAPA code of the first entry whose
// program code equals it (letters a to z compared as capitals), else "0 N".
// An entry with an empty EWMAPA code gives "".
std::string CodePart(const std::string& codeText, bool useTable, const CodeTable& codes);

// The files' bytes (code page 1250). A layer is named by its Nr.
std::string PointFileBytes(Ttabele& table, const EwmapaWriteOptions& options);
struct LayerFiles {
    bool Parcels = false;   // layer kind d or u: a parcel file, no text file
    std::string Main;       // parcel or vector file
    std::string Texts;      // text file of a vector layer
};
LayerFiles LayerFileBytes(Ttabele& table, std::int32_t layer, const EwmapaWriteOptions& options);
std::string InRoadsFileBytes(Ttabele& table, std::int32_t layer, const EwmapaWriteOptions& options);

// The text file beside a vector file: the name's last character made "n".
std::string TextFileName(const std::string& target);

// A row of the dialog to write: the points row or a layer by name.
struct ExportRow {
    bool Points = false;
    std::string Layer;   // Nazwa
    std::string Target;  // the file name in the folder
};
struct ExportResult {
    bool Done = false;
    std::vector<std::string> Written;  // paths
    std::string Error;                 // "Błąd pliku ..." of the file that failed
};
// Mode "ew": one file per row (a vector layer's text file beside it); mode
// "inroads" (inRoads): layers only. Stops at the first file that cannot be
// written; the files before it stay.
ExportResult ExportFiles(Ttabele& table, const std::vector<ExportRow>& rows, const std::string& folder,
                         const EwmapaWriteOptions& options, bool inRoads);

// ---- reading ----

// The remainder of a point line or a full vertex line: the EWMAPA code
// ("kind stabilisation"), empty when there is none, and the register
// reference (the text after "1#"; "_" gives none).
struct LineRemainder {
    std::string Code;
    std::string Register;
};
LineRemainder ParseRemainder(std::string_view rest);

struct PointLine {
    int Line = 0;
    std::string Number;
    double X = 0, Y = 0, LabelX = 0, LabelY = 0;
    LineRemainder Rest;
};
struct ParcelVertex {
    std::string Number;  // blanks removed; empty: no number
    double X = 1e20, Y = 1e20;
    LineRemainder Rest;
};
struct Parcel {
    int Line = 0;  // of its number line
    std::string Number;
    double LabelX = 0, LabelY = 0;
    std::string Register;
    std::vector<ParcelVertex> Vertices;  // the closing vertex left out
};
struct VectorLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct TextLine {
    double X = 0, Y = 0, W = 0, A = 0;
    std::string Text;
};

// What a file gave. Dropped: objects not read (a count that is no integer
// or outside 4 .. 5118, an object cut short), each named with its line.
// Error: the line where reading stopped ("wiersz N: ..."); what came before
// it is kept.
template <class T>
struct ReadResult {
    std::vector<T> Records;
    int Dropped = 0;
    std::vector<std::string> DroppedWhat;
    std::string Error;
};
// Texts come back as UTF-8.
ReadResult<PointLine> ReadPointFile(std::string_view bytes);
ReadResult<Parcel> ReadParcelFile(std::string_view bytes, bool register4);
ReadResult<VectorLine> ReadVectorFile(std::string_view bytes);
ReadResult<TextLine> ReadTextFile(std::string_view bytes);

struct ImportOptions {
    bool UseCodeTable = true;  // chkkodyewmapa
    CodeTable Codes{};
    bool Register = false;     // chkoperat: label lines of four numbers
    bool Recoding = false;     // chkprzekodowanie
    std::vector<LandUseRecoding> LandUse;
    std::string TextFont = "Arial";
    double TextSize = 2.0;  // of labels
    // One step of the caller's progress window: per stored parcel, per ten
    // vector lines, per text.
    std::function<void()> Step;
};

struct ImportResult {
    bool Read = false;
    int Points = 0, Objects = 0, Segments = 0, Texts = 0, HelperPoints = 0;
    int Dropped = 0;  // parcels not stored (unknown points without coordinates, bad counts)
    std::vector<std::string> DroppedWhat;
    std::string Error;  // the file that could not be read, or the line reading stopped at
};

// The code number of an EWMAPA code through the table: -1 when none.
std::int32_t CodeOfEwmapaCode(Ttabele& table, const std::string& code, const ImportOptions& options);
// The land use of a number "345/1232": the label "345", uzytek and klasa
// from the recoding pair of "12" and the class "III" "b". A number without
// "/" keeps itself.
struct LandUse {
    std::string Label, Uzytek, Klasa;
};
LandUse SplitLandUse(const std::string& number, const std::vector<LandUseRecoding>& table);

ImportResult ImportPointFile(Ttabele& table, const std::string& file, const ImportOptions& options);
ImportResult ImportParcelFile(Ttabele& table, const std::string& file, std::int32_t layer,
                              const ImportOptions& options);
ImportResult ImportVectorFile(Ttabele& table, const std::string& file, std::int32_t layer,
                              const ImportOptions& options);
ImportResult ImportTextFile(Ttabele& table, const std::string& file, std::int32_t layer,
                            const ImportOptions& options);

}  // namespace kavro::exchange::ewmapa
