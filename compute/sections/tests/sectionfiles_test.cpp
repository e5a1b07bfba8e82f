/*
 * Checks how section points travel through files and text: clip records for copying between
 * layers, the text export, and the import of card and GSI lines. Clip points go through encoding
 * and decoding and must come back equal, while damaged data must be refused without touching the
 * target layer. Imported lines are parsed one by one, gathered into sections by chainage and
 * filled into a task that ComputeSections can process. Files are written only to a temporary
 * directory that is removed with its object.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectionfiles.h"

using namespace kavro::sections;

namespace {

// Fills fields of each sort, with texts, numbers and a flag, so that a round trip covers them
// together. y and h follow from x, which makes points with different x differ in several fields.
SectionPoint clipPoint(const std::string& nr, double x) {
    SectionPoint p;
    p.nr = nr;
    p.x = x;
    p.y = 2 * x;
    p.h = 100 + x;
    p.o[2] = "skarpa";
    p.op = "rów ś";
    p.ds = 1.5;
    p.t = true;
    return p;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line-end bytes from being translated on Windows, so the file has exactly
    // the size of the string.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(SectionFilesTest, ClipRecordsFieldByField) {
    const std::string bytes = EncodeClipRecords({clipPoint("12", 1), clipPoint("13", 2)});
    // A record takes 220 bytes, so two make 440. Texts are stored as a length byte followed by
    // their characters.
    ASSERT_EQ(bytes.size(), 440u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes.substr(1, 2), "12");
    double x = 0;
    // The second record's x starts at 220 + 16 = 236, which is not a multiple of 8. Copying the
    // bytes avoids reading a double from an unaligned address.
    std::memcpy(&x, bytes.data() + 220 + 16, 8);
    EXPECT_EQ(x, 2);
    // The length counts code page bytes: the text has five characters but seven bytes in UTF-8.
    EXPECT_EQ(bytes[169], 5) << "\"rów ś\" in code page 1250";
    EXPECT_EQ(bytes[216], 1);
    const auto back = DecodeClipRecords(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1], clipPoint("13", 2));

    // Length bytes above their fields are clamped; a size that is no whole
    // number of records is refused.
    std::string bad = bytes;
    // Claims 200 characters for a field that holds 15. Decoding cuts the length to the field,
    // otherwise it would read on into the numbers that follow.
    bad[0] = static_cast<char>(200);
    bad[64] = static_cast<char>(250);
    const auto clamped = DecodeClipRecords(bad);
    ASSERT_TRUE(clamped);
    EXPECT_EQ((*clamped)[0].nr.size(), 15u);
    EXPECT_LE((*clamped)[0].o[0].size(), 40u);
    EXPECT_FALSE(DecodeClipRecords(bytes.substr(0, 300)));
}

TEST(SectionFilesTest, CopyAndPasteLayer) {
    QTemporaryDir dir;
    const std::string clip = dir.filePath("przekr.clp").toStdString();
    SectionTask t;
    // count is not set; the empty last point ends the list, so three records of 220 bytes are
    // written.
    t.layer(1).points = {clipPoint("1", 1), clipPoint("2", 2), clipPoint("3", 3), SectionPoint{}};
    ASSERT_TRUE(CopyLayerToClipFile(t, 1, clip));
    EXPECT_EQ(std::filesystem::file_size(clip), 660u);
    t.layer(2).points = {clipPoint("9", 9), SectionPoint{}, SectionPoint{}};
    std::string error;
    // Pasting appends behind the used points: one existing plus three from the file makes 4, with
    // point 9 still first.
    ASSERT_TRUE(PasteLayerFromClipFile(t, 2, clip, error));
    EXPECT_EQ(t.layer(2).count, 4);
    EXPECT_EQ(t.layer(2).points[0].nr, "9");
    EXPECT_EQ(t.layer(2).points[3].nr, "3");
    // A missing file does nothing; a damaged one is refused by name.
    EXPECT_FALSE(PasteLayerFromClipFile(t, 2, dir.filePath("brak.clp").toStdString(), error));
    EXPECT_TRUE(error.empty());
    // One byte more than a whole record is enough for refusal, and the layer keeps its 4 points.
    writeBytes(clip, std::string(221, 'x'));
    EXPECT_FALSE(PasteLayerFromClipFile(t, 2, clip, error));
    EXPECT_NE(error.find(clip), std::string::npos);
    EXPECT_EQ(t.layer(2).count, 4);
    // An empty layer copies to an empty file.
    ASSERT_TRUE(CopyLayerToClipFile(t, 5, clip));
    EXPECT_EQ(std::filesystem::file_size(clip), 0u);
}

TEST(SectionFilesTest, TextExport) {
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 2;
    for (double d : {0.0, 12.0, 30.0}) {
        SectionPoint p;
        p.nr = "P" + std::to_string(static_cast<int>(d));
        p.dk = d;
        p.h = 100.25;
        // Inserts in front of whatever points the layer already holds, using count as the next
        // free index.
        t.layer(1).points.insert(t.layer(1).points.begin() + static_cast<long>(t.layer(1).count++), p);
    }
    // The count is cleared after building, and the export still finds all three points, so it does
    // not depend on a count prepared by the caller.
    t.layer(1).count = 0;
    TextExportOptions o;
    o.PointNumber = true;
    o.DistanceHeight = true;
    EXPECT_EQ(ExportLayersAsText(t, o, 2, 3), "P0 0.00 100.250 P12 12.00 100.250 P30 30.00 100.250 \r\n");
    // 12 hectometres and 30.5 m are 1230.5 m, written as 1.23050 km. The kilometre keeps five
    // decimals although the call asks for one.
    t.info = {12, 30.5, "", ""};
    o = TextExportOptions{};
    o.Kilometre = true;
    o.DistanceHeight = true;
    t.layer(1).n = "teren";
    o.LayerName = true;
    // 100.25 is exact in binary and must come out as 100.3. Halves are rounded up here; the usual
    // printf rounding to even would give 100.2.
    EXPECT_EQ(ExportLayersAsText(t, o, 1, 1), "teren 1.23050 0.0 100.3 12.0 100.3 30.0 100.3 \r\n");
}

TEST(SectionFilesTest, CardIAndGsiLines) {
    // The minus in front of the chainage belongs to the side of the section: it makes the
    // distances negative and leaves the chainage at 120.5.
    const auto card = ParseCardILine("   - 120.5     2.5 101.20 7.5 100.80");
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(card->Chainage, 120.5);
    ASSERT_EQ(card->Points.size(), 2u);
    EXPECT_DOUBLE_EQ(card->Points[0].Distance, -2.5);
    EXPECT_DOUBLE_EQ(card->Points[0].Height, 101.20);
    EXPECT_DOUBLE_EQ(card->Points[1].Distance, -7.5);
    EXPECT_DOUBLE_EQ(card->Points[1].Height, 100.80);
    EXPECT_FALSE(ParseCardILine("abc"));
    // A lone trailing value is a height at distance 0; a bad number counts as its leading part.
    const auto lone = ParseCardILine("     50        3x 99 98.5");
    ASSERT_TRUE(lone);
    ASSERT_EQ(lone->Points.size(), 2u);
    EXPECT_DOUBLE_EQ(lone->Points[0].Distance, 3);
    EXPECT_DOUBLE_EQ(lone->Points[1].Distance, 0);
    EXPECT_DOUBLE_EQ(lone->Points[1].Height, 98.5);

    // The words are told apart by their leading digits: 11 carries the chainage, 35 the signed
    // distance and 83 the height. Distance and height are in thousandths, so -2500 becomes -2.5
    // and 101200 becomes 101.2, while the chainage is taken as it stands.
    const std::string gsi = "*110001+0000000000012050 34..00+0000000000000000 35..46-0000000000002500 "
                            "83..46+0000000000101200";
    const auto g = ParseGsiLine(gsi);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->Chainage, 12050);
    EXPECT_DOUBLE_EQ(g->Points[0].Distance, -2.5);
    EXPECT_DOUBLE_EQ(g->Points[0].Height, 101.2);
    // A height without any distance word does not make a point.
    EXPECT_FALSE(ParseGsiLine("*110001+0000000000012050 83..46+0000000000101200"));
}

TEST(SectionFilesTest, ImportRunsOfSections) {
    const std::string text = "   - 120.5     2.5 101.20 7.5 100.80\r\n"
                             "     120.5     3 101.5\r\n"
                             "x\r\n"
                             "     140       0 100 5 101\r\n"
                             "     160       \r\n"
                             "     180       1 102\n";
    std::vector<ImportedSection> sections;
    std::string error;
    ASSERT_TRUE(ParseSectionImport(text, ImportFormat::CardI, sections, error));
    // Six lines give three sections: the first two share chainage 120.5, the unreadable one is
    // skipped, and 160 has no points and so yields no section. The last line shows that a bare
    // line feed ends a line too.
    ASSERT_EQ(sections.size(), 3u);
    ASSERT_EQ(sections[0].Points.size(), 3u);
    EXPECT_EQ(sections[0].Points[2].nr, "3") << "the same chainage goes on numbering";
    EXPECT_DOUBLE_EQ(sections[0].Points[2].dk, 3);
    EXPECT_EQ(sections[1].Points[0].nr, "1");
    SectionTask t;
    FillImportedTask(t, sections[0]);
    // 120.5 m splits into 1 full hectometre and 20.5 m.
    EXPECT_EQ(t.info.Hekt2, 1);
    EXPECT_DOUBLE_EQ(t.info.Metr, 20.5);
    EXPECT_FALSE(t.coordinates);
    EXPECT_EQ(t.typOdl, 2);
    EXPECT_EQ(t.layer(1).count, 3);
    ComputeSections(t);
    EXPECT_DOUBLE_EQ(t.layer(1).points[0].dk, -7.5) << "sorted by distance";

    // A section past the point limit is refused.
    std::string huge = "     10       ";
    for (int i = 0; i < MaxLayerPoints / 2 + 1; ++i) huge += " 1 2";
    std::string many;
    // The line start takes 14 characters, which leaves room for 60 pairs of four within 255. Three
    // lines with the same chainage make one section of 180 points.
    for (int i = 0; i < 3; ++i) many += huge.substr(0, 255) + "\n";
    ASSERT_TRUE(ParseSectionImport(many, ImportFormat::CardI, sections, error)) << "within the limit";
    std::string endless;
    // Integer division rounds down, so one extra line could leave only a small excess; with two
    // the section holds more than 60 points above the limit, whatever the limit is.
    for (int i = 0; i < MaxLayerPoints / 60 + 2; ++i) endless += huge.substr(0, 255) + "\n";
    EXPECT_FALSE(ParseSectionImport(endless, ImportFormat::CardI, sections, error));
    EXPECT_FALSE(error.empty());
}
