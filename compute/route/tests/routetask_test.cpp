/*
 * Writes route tasks to files in a temporary directory, reads them back and checks both the
 * resulting tables and the raw keys. One filled task goes through the writer and the reader and
 * must return unchanged except for the edge marks, which the file does not hold. Other tests open
 * the written file as plain ini text, or hand the reader an old or absent file to pin down its
 * defaults. The reader replaces the typed tables of the RouteData it is given, so some tests fill
 * that object first to show that nothing stale remains.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/route/routemodel.h"
#include "compute/route/routetask.h"
#include "platform/ini/bigini.h"

using namespace kavro::route;

namespace {

// Binary mode keeps the "\r\n" line ends of the test text exactly as given on every platform.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// Leaves H at NoValue unless a height is passed, so a point with just X and Y is written without
// one.
PointRecord pt(const char* number, double x, double y, double h = NoValue) {
    PointRecord p;
    p.number = number;
    p.X = x;
    p.Y = y;
    p.H = h;
    return p;
}

// Every typed table filled, with a gap in each and values that the display
// decimals would round.
RouteData fullTask() {
    RouteData d;
    d.options.OD_PROSTA = 25.125;
    d.options.PRZELOMY = 0.123456;
    d.options.PRZES_NIW = -0.0625;
    d.options.GL_POSR = false;
    d.options.nr_hekt_gl = true;
    d.options.DOK = 3;
    d.options.ODS_P[0] = 1.5;
    d.options.ODS_K[3] = -2.25;
    d.options.ODS_L[9] = 7;
    d.control = {"podbudowa", -0.02, 0.015, 0.3};

    auto& v = d.vertices;
    v[0].hekt = 12;
    v[0].metr = 34.56789;
    // Nine decimals, far more than a display would show. The round trip compares with exact
    // equality, so the writer must not shorten them.
    v[0].point = pt("W1", 5000.123456789, 6000.987654321, 101.23456);
    v[1].point = pt("W2", 5500.000001, 6000.5);
    v[1].typ = CurveType::ClothoidArcClothoid;
    v[1].k1 = 33.333333;
    v[1].k2 = 33.333333;
    v[1].luk = 33.333334;
    v[1].r = 300.0000001;
    v[1].gamma = 40.00005;
    v[1].uwagi = "łuk pierwszy";
    // Row 3 empty: rows after it are kept.
    v[3].point = pt("W4", 6000.25, 6500.75);
    v[3].typ = CurveType::Biclothoid;
    // A row with nothing but a remark, without number, station or coordinates. It still counts as
    // filled and has to come back.
    v[4].uwagi = "bez X";

    d.additional[0].hekt = 1;
    d.additional[0].metr = 0.005;
    d.additional[0].przes = 3.5;
    d.additional[0].spadek = -2.0001;
    d.additional[0].przesH = 0.0004;
    d.additional[0].point.number = "D1";
    d.additional[0].uwagi = "krawężnik";
    d.additional[2].hekt = 3;
    d.additional[2].metr = 12.3456;
    // The last possible row, behind a long run of empty ones, shows that the table is written and
    // read to its end.
    d.additional[AdditionalCapacity - 1].hekt = 49;

    d.vertical[0].hekt = 0;
    d.vertical[0].metr = 0;
    d.vertical[0].point = pt("N1", 1000.0001, 1000.0002, 100.0004);
    // Partly filled rows: this one has only metr and the next only a height and a radius. Each
    // present value must return without the missing ones turning into 0.
    d.vertical[1].metr = 50.5;
    d.vertical[2].point.H = 104.3333;
    d.vertical[2].r = 2000.5;

    // Row 0 stays empty, so the first definition sits behind a gap. The final true is the mark,
    // which is expected to be false after reading.
    d.edgeDefinitions[1] = {1, 0.25, 3.5, -2.05, 0.001, true};
    d.stationQueries[0].point = pt("Q1", 1200.1234567, 1001.7654321);
    d.stationQueries[5].point = pt("Q6", 1300, 1100);
    // The zeros here are real values and must come back as 0, while NoValue in the row with index
    // 2 must come back as empty.
    d.controlSections[0] = {0, 0, 0, 0, -2.5, 2.5};
    d.controlSections[2] = {NoValue, 10.125, NoValue, NoValue, -3, NoValue};
    d.controlPoints[0].point = pt("K1", 1100.12345, 1002.54321, 99.95432);
    d.controlPoints[7].point = pt("K8", NoValue, NoValue, 98.001);
    return d;
}

// Compares with exact equality, not with a tolerance, so a single lost digit fails. NoValue equals
// itself, which lets empty coordinates pass through the same check.
void expectPointEq(const PointRecord& a, const PointRecord& b, const std::string& where) {
    EXPECT_EQ(a.number, b.number) << where;
    EXPECT_EQ(a.X, b.X) << where;
    EXPECT_EQ(a.Y, b.Y) << where;
    EXPECT_EQ(a.H, b.H) << where;
}

}  // namespace

TEST(RouteTask, EveryFilledRowComesBackAtFullPrecision) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("trasa.tra").toStdString();
    const RouteData d = fullTask();
    WriteRouteTaskFile(path, d);
    RouteData back;
    back.vertices[7].point = pt("old", 1, 2);  // emptied by the read
    // The last argument is the DOK to use when the file has none. This file holds DOK = 3, so the
    // 2 passed here must not win.
    ReadRouteTaskFile(path, back, 2);

    EXPECT_EQ(back.options.OD_PROSTA, 25.125);
    EXPECT_EQ(back.options.PRZELOMY, 0.123456);
    EXPECT_EQ(back.options.PRZES_NIW, -0.0625);
    EXPECT_FALSE(back.options.GL_POSR);
    EXPECT_TRUE(back.options.nr_hekt_gl);
    EXPECT_EQ(back.options.DOK, 3);
    // All ten slots of each list are compared, though only slots 0, 3 and 9 were set, each in a
    // different list. A value landing in the wrong slot or list would show.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(back.options.ODS_P[i], d.options.ODS_P[i]) << i;
        EXPECT_EQ(back.options.ODS_K[i], d.options.ODS_K[i]) << i;
        EXPECT_EQ(back.options.ODS_L[i], d.options.ODS_L[i]) << i;
    }
    EXPECT_EQ(back.control.layerName, "podbudowa");
    EXPECT_EQ(back.control.tol1, -0.02);
    EXPECT_EQ(back.control.tol2, 0.015);
    EXPECT_EQ(back.control.obnizenie, 0.3);

    // Runs over the whole table, empty rows included, so a row that moved up into a gap or was
    // left from before the read is caught. The label counts from 1, as the section names in the
    // file do.
    for (std::size_t i = 0; i < d.vertices.size(); ++i) {
        const RouteVertex &a = d.vertices[i], &b = back.vertices[i];
        const std::string w = "vertex " + std::to_string(i + 1);
        expectPointEq(a.point, b.point, w);
        EXPECT_EQ(a.hekt, b.hekt) << w;
        EXPECT_EQ(a.metr, b.metr) << w;
        EXPECT_EQ(a.k1, b.k1) << w;
        EXPECT_EQ(a.k2, b.k2) << w;
        EXPECT_EQ(a.luk, b.luk) << w;
        EXPECT_EQ(a.r, b.r) << w;
        EXPECT_EQ(a.gamma, b.gamma) << w;
        EXPECT_EQ(a.typ, b.typ) << w;
        EXPECT_EQ(a.uwagi, b.uwagi) << w;
    }
    for (std::size_t i = 0; i < d.additional.size(); ++i) {
        const RoutePoint &a = d.additional[i], &b = back.additional[i];
        const std::string w = "additional " + std::to_string(i + 1);
        EXPECT_EQ(a.hekt, b.hekt) << w;
        EXPECT_EQ(a.metr, b.metr) << w;
        EXPECT_EQ(a.point.number, b.point.number) << w;
        EXPECT_EQ(a.uwagi, b.uwagi) << w;
        EXPECT_EQ(a.przes, b.przes) << w;
        EXPECT_EQ(a.spadek, b.spadek) << w;
        EXPECT_EQ(a.przesH, b.przesH) << w;
    }
    for (std::size_t i = 0; i < d.vertical.size(); ++i) {
        const std::string w = "vertical " + std::to_string(i + 1);
        expectPointEq(d.vertical[i].point, back.vertical[i].point, w);
        EXPECT_EQ(d.vertical[i].hekt, back.vertical[i].hekt) << w;
        EXPECT_EQ(d.vertical[i].metr, back.vertical[i].metr) << w;
        EXPECT_EQ(d.vertical[i].r, back.vertical[i].r) << w;
    }
    for (std::size_t i = 0; i < d.edgeDefinitions.size(); ++i) {
        const EdgeDefinition &a = d.edgeDefinitions[i], &b = back.edgeDefinitions[i];
        const std::string w = "edge " + std::to_string(i + 1);
        EXPECT_EQ(a.hekt, b.hekt) << w;
        EXPECT_EQ(a.metr, b.metr) << w;
        EXPECT_EQ(a.przes, b.przes) << w;
        EXPECT_EQ(a.spadek, b.spadek) << w;
        EXPECT_EQ(a.przesH, b.przesH) << w;
        EXPECT_FALSE(b.marked) << w;  // the mark is not kept
    }
    for (std::size_t i = 0; i < d.stationQueries.size(); ++i)
        expectPointEq(d.stationQueries[i].point, back.stationQueries[i].point, "query " + std::to_string(i + 1));
    for (std::size_t i = 0; i < d.controlSections.size(); ++i) {
        const ControlSection &a = d.controlSections[i], &b = back.controlSections[i];
        const std::string w = "section " + std::to_string(i + 1);
        EXPECT_EQ(a.hektL, b.hektL) << w;
        EXPECT_EQ(a.metrL, b.metrL) << w;
        EXPECT_EQ(a.spadekL, b.spadekL) << w;
        EXPECT_EQ(a.hektR, b.hektR) << w;
        EXPECT_EQ(a.metrR, b.metrR) << w;
        EXPECT_EQ(a.spadekR, b.spadekR) << w;
    }
    // Includes "K8", which has a height but neither X nor Y, and the empty rows around it.
    for (std::size_t i = 0; i < d.controlPoints.size(); ++i)
        expectPointEq(d.controlPoints[i].point, back.controlPoints[i].point, "control " + std::to_string(i + 1));
}

TEST(RouteTask, NewTaskWritesTheParametersAlone) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("nowe.tra").toStdString();
    RouteData d;
    d.options.DOK = 2;
    WriteRouteTaskFile(path, d);
    TBigIniFile ini(path);
    TStrings sections;
    ini.ReadSections(sections);
    // Empty tables leave no sections behind, so the parameters are the only one.
    EXPECT_EQ(sections, TStrings{"PARAMETRY"});
    // The keys in the order they must appear, with the defaults of a new task. Switches are
    // written as 1 or 0, and the two empty tolerances as "1e20" instead of being left out.
    const std::pair<const char*, const char*> expected[] = {
        {"OD_LUK", "10"},      {"OD_KLOTOIDA", "10"}, {"OD_PROSTA", "50"},   {"PRZELOMY", "0"},
        {"PRZES_NIW", "0"},    {"GL_POSR", "1"},      {"hekt_metr", "1"},    {"nr_hekt", "1"},
        {"nr_dok", "1"},       {"nr_hekt_posr", "0"}, {"nr_hekt_gl", "0"},   {"okr", "1"},
        {"DOK", "2"},          {"kontr_nazwa_warstwy", ""}, {"kontr_tol1", "1e20"}, {"kontr_tol2", "1e20"},
        {"kontr_obnizenie", "0"}};
    TStrings keys;
    ini.ReadSection("PARAMETRY", keys);
    // An extra or missing key stops the test here, before expected[i] could be read past its end.
    ASSERT_EQ(keys.size(), std::size(expected));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i], expected[i].first);
        // The fallback "?" separates an absent key from a present but empty one, which matters for
        // kontr_nazwa_warstwy.
        EXPECT_EQ(ini.ReadString("PARAMETRY", expected[i].first, "?"), expected[i].second) << expected[i].first;
    }
}

TEST(RouteTask, VertexSectionHoldsOnlyItsPresentValues) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("w.tra").toStdString();
    RouteData d;
    d.vertices[0].hekt = 12;
    d.vertices[0].metr = 34.5;
    d.vertices[0].point = pt("W1", 5000.123, 6000.456);
    WriteRouteTaskFile(path, d);
    TBigIniFile ini(path);
    TStrings keys;
    ini.ReadSection("1", keys);
    // Keys 1 to 5 are hekt, metr, number, X and Y. The height was never set, so its key 6 must be
    // absent and not written as "1e20".
    EXPECT_EQ(keys, (TStrings{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(ini.ReadString("1", "1", ""), "12");
    EXPECT_EQ(ini.ReadString("1", "2", ""), "34.5");
    EXPECT_EQ(ini.ReadString("1", "3", ""), "W1");
    EXPECT_EQ(ini.ReadString("1", "4", ""), "5000.123");
    EXPECT_EQ(ini.ReadString("1", "5", ""), "6000.456");
    EXPECT_FALSE(ini.SectionExists("2"));
}

TEST(RouteTask, ReadsDefaultsMissingKeysAndRefusedValues) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("stare.tra").toStdString();
    // An older file: few keys, "1e20" for empty, a curve type out of range,
    // texts longer than their fields, a number that is not one.
    writeText(path,
              "[PARAMETRY]\r\nhekt_metr=0\r\nOD_PROSTA=abc\r\n"
              "[1]\r\n3=W1234567890123456\r\n4=100\r\n5=200\r\n6=1e20\r\n13=7\r\n"
              "14=uwaga dłuższa niż dwadzieścia znaków\r\n"
              "[2]\r\n4=300\r\n5=nan\r\n13=1\r\n");
    RouteData d;
    d.options.NumberingArc.prefix = "L";
    ReadRouteTaskFile(path, d, 4);
    EXPECT_FALSE(d.options.hekt_metr);
    // "abc" is not a number, so the default 50 applies, just as the absent OD_LUK falls back to
    // 10.
    EXPECT_EQ(d.options.OD_PROSTA, 50);
    EXPECT_EQ(d.options.OD_LUK, 10);
    // The file has no DOK, so the value passed to the reader is taken.
    EXPECT_EQ(d.options.DOK, 4);
    EXPECT_TRUE(d.options.okr);
    EXPECT_EQ(d.options.NumberingArc.prefix, "L");  // not in the file: kept
    EXPECT_EQ(d.control.obnizenie, 0);
    EXPECT_EQ(d.control.tol1, NoValue);
    // The text in the file has 17 characters, and the number field keeps the first 15.
    EXPECT_EQ(d.vertices[0].point.number, "W12345678901234");
    // The file's "1e20" is read as an empty height, not as a huge one.
    EXPECT_EQ(d.vertices[0].point.H, NoValue);
    // Curve type 7 is outside the known range and becomes NotSet, while the 1 in section 2 is
    // accepted as Arc.
    EXPECT_EQ(d.vertices[0].typ, CurveType::NotSet);
    // Cut to 20 characters, counted as letters and not as bytes: the three Polish letters in the
    // kept part take two bytes each in UTF-8, which makes 23 bytes.
    EXPECT_EQ(d.vertices[0].uwagi, "uwaga dłuższa niż dw");
    EXPECT_EQ(d.vertices[1].point.X, 300);
    // "nan" is refused like any text that is not a number, and the X beside it is kept.
    EXPECT_EQ(d.vertices[1].point.Y, NoValue);
    EXPECT_EQ(d.vertices[1].typ, CurveType::Arc);
    EXPECT_EQ(UsedVertexRows(d), 2);
}

TEST(RouteTask, MissingFileReadsAsEmptyTask) {
    QTemporaryDir dir;
    RouteData d = fullTask();
    // The main points are not among the tables written to the file, yet reading a task must empty
    // them too, or they would belong to the previous route.
    d.mainPoints.resize(3);
    ReadRouteTaskFile(dir.filePath("brak.tra").toStdString(), d, 2);
    EXPECT_EQ(UsedVertexRows(d), 0);
    EXPECT_TRUE(d.mainPoints.empty());
    EXPECT_EQ(d.additional[0].hekt, NoValue);
    EXPECT_EQ(d.controlPoints[0].point.H, NoValue);
    // The filled task had 25.125 here, so 50 shows that an absent file resets the options to their
    // defaults and does not leave them as they were.
    EXPECT_EQ(d.options.OD_PROSTA, 50);
    EXPECT_EQ(d.options.DOK, 2);
}
