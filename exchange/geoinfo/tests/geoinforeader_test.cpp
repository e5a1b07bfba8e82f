// GEO-INFO exchange files in: records by the configuration's sections and
// codes, the parcels of a DZIAŁKI section with their set row, a second import
// that finds its points, code page 852 letters, and our own 2.6 export read
// back into another table.
#include "exchange/geoinfo/geoinforeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/datasets/layerdatasets.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/Ttabele.h"
#include "exchange/geoinfo/geoinfoexport.h"
#include "platform/text/codepage.h"

namespace geoinforeader_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::geoinfo;

// Test texts are written in UTF-8 and turned into the code page 852 bytes that an exchange file
// holds.
std::string cp852(const std::string& utf8) { return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp852); }

// Builds a configuration by hand. The keys are case-folded so that lookups match whatever case the
// file uses, while the values keep their spelling.
GeoInfoConfig config(std::map<std::string, int> sections, std::map<std::string, std::string> codes) {
    GeoInfoConfig c;
    for (auto& [k, v] : sections) c.Sections[kavro::text::foldCase(k)] = v;
    for (auto& [k, v] : codes) c.CodeSections[kavro::text::foldCase(k)] = v;
    return c;
}

// Passed to ReadGeoInfoRecords as its string conversion. The texts here are UTF-8 already and are
// compared as they stand.
std::string identity(const std::string& s) { return s; }

TEST(GeoInfoRecords, SectionsCodesAndSeparators) {
    // BU names two sections in one comma-joined value. UKRYTE has the value 2, so it can be read
    // when chosen but stays out of the list of names offered to the user.
    const GeoInfoConfig c = config({{"DZIAŁKI", 1}, {"BUDYNKI", 1}, {"PUNKTY", 1}, {"UKRYTE", 2}},
                                   {{"DZ", "DZIAŁKI"}, {"BU", "BUDYNKI,DZIAŁKI"}, {"P", "PUNKTY"}});
    const std::vector<std::string> all{"DZIAŁKI", "BUDYNKI", "PUNKTY", "UKRYTE"};
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> chosen;
        // section|first column|lines joined by "/"
        std::vector<std::string> want;
    };
    // Flattens a record so that a mismatch prints readably: section DZIAŁKI with first column Kod
    // and lines "DZ;1" and "v1" becomes "DZIAŁKI|Kod|DZ;1/v1". A record without columns leaves the
    // middle part empty, since front() on an empty vector is undefined.
    const auto show = [](const std::vector<GeoInfoRecord>& rs) {
        std::vector<std::string> out;
        for (const GeoInfoRecord& r : rs) {
            std::string s = r.Section + "|" + (r.Columns.empty() ? "" : r.Columns.front()) + "|";
            for (std::size_t i = 0; i < r.Lines.size(); ++i) s += (i ? "/" : "") + r.Lines[i];
            out.push_back(s);
        }
        return out;
    };
    // A record stays pending until the next record start, section header or end of text, and these
    // cases pin down what closes it and what joins it. In the third, "DZ;1" is still pending when
    // #BUDYNKI arrives and must go out with columns A;B, not C. In the point case, Q is no known
    // code, so "Q;2" joins "P;1". Under UKRYTE, DZ starts a record although the configuration
    // lists it for DZIAŁKI only.
    const Case cases[] = {
        {"records start at their codes and end at KONIEC",
         "#DZIAŁKI=Kod;Numer\nDZ;1\nv1\nv2\nDZ;2\nv3\n#KONIEC\n", all,
         {"DZIAŁKI|Kod|DZ;1/v1/v2", "DZIAŁKI|Kod|DZ;2/v3"}},
        {"the last line belongs to the pending record", "#DZIAŁKI=Kod\nDZ;1\nv1", all, {"DZIAŁKI|Kod|DZ;1/v1"}},
        {"a pending record goes with its own section's columns",
         "#DZIAŁKI=A;B\nDZ;1\nv1\n#BUDYNKI=C\nBU;7\n#KONIEC\n", all,
         {"DZIAŁKI|A|DZ;1/v1", "BUDYNKI|C|BU;7"}},
        {"a header without a section entry is read into the current section",
         "#DZIAŁKI=A\nDZ;1\n#INNE=X\nv1\n#KONIEC\n", all, {"DZIAŁKI|A|DZ;1/v1"}},
        {"point lines whose code starts no record fall behind the pending one",
         "#PUNKTY=Kod;Nr\nP;1\nQ;2\nP;3\n#KONIEC\n", all, {"PUNKTY|Kod|P;1/Q;2", "PUNKTY|Kod|P;3"}},
        {"sections not chosen are read and left", "#DZIAŁKI=A\nDZ;1\n#BUDYNKI=C\nBU;7\n#KONIEC\n",
         {"budynki"}, {"BUDYNKI|C|BU;7"}},
        {"a comma separator for the rest of the file",
         "#SEPARATOR= ,\n#DZIAŁKI=A,B\nDZ,1\nv,1\n#KONIEC\n", all, {"DZIAŁKI|A|DZ,1/v,1"}},
        {"a section valued other than 1 still opens", "#UKRYTE=A\nDZ;1\n#KONIEC\n", all, {"UKRYTE|A|DZ;1"}},
        {"no header: nothing", "DZ;1\nv1\n", all, {}},
        {"empty", "", all, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(show(ReadGeoInfoRecords(k.text, c, k.chosen, identity)), k.want);
    }
    // The string form above shows just the first column, so the split of the header by the new
    // separator is checked here. The blank before the comma in "#SEPARATOR= ," does not become
    // part of the separator.
    const auto comma = ReadGeoInfoRecords("#SEPARATOR= ,\n#DZIAŁKI=A,B\nDZ,1\n", c, all, identity);
    ASSERT_EQ(comma.size(), 1u);
    EXPECT_EQ(comma[0].Columns, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(comma[0].Separator, ",");
    // The chooser lists the names valued 1, once each, in file order.
    EXPECT_EQ(GeoInfoSectionNames("#BUDYNKI=A\n#UKRYTE=B\n#DZIAŁKI=C\n#BUDYNKI=D\n#X=1\n", c),
              (std::vector<std::string>{"BUDYNKI", "DZIAŁKI"}));
    // A stop at a record start keeps what was read before it.
    int asked = 0;
    // The callback is asked at each record start. It answers false at "DZ;1" and true at "DZ;2",
    // so the first record is kept and the other two are not.
    const auto stopped = ReadGeoInfoRecords("#DZIAŁKI=A\nDZ;1\nDZ;2\nDZ;3\n", c, all, identity,
                                            [&] { return ++asked >= 2; });
    EXPECT_EQ(show(stopped), (std::vector<std::string>{"DZIAŁKI|A|DZ;1"}));
}

TEST(GeoInfoRecords, FieldsAndSymbols) {
    // A trailing separator yields an empty last field, and an empty line yields one empty field
    // rather than none, so a field count reflects the separators in the line. The separator may be
    // longer than one character.
    EXPECT_EQ(SplitGeoInfoFields("a;b;", ";"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitGeoInfoFields("", ";"), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitGeoInfoFields("a, b", ", "), (std::vector<std::string>{"a", "b"}));
    // The number is translated only under a matching field name: 64 is "Ł" under Uzytek but stays
    // "64" under Kod. Names match in any case and with or without the Polish letter. A class
    // number past the known ones, such as 12, and a value that is a symbol already, such as "III",
    // come back unchanged.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"3", "Klasa", "III"},  {"11", "klasa", "VIz"}, {"12", "Klasa", "12"}, {"64", "Uzytek", "Ł"},
        {"58", "Użytek", "Kż"}, {"61", "UZYTEK", "Ls"}, {"64", "Kod", "64"},   {"III", "Klasa", "III"}};
    for (auto [v, f, want] : cases) EXPECT_EQ(LandClassSymbol(v, f), want) << v << " " << f;
}

// Adds helpers that write an exchange file and read the map back after an import. The table
// readers open the tables anew and read-only, so they do not move the cursors the import itself
// works with.
class GeoInfoReaderTest : public DataSetFixture {
protected:
    // Binary mode keeps the bytes as given, without any translation of line ends.
    std::string file(const std::string& name, const std::string& utf8) {
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary) << cp852(utf8);
        return path;
    }
    struct Point {
        std::string Numer, Snum;
        double X, Y;
    };
    std::vector<Point> points(Ttabele& t) {
        std::vector<Point> out;
        Table p = t.Points.openAnother(OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            out.push_back({p["Numer"].asString(), p["snum"].asString(), p["x"].asFloat(), p["y"].asFloat()});
        return out;
    }
    // Returns -1 when no layer has the name, and then leaves kind as it was. A caller that reuses
    // one string for several layers must therefore check the number too.
    std::int32_t layerNamed(Ttabele& t, const std::string& name, std::string* kind = nullptr) {
        Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Nazwa"].asString() == name) {
                if (kind) *kind = opis["Typ_w"].asString();
                return static_cast<std::int32_t>(opis["Nr"].asInteger());
            }
        return -1;
    }
    // Objects of a layer: letter and vertex coordinates in stored order.
    std::vector<std::pair<char, std::vector<std::pair<double, double>>>> objects(Ttabele& t, std::int32_t layer) {
        // The keys are gathered first and the table is closed again before LoadObject runs for
        // each of them.
        std::vector<std::tuple<std::int32_t, std::int32_t, char>> ids;
        {
            Table o = t.O.openAnother(OpenMode::ReadOnly);
            for (o.first(); o.hasCurrent() && !o.eof(); o.next())
                if (o["Warstwa"].asInteger() == layer)
                    ids.emplace_back(o["Id_o"].asInteger(), o["Id"].asInteger(), o["Typ"].asString()[0]);
        }
        std::vector<std::pair<char, std::vector<std::pair<double, double>>>> out;
        for (auto [idO, id, typ] : ids) {
            EXPECT_TRUE(t.LoadObject(idO, id, typ));
            std::vector<std::pair<double, double>> v;
            for (int i = 0; i < t.VertexCount; ++i) v.push_back({t.Vertices[i].X, t.Vertices[i].Y});
            // LoadObject leaves the object in the table's own Vertices. The copy is sorted by X
            // and then Y, so two objects compare equal whatever vertex they start from and
            // whichever way round they run. A test that cares about the order of the ring cannot
            // use this helper.
            std::sort(v.begin(), v.end());
            out.push_back({typ, v});
        }
        // Leaves no vertices of the last object behind in the table that the test goes on using.
        t.VertexCount = 0;
        return out;
    }
    // Reads the row at a zero-based position of the layer's data set, the file named after the
    // layer number, as in "2.db". Null fields come back as empty text. A position past the end
    // gives an empty map, in which every looked-up column also reads as empty.
    std::map<std::string, std::string> setRowOf(Ttabele& t, std::int32_t layer, std::size_t index) {
        std::map<std::string, std::string> out;
        Table s = Table::open(t.MapFolder() + "/" + std::to_string(layer) + ".db", OpenMode::ReadOnly);
        std::size_t i = 0;
        for (s.first(); s.hasCurrent() && !s.eof(); s.next(), ++i) {
            if (i != index) continue;
            for (const auto& f : s.fields()) out[f.name] = s[f.name].isNull() ? "" : s[f.name].asString();
        }
        return out;
    }
    // One parcel, a square of 10 by 10. The corner lines begin with an empty code, so they start
    // no record and belong to "DZ;12/3". Their columns are those of the #_PUNKTY header, which is
    // needed although the file has no point section.
    const std::string kParcels =
        "#_PUNKTY=Kod;Nowy_numer;X_w_ukł_bieżącym;Y_w_ukł_bieżącym\n"
        "#DZIAŁKI=Kod;Numer_dzialki\n"
        "DZ;12/3\n"
        ";101;100.00;200.00\n"
        ";102;100.00;210.00\n"
        ";103;110.00;210.00\n"
        ";104;110.00;200.00\n"
        "#KONIEC\n";
};

TEST_F(GeoInfoReaderTest, ParcelsWithTheirSetRowAndASecondImport) {
    const GeoInfoConfig c = config({{"DZIAŁKI", 1}}, {{"DZ", "DZIAŁKI"}});
    const std::string f = file("dz.txt", kParcels);
    // The fixture's map has points of its own, so the counts are compared with this number and not
    // with zero.
    const std::size_t before = points(t()).size();
    GeoInfoImportResult r = ImportGeoInfoFile(t(), f, c, {"DZIAŁKI"});
    ASSERT_TRUE(r.Done) << r.Error;
    EXPECT_EQ(r.Points, 4);
    EXPECT_EQ(r.Objects, 1);
    std::string kind;
    const std::int32_t layer = layerNamed(t(), "DZIAŁKI", &kind);
    ASSERT_GT(layer, 0);
    EXPECT_EQ(kind, "d");
    const auto objs = objects(t(), layer);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(objs[0].first, 'd');
    EXPECT_EQ(objs[0].second, (std::vector<std::pair<double, double>>{{100, 200}, {100, 210}, {110, 200}, {110, 210}}));
    std::map<std::string, std::string> row = setRowOf(t(), layer, 0);
    EXPECT_EQ(row["Numer_dzialki"], "12/3");
    EXPECT_EQ(row["Kod"], "DZ");
    EXPECT_EQ(points(t()).size(), before + 4);
    expectConsistent();

    // Again: the points are found, the object is stored once more.
    r = ImportGeoInfoFile(t(), f, c, {"DZIAŁKI"});
    ASSERT_TRUE(r.Done) << r.Error;
    // Points counts the points added, not those the object uses.
    EXPECT_EQ(r.Points, 0);
    EXPECT_EQ(r.Objects, 1);
    EXPECT_EQ(points(t()).size(), before + 4);
    EXPECT_EQ(objects(t(), layer).size(), 2u);
    expectConsistent();

    // Not chosen, or no such file: nothing.
    EXPECT_EQ(ImportGeoInfoFile(t(), f, c, {"BUDYNKI"}).Objects, 0);
    // A missing file is reported by Done alone, with no error text. TGeoInfo::ImportFile relies on
    // the same distinction and shows a message only when there is a text.
    const GeoInfoImportResult none = ImportGeoInfoFile(t(), root_ + "/brak.txt", c, {"DZIAŁKI"});
    EXPECT_FALSE(none.Done);
    EXPECT_TRUE(none.Error.empty());
    EXPECT_EQ(objects(t(), layer).size(), 2u);
}

TEST_F(GeoInfoReaderTest, PolishCapitalsSymbolsAndRefusedColumns) {
    const GeoInfoConfig c = config({{"KONTURY", 1}, {"PUNKTY", 1}}, {{"KU", "KONTURY"}, {"P", "PUNKTY"}});
    // The Klasa and Uzytek values 3 and 64 must arrive as symbols, and the control character makes
    // one column name unusable. The point section has five columns: "P;Ź1;1.5;2.5;" fills them
    // with an empty height, while "P;Ź2;1.5" has only three fields and is skipped.
    const std::string f = file("k.txt",
                               "#_PUNKTY=Kod;Nowy_numer;X_w_ukł_bieżącym;Y_w_ukł_bieżącym\n"
                               "#KONTURY=KOD;Nazwa_obiektu;Klasa;Uzytek;Zły\x01;Opis\n"
                               "KU;ĄŹŻ Łąka;3;64;x;ŚĆ\n"
                               ";201;0;0\n;202;0;5\n;203;5;5\n"
                               "#KONIEC\n"
                               "#PUNKTY=Kod;Dotychczasowy_numer;X_w_ukł_bieżącym;Y_w_ukł_bieżącym;H_w_ukł_bieżącym\n"
                               "P;Ź1;1.5;2.5;\n"
                               "P;Ź2;1.5\n"
                               "#KONIEC\n");
    const GeoInfoImportResult r = ImportGeoInfoFile(t(), f, c, {"KONTURY", "PUNKTY"});
    ASSERT_TRUE(r.Done) << r.Error;
    // A refused column does not stop the import. Its name is reported and the other columns of the
    // row are filled, as the checks below show.
    EXPECT_EQ(r.RefusedColumns, (std::vector<std::string>{"Zły\x01"}));
    EXPECT_EQ(r.ShortLines, 1) << "the point line short of its columns";
    const std::int32_t layer = layerNamed(t(), "KONTURY");
    ASSERT_GT(layer, 0);
    std::map<std::string, std::string> row = setRowOf(t(), layer, 0);
    EXPECT_EQ(row["Nazwa_obiektu"], "ĄŹŻ Łąka");
    EXPECT_EQ(row["Kod"], "KU");
    EXPECT_EQ(row["Klasa"], "III");
    EXPECT_EQ(row["Uzytek"], "Ł");
    EXPECT_EQ(row["Opis"], "ŚĆ");
    // A point section without new numbers: the old number is its number too.
    bool found = false;
    for (const Point& p : points(t()))
        if (p.Numer == "Ź1") {
            found = true;
            EXPECT_EQ(p.Snum, "Ź1");
            EXPECT_EQ(p.X, 1.5);
            EXPECT_EQ(p.Y, 2.5);
        }
    EXPECT_TRUE(found);
    expectConsistent();
}

// Our 2.6 export read back by our reader into another table with the
// configuration the program ships: the same points, objects and attributes.
TEST_F(GeoInfoReaderTest, OurExportReadsBack) {
    // Source: a point layer, a parcel layer and a land-use layer with Polish capitals.
    Table opis = Table::open(mapFile("opis"));
    const std::pair<int, const char*> names[] = {{5, "PUNKTY OSNOWY"}, {2, "DZIAŁKI"}, {4, "UŻYTKI"}};
    for (auto [nr, name] : names) {
        ASSERT_TRUE(opis.findKey({Value(nr)}));
        opis.edit();
        opis["Nazwa"].setString(name);
        opis.post();
    }
    opis.close();
    // Point lines start records by their codes: PKT is one the shipped file lists.
    {
        Table p = Table::open(pointFile());
        // Every point gets the PKT code, stored as the number FindCodeId gives for it, because the
        // reader recognises a point line by its code.
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            p.edit();
            p["Kod"].setInteger(t().FindCodeId("PKT"));
            p.post();
        }
    }
    // The two objects are neighbours that share points 2 and 5, so the exchange file names these
    // points in both and the import has to join them again.
    const std::int32_t parcel = storeObject('d', 2, {1, 2, 5, 4});
    const std::int32_t use = storeObject('u', 4, {2, 3, 6, 5});
    ASSERT_TRUE(CreateLayerDataSet(t(), 2, 2));
    ASSERT_TRUE(CreateLayerDataSet(t(), 4, 3));
    // Fills the attributes of one stored object. The number column differs by data set:
    // Numer_dzialki for layer 2, Numer_uzytku for the other.
    const auto setRow = [&](int layer, std::int32_t id, const char* number) {
        Table s = Table::open(setFile(layer));
        s.setIndex("");
        ASSERT_TRUE(s.findKey({Value(id)}));
        s.edit();
        s["Kod"].setString("");
        s[layer == 2 ? "Numer_dzialki" : "Numer_uzytku"].setString(number);
        s.post();
    };
    setRow(2, parcel, "ŻÓŁW/Ą1");
    setRow(4, use, "ŹĆŚĘ");
    GeoInfoExportRequest req;
    // The point layer is exported without attribute columns. For the other two the third value is
    // the code written at the start of their records, so ESDZI is what the parcel's Kod holds
    // after the import.
    req.Rows.push_back({"PUNKTY OSNOWY", false, "BAS", "PUNKTY OSNOWY", {}});
    req.Rows.push_back({"DZIAŁKI", false, "ESDZI", "DZIAŁKI", {{"Kod", "KOD"}, {"Numer_dzialki", "Numer_dzialki"}}});
    req.Rows.push_back({"UŻYTKI", false, "ESUŻY", "UŻYTKI", {{"Kod", "KOD"}, {"Numer_uzytku", "Numer_uzytku"}}});
    const std::string out = root_ + "/wymiana.txt";
    ASSERT_TRUE(ExportGeoInfo26File(t(), out, req).Done);

    makeTableWithMap("T2");
    std::shared_ptr<Ttabele> other = list().AcquireTable("T2");
    ASSERT_TRUE(other);
    // The shipped file is used instead of a hand-made configuration, so the test also fails when
    // geoinfo.ini no longer covers the sections and codes the export writes.
    const GeoInfoConfig shipped = ReadGeoInfoConfig(std::string(KAVRO_SOURCE_DIR) + "/data/bin/geoinfo.ini");
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The names are found in the same way as in TGeoInfo::ImportFile, so the list a user would be
    // offered is tested along with the import.
    const std::vector<std::string> listed = GeoInfoSectionNames(GeoInfoFileText(bytes), shipped);
    EXPECT_EQ(listed, (std::vector<std::string>{"PUNKTY OSNOWY", "DZIAŁKI", "UŻYTKI"}));
    const GeoInfoImportResult r = ImportGeoInfoFile(*other, out, shipped, listed);
    ASSERT_TRUE(r.Done) << r.Error;
    // The parcel and the land-use area. The point layer adds points and no objects.
    EXPECT_EQ(r.Objects, 2);

    // Points 1 to 6 and @7 of the point layer come back by number and place.
    std::map<std::string, std::pair<double, double>> back;
    for (const Point& p : points(*other)) back[p.Numer] = {p.X, p.Y};
    for (const Point& p : points(t())) {
        if (p.Numer == "8") continue;  // on no exported layer
        // Checked before the lookup below, since operator[] would insert a missing number at 0, 0.
        // The coordinates must match exactly, so the passage through text may not cost any digits.
        ASSERT_TRUE(back.count(p.Numer)) << p.Numer;
        EXPECT_EQ(back[p.Numer], std::make_pair(p.X, p.Y)) << p.Numer;
    }
    std::string kind;
    const std::int32_t dz = layerNamed(*other, "DZIAŁKI", &kind);
    EXPECT_EQ(kind, "d");
    const std::int32_t uz = layerNamed(*other, "UŻYTKI", &kind);
    EXPECT_EQ(kind, "u");
    // The layer numbers may differ between the two tables, so the imported layers are found by
    // name and only their contents are compared.
    EXPECT_EQ(objects(*other, dz), objects(t(), 2));
    EXPECT_EQ(objects(*other, uz), objects(t(), 4));
    EXPECT_EQ(setRowOf(*other, dz, 0)["Numer_dzialki"], "ŻÓŁW/Ą1");
    EXPECT_EQ(setRowOf(*other, dz, 0)["Kod"], "ESDZI");
    EXPECT_EQ(setRowOf(*other, uz, 0)["Numer_uzytku"], "ŹĆŚĘ");
    EXPECT_EQ(datasets_test::joined(kavro::store::testing::MapConsistencyFaults(*other)), "");
    other.reset();
}

}  // namespace
}  // namespace geoinforeader_test
