/*
 * Deletes objects and empties layers by running SQL on the map's tables. installObjectEdits puts
 * deleteObject and clearLayer into the shared EditHooks, so a test has to call it before code that
 * goes through those hooks. clearLayer finds a layer by name and hands its objects one by one to
 * deleteObject, which follows either ring links in DP or chain rows in L. The order of the deletes
 * matters throughout: what is still in use is decided by querying the rows that remain.
 */
#pragma once
// Object deletion and layer clearing for the layer tests, written from the
// rules the object edits follow, until that module installs its own: chains
// and their unused helper points go, parcel and land-use rings leave their
// shared segments retyped for the rings that still use them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/layers/mapedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"

namespace layers_test {

using kavro::db::Query;
using kavro::db::Value;

// The queries here are opened on a folder, so a table is named by its quoted file name alone.
inline std::string q(const kavro::db::Table& t) { return kavro::db::quoteTableName(kavro::fs::fileName(t.path())); }

// The where text goes into the statement as it is, so values belong in params, one for each
// question mark.
inline std::int64_t count(const kavro::db::Table& table, const std::string& where,
                          const std::vector<Value>& params) {
    Query s(kavro::fs::parentPath(table.path()));
    s.exec("SELECT COUNT(*) FROM " + q(table) + " WHERE " + where, params);
    return s.next() ? s.asInteger(0) : 0;
}

inline void deleteHelperIfUnused(Ttabele& t, std::int32_t pointId) {
    // Callers pass -1 for a chain row without a point.
    if (pointId <= 0) return;
    Query p(t.ProjectFolder());
    const std::string points = kavro::db::quoteTableName(kavro::fs::fileName(t.PointTablePath()));
    p.exec("SELECT \"pomoc\" FROM " + points + " WHERE \"Id_p\" = ?", {Value(pointId)});
    // A point that is gone, or that lacks the helper mark, is left alone.
    if (!p.next() || p.asInteger(0) != kavro::store::HelperPointMark) return;
    p.close();
    // The caller must have deleted its own L row first, or that row would count as a use and keep
    // the point.
    if (count(t.L, "\"Id_p\" = ?", {Value(pointId)}) > 0) return;
    if (count(t.CZ, "\"Id_p1\" = ? OR \"Id_p2\" = ?", {Value(pointId), Value(pointId)}) > 0) return;
    p.exec("DELETE FROM " + points + " WHERE \"Id_p\" = ?", {Value(pointId)});
}

// The last o row (by Id) of type d or u whose Id is not above `linkId`.
inline std::optional<std::string> ringOwnerType(Ttabele& t, std::int64_t linkId) {
    // A ring's object row holds the Id of its first link, and the other links have higher Ids.
    // With rings starting at 1 and 5, link 7 belongs to the ring at 5. Rows with a negative Id own
    // no links.
    Query s(t.MapFolder());
    s.exec("SELECT \"Typ\" FROM " + q(t.O) + " WHERE \"Typ\" IN ('d','u') AND \"Id\" >= 0 AND \"Id\" <= ? "
           "ORDER BY \"Id\" DESC LIMIT 1",
           {Value(linkId)});
    if (!s.next()) return std::nullopt;
    return s.asString(0);
}

// With deleteRow false a ring's object row stays but becomes type z with Id -1, which takes it out
// of ringOwnerType's search. An unknown idO changes nothing.
inline void deleteObject(Ttabele& t, std::int32_t idO, bool deleteRow, bool deleteHelpers) {
    Query m(t.MapFolder());
    m.exec("SELECT \"Typ\", \"Id\" FROM " + q(t.O) + " WHERE \"Id_o\" = ?", {Value(idO)});
    if (!m.next()) return;
    const std::string typ = m.asString(0);
    const std::int64_t id = m.asInteger(1);
    m.close();
    if (typ == "d" || typ == "u") {
        std::vector<std::int64_t> segments;
        std::vector<std::int64_t> links;
        // Reads the links in Id order up to the one whose Next is 0. They are collected first
        // because the same query object then runs the deletes.
        m.exec("SELECT \"Id\", \"Next\", \"Id_cz\" FROM " + q(t.DP) + " WHERE \"Id\" >= ? ORDER BY \"Id\"", {Value(id)});
        while (m.next()) {
            links.push_back(m.asInteger(0));
            segments.push_back(m.asInteger(2));
            if (m.asInteger(1) == 0) break;
        }
        m.close();
        // The links and the ring's claim on them go before the segments are examined, so the
        // search for users below finds other rings only.
        for (std::int64_t l : links) m.exec("DELETE FROM " + q(t.DP) + " WHERE \"Id\" = ?", {Value(l)});
        if (deleteRow)
            m.exec("DELETE FROM " + q(t.O) + " WHERE \"Id_o\" = ?", {Value(idO)});
        else
            m.exec("UPDATE " + q(t.O) + " SET \"Typ\" = 'z', \"Id\" = -1 WHERE \"Id_o\" = ?", {Value(idO)});
        for (std::int64_t s : segments) {
            std::optional<std::string> next;
            m.exec("SELECT \"Typ\" FROM " + q(t.CZ) + " WHERE \"Id\" = ?", {Value(s)});
            // A segment whose type differs from this ring's starts from the opposite type and is
            // never deleted: when a d ring goes, a w segment becomes u, unless another d ring
            // still uses it. A segment of the ring's own type starts undecided.
            if (m.next() && m.asString(0) != typ) next = typ == "d" ? "u" : "d";
            m.close();
            std::vector<std::int64_t> users;
            m.exec("SELECT \"Id\" FROM " + q(t.DP) + " WHERE \"Id_cz\" = ?", {Value(s)});
            while (m.next()) users.push_back(m.asInteger(0));
            m.close();
            for (std::int64_t u : users) {
                const std::optional<std::string> owner = ringOwnerType(t, u);
                if (!owner) continue;
                // The first owner decides the type and an owner of the other type turns it into w,
                // which then stays. Owners d, u, d give d, w, w. With no owner found, an undecided
                // segment is deleted.
                if (!next) next = *owner;
                else if ((*next == "d" && *owner == "u") || (*next == "u" && *owner == "d")) next = "w";
            }
            if (!next)
                m.exec("DELETE FROM " + q(t.CZ) + " WHERE \"Id\" = ?", {Value(s)});
            else
                m.exec("UPDATE " + q(t.CZ) + " SET \"Typ\" = ? WHERE \"Id\" = ?", {Value(*next), Value(s)});
        }
        return;
    }
    if (typ == "S" || typ == "a" || typ == "b" || typ == "h" || typ == "o" || typ == "s" || typ == "z" || typ == "w") {
        std::vector<std::pair<std::int64_t, std::int32_t>> rows;
        m.exec("SELECT \"Id\", \"Id_p\", \"Next\" FROM " + q(t.L) + " WHERE \"Id\" >= ? ORDER BY \"Id\"", {Value(id)});
        while (m.next()) {
            rows.emplace_back(m.asInteger(0), m.isNull(1) ? -1 : static_cast<std::int32_t>(m.asInteger(1)));
            // An open chain ends at Next 0, a closed one where Next points back to its first row.
            const std::int64_t next = m.asInteger(2);
            if (next == 0 || next == id) break;
        }
        m.close();
        for (const auto& [row, point] : rows) {
            m.exec("DELETE FROM " + q(t.L) + " WHERE \"Id\" = ?", {Value(row)});
            // Checked after each row's deletion, so a helper that occurs twice in the chain goes
            // with its last row. Type w keeps its helpers.
            if (deleteHelpers && typ != "w") deleteHelperIfUnused(t, point);
        }
    }
    if (deleteRow) m.exec("DELETE FROM " + q(t.O) + " WHERE \"Id_o\" = ?", {Value(idO)});
}

inline void clearLayer(Ttabele& t, const std::string& name) {
    Query m(t.MapFolder());
    m.exec("SELECT \"Nr\", \"Typ_w\" FROM " + q(t.Opis) + " WHERE \"Nazwa\" = ?", {Value(name)});
    if (!m.next()) return;
    const std::int64_t nr = m.asInteger(0);
    const std::string kind = m.asString(1);
    m.close();
    // Takes the lowest Id_o afresh each time, since deleteObject changes the table being read. The
    // loop ends because deleteRow is true and the row found is removed. Objects with a value in
    // wyb are not taken.
    for (;;) {
        m.exec("SELECT \"Id_o\" FROM " + q(t.O) + " WHERE \"wyb\" IS NULL AND \"Warstwa\" = ? ORDER BY \"Id_o\" LIMIT 1",
               {Value(nr)});
        if (!m.next()) break;
        const auto idO = static_cast<std::int32_t>(m.asInteger(0));
        m.close();
        deleteObject(t, idO, true, true);
    }
    m.exec("DELETE FROM " + q(t.N) + " WHERE \"Warstwa\" = ?", {Value(nr)});
    // On a d or u layer the segments of that one type go as well; those of type w stay.
    if (kind == "d" || kind == "u") m.exec("DELETE FROM " + q(t.CZ) + " WHERE \"Typ\" = ?", {Value(kind)});
}

inline void installObjectEdits() {
    kavro::layers::EditHooks().DeleteObject = deleteObject;
    kavro::layers::EditHooks().ClearLayer = clearLayer;
}

}  // namespace layers_test
