#include "core/pointtable/pointtablecontroller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/edits/pointedits.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::pointtable {

using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::IndexDef;
using kavro::db::Query;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

namespace {

const char* const kNoMarked = "Brak zaznaczonych punktów";
const char* const kSearchSection = "odszukanie punktu";

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// A number as typed: '.' or ',' as the decimal mark; the whole text must read.
std::optional<double> parseFloat(std::string_view text) {
    std::string t = trim(text);
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty()) return std::nullopt;
    double v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    std::int64_t v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

std::string fixed(double v, int decimals) {
    if (!(v < NoValue)) return {};
    // '.' whatever the locale.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 12));
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

bool isFloat(FieldType t) { return t == FieldType::Float; }
bool isInteger(FieldType t) { return t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::AutoInc; }
bool isText(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

bool FieldNameUsable(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == ';') return false;
    const std::string low = kavro::text::toLower(name);
    return low != "rowid" && low != "_rowid_" && low != "oid";
}

PointTableController::PointTableController(Ttabele& table, PointTableOptions options)
    : table_(table), options_(options), cache_(std::make_unique<PointPageCache>(table.Points)) {
    bindFields();
    BuildUserColumns();
}

PointTableController::~PointTableController() = default;

Table& PointTableController::points() { return table_.Points; }

void PointTableController::bindFields() {
    Table& p = table_.Points;
    f_.id = p.fieldIndex("Id_p");
    f_.ozn = p.fieldIndex("Ozn");
    f_.numer = p.fieldIndex("Numer");
    f_.kod = p.fieldIndex("Kod");
    f_.x = p.fieldIndex("x");
    f_.y = p.fieldIndex("y");
    f_.h = p.fieldIndex("h");
    f_.snum = p.fieldIndex("snum");
    f_.warstwa = p.fieldIndex("warstwa");
    f_.pomoc = p.fieldIndex("pomoc");
    f_.sort = p.fieldIndex("sort");
    f_.kolor = p.fieldIndex("kolor");
    f_.wyb = p.fieldIndex("wyb");
}

std::string PointTableController::mojName() const { return kavro::store::IndexNamed(table_.Points, "moj"); }

void PointTableController::setMoj() {
    Table& p = points();
    const std::string moj = mojName();
    if (p.indexName() != moj || p.hasRange()) p.setIndex(moj);
}

std::string PointTableController::pointFileName() const { return kavro::fs::fileName(table_.PointTablePath()); }
std::string PointTableController::tableSql() const { return kavro::db::quoteTableName(pointFileName()); }

void PointTableController::sql(const std::string& statement, const std::vector<Value>& params) {
    Query q(table_.ProjectFolder());
    q.exec(statement, params);
}

std::int64_t PointTableController::sqlCount(const std::string& where, const std::vector<Value>& params) {
    Query q(table_.ProjectFolder());
    q.exec("SELECT COUNT(*) FROM " + tableSql() + (where.empty() ? "" : " WHERE " + where), params);
    return q.next() ? q.asInteger(0) : 0;
}

std::vector<std::int32_t> PointTableController::markedIds(bool skipHidden) {
    Query q(table_.ProjectFolder());
    q.exec("SELECT Id_p FROM " + tableSql() + " WHERE Ozn = 1" +
               (skipHidden ? " AND (pomoc IS NULL OR pomoc <> ?)" : "") + " ORDER BY Id_p",
           skipHidden ? std::vector<Value>{Value(HelperPointMark)} : std::vector<Value>{});
    std::vector<std::int32_t> ids;
    while (q.next()) ids.push_back(static_cast<std::int32_t>(q.asInteger(0)));
    return ids;
}

std::string PointTableController::GridSettingsFile() const {
    return table_.ProjectFolder() + "/" + table_.TableName() + ".grd";
}

void PointTableController::changed() {
    if (Changed) Changed();
}

// ---- The view --------------------------------------------------------------

void PointTableController::resetTypedPomoc() {
    sql("UPDATE " + tableSql() + " SET pomoc = 0 WHERE pomoc <> 0 AND pomoc <> ?", {Value(HelperPointMark)});
}

void PointTableController::ResetTypedRows() {
    if (points().isReadOnly()) return;
    DropBlankTypedRows();
    resetTypedPomoc();
    table_.ReopenPointTable();
    bindFields();
}

void PointTableController::DropBlankTypedRows() {
    Table& p = points();
    if (p.isReadOnly()) return;
    // Typed rows sort after the pomoc 0 ones and before the hidden ones.
    setMoj();
    std::vector<std::int32_t> blank;
    auto none = [&](int f) { return p.field(f).isNull() || p.field(f).asFloat() >= NoValue; };
    for (bool at = p.findNearest({Value(std::int32_t{1})}); at && !p.eof(); p.next()) {
        const std::int64_t pomoc = p.field(f_.pomoc).asInteger();
        if (pomoc >= HelperPointMark) break;
        const std::string number = p.field(f_.numer).isNull() ? std::string() : p.field(f_.numer).asString();
        if (pomoc == currentId() && trim(number).empty() && none(f_.x) && none(f_.y) && none(f_.h))
            blank.push_back(currentId());
    }
    if (blank.empty()) return;
    kavro::edits::PointMapScope scope(table_);
    for (std::int32_t id : blank) {
        if (!p.findRowId(id)) continue;
        const std::int32_t layer = currentLayer();
        if (table_.HasMapTables() && layer > 0 && options_.MapHooks.DetachPoint)
            options_.MapHooks.DetachPoint(table_, id, layer, true);
        if (p.findRowId(id)) p.deleteRow();
    }
    scope.commit();
    setMoj();
    table_.FlushTables();
}

void PointTableController::RefreshView(std::int64_t keepRowId) {
    Table& p = points();
    setMoj();
    auto appendBlank = [&](int layer) {
        p.append();
        p.field(f_.numer).setString("          ");
        p.field(f_.x).setFloat(NoValue);
        p.field(f_.y).setFloat(NoValue);
        p.field(f_.h).setFloat(NoValue);
        p.field(f_.kod).setInteger(-1);
        if (f_.kolor >= 0) p.field(f_.kolor).setInteger(-1);
        p.field(f_.pomoc).setInteger(0);
        p.field(f_.warstwa).setInteger(layer);
        p.field(f_.ozn).setBool(false);
        if (f_.sort >= 0) p.field(f_.sort).setInteger(0);
        p.post();
    };
    if (!p.isReadOnly() && p.recordCount() == 0) appendBlank(1);
    p.first();
    std::int64_t limit = p.recordCount() + 1;
    if (p.findKey({Value(HelperPointMark)})) {
        std::int64_t n = p.recNo();
        if (n == 1 && !p.isReadOnly()) {
            appendBlank(0);
            p.first();
            n = 2;
        }
        limit = n;
    }
    rowLimit_ = std::max<std::int64_t>(limit, 1);
    recordCount_ = p.recordCount();
    std::int64_t keepAt = -1;
    if (keepRowId > 0 && p.findRowId(keepRowId)) {
        keepAt = p.recNo() - 1;
        if (keepAt >= VisibleRows()) keepAt = -1;
    }
    if (keepAt >= 0) cache_->Reset(VisibleRows(), keepRowId, keepAt);
    else cache_->Reset(VisibleRows());
    if (activeRow_ >= VisibleRows()) activeRow_ = std::max<std::int64_t>(VisibleRows() - 1, 0);
    CountMarked();
    table_.FlushTables();
}

void PointTableController::CountMarked() { markedCount_ = sqlCount("Ozn = 1"); }

std::string PointTableController::PointsStatus() const { return "Ilość punktów :" + std::to_string(recordCount_); }
std::string PointTableController::MarkedStatus() const {
    return "Ilość zaznaczonych :" + std::to_string(markedCount_);
}

// ---- Columns ---------------------------------------------------------------

void PointTableController::BuildUserColumns() {
    userColumns_.clear();
    const auto& defs = points().fields();
    for (std::size_t i = 12; i < defs.size(); ++i) {
        UserColumn c;
        c.Field = static_cast<int>(i);
        c.Name = defs[i].name;
        c.Type = defs[i].type;
        c.Size = defs[i].size;
        c.Hidden = kavro::text::equalsNoCase(c.Name, "wyb");
        c.Colour = kavro::text::equalsNoCase(c.Name, "kolor") && isInteger(c.Type);
        if (c.Colour) c.Editable = false;
        userColumns_.push_back(std::move(c));
    }
    SetEditableFields(editable_);
}

int PointTableController::fieldOfColumn(int column) const {
    switch (column) {
        case ColNumer: return f_.numer;
        case ColKod: return f_.kod;
        case ColFirst: return swapXY_ ? f_.y : f_.x;
        case ColSecond: return swapXY_ ? f_.x : f_.y;
        case ColH: return f_.h;
        case ColSnum: return f_.snum;
        default: break;
    }
    const int u = column - 7;
    if (u >= 0 && u < static_cast<int>(userColumns_.size())) return userColumns_[static_cast<std::size_t>(u)].Field;
    return -1;
}

int PointTableController::ColumnField(int column) const { return fieldOfColumn(column); }

std::string PointTableController::ColumnFieldName(int column) const {
    const int f = fieldOfColumn(column);
    return f < 0 ? std::string() : table_.Points.fields()[static_cast<std::size_t>(f)].name;
}

std::string PointTableController::ColumnHead(int column) const {
    switch (column) {
        case ColHead: return "Lp";
        case ColNumer: return "Numer";
        case ColKod: return "Kod";
        case ColFirst: return swapXY_ ? "Y" : "X";
        case ColSecond: return swapXY_ ? "X" : "Y";
        case ColH: return "H";
        case ColSnum: return "Stary Nr";
        default: break;
    }
    const int u = column - 7;
    if (u < 0 || u >= static_cast<int>(userColumns_.size())) return {};
    const UserColumn& c = userColumns_[static_cast<std::size_t>(u)];
    return c.Colour ? "Kolor" : c.Name;
}

bool PointTableController::ColumnEditable(int column) const {
    switch (column) {
        case ColHead: return false;
        case ColNumer: return true;
        case ColKod: return editable_.Kod;
        case ColFirst: return swapXY_ ? editable_.Y : editable_.X;
        case ColSecond: return swapXY_ ? editable_.X : editable_.Y;
        case ColH: return editable_.H;
        case ColSnum: return editable_.Snum;
        default: break;
    }
    const int u = column - 7;
    if (u < 0 || u >= static_cast<int>(userColumns_.size())) return false;
    const UserColumn& c = userColumns_[static_cast<std::size_t>(u)];
    return c.Editable && !c.Colour && !c.Hidden;
}

void PointTableController::SetUserColumnEditable(int column, bool editable) {
    const int u = column - 7;
    if (u < 0 || u >= static_cast<int>(userColumns_.size())) return;
    UserColumn& c = userColumns_[static_cast<std::size_t>(u)];
    if (!c.Colour && !c.Hidden) c.Editable = editable;
    SetEditableFields(editable_);
}

void PointTableController::SetEditableFields(const Editable& e) {
    editable_ = e;
    lastEditableColumn_ = 1;
    for (std::size_t i = userColumns_.size(); i-- > 0;) {
        const UserColumn& c = userColumns_[i];
        if (c.Editable && !c.Colour && !c.Hidden) {
            lastEditableColumn_ = static_cast<int>(i) + 7;
            return;
        }
    }
    if (e.Snum) lastEditableColumn_ = 6;
    else if (e.H) lastEditableColumn_ = 5;
    else if (e.Y) lastEditableColumn_ = 4;
    else if (e.X) lastEditableColumn_ = 3;
    else if (e.Kod) lastEditableColumn_ = 2;
}

// ---- Rows and cells ------------------------------------------------------------

const PointRowRecord* PointTableController::Row(std::int64_t row) {
    setMoj();
    return cache_->Row(row);
}

std::string PointTableController::CellText(std::int64_t row, int column) {
    if (column == ColHead) return std::to_string(row + 1);
    const PointRowRecord* r = Row(row);
    const int f = fieldOfColumn(column);
    if (!r || f < 0 || f >= static_cast<int>(r->Values.size())) return {};
    const Value& v = r->Values[static_cast<std::size_t>(f)];
    if (f == f_.kod) return v.isNull() ? std::string() : table_.GetCodeText(static_cast<std::int32_t>(v.asInteger()));
    if (f == f_.x || f == f_.y) return v.isNull() ? std::string() : fixed(v.asFloat(), options_.XYDecimals);
    if (f == f_.h) return v.isNull() ? std::string() : fixed(v.asFloat(), options_.HDecimals);
    if (v.isNull()) return {};
    const FieldType t = table_.Points.fields()[static_cast<std::size_t>(f)].type;
    if (t == FieldType::Float) return fixed(v.asFloat(), 5);
    if (f == f_.kolor) return {};
    if (t == FieldType::Bool) return v.asBool() ? "True" : "False";
    if (t == FieldType::Blob) return {};
    return v.asString();
}

bool PointTableController::RowMarked(std::int64_t row) {
    const PointRowRecord* r = Row(row);
    return r && f_.ozn >= 0 && r->Values[static_cast<std::size_t>(f_.ozn)].asBool();
}

std::int32_t PointTableController::RowColour(std::int64_t row) {
    const PointRowRecord* r = Row(row);
    if (!r || f_.kolor < 0) return -1;
    const Value& v = r->Values[static_cast<std::size_t>(f_.kolor)];
    return v.isNull() ? -1 : static_cast<std::int32_t>(v.asInteger());
}

std::int32_t PointTableController::LayerColour(std::int32_t layer) {
    if (!table_.HasMapTables() || !table_.Opis.isOpen() || !table_.LayerFields.Kolor) return 0;
    Table& o = table_.Opis;
    const std::string index = o.indexName();
    std::int32_t colour = 0;
    try {
        o.setIndex(kavro::store::IndexNamed(o, "nr").empty() ? "" : kavro::store::IndexNamed(o, "nr"));
        if (o.findKey({Value(layer)})) colour = static_cast<std::int32_t>(table_.LayerFields.Kolor->asInteger());
        o.setIndex(index);
    } catch (const DbError&) {
    }
    return colour;
}

std::int32_t PointTableController::RowPointId(std::int64_t row) {
    const PointRowRecord* r = Row(row);
    return r ? static_cast<std::int32_t>(r->RowId) : 0;
}

std::optional<std::int64_t> PointTableController::RowOfPoint(std::int32_t pointId) {
    Table& p = points();
    setMoj();
    if (pointId <= 0 || !p.findRowId(pointId)) return std::nullopt;
    const std::int64_t at = p.recNo() - 1;
    if (at < 0 || at >= VisibleRows()) return std::nullopt;
    return at;
}

bool PointTableController::moveTo(std::int64_t row) {
    const PointRowRecord* r = Row(row);
    return r && points().findRowId(r->RowId);
}

std::int32_t PointTableController::currentId() { return static_cast<std::int32_t>(points().rowId()); }

std::int32_t PointTableController::currentLayer() {
    return f_.warstwa < 0 ? 0 : kavro::store::IntegerOr(points().field(f_.warstwa));
}

std::string PointTableController::orderKeyOf(const PointRowRecord& r) const {
    std::string key;
    for (const IndexDef& ix : table_.Points.indexes()) {
        if (!kavro::text::equalsNoCase(ix.name, "moj")) continue;
        for (const std::string& name : ix.fields) {
            const int f = table_.Points.fieldIndex(name);
            if (f >= 0) key += r.Values[static_cast<std::size_t>(f)].asString() + '\x1f';
        }
    }
    return key;
}

void PointTableController::setPointCode(std::int32_t id, std::int32_t code) {
    if (table_.HasMapTables() && options_.MapHooks.SetPointCode) options_.MapHooks.SetPointCode(table_, id, code, false);
}

void PointTableController::afterCoordinateChange(std::int32_t id) {
    if (!table_.HasMapTables()) return;
    Table& p = points();
    if (!p.findRowId(id)) return;
    const double x = p.field(f_.x).isNull() ? NoValue : p.field(f_.x).asFloat();
    const double y = p.field(f_.y).isNull() ? NoValue : p.field(f_.y).asFloat();
    const double h = p.field(f_.h).isNull() ? NoValue : p.field(f_.h).asFloat();
    const std::string number = p.field(f_.numer).asString();
    const std::int32_t layer = currentLayer();
    if (options_.MapHooks.MovePoint) options_.MapHooks.MovePoint(table_, id, x, y);
    if (options_.MapHooks.UpdatePointDataSetRow) options_.MapHooks.UpdatePointDataSetRow(table_, id, layer, number, x, y, h, false);
}

// ---- Editing ---------------------------------------------------------------

bool PointTableController::CanEdit(int column) const {
    return column >= 1 && !table_.Points.isReadOnly() && ColumnEditable(column);
}

void PointTableController::postAndPlace(std::int32_t id, std::int64_t row, const std::string& orderBefore) {
    Table& p = points();
    setMoj();
    PointRowRecord after;
    if (p.findRowId(id)) {
        after.RowId = id;
        for (int i = 0; i < p.fieldCount(); ++i) after.Values.push_back(p.field(i).value());
    }
    if (after.RowId == 0 || orderKeyOf(after) != orderBefore) {
        // The point moved in the order: show it where it went.
        RefreshView(id);
        if (auto at = RowOfPoint(id)) activeRow_ = *at;
    } else {
        cache_->Reload(row);
        activeRow_ = row;
    }
}

bool PointTableController::writeCell(int f, const std::string& text) {
    Table& p = points();
    const FieldType t = p.fields()[static_cast<std::size_t>(f)].type;
    kavro::db::Field field = p.field(f);
    const std::string s = trim(text);
    if (isText(t)) {
        field.setString(text);
    } else if (s.empty()) {
        if (t == FieldType::Float) field.setFloat(NoValue);
        else field.clear();
    } else if (t == FieldType::Float) {
        const auto v = parseFloat(s);
        if (!v) return false;
        field.setFloat(*v);
    } else if (isInteger(t)) {
        const auto v = parseInteger(s);
        if (!v || *v < INT32_MIN || *v > INT32_MAX) return false;
        field.setInteger(*v);
    } else if (t == FieldType::Date) {
        kavro::db::Date d;
        if (!kavro::db::Date::parse(s, d)) return false;
        field.setDate(d);
    } else if (t == FieldType::Bool) {
        const std::string u = kavro::text::toUpper(s);
        field.setBool(u == "TRUE" || u == "T" || u == "1" || u == "TAK");
    } else {
        return false;
    }
    return true;
}

bool PointTableController::blankRow(const PointRowRecord& r) const {
    auto none = [&](int f) {
        if (f < 0 || static_cast<std::size_t>(f) >= r.Values.size()) return true;
        const Value& v = r.Values[static_cast<std::size_t>(f)];
        return v.isNull() || v.asFloat() >= NoValue;
    };
    const Value& n = r.Values[static_cast<std::size_t>(f_.numer)];
    return (n.isNull() || trim(n.asString()).empty()) && none(f_.x) && none(f_.y) && none(f_.h);
}

bool PointTableController::EndEdit(std::int64_t row, int column, const std::string& text) {
    if (!CanEdit(column)) return false;
    const PointRowRecord* rec = Row(row);
    if (!rec) return false;
    const PointRowRecord before = *rec;
    const std::string orderBefore = orderKeyOf(before);
    const auto id = static_cast<std::int32_t>(before.RowId);
    Table& p = points();
    const int f = fieldOfColumn(column);
    if (f < 0) return false;
    bool ok = true;
    try {
        if (!p.findRowId(id)) return false;
        if (column == ColNumer) {
            const std::string number = trim(text);
            const std::string former = p.field(f_.numer).asString();
            bool store = true;
            if (!number.empty()) {
                p.setIndex(kavro::store::IndexNamed(p, "numer"));
                if (p.findKey({Value(number)}) && currentId() != id) {
                    const std::string q = "Punkt o numerze " + number + " już istnieje (" +
                                          fixed(p.field(f_.x).asFloat(), options_.XYDecimals) + "; " +
                                          fixed(p.field(f_.y).asFloat(), options_.XYDecimals) + "). Kontynuować?";
                    kavro::ui::Message m;
                    m.caption = "Informacja";
                    m.text = q;
                    m.icon = kavro::ui::Icon::Information;
                    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
                    m.escapeAnswer = kavro::ui::Button::No;
                    store = kavro::ui::current().message(m) == kavro::ui::Button::Yes;
                }
                setMoj();
                p.findRowId(id);
            }
            if (store) {
                kavro::edits::PointMapScope scope(table_);
                p.edit();
                if (!number.empty() && former != number) p.field(f_.snum).setString(former);
                p.field(f_.numer).setString(number);
                if (!number.empty() && f_.sort >= 0) p.field(f_.sort).setInteger(NumberSortValue(number));
                // A blank row numbered here is a typed row: it keeps to the
                // end of the grid, so the rest of it is typed where it stands.
                if (!number.empty() && blankRow(before) && p.field(f_.pomoc).asInteger() == 0)
                    p.field(f_.pomoc).setInteger(id);
                p.post();
                std::int32_t code = -2;
                if (startsWith(number, "pp") || startsWith(number, "PP")) code = table_.FindCodeId("OSP");
                else if (startsWith(number, "ps") || startsWith(number, "PS")) code = table_.FindCodeId("OSM");
                if (code != -2 && p.findRowId(id)) {
                    p.edit();
                    p.field(f_.kod).setInteger(code);
                    p.post();
                    setPointCode(id, code);
                }
                if (table_.HasMapTables() && options_.MapHooks.UpdatePointDataSetRow && p.findRowId(id))
                    options_.MapHooks.UpdatePointDataSetRow(table_, id, currentLayer(), number, NoValue, NoValue, NoValue,
                                                       true);
                scope.commit();
            }
        } else if (column == ColKod) {
            const std::string t = trim(text);
            const std::int32_t code = t.empty() ? -1 : table_.FindCodeId(t);
            kavro::edits::PointMapScope scope(table_);
            p.edit();
            p.field(f_.kod).setInteger(code);
            p.post();
            setPointCode(id, code);
            scope.commit();
            if (code >= 0 && options_.Clipboard) options_.Clipboard->AddRecentCode(code);
        } else {
            // The row and the map it moves commit together.
            kavro::edits::PointMapScope scope(table_);
            p.edit();
            if (!writeCell(f, text)) {
                p.cancel();
                ok = false;
            } else {
                p.post();
                if (f == f_.x || f == f_.y || f == f_.h) afterCoordinateChange(id);
                scope.commit();
            }
        }
    } catch (...) {
        if (p.state() != Table::State::Browse) p.cancel();
        setMoj();
        postAndPlace(id, row, orderBefore);
        throw;
    }
    postAndPlace(id, row, orderBefore);
    changed();
    if (ok && column == lastEditableColumn_ && activeRow_ == VisibleRows() - 1) AppendNextPoint();
    return ok;
}

bool PointTableController::AppendNextPoint() {
    if (points().isReadOnly() || VisibleRows() < 1) return false;
    const PointRowRecord* last = Row(VisibleRows() - 1);
    if (!last) return false;
    const std::string n = trim(last->Values[static_cast<std::size_t>(f_.numer)].asString());
    if (n.empty()) return false;
    Table& p = points();
    std::string number;
    std::int32_t sort = 0;
    const auto whole = parseInteger(n);
    if (options_.AutoNumbering && whole && *whole >= INT32_MIN && *whole < INT32_MAX &&
        n.find_first_not_of("0123456789+-") == std::string::npos) {
        number = std::to_string(*whole + 1);
        sort = static_cast<std::int32_t>(*whole + 1);
        p.setIndex(kavro::store::IndexNamed(p, "numer"));
        const bool exists = p.findKey({Value(number)});
        setMoj();
        if (exists) kavro::ui::showInformation("Punkt o takim numerze już istnieje");
    }
    kavro::edits::PointMapScope scope(table_);
    p.append();
    if (f_.kolor >= 0) p.field(f_.kolor).setInteger(-1);
    p.field(f_.numer).setString(number);
    if (f_.sort >= 0) p.field(f_.sort).setInteger(sort);
    p.field(f_.x).setFloat(NoValue);
    p.field(f_.y).setFloat(NoValue);
    p.field(f_.h).setFloat(NoValue);
    p.field(f_.warstwa).setInteger(1);
    p.field(f_.kod).setInteger(-1);
    p.field(f_.ozn).setBool(false);
    p.field(f_.pomoc).setInteger(0);
    p.post();
    const std::int32_t id = currentId();
    p.edit();
    p.field(f_.pomoc).setInteger(id);
    p.post();
    setPointCode(id, -1);
    scope.commit();
    setMoj();
    RefreshView(id);
    activeRow_ = VisibleRows() - 1;
    changed();
    return true;
}

bool PointTableController::IsColourColumn(int column) const {
    const int u = column - 7;
    return u >= 0 && u < static_cast<int>(userColumns_.size()) && userColumns_[static_cast<std::size_t>(u)].Colour;
}

bool PointTableController::SetRowColour(std::int64_t row, std::int32_t colour) {
    if (f_.kolor < 0 || points().isReadOnly() || !moveTo(row)) return false;
    Table& p = points();
    p.edit();
    p.field(f_.kolor).setInteger(colour == 0x1FFFFFFF ? -1 : colour);
    p.post();
    setMoj();
    cache_->Reload(row);
    changed();
    return true;
}

void PointTableController::ClearCell(std::int64_t row, int column) {
    if (!CanEdit(column)) return;
    const PointRowRecord* rec = Row(row);
    if (!rec) return;
    const auto id = static_cast<std::int32_t>(rec->RowId);
    const int f = fieldOfColumn(column);
    Table& p = points();
    if (f < 0 || !p.findRowId(id)) return;
    const FieldType t = p.fields()[static_cast<std::size_t>(f)].type;
    kavro::edits::PointMapScope scope(table_);
    p.edit();
    if (isText(t)) {
        if (f == f_.numer) {
            if (f_.sort >= 0) p.field(f_.sort).setInteger(0);
            p.field(f_.snum).setString(p.field(f_.numer).asString());
        }
        p.field(f).setString("");
    } else if (isInteger(t)) {
        p.field(f).setInteger(f == f_.kod ? -1 : 0);
    } else if (t == FieldType::Bool) {
        p.field(f).setBool(false);
    } else if (t == FieldType::Float) {
        p.field(f).setFloat(NoValue);
    } else {
        p.field(f).clear();
    }
    p.post();
    if (f == f_.x || f == f_.y) afterCoordinateChange(id);
    if (f == f_.kod) setPointCode(id, -1);
    scope.commit();
    RefreshView(id);
    if (auto at = RowOfPoint(id)) activeRow_ = *at;
    changed();
}

bool PointTableController::DeleteRow(std::int64_t row) {
    if (points().isReadOnly()) return false;
    if (options_.ConfirmObjectDelete &&
        !kavro::ui::askYesNo("Usunięcie punktu spowoduje usunięcie wszystkich obiektów do niego zaczepionych."
                             " Po wykonaniu 'Cofnij usuń' tylko punkt zostanie odzyskany. Czy chcesz kontynuować ?",
                             "Potwierdzenie"))
        return false;
    const PointRowRecord* rec = Row(row);
    if (!rec) return false;
    PointRowRecord kept = *rec;
    const auto id = static_cast<std::int32_t>(kept.RowId);
    Table& p = points();
    if (!p.findRowId(id)) return false;
    const std::int32_t layer = currentLayer();
    // The code is kept as its text: the point comes back with it even when
    // code ids were renumbered meanwhile.
    if (f_.kod >= 0) {
        Value& k = kept.Values[static_cast<std::size_t>(f_.kod)];
        k = Value(table_.GetCodeText(static_cast<std::int32_t>(k.asInteger())));
    }
    {
        kavro::edits::PointMapScope scope(table_);
        if (table_.HasMapTables() && layer > 0 && options_.MapHooks.DetachPoint)
            options_.MapHooks.DetachPoint(table_, id, layer, true);
        if (p.findRowId(id)) p.deleteRow();
        scope.commit();
    }
    undo_.push_back(std::move(kept));
    const std::int64_t keep = row + 1 < VisibleRows() ? RowPointId(row + 1) : (row > 0 ? RowPointId(row - 1) : 0);
    setMoj();
    RefreshView(keep);
    activeRow_ = std::min<std::int64_t>(row, std::max<std::int64_t>(VisibleRows() - 1, 0));
    changed();
    return true;
}

void PointTableController::UndoDelete() {
    if (undo_.empty() || points().isReadOnly()) return;
    const PointRowRecord r = undo_.back();
    Table& p = points();
    const auto& defs = p.fields();
    kavro::edits::PointMapScope scope(table_);
    p.append();
    for (std::size_t i = 1; i < defs.size() && i < r.Values.size(); ++i) {
        const int f = static_cast<int>(i);
        if (f == f_.wyb) continue;  // stays blank
        if (f == f_.kod) {
            const std::string text = r.Values[i].asString();
            p.field(f).setInteger(text.empty() ? -1 : table_.FindCodeId(text));
            continue;
        }
        p.field(f).setValue(r.Values[i]);
    }
    p.post();
    const std::int32_t id = currentId();
    if (f_.kod >= 0) setPointCode(id, kavro::store::IntegerOr(p.field(f_.kod), -1));
    scope.commit();
    undo_.pop_back();
    setMoj();
    RefreshView(id);
    if (auto at = RowOfPoint(id)) activeRow_ = *at;
    changed();
}

// ---- Marking ---------------------------------------------------------------

void PointTableController::ToggleMark(std::int64_t row) {
    if (points().isReadOnly() || !moveTo(row)) return;
    Table& p = points();
    const auto id = currentId();
    p.edit();
    p.field(f_.ozn).setBool(!p.field(f_.ozn).asBool());
    p.post();
    if (kavro::text::equalsNoCase(GetSortField(), "ozn")) {
        RefreshView(RowPointId(row));
        activeRow_ = row;
    } else {
        cache_->Reload(row);
        if (row + 1 < VisibleRows()) activeRow_ = row + 1;
    }
    (void)id;
    CountMarked();
    changed();
}

void PointTableController::ToggleMarks(std::int64_t first, std::int64_t last) {
    if (points().isReadOnly()) return;
    if (first > last) std::swap(first, last);
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, VisibleRows() - 1);
    std::vector<std::int64_t> ids;
    for (std::int64_t r = first; r <= last; ++r)
        if (const PointRowRecord* rec = Row(r)) ids.push_back(rec->RowId);
    Table& p = points();
    {
        kavro::db::Transaction tx(p);
        for (std::int64_t id : ids) {
            if (!p.findRowId(id)) continue;
            p.edit();
            p.field(f_.ozn).setBool(!p.field(f_.ozn).asBool());
            p.post();
        }
        tx.commit();
    }
    const std::int64_t keep = RowPointId(first);
    setMoj();
    RefreshView(keep);
    changed();
}

void PointTableController::MarkAll() {
    MarkAllPoints(table_.TableName(), table_.ProjectFolder());
    RefreshView(RowPointId(activeRow_));
    changed();
}

void PointTableController::UnmarkAll() {
    UnmarkAllPoints(table_.TableName(), table_.ProjectFolder());
    RefreshView(RowPointId(activeRow_));
    changed();
}

void PointTableController::InvertMarks() {
    const std::int64_t keep = RowPointId(activeRow_);
    setMoj();
    InvertPointMarks(table_.TableName(), table_.ProjectFolder(), points());
    setMoj();
    RefreshView(keep);
    changed();
}

void PointTableController::UnmarkHelperNumbers() {
    sql("UPDATE " + tableSql() + " SET Ozn = 0 WHERE instr(Numer, '@') > 0");
    RefreshView(RowPointId(activeRow_));
    changed();
}

bool PointTableController::NoMarkedPoints() {
    if (sqlCount("Ozn = 1") > 0) return false;
    kavro::ui::showInformation(kNoMarked);
    return true;
}

void PointTableController::SelectNearest() {
    const auto answer = kavro::ui::current().inputText("Wybieranie najbliższych punktów", "Podaj promień", "");
    if (!answer) return;
    const auto r = parseFloat(*answer);
    if (!r || *r < 0) return;
    const PointRowRecord* rec = Row(activeRow_);
    if (!rec) return;
    const double x0 = rec->Values[static_cast<std::size_t>(f_.x)].asFloat();
    const double y0 = rec->Values[static_cast<std::size_t>(f_.y)].asFloat();
    // Absent coordinates are near nothing: a point without them marks nothing
    // and is never marked.
    if (rec->Values[static_cast<std::size_t>(f_.x)].isNull() || rec->Values[static_cast<std::size_t>(f_.y)].isNull() ||
        !(x0 < NoValue) || !(y0 < NoValue))
        return;
    kavro::ui::ProgressScope progress(1);
    sql("UPDATE " + tableSql() +
            " SET Ozn = 1 WHERE x < ? AND y < ? AND (x - ?) * (x - ?) + (y - ?) * (y - ?) <= ?",
        {Value(NoValue), Value(NoValue), Value(x0), Value(x0), Value(y0), Value(y0), Value(*r * *r)});
    progress.set(1);
    RefreshView(rec->RowId);
    changed();
}

// ---- Order -----------------------------------------------------------------

void PointTableController::rebuildMoj(const IndexDef& def) {
    Table& p = points();
    const std::int64_t keep = RowPointId(activeRow_);
    std::string failure;
    try {
        kavro::db::Transaction tx(p);
        resetTypedPomoc();
        const std::string moj = mojName();
        if (!moj.empty()) p.dropIndex(moj);
        p.addIndex(def);
        tx.commit();
    } catch (const DbError& e) {
        failure = e.message();
    }
    // The cursor follows the file again whatever happened: the new index,
    // or the old one when the change was rolled back.
    table_.ReopenPointTable();
    bindFields();
    setMoj();
    RefreshView(keep);
    if (auto at = RowOfPoint(static_cast<std::int32_t>(keep))) activeRow_ = *at;
    changed();
    if (!failure.empty()) kavro::ui::showError("Nie można posortować tabeli. " + failure);
}

void PointTableController::SortBy(SortKind kind) {
    auto name = [&](int f) { return points().fields()[static_cast<std::size_t>(f)].name; };
    IndexDef def;
    def.name = "moj";
    def.caseInsensitive = true;
    const std::string pomoc = name(f_.pomoc);
    switch (kind) {
        case SortKind::Number: def.fields = {pomoc, name(f_.sort), name(f_.numer)}; break;
        case SortKind::Code: def.fields = {pomoc, name(f_.kod)}; break;
        case SortKind::X: def.fields = {pomoc, name(f_.x)}; break;
        case SortKind::Y: def.fields = {pomoc, name(f_.y)}; break;
        case SortKind::H: def.fields = {pomoc, name(f_.h)}; break;
        case SortKind::None: def.fields = {pomoc, name(f_.id)}; break;
        case SortKind::Marks: def.fields = {pomoc, name(f_.ozn)}; break;
        default: return;
    }
    rebuildMoj(def);
}

void PointTableController::SortByColumn(int column) {
    const std::string field = ColumnFieldName(column);
    if (field.empty()) return;
    static const std::pair<const char*, SortKind> kinds[] = {{"numer", SortKind::Number}, {"kod", SortKind::Code},
                                                             {"x", SortKind::X},          {"y", SortKind::Y},
                                                             {"h", SortKind::H}};
    for (const auto& [n, k] : kinds)
        if (kavro::text::equalsNoCase(field, n)) return SortBy(k);
    SortByField(field);
}

bool PointTableController::SortByField(const std::string& field) {
    const int f = points().fieldIndex(field);
    if (f < 0 || !FieldNameUsable(field)) {
        kavro::ui::showError("Nie można sortować według pola \"" + field + "\": tabela nie może mieć indeksu na nim.");
        return false;
    }
    const FieldType t = points().fields()[static_cast<std::size_t>(f)].type;
    if (t == FieldType::Blob || t == FieldType::Memo) {
        kavro::ui::showError("Nie można sortować według pola \"" + field + "\".");
        return false;
    }
    IndexDef def;
    def.name = "moj";
    def.caseInsensitive = true;
    const std::string pomoc = points().fields()[static_cast<std::size_t>(f_.pomoc)].name;
    const std::string name = points().fields()[static_cast<std::size_t>(f)].name;
    def.fields = {pomoc};
    if (f != f_.pomoc) def.fields.push_back(name);
    rebuildMoj(def);
    return true;
}

std::string PointTableController::GetSortField() const {
    for (const IndexDef& ix : table_.Points.indexes())
        if (kavro::text::equalsNoCase(ix.name, "moj")) return ix.fields.size() > 1 ? ix.fields[1] : std::string();
    return {};
}

// ---- Hiding ------------------------------------------------------------------

void PointTableController::HideHelperPoints() {
    sql("UPDATE " + tableSql() + " SET pomoc = ? WHERE instr(Numer, '@') > 0", {Value(HelperPointMark)});
    RefreshView();
    changed();
}

void PointTableController::HideMarkedPoints() {
    if (NoMarkedPoints()) return;
    {
        kavro::db::Transaction tx(points());
        sql("UPDATE " + tableSql() + " SET pomoc = ? WHERE Ozn = 1", {Value(HelperPointMark)});
        sql("UPDATE " + tableSql() + " SET Ozn = 0 WHERE pomoc = ?", {Value(HelperPointMark)});
        tx.commit();
    }
    RefreshView();
    changed();
}

void PointTableController::ShowHiddenPoints() {
    sql("UPDATE " + tableSql() + " SET pomoc = 0 WHERE pomoc = ?", {Value(HelperPointMark)});
    RefreshView(RowPointId(activeRow_));
    changed();
}

// ---- Finding ---------------------------------------------------------------

std::optional<std::int64_t> PointTableController::SearchColumn(int column, const std::string& text,
                                                                std::optional<std::int64_t> after) {
    const int f = fieldOfColumn(column);
    if (f < 0) return std::nullopt;
    const std::string fieldName = ColumnFieldName(column);
    try {
        TBigIniFile ini(GridSettingsFile());
        ini.WriteString(kSearchSection, fieldName, text);
        ini.UpdateFile();
    } catch (const std::exception&) {
        // The remembered text is a convenience; the search goes on.
    }
    std::string sought = text;
    if (f == f_.kod) sought = std::to_string(table_.FindCodeId(text));
    std::int64_t at = after ? *after + 1 : 0;
    if (at >= VisibleRows()) {
        kavro::ui::showInformation("Nie odnaleziono punktu");
        return std::nullopt;
    }
    Table& p = points();
    setMoj();
    if (!moveTo(at)) return std::nullopt;
    kavro::db::Field field = p.field(f);
    for (;;) {
        if (!field.isNull() && kavro::text::equalsNoCase(field.asString(), sought)) {
            activeRow_ = at;
            return at;
        }
        if (++at >= VisibleRows()) break;
        p.next();
        if (p.eof()) break;
    }
    kavro::ui::showInformation("Nie odnaleziono punktu");
    return std::nullopt;
}

std::string PointTableController::LastSearchText(int column) const {
    try {
        TBigIniFile ini(GridSettingsFile());
        return ini.ReadString(kSearchSection, ColumnFieldName(column), "");
    } catch (const std::exception&) {
        return {};
    }
}

void PointTableController::DeletePointByNumber(const std::string& number) {
    if (number.empty() || points().isReadOnly()) return;
    Table& p = points();
    p.setIndex(kavro::store::IndexNamed(p, "numer"));
    const bool found = p.findKey({Value(number)});
    if (found) {
        const std::int32_t id = currentId();
        const std::int32_t layer = currentLayer();
        // What hangs on the point goes with it, as when a row is deleted in the grid.
        kavro::edits::PointMapScope scope(table_);
        if (table_.HasMapTables() && layer > 0 && options_.MapHooks.DetachPoint)
            options_.MapHooks.DetachPoint(table_, id, layer, true);
        if (p.findRowId(id)) p.deleteRow();
        scope.commit();
    }
    setMoj();
    if (!found) {
        kavro::ui::showInformation("Brak punktu");
        return;
    }
    RefreshView(RowPointId(activeRow_));
    changed();
}

// ---- Codes, colours and values ---------------------------------------------

void PointTableController::SetCodeOfMarked(const std::string& codeText) {
    if (points().isReadOnly()) return;
    const std::int32_t code = table_.FindCodeId(codeText);
    const std::vector<std::int32_t> ids = markedIds(true);
    if (ids.empty()) {
        RefreshView(RowPointId(activeRow_));
        return;
    }
    Table& p = points();
    {
        // The code's owik row (for a code new to it) and the points together.
        kavro::edits::PointMapScope tx(table_);
        std::int32_t layer = 0;
        if (table_.HasMapTables() && options_.MapHooks.SetPointCode)
            layer = options_.MapHooks.SetPointCode(table_, ids[0], code, true);
        if (layer < 0) layer = 0;
        for (std::int32_t id : ids) {
            if (!p.findRowId(id)) continue;
            p.edit();
            p.field(f_.kod).setInteger(code);
            p.field(f_.warstwa).setInteger(layer);
            p.post();
        }
        tx.commit();
    }
    setMoj();
    RefreshView(RowPointId(activeRow_));
    changed();
}

void PointTableController::ApplyCode(std::int32_t codeId, bool toMarked) {
    if (codeId == -1 || points().isReadOnly()) return;
    if (options_.Clipboard) options_.Clipboard->AddRecentCode(codeId);
    if (toMarked && sqlCount("Ozn = 1") > 0) {
        SetCodeOfMarked(table_.GetCodeText(codeId));
        UnmarkAll();
        return;
    }
    if (!moveTo(activeRow_)) return;
    Table& p = points();
    const std::int32_t id = currentId();
    kavro::edits::PointMapScope scope(table_);
    p.edit();
    p.field(f_.kod).setInteger(codeId);
    p.post();
    setPointCode(id, codeId);
    scope.commit();
    setMoj();
    cache_->Reload(activeRow_);
    RefreshView(id);
    changed();
}

void PointTableController::ApplyCodeText(const std::string& codeText) {
    if (sqlCount("Ozn = 1") > 0) {
        SetCodeOfMarked(codeText);
        UnmarkAll();
        return;
    }
    const std::int32_t code = table_.FindCodeId(codeText);
    if (code < 0) return;
    ApplyCode(code, false);
}

void PointTableController::SetColourOfMarked(std::int32_t colour) {
    if (points().isReadOnly() || f_.kolor < 0) return;
    if (colour == 0x1FFFFFFF) colour = -1;
    sql("UPDATE " + tableSql() + " SET kolor = ? WHERE Ozn = 1 AND (pomoc IS NULL OR pomoc <> ?)",
        {Value(colour), Value(HelperPointMark)});
    UnmarkAll();
}

bool PointTableController::FillField(int column, const std::string& value) {
    if (NoMarkedPoints()) return false;
    const int f = fieldOfColumn(column);
    if (f < 0 || value.empty() || f == f_.x || f == f_.y) return false;
    const auto& def = points().fields()[static_cast<std::size_t>(f)];
    Value v(value);
    if (isFloat(def.type)) {
        const auto d = parseFloat(value);
        if (!d) {
            kavro::ui::showError("Podana wartość nie jest odpowiednia dla tego pola");
            return false;
        }
        v = Value(*d);
    } else if (isInteger(def.type)) {
        const auto i = parseInteger(value);
        if (!i || *i < INT32_MIN || *i > INT32_MAX) {
            kavro::ui::showError("Podana wartość nie jest odpowiednia dla tego pola");
            return false;
        }
        v = Value(static_cast<long long>(*i));
    } else if (def.type == FieldType::Text) {
        v = Value(kavro::text::leftChars(value, static_cast<std::size_t>(def.size)));
    } else if (def.type == FieldType::Date) {
        kavro::db::Date d;
        if (!kavro::db::Date::parse(value, d)) {
            kavro::ui::showError("Podana wartość nie jest odpowiednia dla tego pola");
            return false;
        }
        v = Value(d);
    }
    sql("UPDATE " + tableSql() + " SET " + kavro::db::quoteIdentifier(def.name) + " = ? WHERE Ozn = 1", {v});
    RefreshView(RowPointId(activeRow_));
    changed();
    return true;
}

std::vector<std::string> PointTableController::CopyTargets(int sourceColumn) const {
    std::vector<std::string> out;
    const int src = fieldOfColumn(sourceColumn);
    if (src < 0) return out;
    if (src != f_.numer) out.push_back("Numer");
    const auto& defs = table_.Points.fields();
    for (std::size_t i = 13; i < defs.size(); ++i)
        if (static_cast<int>(i) != src) out.push_back(defs[i].name);
    return out;
}

void PointTableController::CopyColumn(int sourceColumn, const std::string& targetField) {
    if (NoMarkedPoints()) return;
    const int src = fieldOfColumn(sourceColumn);
    Table& p = points();
    const int dst = p.fieldIndex(targetField);
    if (src < 0 || dst < 0 || p.isReadOnly()) return;
    const FieldType dt = p.fields()[static_cast<std::size_t>(dst)].type;
    const std::vector<std::int32_t> ids = markedIds(false);
    {
        kavro::db::Transaction tx(p);
        for (std::int32_t id : ids) {
            if (!p.findRowId(id)) continue;
            kavro::db::Field s = p.field(src);
            std::string text;
            if (src == f_.x || src == f_.y) text = s.isNull() ? "" : fixed(s.asFloat(), options_.XYDecimals);
            else if (src == f_.h) text = s.isNull() ? "" : fixed(s.asFloat(), options_.HDecimals);
            else if (src == f_.kod) text = table_.GetCodeText(kavro::store::IntegerOr(s, -1));
            else text = s.isNull() ? "" : s.asString();
            p.edit();
            if (isText(dt)) {
                if (dst == f_.numer) p.field(f_.snum).setString(p.field(f_.numer).asString());
                p.field(dst).setString(text);
            } else if (isInteger(dt) && src != f_.kod) {
                if (const auto i = parseInteger(text); i && *i >= INT32_MIN && *i <= INT32_MAX) p.field(dst).setInteger(*i);
            } else if (isFloat(dt) && src != f_.kod) {
                if (const auto d = parseFloat(text)) p.field(dst).setFloat(*d);
            }
            p.post();
        }
        tx.commit();
    }
    setMoj();
    RefreshView(RowPointId(activeRow_));
    changed();
}

void PointTableController::RestoreOldNumbers() {
    if (points().isReadOnly()) return;
    kavro::ui::ProgressScope progress(1);
    sql("UPDATE " + tableSql() + " SET Numer = snum, snum = Numer WHERE Ozn = 1 AND snum IS NOT NULL AND snum <> ''");
    progress.set(1);
    RefreshView(RowPointId(activeRow_));
    changed();
}

}  // namespace kavro::pointtable
