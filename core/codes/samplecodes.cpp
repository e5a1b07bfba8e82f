/*
 * Keeps a fixed list of code rows and hands it out either as records in memory or as a table file
 * on disk. The file route builds on the other two functions: the table is created from the shared
 * definition, opened exclusively and filled from the records inside one transaction. The
 * definition can also be built with other text widths or without its primary index.
 */
#include "core/codes/samplecodes.h"

namespace {

struct Sample {
    std::int32_t id;
    const char* kodZ;
    std::int32_t kodL;
    std::int32_t grupa;
    const char* name;
};

// Invented codes in the manner of the K-1 instruction: character code,
// numeric code, group (1 buildings, 2 survey marks, 3 power and lighting,
// 4 water and sewers, 5 telecommunication, 6 roads, 7 plants and land,
// 8 fences and boundaries).
constexpr Sample kSamples[] = {
    {1, "BUD", 101, 1, "Budynek"},
    {2, "BUDM", 102, 1, "Budynek mieszkalny"},
    {3, "BUDG", 103, 1, "Budynek gospodarczy"},
    {4, "GAR", 104, 1, "Garaż"},
    {5, "SCH", 110, 1, "Schody zewnętrzne"},
    {10, "PKT", 201, 2, "Punkt osnowy poziomej"},
    {11, "REP", 202, 2, "Reper osnowy wysokościowej"},
    {12, "PGR", 210, 8, "Punkt graniczny"},
    {20, "SLP", 301, 3, "Słup energetyczny"},
    {21, "LAM", 302, 3, "Latarnia oświetleniowa"},
    {22, "TRF", 310, 3, "Stacja transformatorowa"},
    {30, "HYD", 401, 4, "Hydrant"},
    {31, "ZAS", 402, 4, "Zasuwa wodociągowa"},
    {32, "STU", 410, 4, "Studzienka kanalizacyjna"},
    {33, "WPU", 411, 4, "Wpust uliczny"},
    {40, "SKR", 501, 5, "Skrzynka telekomunikacyjna"},
    {50, "KRA", 601, 6, "Krawężnik"},
    {51, "ZNK", 602, 6, "Znak drogowy"},
    {60, "DRZ", 701, 7, "Drzewo liściaste"},
    {61, "DRZI", 702, 7, "Drzewo iglaste"},
    {62, "ŻYW", 703, 7, "Żywopłot"},
    {63, "ROW", 710, 7, "Rów melioracyjny"},
    {70, "OGR", 801, 8, "Ogrodzenie trwałe"},
    {71, "MUR", 802, 8, "Mur oporowy"},
};

}  // namespace

std::vector<CodeRecord> SampleK1Codes() {
    std::vector<CodeRecord> out;
    // The id is given twice, the second time as the symbol, so the row with id 5 becomes a record
    // with symbol 5, just as importing the table yields it.
    for (const Sample& s : kSamples) out.push_back({s.id, s.kodZ, s.kodL, s.grupa, s.name, s.id});
    return out;
}

kavro::db::TableDef CodeTableDefinition(int codeWidth, int nameWidth, bool primaryKey) {
    using kavro::db::FieldType;
    kavro::db::TableDef def;
    def.fields = {
        {"id_k", FieldType::Int32, 0, primaryKey},
        {"kod_z", FieldType::Text, codeWidth, false},
        {"kod_l", FieldType::Int32, 0, false},
        {"grupa", FieldType::Int32, 0, false},
        {"n_obiektu", FieldType::Text, nameWidth, false},
    };
    if (primaryKey) def.indexes.push_back(kavro::db::primaryIndex("id_k", "id_k"));
    return def;
}

void WriteSampleK1CodeTable(const std::string& folder) {
    const std::string path = folder + "/i_k1.db";
    // Creation stays outside the try block. If the table already exists this throws, and the
    // clean-up below must not run then, because it would delete the table that was there before.
    kavro::db::createTable(path, CodeTableDefinition());
    try {
        kavro::db::Table t = kavro::db::Table::open(path, kavro::db::OpenMode::Exclusive);
        kavro::db::Transaction tx(t);
        for (const CodeRecord& r : SampleK1Codes()) {
            t.append();
            t["id_k"].setInteger(r.id_k);
            t["kod_z"].setString(r.kod_z);
            t["kod_l"].setInteger(r.kod_l);
            t["grupa"].setInteger(r.grupa);
            t["n_obiektu"].setString(r.n_obiektu);
            t.post();
        }
        tx.commit();
    } catch (...) {
        // Leaving the try block has already destroyed tx and then t, so neither object still
        // exists when the table is deleted.
        kavro::db::deleteTable(path);  // no half-filled table is left
        throw;
    }
}
