/*
 * Turns a click, or a point number typed for the work table, into a stored and painted point of
 * the map. PointInput snaps the click, builds a form and hands it to a dialog callback; the form's
 * Accept checks the texts, writes through a point store session and updates the memory kept for
 * the next dialog. The new id comes back through the table's LastStoredPointId and LastPointId,
 * which are zeroed beforehand so that an older id can't pass for a new one. The height tool has no
 * form: it interpolates between three chosen points, asks, then fills in an existing point or
 * stores a new one. A height of 1e20 stands for no height throughout.
 */
#include "map/control/pointtool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <vector>

#include "core/codes/codelookups.h"

#include "core/datasets/layerdatasets.h"
#include "core/edits/drawedits.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "core/store/Tlisttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "map/interact/elementpainter.h"
#include "map/interact/snapping.h"
#include "map/fonts/vectorfont.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/mapsettings.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;
using kavro::db::Value;


// Decimals are held to 0 to 10, so a coordinate below 1e20 (at most 20 digits before the point)
// fits the buffer. 1234.5 with 2 decimals gives "1234.50".
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 10), v);
    return buf;
}

// A number field's text: '.' or ',' as the separator, nothing else around it.
bool readNumber(const std::string& text, double& out) {
    // Works on a copy, and `out` is written only on success, so a caller's preset value survives a
    // failed read. " 12,5 " gives 12.5; "1.234,5" becomes "1.234.5" and fails, because strtod
    // stops at the second point.
    std::string s = text;
    std::replace(s.begin(), s.end(), ',', '.');
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    s = s.substr(b);
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole text must have been consumed. strtod also accepts "inf" and "nan", hence the
    // finite check, and 1e20 and above is refused because that range means "no value" here.
    if (end == s.c_str() || *end != 0 || !std::isfinite(v) || std::fabs(v) >= 1e20) return false;
    out = v;
    return true;
}

// Accepts the text only when it is an integer to its last character: "15" passes, "15a" and "" do
// not. The forms rely on this to propose a following number only after a purely numeric one.
bool readInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != 0) return false;
    out = v;
    return true;
}


// Distances are compared as squares to spare the root, so any limit set against them must be
// squared too.
double squared(double dx, double dy) { return dx * dx + dy * dy; }

// A store of one point of the tool, with the map brought along.
PointStoreSession storeSession(const PointToolOptions& options) {
    // Only prepares the session; the caller still has to run BeginPointStore, StorePoint and
    // EndPointStore on it, in that order.
    PointStoreSession s;
    s.Hooks = kavro::edits::MapPointHooks();
    s.StoreUnnumberedPoints = options.UnnumberedPoints;
    return s;
}

// Twice the signed area of the triangle (a, b, c).
double area2(double ax, double ay, double bx, double by, double cx, double cy) {
    // Zero when the three points lie in one line; swapping two corners flips the sign. (0,0),
    // (4,0), (0,4) gives 16, twice the area of 8.
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}

}  // namespace

// ------------------------------------------------------------------ new-point dialog

NewPointDefaults& NewPointDefaultsOf(const std::shared_ptr<Ttabele>& table) {
    // Weak keys don't keep a table open, and owner_less orders them by control block, so the order
    // holds after a table has expired. Map nodes don't move and only expired entries are erased,
    // so the returned reference, which PointInput holds on to, stays valid while its table lives.
    static std::map<std::weak_ptr<Ttabele>, NewPointDefaults, std::owner_less<std::weak_ptr<Ttabele>>> kept;
    // Tables closed since are forgotten.
    for (auto k = kept.begin(); k != kept.end();) k = k->first.expired() ? kept.erase(k) : std::next(k);
    return kept[table];
}

// `defaults` is kept by reference, so Accept writes straight into the table's memory, while the
// options are copied and later changes to them don't reach an open form.
NewPointForm::NewPointForm(MapController& map, NewPointDefaults& defaults, const PointToolOptions& options, double x,
                           double y)
    : map_(map), defaults_(defaults), options_(options) {
    Fields.InsertH = defaults_.InsertH;
    // The remembered code only decides whether a code is proposed at all; the text itself comes
    // from the clipboard's last code, looked up in this map's table.
    if (!defaults_.LastCode.empty() && options_.Clipboard) {
        const std::int32_t last = options_.Clipboard->LastCode();
        if (last >= 0) Fields.Code = map_.Table().GetCodeText(last);
    }
    if (options_.Clipboard)
        for (std::int32_t code : options_.Clipboard->RecentCodes())
            RecentCodes.push_back(
                GetCodeText(map_.Table().Options.Codes, code, map_.Options().Renderer.CharacterCodes).substr(0, 5));
    Label.FontName = defaults_.LabelFont;
    Label.Height = defaults_.LabelHeight;
    // The memory holds the style as a letter, the form as flags; Accept converts back.
    Label.Style = defaults_.LabelStyle.empty() ? 0 : FontStyleFlags(defaults_.LabelStyle[0]);
    long long n = 0;
    // After "15" the dialog opens with "16", after "007" with "8"; after "15a" the number stays
    // empty.
    if (readInteger(defaults_.LastNumber, n)) Fields.Number = std::to_string(n + 1);
    Fields.X = fixed(x, options_.XYDecimals);
    Fields.Y = fixed(y, options_.XYDecimals);
    if (defaults_.LastH < 1e20) Fields.H = fixed(defaults_.LastH, options_.HeightDecimals);
}

// All checks come before the first write, so a refusal leaves both the table and the memory as
// they were. A database error thrown while storing also skips the memory update and is reported by
// InsertPointAt.
bool NewPointForm::Accept() {
    Focus = Field::None;
    const auto refuse = [&](const char* text, Field f) {
        kavro::ui::showError(text);
        Focus = f;
        return false;
    };
    if (Fields.Number.empty() && !options_.UnnumberedPoints) return refuse("Brak numeru", Field::Number);
    double x = 0, y = 0, h = 1e20;
    if (!readNumber(Fields.X, x)) return refuse("Brak lub niewłaściwa współrzędna X", Field::X);
    if (!readNumber(Fields.Y, y)) return refuse("Brak lub niewłaściwa współrzędna Y", Field::Y);
    // An empty or unreadable height doesn't refuse the point: it is stored without one.
    if (!readNumber(Fields.H, h)) h = 1e20;
    Ttabele& t = map_.Table();
    PointRecord r;
    r.number = Fields.Number.substr(0, PointRecord::NumberLength);
    r.X = x;
    r.Y = y;
    r.H = h;
    r.code = Fields.Code.substr(0, PointRecord::CodeLength);
    // Zeroed so that a positive value after EndPointStore can only come from this store; the
    // height label below depends on that.
    t.LastStoredPointId = 0;
    PointStoreSession store = storeSession(options_);
    BeginPointStore(store);
    StorePoint(store, r, nullptr, &t);
    EndPointStore(store, &t);
    if (Fields.InsertH && h < 1e20 && t.LastStoredPointId > 0) {
        // The height label goes to the first editable layer.
        std::int32_t layer = 0;
        Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis.field("Edytowalna").asBool()) {
                layer = static_cast<std::int32_t>(opis.field("Nr").asInteger());
                break;
            }
        if (layer == 0) {
            kavro::ui::showInformation("Brak warstwy edytowalnej.Napis nie będzie umieszczony");
        } else {
            // The label is built from `defaults_`, which still holds what the dialog opened with.
            // Moving the memory update above this call would give the label the newly chosen font
            // instead.
            const std::int32_t idN =
                kavro::edits::InsertText(t, fixed(h, options_.HeightDecimals), defaults_.LabelFont, x, y,
                                         defaults_.LabelHeight, 0, layer, t.LastStoredPointId, 'h', false,
                                         defaults_.LabelStyle);
            kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(),
                                                map_.Renderer().BackgroundColour == 0};
            kavro::interact::DrawElement(paint, idN, 'n');
        }
    }
    defaults_.InsertH = Fields.InsertH;
    const std::int32_t code = t.FindCodeId(r.code);
    if (options_.Clipboard && code >= 0) options_.Clipboard->AddRecentCode(code);
    // An unnumbered point leaves the last number alone, so the sequence goes on: after "15" and a
    // point without a number, "16" is proposed.
    if (!Fields.Number.empty()) defaults_.LastNumber = Fields.Number;
    defaults_.LastCode = r.code;
    defaults_.LastH = h;
    defaults_.LabelFont = Label.FontName;
    defaults_.LabelHeight = Label.Height;
    // Compared as flags, so the stored style text is replaced only when the style really changed.
    if (Label.Style != (defaults_.LabelStyle.empty() ? 0 : FontStyleFlags(defaults_.LabelStyle[0])))
        defaults_.LabelStyle = std::string(1, FontStyleLetter(Label.Style));
    return true;
}

// ------------------------------------------------------------------ centroids

CentroidMemory KeptCentroidValues;

std::string CentroidCodeOf(int codeSet) {
    switch (codeSet) {
    case 1: return "SKMF";
    case 2:
    case 4: return "SPKMF";
    default: return "KMN";
    }
}

// Splits the text into a kept head and its trailing digits and adds one digit by digit, so the
// length isn't bound by an integer type. "A099": the head is "A", "099" shrinks to "99", both
// nines turn to 0 with a carry left over, a 1 goes in front, and the result is "A100".
std::string NextParcelNumber(const std::string& last) {
    std::size_t start = last.size();
    while (start > 0 && last[start - 1] >= '0' && last[start - 1] <= '9') --start;
    if (start == last.size()) return {};
    std::string digits = last.substr(start);
    // Leading zeros go; the number grows by one in decimal, however long.
    const std::size_t first = digits.find_first_not_of('0');
    // Digits that are all zeros keep a single one, so "000" gives "1".
    digits = first == std::string::npos ? "0" : digits.substr(first);
    int carry = 1;
    for (std::size_t k = digits.size(); k-- > 0 && carry;) {
        const int d = digits[k] - '0' + carry;
        digits[k] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    if (carry) digits.insert(digits.begin(), '1');
    return last.substr(0, start) + digits;
}

// Numbers centroids from the map's settings file rather than from the table's memory. A missing
// entry and an unreadable file both count as "0", so the first centroid is offered as "1".
CentroidForm::CentroidForm(MapController& map, NewPointDefaults& defaults, const PointToolOptions& options,
                           double x, double y)
    : map_(map), defaults_(defaults), options_(options) {
    std::string last = "0";
    try {
        const TIniFile ini(MapSettingsPath(map_.MapFolder()));
        last = ini.ReadString("SWDE", "last_nr", "0");
    } catch (const std::exception&) {
        last = "0";
    }
    // The memory shared with NewPointForm changes as soon as this form is built, so cancelling the
    // dialog leaves these two values in it.
    defaults_.LastCode = "KMN";
    defaults_.LastNumber = last;
    if (options_.Clipboard) {
        const std::int32_t recent = options_.Clipboard->LastCode();
        if (recent >= 0) Code = map_.Table().GetCodeText(recent);
    }
    long long n = 0;
    if (readInteger(last, n)) Number = std::to_string(n + 1);
    X = fixed(x, options_.XYDecimals);
    Y = fixed(y, options_.XYDecimals);
    if (defaults_.LastH < 1e20) H = fixed(defaults_.LastH, options_.HeightDecimals);
}

// With the switch off, or with a last parcel number that ends in no digit, the Parcel field is
// left as it stands.
void CentroidForm::Activate() {
    AutoNumber = KeptCentroidValues.AutoNumber;
    if (AutoNumber && !KeptCentroidValues.LastParcel.empty()) {
        const std::string next = NextParcelNumber(KeptCentroidValues.LastParcel);
        if (!next.empty()) Parcel = next;
    }
}

// Keeps whatever the field holds, stored or not, and Activate counts on from it: closing with
// "12/4" makes the next proposal "12/5" while the switch is on.
void CentroidForm::Close() {
    KeptCentroidValues.AutoNumber = AutoNumber;
    KeptCentroidValues.LastParcel = Parcel.substr(0, 20);
}

// The point data set of `layer`, when the layer keeps one and its file exists.
static std::string pointSetPath(Ttabele& t, std::int32_t layer) {
    // Both flags of the layer's row must be set. An empty result covers an unknown layer, a layer
    // without such a set and a missing file alike; the callers then skip their parcel work.
    bool pointSet = false;
    {
        Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis.field("Nr").asInteger() == layer) {
                pointSet = opis.field("Zbior").asBool() && opis.field("Typ_z").asBool();
                break;
            }
    }
    if (!pointSet) return {};
    std::string path = kavro::datasets::DataSetPath(t, layer);
    return std::filesystem::exists(path) ? path : std::string();
}

// The layer that points of `code` go to, read without writing; 1 when the
// code has no layer row yet.
static std::int32_t layerOfCode(Ttabele& t, std::int32_t code) {
    // The first row with the code decides, and a row whose layer is null also gives 1.
    Table owik = t.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
    owik.setIndex("");
    for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
        if (!owik.field("Kod").isNull() && owik.field("Kod").asInteger() == code)
            return owik.field("Id_w").isNull() ? 1 : static_cast<std::int32_t>(owik.field("Id_w").asInteger());
    return 1;
}

// Reads the set row by row and compares the text exactly. An empty parcel number is never taken,
// so any number of centroids may go without one; a set without the field can't hold a duplicate
// either.
bool CentroidForm::parcelTaken(std::int32_t layer) {
    if (Parcel.empty()) return false;
    const std::string path = pointSetPath(map_.Table(), layer);
    if (path.empty()) return false;
    Table set = Table::open(path, kavro::db::OpenMode::ReadOnly);
    if (!set.hasField("nr_dzialki")) return false;
    set.setIndex("");
    for (set.first(); set.hasCurrent() && !set.eof(); set.next())
        if (!set.field("nr_dzialki").isNull() && set.field("nr_dzialki").asString() == Parcel) return true;
    return false;
}

// Runs after the point is stored. The layer is read back from the point's own row, so the set
// searched belongs to the layer the point really landed on.
void CentroidForm::storeParcel(std::int32_t point, double x, double y) {
    if (Parcel.empty()) return;
    Ttabele& t = map_.Table();
    std::int32_t layer = 0;
    {
        Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!p.findRowId(point)) return;
        layer = static_cast<std::int32_t>(p.field("warstwa").asInteger());
    }
    const std::string path = pointSetPath(t, layer);
    if (path.empty()) return;
    Table set = Table::open(path, kavro::db::OpenMode::ReadOnly);
    const bool hasField = set.hasField("nr_dzialki");
    set.setIndex("");
    bool found = false;
    for (set.first(); set.hasCurrent() && !set.eof(); set.next())
        if (!set.field("Id_o").isNull() && set.field("Id_o").asInteger() == point) {
            found = true;
            break;
        }
    // Without a row for this point in the set, neither the number nor its text is written.
    if (!found) return;
    // The read-only handle on the set is closed before SetParcelNumber works on the same layer.
    set.close();
    // A set without the field still gets the parcel text on the map, just no stored number.
    if (hasField) kavro::edits::SetParcelNumber(t, layer, point, Parcel);
    const std::int32_t idN =
        kavro::edits::InsertText(t, Parcel, options_.TextFont, x, y, 2, 0, layer, 0, 'p', false, "n");
    kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(), map_.Renderer().BackgroundColour == 0};
    kavro::interact::DrawElement(paint, idN, 'n');
}

bool CentroidForm::Accept() {
    Focus = Field::None;
    StoredPoint = 0;
    const auto refuse = [&](const char* text, Field f) {
        kavro::ui::showError(text);
        Focus = f;
        return false;
    };
    if (Number.empty() && !options_.UnnumberedPoints) return refuse("Brak numeru", Field::Number);
    double x = 0, y = 0, h = 1e20;
    if (!readNumber(X, x)) return refuse("Brak lub niewłaściwa współrzędna X", Field::X);
    if (!readNumber(Y, y)) return refuse("Brak lub niewłaściwa współrzędna Y", Field::Y);
    if (!readNumber(H, h)) h = 1e20;
    Ttabele& t = map_.Table();
    PointRecord r;
    r.number = Number.substr(0, PointRecord::NumberLength);
    // The stored code follows from the code set alone; the form's Code field only feeds the memory
    // and the recent codes further down.
    r.code = CentroidCodeOf(options_.CodeSet).substr(0, PointRecord::CodeLength);
    // A parcel number already in the centroids' set refuses the whole centroid.
    const std::int32_t codeId = t.FindCodeId(r.code);
    // Must stay ahead of the store, since a refusal has to leave no point behind. A code the table
    // doesn't know yet has no id to look a layer up by, so the check is skipped.
    if (codeId >= 0 && parcelTaken(layerOfCode(t, codeId))) {
        kavro::ui::showWarning("Nr działki: " + Parcel + " jest już w bazie!");
        Focus = Field::Parcel;
        return false;
    }
    r.X = x;
    r.Y = y;
    r.H = h;
    t.LastStoredPointId = 0;
    PointStoreSession store = storeSession(options_);
    BeginPointStore(store);
    StorePoint(store, r, nullptr, &t);
    EndPointStore(store, &t);
    // InsertPointAt zeroes LastPointId before it builds this form, so in that path the fallback
    // can only name a point set since the dialog opened.
    StoredPoint = t.LastStoredPointId > 0 ? t.LastStoredPointId : t.LastPointId;
    // Kept in the map's settings file, where the next form's constructor reads it, so the
    // numbering goes on after the program is restarted.
    TIniFile(MapSettingsPath(map_.MapFolder())).WriteString("SWDE", "last_nr", Number);
    if (StoredPoint > 0) storeParcel(StoredPoint, x, y);
    if (!Number.empty()) defaults_.LastNumber = Number;
    defaults_.LastCode = Code;
    defaults_.LastH = h;
    const std::int32_t code = t.FindCodeId(Code);
    if (options_.Clipboard && code >= 0) options_.Clipboard->AddRecentCode(code);
    // InsertPointAt learns from this id which point to paint. It is set last, after the parcel
    // text has been written too.
    t.LastPointId = StoredPoint;
    return true;
}

// ------------------------------------------------------------------ the tools

PointInput::PointInput(MapController& map) : Defaults(NewPointDefaultsOf(map.SharedTable())), map_(map) {}

void PointInput::Press(int t, const MouseEvent&, MapPoint at) {
    if (t == tool::Point) InsertPointAt(at.X, at.Y);
    else if (t == tool::HeightPoint) InsertHeightPoint(at.X, at.Y);
}

// Draws the point and records it as the last one written, so it should be called only after a
// successful write.
void PointInput::paintPoint(std::int32_t id) {
    kavro::interact::PaintContext paint{&map_.Renderer(), &map_.Table(), map_.ViewRect(),
                                        map_.Renderer().BackgroundColour == 0};
    kavro::interact::DrawElement(paint, id, 'p');
    LastWrittenPoint = id;
}

void PointInput::InsertPointAt(double x, double y) {
    Ttabele& t = map_.Table();
    // Tested after the dialog: a confirmed dialog that leaves it at 0 paints nothing.
    t.LastPointId = 0;
    // The snapped position replaces the click before a form is built, so the dialog already shows
    // the coordinates on the line.
    if (const auto on = kavro::interact::SnapToLine(t, x, y, map_.SearchTolerance())) {
        x = on->X;
        y = on->Y;
    }
    bool centroid = false;
    try {
        const TIniFile ini(MapSettingsPath(map_.MapFolder()));
        centroid = ini.ReadInteger("SWDE", "ON", 0) != 0;
    } catch (const std::exception&) {
        centroid = false;
    }
    bool confirmed = false;
    // With centroids switched on but no centroid dialog set, control falls to the new-point
    // dialog, which is told so through its second argument.
    if (centroid && CentroidDialog) {
        CentroidForm form(map_, Defaults, Options, x, y);
        try {
            confirmed = CentroidDialog(form);
        } catch (const kavro::db::DbError& e) {
            kavro::ui::showError(e.message());
            return;
        }
    } else {
        if (!NewPointDialog) return;
        NewPointForm form(map_, Defaults, Options, x, y);
        try {
            confirmed = NewPointDialog(form, centroid);
        } catch (const kavro::db::DbError& e) {
            kavro::ui::showError(e.message());
            return;
        }
    }
    if (!confirmed || t.LastPointId <= 0) return;
    paintPoint(t.LastPointId);
    if (map_.OnRedrawn) map_.OnRedrawn();
    t.FlushTables();
}

void PointInput::InsertPointFromWorkTable() {
    const std::string& work = Options.WorkTable;
    if (work.empty()) {
        kavro::ui::showInformation("Nie wybrano zbioru roboczego");
        return;
    }
    // Names are compared without regard to case; copying from the map's own table would only
    // duplicate its point.
    if (kavro::text::equalsNoCase(work, map_.TableName())) {
        kavro::ui::showInformation("Bieżąca mapa jest ze zbioru roboczego");
        return;
    }
    const std::optional<std::string> asked =
        kavro::ui::current().inputText("Wstawienie punktu ze zbioru roboczego", "Podaj numer punktu", "");
    if (!asked || asked->empty()) return;
    const std::string number = *asked;
    ::ScopedTable source(map_.List(), work);
    if (!source) {
        kavro::ui::showError("Nie odnaleziono punktu o numerze :" + number);
        return;
    }
    PointRecord r;
    bool found = false;
    {
        Table p = source->Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex(kavro::store::IndexNamed(p, "numer"));
        // The index ignores case: only the very number counts.
        if (p.findKey({Value(number)})) {
            // Walks the run of numbers that differ only in case. Asked for "12a" with "12A" ahead
            // of it, the loop skips "12A" and takes "12a"; it ends at the first number that
            // differs in more than case.
            for (; p.hasCurrent() && !p.eof(); p.next()) {
                const std::string n = p.field("Numer").asString();
                if (!kavro::text::equalsNoCase(n, number)) break;
                if (n != number) continue;
                r.number = n.substr(0, PointRecord::NumberLength);
                // The code travels as text, because a code id means something only within its own
                // table.
                r.code = source->GetCodeText(static_cast<std::int32_t>(p.field("Kod").asInteger()))
                             .substr(0, PointRecord::CodeLength);
                r.X = p.field("x").asFloat();
                r.Y = p.field("y").asFloat();
                r.H = p.field("h").isNull() ? 1e20 : p.field("h").asFloat();
                found = true;
                break;
            }
        }
    }
    if (!found) {
        kavro::ui::showError("Nie odnaleziono punktu o numerze :" + number);
        return;
    }
    Ttabele& t = map_.Table();
    // Stays 0 when the store writes no new point; nothing is painted then.
    t.LastStoredPointId = 0;
    try {
        PointStoreSession store = storeSession(Options);
        BeginPointStore(store);
        StorePoint(store, r, nullptr, &t);
        EndPointStore(store, &t);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    if (t.LastStoredPointId > 0) {
        paintPoint(t.LastStoredPointId);
        if (map_.OnRedrawn) map_.OnRedrawn();
    }
}

// ------------------------------------------------------------------ heights

bool PointInput::InterpolateHeight(double cx, double cy, HeightResult& out) {
    // One candidate: `d` is its squared distance from the target, not the distance itself.
    struct Near {
        double d = 0, x = 0, y = 0, h = 0;
        std::int32_t id = 0;
    };
    constexpr std::size_t kKept = 16;
    std::vector<Near> list;
    list.reserve(kKept + 1);
    double bestEmpty = 1e50;
    Near empty;
    {
        Table p = map_.Table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        // Field positions are looked up once, since the loop reads every point of the table.
        const int fx = p.fieldIndex("x"), fy = p.fieldIndex("y"), fh = p.fieldIndex("h");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            if (p.field(fx).isNull() || p.field(fy).isNull()) continue;
            const double x = p.field(fx).asFloat(), y = p.field(fy).asFloat();
            if (!(std::fabs(x) < 1e19) || !(std::fabs(y) < 1e19)) continue;
            const double h = p.field(fh).isNull() ? 1e20 : p.field(fh).asFloat();
            const double d = squared(x - cx, y - cy);
            const auto id = static_cast<std::int32_t>(p.rowId());
            if (std::fabs(h) < 1e19) {
                // Keeps the list sorted by distance and at most 16 long: a point goes before the
                // first farther one and the last drops off. When the list is full and none is
                // farther, the point is skipped.
                auto at = std::find_if(list.begin(), list.end(), [&](const Near& n) { return n.d > d; });
                if (at == list.end() && list.size() >= kKept) continue;
                list.insert(at, {d, x, y, h, id});
                if (list.size() > kKept) list.pop_back();
            } else if (d < bestEmpty) {
                bestEmpty = d;
                empty = {d, x, y, h, id};
            }
        }
    }
    // Nothing to interpolate when no point has a height, or when one with a height already lies
    // within 0.001 of the click (1e-6 squared).
    if (list.empty() || list[0].d < 1e-6) return false;
    out = {};
    const double radius = map_.SearchTolerance();
    // A point without a height becomes the target when it is within the search tolerance and at
    // least twice as near as the nearest height. The 4 is that 2 squared: at distances 2 and 4,
    // 4*4 <= 16 holds; at 2 and 3, 16 <= 9 does not.
    if (empty.id > 0 && empty.d <= radius * radius && 4 * empty.d <= list[0].d) {
        out.TargetId = empty.id;
        cx = empty.x;
        cy = empty.y;
        // The centre has moved onto the target, so the distances used by the ratios below must be
        // measured from there.
        for (Near& n : list) n.d = squared(n.x - cx, n.y - cy);
    }
    if (list.size() < 3) return false;
    const Near& p0 = list[0];
    // The second corner: the point farthest from P0 for its nearness to C.
    std::size_t best = 0;
    // Starting at 1 demands a point farther from P0 than from the centre, that is, one on the
    // other side. With the centre at (0,0) and P0 at (1,0), (-2,0) scores 9/4 and qualifies, while
    // (2,0) scores 1/4 and doesn't.
    double ratio = 1;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].d <= 0) continue;
        const double r = squared(p0.x - list[i].x, p0.y - list[i].y) / list[i].d;
        if (r > ratio) {
            ratio = r;
            best = i;
        }
    }
    // Index 0 is P0 itself, so 0 here means no candidate qualified.
    if (best == 0) return false;
    std::swap(list[1], list[best]);
    const Near& p1 = list[1];
    best = 0;
    ratio = 1;
    for (std::size_t i = 2; i < list.size(); ++i) {
        if (list[i].d <= 0) continue;
        // The same idea against both corners. With P0 (1,0) and P1 (-2,0), the point (0,2) scores
        // 5*8/(4*4) = 2.5. Dividing by the squared `d` keeps the ratio free of scale.
        const double r = squared(p0.x - list[i].x, p0.y - list[i].y) * squared(p1.x - list[i].x, p1.y - list[i].y) /
                         (list[i].d * list[i].d);
        if (r > ratio) {
            ratio = r;
            best = i;
        }
    }
    if (best == 0) return false;
    std::swap(list[2], list[best]);
    const Near& q0 = list[0];
    const Near& q1 = list[1];
    const Near& q2 = list[2];
    // Each corner is weighted by the triangle that the centre forms with the other two. For
    // corners (0,0), (4,0), (0,4) with heights 10, 14, 18 and the centre (1,1), the weights are 8,
    // 4, 4 and H = (80 + 56 + 72) / 16 = 13.
    const double a0 = area2(cx, cy, q1.x, q1.y, q2.x, q2.y);
    const double a1 = area2(cx, cy, q2.x, q2.y, q0.x, q0.y);
    const double a2 = area2(cx, cy, q0.x, q0.y, q1.x, q1.y);
    const double a = a0 + a1 + a2;
    // Corners in one line span no plane, and the division below would fail.
    if (std::fabs(a) < 1e-6) return false;
    out.H = (a0 * q0.h + a1 * q1.h + a2 * q2.h) / a;
    out.X = cx;
    out.Y = cy;
    for (int k = 0; k < 3; ++k) {
        out.Corners[k] = list[static_cast<std::size_t>(k)].id;
        out.CornerX[k] = list[static_cast<std::size_t>(k)].x;
        out.CornerY[k] = list[static_cast<std::size_t>(k)].y;
    }
    return true;
}

// Shows the three corners, asks, and writes only after a yes. A click without a usable height ends
// silently.
void PointInput::InsertHeightPoint(double x, double y) {
    HeightResult r;
    if (!InterpolateHeight(x, y, r)) return;
    DrawInput& d = map_.Drawing();
    const auto lines = [&] {
        for (int k = 0; k < 3; ++k) d.RubberSegment(r.X, r.Y, r.CornerX[k], r.CornerY[k]);
    };
    lines();
    if (map_.OnRedrawn) map_.OnRedrawn();
    const std::string text = "Wstawić Wysokość H=" + fixed(r.H, Options.HeightDecimals) + " ?";
    const bool yes = kavro::ui::askYesNo(text, "Pytanie");
    // Goes over the same three segments as before the question, for either answer, so the two
    // calls belong together and must use the same ends.
    lines();
    if (!yes) {
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    Ttabele& t = map_.Table();
    const double h = r.H;
    kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(), map_.Renderer().BackgroundColour == 0};
    if (r.TargetId > 0) kavro::interact::DrawElement(paint, r.TargetId, 'P');
    std::int32_t written = 0;
    bool helper = false;
    try {
        // A target keeps its number and code and only gains a height; otherwise a new point is
        // stored with the next free number and the current code.
        if (r.TargetId > 0) {
            if (kavro::edits::SetPointHeight(t, r.TargetId, h)) written = r.TargetId;
        } else {
            kavro::edits::PlacedPoint point;
            point.Number = d.NextFreePointNumber();
            point.Code = d.CurrentCode();
            point.X = r.X;
            point.Y = r.Y;
            point.H = h;
            written = kavro::edits::StorePlacedPoint(t, point);
            helper = point.Number.empty();
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        if (map_.OnRedrawn) map_.OnRedrawn();
        return;
    }
    // Reached only after a successful write, so a database error leaves the display settings
    // alone.
    if (helper) {
        // An unnumbered point is shown: every point and helper point labelled.
        map_.Settings().CodelessPoints = 1;
        map_.Renderer().HelperPointsOn = true;
        map_.Renderer().DotForCodeless = true;
    }
    t.FlushTables();
    if (written > 0) paintPoint(written);
    if (map_.OnRedrawn) map_.OnRedrawn();
}

}  // namespace kavro::mapwindow
