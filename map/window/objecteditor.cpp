#include "map/window/objecteditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/edits/elementstyles.h"
#include "core/edits/objecteditorstore.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/reports/markup.h"
#include "core/services/geometry/geometry.h"
#include "core/services/textformat.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::mapwindow {

namespace {

constexpr double kEditorNoValue = 1e20;
const char* const kTranslationSection = "translacja";

bool editorHas(double v) { return v < kEditorNoValue; }

std::string editorCut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// The text of a number with a '.' whatever the locale; NoValue when it is none.
double editorNumber(std::string text) {
    text = TrimSpaces(text);
    if (text.empty()) return kEditorNoValue;
    if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return kEditorNoValue;
    return v;
}

std::string editorFixed(double v, int decimals) { return FloatToText(decimals, v); }

// The field of the report: at least `width`, cut to `cut`; blanks when empty.
std::string reportField(double v, int decimals, int width, std::size_t cut) {
    if (!editorHas(v)) return std::string(cut, ' ');
    return editorCut(PadLeft(editorFixed(v, decimals), width), cut);
}

double roundThroughText(double v, int decimals) { return editorHas(v) ? editorNumber(editorFixed(v, decimals)) : v; }

// The point at chainage 0 and offset d (to the right) from (ax, ay) along
// the direction towards (bx, by).
std::pair<double, double> offsetEndPoint(double ax, double ay, double bx, double by, double d) {
    const double len = std::hypot(bx - ax, by - ay);
    if (len <= 0) return {ax, ay};
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    return {ax - uy * d, ay + ux * d};
}

}  // namespace

// ---------------------------------------------------------------- translation

TranslationValues ReadTranslation(const std::string& initIni) {
    TBigIniFile ini(initIni);
    TranslationValues v;
    v.Dx = editorNumber(ini.ReadString(kTranslationSection, "movex", "0"));
    v.Dy = editorNumber(ini.ReadString(kTranslationSection, "movey", "0"));
    if (!editorHas(v.Dx)) v.Dx = 0;
    if (!editorHas(v.Dy)) v.Dy = 0;
    v.Operation = ini.ReadInteger(kTranslationSection, "movetyp", 1);
    return v;
}

std::string TranslationNumberText(double v) {
    // A blank or a minus, 15 significant digits, a four-digit exponent.
    char mantissa[32];
    int exponent = 0;
    double m = std::abs(v);
    if (m != 0) {
        exponent = static_cast<int>(std::floor(std::log10(m)));
        m /= std::pow(10.0, exponent);
        std::snprintf(mantissa, sizeof mantissa, "%.14f", m);
        if (mantissa[0] == '1' && mantissa[1] == '0' && m >= 9.5) {
            ++exponent;
            m /= 10;
        }
    }
    std::snprintf(mantissa, sizeof mantissa, "%.14f", m);
    char out[48];
    std::snprintf(out, sizeof out, "%c%sE%c%04d", v < 0 ? '-' : ' ', mantissa, exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return out;
}

void WriteTranslation(const std::string& initIni, const TranslationValues& v) {
    TBigIniFile ini(initIni);
    ini.WriteString(kTranslationSection, "movex", TranslationNumberText(v.Dx));
    ini.WriteString(kTranslationSection, "movey", TranslationNumberText(v.Dy));
    ini.WriteInteger(kTranslationSection, "movetyp", v.Operation);
}

bool TranslationCancelled(const std::string& initIni) {
    TBigIniFile ini(initIni);
    return ini.ReadBool(kTranslationSection, "anuluj", true);
}

void SetTranslationCancelled(const std::string& initIni, bool cancelled) {
    TBigIniFile ini(initIni);
    ini.WriteBool(kTranslationSection, "anuluj", cancelled);
}

// ---------------------------------------------------------------- row tools

int NumberedRowCount(const std::vector<EditorRow>& rows, int shown, bool& closed) {
    int n = 0;
    const int limit = std::min<int>(shown, static_cast<int>(rows.size()));
    while (n < limit && !rows[static_cast<std::size_t>(n)].Numer.empty()) ++n;
    closed = n > 1 && rows[static_cast<std::size_t>(n - 1)].Numer == rows[0].Numer;
    if (closed) --n;
    return n;
}

int LastRowWithCoordinates(const std::vector<EditorRow>& rows) {
    for (int i = static_cast<int>(rows.size()); i >= 1; --i) {
        const EditorRow& r = rows[static_cast<std::size_t>(i - 1)];
        if (editorHas(r.X) || editorHas(r.Y)) return i;
    }
    return 0;
}

std::vector<std::string> RenumberRows(std::vector<EditorRow>& rows, int shown, const RenumberValues& v) {
    bool closed = false;
    const int n = NumberedRowCount(rows, shown, closed);
    std::vector<std::string> old;
    std::int64_t counter = v.First;
    for (int i = 0; i < n; ++i) {
        EditorRow& r = rows[static_cast<std::size_t>(i)];
        if (v.OnlyHelpers && (r.Numer.empty() || r.Numer[0] != '@')) continue;
        old.push_back(r.Numer);
        r.Numer = editorCut(v.Prefix + std::to_string(counter) + v.Suffix, 15);
        counter += v.Step;
    }
    if (closed) rows[static_cast<std::size_t>(n)].Numer = rows[0].Numer;
    return old;
}

bool SetStartRow(std::vector<EditorRow>& rows, int shown, int active) {
    if (active <= 1) return false;
    bool closed = false;
    int n = 0;
    const int limit = std::min<int>(shown, static_cast<int>(rows.size()));
    while (n < limit && !rows[static_cast<std::size_t>(n)].Numer.empty()) ++n;
    if (active > n) return false;
    n = NumberedRowCount(rows, shown, closed);
    if (active > n) return false;
    std::rotate(rows.begin(), rows.begin() + (active - 1), rows.begin() + n);
    if (closed) rows[static_cast<std::size_t>(n)] = rows[0];
    return true;
}

bool ReverseRows(std::vector<EditorRow>& rows, int shown) {
    bool closed = false;
    const int n = NumberedRowCount(rows, shown, closed);
    if (n < 2) return false;
    std::reverse(rows.begin(), rows.begin() + n);
    if (closed) rows[static_cast<std::size_t>(n)] = rows[0];
    return true;
}

int InsertCodeIntoRows(std::vector<EditorRow>& rows, const std::string& code) {
    int changed = 0;
    for (EditorRow& r : rows) {
        if (r.Numer.empty()) break;
        if (!r.Kod.empty()) continue;
        r.Kod = editorCut(code, 5);
        ++changed;
    }
    return changed;
}

void TranslateRows(std::vector<EditorRow>& rows, const TranslationValues& v) {
    for (EditorRow& r : rows) {
        if (!r.HasXY()) continue;
        switch (v.Operation) {
            case 1:
                r.X += v.Dx;
                r.Y += v.Dy;
                break;
            case 2:
                if (v.Dx != 0) r.X *= v.Dx;
                if (v.Dy != 0) r.Y *= v.Dy;
                break;
            case 3:
                if (v.Dx != 0) r.X /= v.Dx;
                if (v.Dy != 0) r.Y /= v.Dy;
                break;
            default: break;
        }
    }
}

OffsetResult OffsetRows(const std::vector<EditorRow>& rows, double d, const PlaneReduction& reduce) {
    OffsetResult out;
    if (d > 1e15) {
        out.State = OffsetResult::Status::NoValue;
        return out;
    }
    std::size_t n = 0;
    while (n < rows.size() && rows[n].HasXY()) ++n;
    if (n < 2) {
        out.State = OffsetResult::Status::TooFewRows;
        return out;
    }
    const auto px = [&](std::size_t i) { return rows[i].X; };
    const auto py = [&](std::size_t i) { return rows[i].Y; };
    out.Closed = px(n - 1) == px(0) && py(n - 1) == py(0);
    const auto endPoint = [&](std::size_t a, std::size_t b, double off) {
        const double dd = reduce ? reduce(px(a), py(a), off) : off;
        return offsetEndPoint(px(a), py(a), px(b), py(b), dd);
    };
    // The point at vertex v between the side prev -> v and the side v -> next.
    const auto inner = [&](std::size_t prev, std::size_t v, std::size_t next) {
        const double a1 = kavro::geometry::AzimuthGrads(px(prev), py(prev), px(v), py(v));
        const double a2 = kavro::geometry::AzimuthGrads(px(v), py(v), px(next), py(next));
        if (std::abs(a1 - a2) >= 0.000001) {
            double x = 0, y = 0;
            if (kavro::geometry::IntersectOffsetLines(px(prev), py(prev), px(v), py(v), px(v), py(v), px(next),
                                                      py(next), x, y, false, d, d))
                return std::pair<double, double>{x, y};
        }
        return endPoint(v, next, d);
    };
    if (!out.Closed) {
        out.Points.push_back(endPoint(0, 1, d));
        for (std::size_t i = 1; i + 1 < n; ++i) out.Points.push_back(inner(i - 1, i, i + 1));
        out.Points.push_back(endPoint(n - 1, n - 2, -d));
    } else {
        if (n < 4) {
            out.State = OffsetResult::Status::TooFewRows;
            return out;
        }
        out.Points.push_back(inner(n - 2, 0, 1));
        for (std::size_t i = 1; i + 1 < n; ++i) out.Points.push_back(inner(i - 1, i, i + 1));
    }
    return out;
}

double ObjectArea(const std::vector<EditorRow>& rows, int q, int xyDecimals, const std::string& areaUnit) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < q && i < static_cast<int>(rows.size()); ++i)
        p.emplace_back(rows[static_cast<std::size_t>(i)].X, rows[static_cast<std::size_t>(i)].Y);
    if (p.size() > 1 && p.back() == p.front()) p.pop_back();
    if (p.empty()) return 0;
    std::vector<std::pair<double, double>> ring;
    ring.push_back(p.back());
    ring.insert(ring.end(), p.begin(), p.end());
    ring.push_back(p.front());
    for (auto& [x, y] : ring) {
        x = roundThroughText(x, xyDecimals);
        y = roundThroughText(y, xyDecimals);
    }
    double sum = 0;
    for (std::size_t i = 1; i + 1 < ring.size(); ++i) {
        const double xPrev = ring[i - 1].first, y = ring[i].second, xNext = ring[i + 1].first;
        if (!editorHas(xPrev) || !editorHas(y) || !editorHas(xNext)) continue;
        sum += y * (xNext - xPrev);
    }
    double a = std::abs(0.5 * sum);
    if (areaUnit == "ha") a /= 10000;
    else if (areaUnit == " a") a /= 100;
    return a;
}

EditorStatus StatusOfRow(const std::vector<EditorRow>& rows, int shown, int r, int xyDecimals, int hDecimals) {
    EditorStatus s;
    if (r < 1 || r >= shown || r >= static_cast<int>(rows.size())) return s;
    const EditorRow& a = rows[static_cast<std::size_t>(r - 1)];
    const EditorRow& b = rows[static_cast<std::size_t>(r)];
    if (!a.HasXY() || !b.HasXY()) return s;
    const double side = kavro::geometry::Distance(true, a.X, a.Y, b.X, b.Y, a.H, b.H);
    const bool heights = editorHas(a.H) && editorHas(b.H);
    const double dh = heights ? b.H - a.H : 0;
    const double slope = heights && side > 0 ? dh / side : 0;
    s.Side = "Bok: " + editorFixed(side, xyDecimals);
    s.Dh = "Dh: " + editorFixed(dh, hDecimals);
    s.Slope = "Spadek: " + editorFixed(slope, hDecimals);
    return s;
}

// ---------------------------------------------------------------- the editor

ObjectEditor::ObjectEditor()
    : kavro::calc::CalcFrame({"Edytor obiektów", "Edytor obiektów", 0, "", "", ""}),
      Rows(static_cast<std::size_t>(kEditorRowCapacity)) {
    Env.MapHooks = kavro::edits::MapPointHooks();
    AskText = [](const std::string& caption, const std::string& prompt, const std::string& text) {
        return kavro::ui::current().inputText(caption, prompt, text);
    };
}

ObjectEditor::~ObjectEditor() = default;

void ObjectEditor::AttachTable(Tlisttabele* list, const std::string& tableName) {
    list_ = list;
    tableName_ = tableName;
    Env.Options.WorkTableName = tableName;
    AttachPointTables(list);
}

void ObjectEditor::ClearRows() {
    std::fill(Rows.begin(), Rows.end(), EditorRow{});
    Shown = 1;
    IdO = -1;
    Kind = 'o';
    oldPoints_.clear();
}

void ObjectEditor::roundRowXY(EditorRow& row) const {
    if (!Env.Options.RoundCoordinates) return;
    row.X = RoundToDecimals(Env.Options.XYDecimals, row.X);
    row.Y = RoundToDecimals(Env.Options.XYDecimals, row.Y);
}

bool ObjectEditor::IsClosed() const {
    return Shown > 1 && !Rows[0].Numer.empty() && Rows[static_cast<std::size_t>(Shown - 1)].Numer == Rows[0].Numer;
}

bool ObjectEditor::LoadObject(std::int32_t idO, const std::string& tableName) {
    if (tableName != tableName_ || !Table()) AttachTable(list_, tableName);
    ClearRows();
    Ttabele* t = Table();
    if (!t) return false;
    const kavro::edits::EditorObject obj =
        kavro::edits::LoadEditorObject(*t, idO, static_cast<std::size_t>(kEditorRowCapacity));
    using Status = kavro::edits::EditorObject::Status;
    if (obj.State == Status::Refused) {
        kavro::ui::showInformation("Obiekt tego rodzaju (okrąg, łuk, linia ...) nie ma wierzchołków do edycji. "
                                   "Edycja nie dostępna !");
        return false;
    }
    const std::size_t rows = obj.Vertices.size() + 1;
    if (obj.State == Status::TooLarge || (obj.Closed && rows > static_cast<std::size_t>(kEditorRowCapacity))) {
        kavro::ui::showInformation("Obiekt za duży. Edycja nie dostępna !");
        return false;
    }
    if (obj.State != Status::Loaded) return false;
    for (std::size_t i = 0; i < obj.Vertices.size(); ++i) {
        const kavro::edits::EditorVertex& v = obj.Vertices[i];
        EditorRow& r = Rows[i];
        r.Numer = editorCut(v.Number, 15);
        r.Kod = editorCut(v.Code >= 0 ? t->GetCodeText(v.Code) : std::string(), 5);
        r.X = v.X;
        r.Y = v.Y;
        roundRowXY(r);
        r.H = v.H;
        r.Id_p = v.Id_p;
    }
    const std::size_t m = obj.Vertices.size();
    if (obj.Closed) Rows[m] = Rows[0];
    Shown = static_cast<int>(std::min<std::size_t>(m + 1, static_cast<std::size_t>(kEditorRowCapacity)));
    IdO = idO;
    Kind = obj.Kind == 'h' || obj.Kind == 'b' ? obj.Kind : 'o';
    return true;
}

ObjectEditor::Fetch ObjectEditor::FetchPointIntoRow(int r) {
    if (r < 1 || r > Shown) return Fetch::NotFound;
    EditorRow& row = Rows[static_cast<std::size_t>(r - 1)];
    Ttabele* t = Table();
    PointRecord rec;
    rec.number = row.Numer;
    const bool found = t && !row.Numer.empty() && FindPoint(rec, nullptr, t);
    if (!found) {
        row.Id_p = 0;
        return Fetch::NotFound;
    }
    row.Numer = editorCut(rec.number, 15);
    row.Kod = editorCut(rec.code, 5);
    row.X = rec.X;
    row.Y = rec.Y;
    roundRowXY(row);
    row.H = rec.H;
    row.Id_p = PointState(*t).FoundPointId;
    if (r >= 4 && row.Numer == Rows[0].Numer && !row.Numer.empty()) {
        // The rows past the closing one are not the object's.
        Shown = r;
        return SaveObject() ? Fetch::Saved : Fetch::Found;
    }
    if (r == Shown) AppendRow();
    return Fetch::Found;
}

void ObjectEditor::CheckCodeOfRow(int r) {
    if (r < 1 || r > Shown) return;
    EditorRow& row = Rows[static_cast<std::size_t>(r - 1)];
    Ttabele* t = Table();
    if (row.Kod.empty() || !t) return;
    if (t->FindCodeId(editorCut(row.Kod, 10)) < 0) row.Kod.clear();
}

bool ObjectEditor::InsertRow(int r) {
    if (r < 1 || r > Shown) return false;
    if (Shown >= kEditorRowCapacity) {
        kavro::ui::showInformation("Edytor mieści " + std::to_string(kEditorRowCapacity) +
                                   " wierszy. Nie można wstawić kolejnego.");
        return false;
    }
    Rows.insert(Rows.begin() + (r - 1), EditorRow{});
    Rows.pop_back();
    ++Shown;
    return true;
}

void ObjectEditor::DeleteRow(int r) {
    if (r < 1 || r > Shown) return;
    Rows.erase(Rows.begin() + (r - 1));
    Rows.emplace_back();
    if (Shown > 1) --Shown;
}

bool ObjectEditor::AppendRow() {
    if (Shown >= kEditorRowCapacity) {
        kavro::ui::showInformation("Edytor mieści " + std::to_string(kEditorRowCapacity) +
                                   " wierszy. Nie można dodać kolejnego.");
        return false;
    }
    Rows[static_cast<std::size_t>(Shown)] = EditorRow{};
    ++Shown;
    return true;
}

bool ObjectEditor::SaveObject() {
    if (Shown < 2) return false;
    Ttabele* t = Table();
    if (!t) return false;
    std::optional<std::int32_t> layer;
    for (const kavro::edits::EditableLayer& l : kavro::edits::EditableLayers(*t))
        if (l.Kind != 'd' && l.Kind != 'u') layer = l.Nr;
    if (!layer) {
        kavro::ui::showInformation("Brak warstwy edytowalnej dla obiektów");
        return false;
    }
    const bool closed = IsClosed();
    const int last = closed ? Shown - 1 : Shown;
    std::vector<kavro::edits::EditorVertex> vertices;
    // One transaction over the batch: its lookups share one read of the
    // file instead of locking it per row. What was stored stays, whatever
    // ends the batch.
    kavro::edits::EditorPointBatch batch(*t);
    const auto keep = [&batch] { batch.Keep(); };
    BeginStore();
    try {
        for (int i = 0; i < last; ++i) {
            const EditorRow& row = Rows[static_cast<std::size_t>(i)];
            if (!row.HasXY()) continue;
            PointRecord rec;
            rec.number = row.Numer;
            rec.X = row.X;
            rec.Y = row.Y;
            rec.H = row.H;
            rec.code = row.Kod;
            PointRecord found = rec;
            kavro::edits::EditorVertex v;
            v.X = row.X;
            v.Y = row.Y;
            if (!row.Numer.empty() && FindPoint(found, nullptr, t) && found.X == rec.X && found.Y == rec.Y &&
                found.H == rec.H && editorCut(found.code, 5) == rec.code) {
                v.Id_p = PointState(*t).FoundPointId;
            } else {
                std::string number = rec.number;
                if (!StorePointRow(rec, number)) {
                    EndStore();
                    keep();
                    return false;
                }
                v.Id_p = t->LastStoredPointId;
                const TablePointState& st = PointState(*t);
                if (editorHas(st.LastPointX) && editorHas(st.LastPointY)) {
                    v.X = st.LastPointX;
                    v.Y = st.LastPointY;
                }
            }
            vertices.push_back(v);
        }
        EndStore();
    } catch (...) {
        keep();
        throw;
    }
    keep();
    if (vertices.size() < 2) return false;
    std::int32_t id = 0;
    const char kind = Kind;
    try {
        id = kavro::edits::StoreEditorObject(*t, IdO, *layer, kind, closed, vertices);
        if (!oldPoints_.empty()) kavro::edits::DeletePointsNotInUse(*t, oldPoints_);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    if (RedrawElement) RedrawElement(id, kind == 'o' ? (closed ? 'z' : 'o') : kind);
    if (ClearAfterStore)
        ClearAfterStore();
    else
        ClearRows();
    return true;
}

bool ObjectEditor::OffsetCommand(const std::string& answer) {
    std::string text = TrimSpaces(answer);
    if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0' || std::isnan(d)) return false;
    Ttabele* t = Table();
    if (!t) return false;
    const kavro::geometry::GeometryOptions g = kavro::geometry::GeometryOptions::From(Env.Options);
    const int zone = Env.Options.Zone1965;
    const PlaneReduction reduce = [g, zone](double x, double y, double dist) {
        return kavro::geometry::ReduceDistanceToPlane(g, zone, x, y, g.HeightAboveSeaLevel, dist);
    };
    const OffsetResult r = OffsetRows(Rows, d, reduce);
    if (r.State == OffsetResult::Status::NoValue) {
        kavro::ui::showInformation("Brak wartości przesunięcia !");
        return false;
    }
    if (r.State == OffsetResult::Status::TooFewRows) {
        kavro::ui::showInformation("Za mało danych (minimum 2 punkty) !");
        return false;
    }
    std::int32_t layer = 1;
    const std::vector<kavro::edits::EditableLayer> editable = kavro::edits::EditableLayers(*t);
    if (!editable.empty()) layer = editable.front().Nr;
    try {
        const kavro::edits::HelperObject made = kavro::edits::StoreHelperObject(*t, layer, r.Closed, r.Points);
        if (RedrawElement) RedrawElement(made.IdO, r.Closed ? 'z' : 'o');
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

bool ObjectEditor::RenumberCommand() {
    if (!AskRenumber) return false;
    RenumberValues initial;
    initial.MarkOld = false;
    const std::optional<RenumberValues> v = AskRenumber(initial);
    if (!v) return false;
    RenumberValues values = *v;
    if (values.DeleteOld) values.MarkOld = true;
    const std::vector<std::string> old = RenumberRows(Rows, Shown, values);
    Ttabele* t = Table();
    if (values.MarkOld && t && !old.empty()) {
        try {
            const std::vector<std::int32_t> points = kavro::edits::PointsNumbered(*t, old);
            kavro::edits::MarkPoints(*t, points);
            // Deleted once the object stands on its new numbers.
            if (values.DeleteOld) oldPoints_.insert(oldPoints_.end(), points.begin(), points.end());
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    }
    return !old.empty();
}

bool ObjectEditor::SetStartCommand(int active) { return SetStartRow(Rows, Shown, active); }

bool ObjectEditor::ReverseCommand() { return ReverseRows(Rows, Shown); }

bool ObjectEditor::InsertCodeCommand() {
    if (!AskText) return false;
    const std::optional<std::string> code = AskText("Wprowadź kod do wstawienia", "Kod", LastCode);
    if (!code) return false;
    LastCode = *code;
    return InsertCodeIntoRows(Rows, *code) > 0;
}

bool ObjectEditor::TranslationCommand() {
    if (ShowTranslationDialog) ShowTranslationDialog(InitIni);
    if (TranslationCancelled(InitIni)) return false;
    TranslateRows(Rows, ReadTranslation(InitIni));
    return true;
}

bool ObjectEditor::ExportText(const std::string& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        kavro::ui::showError("Nie można zapisać pliku " + path);
        return false;
    }
    for (const std::string& l : ExportTextLines(Rows, LastRowWithCoordinates(Rows), Env.Options.XYDecimals,
                                                Env.Options.HDecimals))
        f << l << "\r\n";
    f.close();
    if (!f) {
        kavro::ui::showError("Nie można zapisać pliku " + path);
        return false;
    }
    return true;
}

bool ObjectEditor::ImportText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        kavro::ui::showError("Nie można odczytać pliku " + path);
        return false;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    const TextImport in = ImportTextLines(lines, kEditorRowCapacity);
    if (in.TooMany) {
        // The editor keeps what it shows.
        kavro::ui::showInformation(in.Refusal);
        return false;
    }
    ClearRows();
    for (std::size_t i = 0; i < in.Rows.size(); ++i) Rows[i] = in.Rows[i];
    Shown = std::max<int>(1, static_cast<int>(in.Rows.size()));
    if (!in.Refusal.empty()) kavro::ui::showInformation(in.Refusal);
    return !in.Rows.empty();
}

// ---------------------------------------------------------------- report

std::string ObjectEditor::layerNameForReport() const {
    Ttabele* t = Table();
    if (!t) return {};
    std::string name;
    try {
        for (const kavro::edits::EditableLayer& l : kavro::edits::EditableLayers(*t)) name = l.Name;
    } catch (const std::exception&) {
    }
    return name;
}

bool ObjectEditor::HasReportRows() const { return true; }

std::string ObjectEditor::ReportTitleLine() const {
    const std::string directive = editorCut("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight, 15);
    return directive + "\"t\"1\"^OBIEKT - Mapa: " + tableName_ + "; Warstwa: " + layerNameForReport();
}

void ObjectEditor::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteReportLine(ReportTitleLine(), kReportTitle, file, output);
    WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", kReportBody, file, output);
}

std::vector<std::pair<std::uint8_t, std::string>> ObjectEditor::ReportBodyLines() const {
    std::vector<std::pair<std::uint8_t, std::string>> out;
    const int xy = Env.Options.XYDecimals, h = Env.Options.HDecimals;
    const bool sides = ReportOptions.Sides;
    const std::string sep(sides ? 65 : 55, '-');
    const int q = LastRowWithCoordinates(Rows);
    out.emplace_back(kReportHead, sep);
    out.emplace_back(kReportHead, std::string("^j\"1\"b\"1\"^|    Numer     |      X      |      Y      |    H    |") +
                                      (sides ? "  Czoł.  |" : ""));
    out.emplace_back(kReportBody, "^j\"2\"b\"0\"^");
    out.emplace_back(kReportHead, sep);
    double sum = 0;
    for (int r = 1; r <= q; ++r) {
        const EditorRow& row = Rows[static_cast<std::size_t>(r - 1)];
        std::string line = "| " + PadLeft(row.Numer, 12) + " |" + reportField(row.X, xy, 12, 12) + " |" +
                           reportField(row.Y, xy, 12, 12) + " |" + reportField(row.H, h, 9, 10) + " |";
        if (r < q) {
            const EditorRow& next = Rows[static_cast<std::size_t>(r)];
            double side = kavro::geometry::Distance(true, row.X, row.Y, next.X, next.Y, row.H, next.H);
            if (side > 1e10) side = 0;
            sum += side;
            if (sides) line += editorCut(PadLeft(editorFixed(side, xy), 9), 10) + " |";
        } else if (sides) {
            line += std::string(10, ' ') + " |";
        }
        out.emplace_back(kReportBody, line);
    }
    out.emplace_back(kReportHead, sep);
    if (ReportOptions.SideSum)
        out.emplace_back(kReportBody, "Długość obiektu (suma czołówek) = " + editorFixed(sum, xy) + " m");
    if (ReportOptions.Area)
        out.emplace_back(kReportBody, "Powierzchnia = " +
                                          editorFixed(ObjectArea(Rows, q, xy, Env.Options.AreaUnit),
                                                      Env.Options.AreaDecimals) +
                                          " " + Env.Options.AreaUnit);
    out.emplace_back(kReportBody, "^j\"0\"^  ");
    return out;
}

void ObjectEditor::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    for (const auto& [kind, text] : ReportBodyLines()) WriteReportLine(text, kind, file, output);
}

kavro::sketch::SketchData ObjectEditor::BuildSketch() {
    kavro::sketch::SketchData s;
    for (std::size_t i = 0; i < Rows.size() && Rows[i].HasXY(); ++i) {
        s.points.push_back({editorCut(Rows[i].Numer, 15), Rows[i].X, Rows[i].Y, "1"});
        if (i > 0) s.lines.push_back({Rows[i].X, Rows[i].Y, Rows[i - 1].X, Rows[i - 1].Y, 1});
        if (s.points.size() >= kavro::sketch::kMaxSketchRecords) break;
    }
    return s;
}

}  // namespace kavro::mapwindow
