#include "core/edits/pointchange.h"

#include "core/edits/editcontext.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"

namespace kavro::edits {

using detail::EditContext;
using detail::IntegerOr;
using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::HelperPointMark;
using kavro::store::NoValue;

namespace {

double floatOr(const Field& f, double blank) { return f.isNull() ? blank : f.asFloat(); }

void writeValues(Table& p, const PointValues& v) {
    p.field("Kod").setInteger(v.Code);
    p.field("warstwa").setInteger(v.Layer);
    p.field("kat").setFloat(v.Angle);
    p.field("x").setFloat(v.X);
    p.field("y").setFloat(v.Y);
    p.field("h").setFloat(v.H);
    if (p.hasField("kolor")) p.field("kolor").setInteger(v.Colour);
}

}  // namespace

bool ReadPointValues(Ttabele& table, std::int32_t pointId, PointValues& out) {
    if (!table.IsOpen()) return false;
    Table p = table.Points.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!p.findKey({Value(pointId)})) return false;
    out.Code = IntegerOr(p.field("Kod"), -1);
    out.Layer = IntegerOr(p.field("warstwa"));
    out.Angle = floatOr(p.field("kat"), 0);
    out.X = floatOr(p.field("x"), NoValue);
    out.Y = floatOr(p.field("y"), NoValue);
    out.H = floatOr(p.field("h"), NoValue);
    out.Number = p.field("Numer").isNull() ? std::string() : p.field("Numer").asString();
    out.Colour = p.hasField("kolor") ? IntegerOr(p.field("kolor"), -1) : -1;
    return true;
}

bool PointNumberInUse(Ttabele& table, const std::string& number) {
    if (!table.IsOpen()) return false;
    kavro::db::Query q(kavro::fs::parentPath(table.Points.path()));
    q.exec("SELECT 1 FROM " + kavro::db::quoteTableName(kavro::fs::fileName(table.Points.path())) +
               " WHERE \"Numer\" = ? LIMIT 1",
           {Value(number)});
    return q.next();
}

bool ApplyPointEdit(Ttabele& table, std::int32_t pointId, const PointValues& before, const PointValues& edited,
                    bool takeNumber) {
    PointValues a = before, b = edited;
    a.Layer = b.Layer = 0;
    if (a == b) return false;
    detail::requireWritable(table, detail::hasMap(table));
    Ttabele& t = table;
    EditContext ctx(t);
    Table& p = ctx.points();
    if (!p.findKey({Value(pointId)})) return false;
    const std::string oldNumber = p.field("Numer").isNull() ? std::string() : p.field("Numer").asString();
    const std::string stored = takeNumber ? edited.Number : oldNumber;
    p.edit();
    writeValues(p, edited);
    if (takeNumber) p.field("Numer").setString(stored);
    p.field("sort").setInteger(::NumberSortValue(stored));
    if (!oldNumber.empty() && oldNumber[0] == '@' && (stored.empty() || stored[0] != '@'))
        p.field("pomoc").setInteger(0);
    p.post();
    if (detail::hasMap(t) && (edited.X != before.X || edited.Y != before.Y)) MovePoint(t, pointId, edited.X, edited.Y);
    ctx.commit();
    return true;
}

std::int32_t AppendPointCopy(Ttabele& table, const PointValues& source, const PointValues& copy) {
    if (copy.Code == source.Code) return 0;
    detail::requireWritable(table, false);
    EditContext ctx(table);
    Table& p = ctx.points();
    p.append();
    PointValues v = copy;
    v.X = source.X;
    v.Y = source.Y;
    v.H = source.H;
    writeValues(p, v);
    p.field("Numer").setString(source.Number);
    p.field("sort").setInteger(::NumberSortValue(source.Number));
    p.field("pomoc").setInteger(HelperPointMark);
    p.post();
    const std::int32_t id = static_cast<std::int32_t>(p.rowId());
    ctx.commit();
    return id;
}

}  // namespace kavro::edits
