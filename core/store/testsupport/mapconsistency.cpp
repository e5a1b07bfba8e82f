/*
 * Turns a map's cross-references into SQL and reports the ones that lead nowhere. Both public
 * functions boil their input down to a folder and six file names relative to it, one from an open
 * table object and the other from paths alone, and hand these to the same routine. That routine
 * runs the rules one after another over one shared query object, with the names put into the SQL
 * first, and gathers a line for each row a rule returns. A rule's query therefore selects faults,
 * and an empty result means the rule holds.
 */
#include "core/store/testsupport/mapconsistency.h"

#include <string>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"

namespace kavro::store::testing {

namespace {

using kavro::db::Query;

// The table names of one query over the point table's folder.
struct Names {
    // File names relative to the project folder, such as "T1.db" for p and "T1.map/l.db" for l.
    // Both callers fill them by position, so the order here must match theirs.
    std::string p, o, l, dp, cz, n;
};

// Replaces every "{p}", "{o}" ... in `sql` by the quoted table name.
std::string expand(std::string sql, const Names& names) {
    // The opening brace belongs to the key, so "{p}" does not match inside "{dp}".
    const std::pair<const char*, const std::string*> keys[] = {{"{p}", &names.p},   {"{o}", &names.o},
                                                                {"{l}", &names.l},   {"{dp}", &names.dp},
                                                                {"{cz}", &names.cz}, {"{n}", &names.n}};
    for (const auto& [key, name] : keys) {
        const std::string k(key), quoted = kavro::db::quoteTableName(*name);
        // The search goes on behind the inserted name, so a name that contains its own key cannot
        // keep the loop running.
        for (std::size_t at = sql.find(k); at != std::string::npos; at = sql.find(k, at + quoted.size()))
            sql.replace(at, k.size(), quoted);
    }
    return sql;
}

// A null is shown as a marker, so a row whose reference or kind is null still gives a readable
// line.
std::string text(const Query& q, int column) { return q.isNull(column) ? "<pusto>" : q.asString(column); }

// The letters of objects kept as l chains, as an SQL list.
constexpr const char* kChainLetters = "('z','o','h','b','a','S','s','w')";
// The chain letters plus e, l, d and u: a text may belong to these too, though their o.Id is not
// walked as an l chain.
constexpr const char* kObjectLetters = "('z','o','h','b','a','S','s','w','e','l','d','u')";

}  // namespace

namespace {

// Lines come in the order of the rules, then in each query's own order. One damage can break
// several rules: a deleted point may be missed by a vertex row and by a segment alike.
std::vector<std::string> faultsOf(const std::string& folder, const Names& names) {
    std::vector<std::string> faults;
    Query q(folder);
    // `line` reads the current row of `q`, which the callbacks capture by reference, so it has to
    // run between next() and close().
    const auto run = [&](const std::string& sql, auto&& line) {
        q.exec(expand(sql, names));
        while (q.next()) faults.push_back(line());
        // Closed after each rule, since the next one runs on the same object.
        q.close();
    };

    // Vertex rows naming missing points.
    run("SELECT l.\"Id\", l.\"Id_p\" FROM {l} l LEFT JOIN {p} p ON p.\"Id_p\" = l.\"Id_p\" "
        "WHERE l.\"Id_p\" > 0 AND p.\"Id_p\" IS NULL ORDER BY l.\"Id\"",
        [&] { return "wierzchołek l.Id=" + text(q, 0) + " wskazuje brakujący punkt Id_p=" + text(q, 1); });

    // Chain objects naming missing vertex rows: each chain is walked through
    // Next from its first row up to Next 0 or back to the first row (the
    // step bound ends a Next cycle that misses the first row).
    run(std::string("WITH RECURSIVE walk(id_o, typ, first, cur, step) AS ("
                    " SELECT o.\"Id_o\", o.\"Typ\", o.\"Id\", o.\"Id\", 0 FROM {o} o"
                    "  WHERE o.\"Typ\" IN ") +
            kChainLetters +
            " AND o.\"Id\" > 0"
            " UNION ALL"
            " SELECT w.id_o, w.typ, w.first, l.\"Next\", w.step + 1 FROM walk w JOIN {l} l ON l.\"Id\" = w.cur"
            "  WHERE l.\"Next\" <> 0 AND l.\"Next\" <> w.first AND w.step <= (SELECT count(*) FROM {l}))"
            " SELECT w.id_o, w.typ, w.cur FROM walk w LEFT JOIN {l} l ON l.\"Id\" = w.cur"
            " WHERE l.\"Id\" IS NULL ORDER BY w.id_o, w.step",
        [&] {
            // Column 2 is the missing id itself. With rows 1, 2, 3, 4 and row 2 deleted, the walk
            // yields 1, then 2 from row 1's Next, and stops there because the join finds no row 2.
            // What lies beyond the gap is not looked at.
            return "obiekt Id_o=" + text(q, 0) + " (" + text(q, 1) + ") wskazuje brakujący wierzchołek l.Id=" +
                   text(q, 2);
        });

    // Circles naming missing centre points.
    run("SELECT o.\"Id_o\", o.\"Id\" FROM {o} o LEFT JOIN {p} p ON p.\"Id_p\" = o.\"Id\" "
        "WHERE o.\"Typ\" = 'e' AND o.\"Id\" > 0 AND p.\"Id_p\" IS NULL ORDER BY o.\"Id_o\"",
        [&] { return "okrąg Id_o=" + text(q, 0) + " wskazuje brakujący punkt środka Id_p=" + text(q, 1); });

    // The dp chains of parcels and land use, walked from o.Id through Next
    // up to Next 0.
    const std::string ringWalk =
        "WITH RECURSIVE walk(id_o, typ, cur, step) AS ("
        " SELECT o.\"Id_o\", o.\"Typ\", o.\"Id\", 0 FROM {o} o WHERE o.\"Typ\" IN ('d','u') AND o.\"Id\" > 0"
        " UNION ALL"
        " SELECT w.id_o, w.typ, dp.\"Next\", w.step + 1 FROM walk w JOIN {dp} dp ON dp.\"Id\" = w.cur"
        "  WHERE dp.\"Next\" <> 0 AND w.step <= (SELECT count(*) FROM {dp}))";

    // The walk keeps an id even when no dp row has it, and the left join here picks out just
    // those. Its step bound is wide enough for a sound chain: with 8 dp rows a chain needs steps 0
    // to 7, and the bound lets 9 through before it cuts off a cycle.
    run(ringWalk +
            " SELECT w.id_o, w.typ, w.cur FROM walk w LEFT JOIN {dp} dp ON dp.\"Id\" = w.cur"
            " WHERE dp.\"Id\" IS NULL ORDER BY w.id_o, w.step",
        [&] {
            return "obiekt Id_o=" + text(q, 0) + " (" + text(q, 1) + ") wskazuje brakujący wiersz dp.Id=" +
                   text(q, 2);
        });

    // The inner join drops missing dp rows, which the previous rule has reported. A null Id_cz
    // matches no segment and so counts as missing.
    run(ringWalk +
            " SELECT w.id_o, w.typ, dp.\"Id\", dp.\"Id_cz\" FROM walk w JOIN {dp} dp ON dp.\"Id\" = w.cur"
            " LEFT JOIN {cz} cz ON cz.\"Id\" = dp.\"Id_cz\" WHERE cz.\"Id\" IS NULL ORDER BY w.id_o, w.step",
        [&] {
            return "obiekt Id_o=" + text(q, 0) + " (" + text(q, 1) + "): wiersz dp.Id=" + text(q, 2) +
                   " wskazuje brakujący odcinek cz.Id=" + text(q, 3);
        });

    // The subquery `e` splits a segment into two rows, one per end, so a segment lacking both
    // points gives two lines. DISTINCT folds repeats within an object, while two objects sharing
    // the segment are each reported.
    run(ringWalk +
            " SELECT DISTINCT w.id_o, w.typ, cz.\"Id\", e.idp FROM walk w JOIN {dp} dp ON dp.\"Id\" = w.cur"
            " JOIN {cz} cz ON cz.\"Id\" = dp.\"Id_cz\""
            " JOIN (SELECT \"Id\" AS id, \"Id_p1\" AS idp FROM {cz} UNION ALL"
            "       SELECT \"Id\", \"Id_p2\" FROM {cz}) e ON e.id = cz.\"Id\""
            " LEFT JOIN {p} p ON p.\"Id_p\" = e.idp WHERE e.idp > 0 AND p.\"Id_p\" IS NULL"
            " ORDER BY w.id_o, cz.\"Id\", e.idp",
        [&] {
            return "obiekt Id_o=" + text(q, 0) + " (" + text(q, 1) + "): odcinek cz.Id=" + text(q, 2) +
                   " wskazuje brakujący punkt Id_p=" + text(q, 3);
        });

    // Without coalesce a null Typ would make NOT IN null and the row would slip through. A segment
    // shared by a parcel and a land use passes for both only as 'w'.
    run(ringWalk +
            " SELECT DISTINCT w.id_o, w.typ, cz.\"Id\", cz.\"Typ\" FROM walk w JOIN {dp} dp ON dp.\"Id\" = w.cur"
            " JOIN {cz} cz ON cz.\"Id\" = dp.\"Id_cz\""
            " WHERE coalesce(cz.\"Typ\", '') NOT IN (w.typ, 'w') ORDER BY w.id_o, cz.\"Id\"",
        [&] {
            return "obiekt Id_o=" + text(q, 0) + " (" + text(q, 1) + ") używa odcinka cz.Id=" + text(q, 2) +
                   " rodzaju " + text(q, 3);
        });

    // NOT IN would find nothing if the walk held a null, but its conditions o.Id > 0 and Next <> 0
    // both reject nulls. Links behind a gap count as unowned too: in 1-2-3-4 with 2 deleted, rows
    // 3 and 4 are reported here.
    run(ringWalk +
            " SELECT dp.\"Id\", dp.\"Id_cz\" FROM {dp} dp WHERE dp.\"Id\" NOT IN (SELECT cur FROM walk)"
            " ORDER BY dp.\"Id\"",
        [&] {
            return "wiersz dp.Id=" + text(q, 0) + " (odcinek cz.Id=" + text(q, 1) +
                   ") nie należy do żadnej działki ani użytku";
        });

    // Texts naming missing owners.
    run(std::string("SELECT n.\"Id_n\", n.\"Typ_o\", n.\"Id_o\" FROM {n} n WHERE n.\"Id_o\" > 0 AND ("
                    " (n.\"Typ_o\" = 'L' AND NOT EXISTS (SELECT 1 FROM {l} l WHERE l.\"Id\" = n.\"Id_o\")) OR"
                    " (n.\"Typ_o\" IN ") +
            kObjectLetters +
            " AND NOT EXISTS (SELECT 1 FROM {o} o WHERE o.\"Id_o\" = n.\"Id_o\")"
            // 'h' is also a point's height label, which names the point.
            " AND NOT (n.\"Typ_o\" = 'h' AND EXISTS (SELECT 1 FROM {p} p WHERE p.\"Id_p\" = n.\"Id_o\"))))"
            " ORDER BY n.\"Id_n\"",
        [&] {
            // An 'h' text is a fault only when neither an object nor a point has its Id_o. Texts
            // with Id_o 0 are free and are not checked.
            return "napis Id_n=" + text(q, 0) + " (typ_o " + text(q, 1) + ") wskazuje brakujący element Id_o=" +
                   text(q, 2);
        });

    return faults;
}

}  // namespace

std::vector<std::string> MapConsistencyFaults(Ttabele& table) {
    if (!table.IsOpen() || !table.HasMapTables()) return {};
    // The point table lies in the project folder and the map files one level below: "/p/T1.db" and
    // "/p/T1.map/o.db" give the folder "/p" and the names "T1.db" and "T1.map/o.db".
    const std::string folder = kavro::fs::parentPath(table.Points.path());
    const std::string map = kavro::fs::fileName(kavro::fs::parentPath(table.O.path()));
    const auto inMap = [&](const kavro::db::Table& t) { return map + "/" + kavro::fs::fileName(t.path()); };
    return faultsOf(folder, {kavro::fs::fileName(table.Points.path()), inMap(table.O), inMap(table.L),
                             inMap(table.DP), inMap(table.CZ), inMap(table.N)});
}

std::vector<std::string> MapConsistencyFaults(const std::string& projectFolder, const std::string& tableName) {
    const std::string mapFolder = MapFolderPath(projectFolder, tableName);
    // No map folder means no map, hence no faults, even if the point table is missing as well.
    if (!kavro::fs::isDirectory(mapFolder)) return {};
    const std::string map = kavro::fs::fileName(mapFolder);
    const auto inMap = [&](const char* t) { return map + "/" + kavro::fs::fileName(TableFilePath(mapFolder, t)); };
    return faultsOf(projectFolder, {kavro::fs::fileName(TableFilePath(projectFolder, tableName)), inMap("o"),
                                    inMap("l"), inMap("dp"), inMap("cz"), inMap("n")});
}

}  // namespace kavro::store::testing
