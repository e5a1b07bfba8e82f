/*
 * Checks how section tasks are stored in files and read back. A filled task goes through the
 * writer and the reader and is compared field by field, while other tests look at single keys of a
 * written file or feed the reader hand-made text: older layouts, absent keys, damaged counts.
 * ComputeSections runs before writing where derived distances and slopes are to be stored, and
 * after reading where the file holds bare coordinates. Each test works in its own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectiondata.h"
#include "compute/terrain/section.h"
#include "platform/ini/bigini.h"

using namespace kavro::sections;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The bytes go out as given, so the line ends stay as the test spells them, and f is closed on
// return, before anything reads the file.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// A task touching every kind of value in all 15 layers.
SectionTask fullTask() {
    SectionTask t;
    t.info = {3, 25.5, "17-12-2026", "uwagi"};
    t.hektPocz = 1250.125;
    t.title = {"Droga gminna", "", "km 3+025"};
    t.heightUnit = HeightUnit::Cm;
    t.tableDistances = TableDistances::Hectometre;
    t.slopePerMille = true;
    t.hsp = false;
    t.mapa = "MAPA1";
    for (int L = 1; L <= LayerCount; ++L) {
        SectionLayer& l = t.layer(L);
        l.n = "warstwa " + std::to_string(L);
        l.kol = 0x102030u + static_cast<unsigned>(L);
        l.osiowy = L % 3 == 0 ? 2 : -1;
        l.dod = L * 0.25;
        l.pion = 100;
        l.poz = 500;
        l.opis = true;
        for (int j = 0; j < TableRowCount; ++j) {
            l.rows[static_cast<std::size_t>(j)].numer = (j + L) % 13;
            l.rows[static_cast<std::size_t>(j)].hLiter = 2.5;
            l.rows[static_cast<std::size_t>(j)].kat = j;
            l.rows[static_cast<std::size_t>(j)].szer = 0.5 * j;
            l.levels[static_cast<std::size_t>(j)] = {j % 2 ? "P" + std::to_string(j) : "", j % 2 ? 90.0 + j : NoValue};
        }
        l.points.clear();
        // Layers hold 3 to 6 points (L = 4 gives 3, L = 3 gives 6), so layers mixed up by the
        // reader can show in the counts too. With six points the last description wraps round to
        // slot 0.
        for (int k = 0; k < 3 + L % 4; ++k) {
            SectionPoint p;
            p.nr = std::to_string(L * 100 + k);
            // Steps of 10.125 and 0.5 need at most three decimals and are exact in binary, so the
            // round trip can compare x, y and h for equality.
            p.x = 1000 + k * 10.125;
            p.y = 2000 + L;
            p.h = 100 + k * 0.5;
            p.o[static_cast<std::size_t>(k % 5)] = "opis";
            p.op = k == 1 ? "rów" : "";
            p.t = k == 2;
            l.points.push_back(p);
        }
        l.count = static_cast<int>(l.points.size());
    }
    // Fills in the derived distances and slopes, so that the file written from this task holds
    // them as well.
    ComputeSections(t);
    return t;
}

}  // namespace

TEST(SectionTaskTest, EveryWrittenTaskReadsBackTheSame) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Droga.prt").toStdString();
    SectionTask t = fullTask();
    ASSERT_TRUE(WriteSectionTaskFile(path, t, 3));
    SectionTask r;
    ASSERT_TRUE(ReadSectionTaskFile(path, r).ok);
    EXPECT_EQ(r.fileName, path);
    EXPECT_EQ(r.info, t.info) << "date and remarks too";
    EXPECT_DOUBLE_EQ(r.hektPocz, 1250.125);
    EXPECT_EQ(r.title, t.title);
    EXPECT_EQ(r.heightUnit, HeightUnit::Cm);
    EXPECT_EQ(r.tableDistances, TableDistances::Hectometre);
    EXPECT_TRUE(r.slopePerMille);
    EXPECT_EQ(r.mapa, "MAPA1");
    for (int L = 1; L <= LayerCount; ++L) {
        SCOPED_TRACE(L);
        const SectionLayer &a = t.layer(L), &b = r.layer(L);
        EXPECT_EQ(b.n, a.n);
        EXPECT_EQ(b.kol, a.kol);
        EXPECT_EQ(b.osiowy, a.osiowy);
        EXPECT_DOUBLE_EQ(b.dod, a.dod);
        EXPECT_EQ(b.count, a.count);
        EXPECT_EQ(b.rows, a.rows);
        EXPECT_EQ(b.levels, a.levels);
        ASSERT_EQ(b.points.size(), a.points.size());
        for (std::size_t k = 0; k < a.points.size(); ++k) {
            SectionPoint want = a.points[k];
            want.katy = NoValue;  // not stored
            // Distances and heights are stored with 4 decimals, slopes with 5.
            EXPECT_NEAR(b.points[k].dk, want.dk, 1e-4);
            EXPECT_NEAR(b.points[k].sp < NoValue ? b.points[k].sp : 0, want.sp < NoValue ? want.sp : 0, 1e-5);
            // Values stored with rounding have had their check within a tolerance where one
            // applies. Taking them over from the point read lets the comparison of whole points
            // below demand equality of the remaining fields.
            want.dk = b.points[k].dk;
            want.ds = b.points[k].ds;
            want.dh = b.points[k].dh;
            want.sp = b.points[k].sp;
            EXPECT_EQ(b.points[k], want) << k;
        }
    }
}

TEST(SectionTaskTest, KeysAsWritten) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.prt").toStdString();
    SectionTask t;
    t.coordinates = false;
    t.typOdl = 1;
    t.title.assign(17, "linia");
    t.layer(1).points.resize(3);
    for (int k = 0; k < 3; ++k) {
        // Adjacent distances of 10 add up to cumulative ones of 10, 20 and 30. The first distance
        // counts too, as dk of the third point shows after reading.
        t.layer(1).points[static_cast<std::size_t>(k)].ds = 10;
        t.layer(1).points[static_cast<std::size_t>(k)].h = 5;
    }
    t.layer(3).opis = false;
    // The written file has one Opis key for the task, so flags that differ between layers cannot
    // all come back.
    t.layer(15).opis = true;
    t.layer(2).levels[0] = {"Z", NoValue};
    t.layer(4).dod = NoValue;
    ComputeSections(t);
    ASSERT_TRUE(WriteSectionTaskFile(path, t, 2));
    {
        TBigIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Ustawienia", "Ilosc punktow - grid_1", ""), "3");
        EXPECT_TRUE(ini.SectionExists("1_2"));
        EXPECT_FALSE(ini.SectionExists("1_3"));
        EXPECT_FALSE(ini.ValueExists("1_0", "x")) << "distance mode writes no coordinates";
        EXPECT_FALSE(ini.ValueExists("1_0", "y"));
        // A level without a value gets no key and reads back as NoValue, whereas dod without a
        // value is written as 1E20 and reads back as 0.
        EXPECT_FALSE(ini.ValueExists("p_2_w_ci_1", "poziom"));
        EXPECT_EQ(ini.ReadString("Ustawienia", "Tytul przekroju17", ""), "linia");
        EXPECT_EQ(ini.ReadString("Ustawienia", "dod4", ""), "1E20");
        EXPECT_EQ(ini.ReadString("Ustawienia", "Typ danych", ""), "0");
        EXPECT_EQ(ini.ReadString("Ustawienia", "Opis", ""), "1");
    }
    SectionTask r;
    ASSERT_TRUE(ReadSectionTaskFile(path, r).ok);
    EXPECT_FALSE(r.coordinates);
    // The seventeenth title line is in the file, but the reader keeps 15.
    EXPECT_EQ(r.title.size(), 15u);
    EXPECT_TRUE(r.layer(3).opis) << "layer 15's flag wins";
    EXPECT_EQ(r.layer(2).levels[0].poziom, NoValue);
    EXPECT_DOUBLE_EQ(r.layer(4).dod, 0);
    EXPECT_DOUBLE_EQ(r.layer(1).points[2].dk, 30);
    EXPECT_DOUBLE_EQ(r.layer(1).points[1].x, 0);
    EXPECT_EQ(r.layer(5).points.size(), 15u) << "an empty layer gets 15 empty points";
}

TEST(SectionTaskTest, NumberFormats) {
    EXPECT_EQ(FloatToTaskText(1.8), "1.8");
    EXPECT_EQ(FloatToTaskText(0), "0");
    EXPECT_EQ(FloatToTaskText(NoValue), "1E20");
    // The exponent carries no padding zeros. In the other direction a comma passes for a decimal
    // point, a small e for a capital one, and text that is no number gives the caller's default,
    // here 7.
    EXPECT_EQ(FloatToTaskText(-0.00001), "-1E-5");
    EXPECT_EQ(FloatToTaskText(1250.125), "1250.125");
    EXPECT_DOUBLE_EQ(ParseTaskNumber("2,5", 0), 2.5);
    EXPECT_EQ(ParseTaskNumber("1e20", 0), NoValue);
    EXPECT_DOUBLE_EQ(ParseTaskNumber("", 7), 7);
    EXPECT_DOUBLE_EQ(ParseTaskNumber("abc", 7), 7);
}

TEST(SectionTaskTest, OlderFilesAndDefaults) {
    QTemporaryDir dir;
    // The terrain-model section: version 2, layer 1 with nr, x, y, h only.
    const std::string terrain = dir.filePath("teren.prt").toStdString();
    writeText(terrain,
              "[Ustawienia]\r\nver=2\r\nIlosc punktow - grid_1=2\r\n[1_0]\r\nnr=1\r\nx=10\r\ny=20\r\nh=100\r\n"
              "[1_1]\r\nnr=1p\r\nx=10\r\ny=25\r\nh=101\r\n");
    SectionTask t;
    ASSERT_TRUE(ReadSectionTaskFile(terrain, t).ok);
    EXPECT_TRUE(t.coordinates);
    EXPECT_EQ(t.layer(1).count, 2);
    EXPECT_EQ(t.layer(1).points[1].nr, "1p");
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].y, 25);
    // Fields absent from the file do not share one default: the slope becomes NoValue, the
    // cumulative distance 0.
    EXPECT_EQ(t.layer(1).points[0].sp, NoValue);
    EXPECT_DOUBLE_EQ(t.layer(1).points[1].dk, 0);
    EXPECT_EQ(t.layer(1).kol, DefaultLayerColour(1)) << "an absent colour keeps the default";

    // "Metr" in millimetres; old point keys in [grid<L>_<k>].
    const std::string old = dir.filePath("stary.PRK").toStdString();
    writeText(old, "[Ustawienia]\r\nMetr=2500\r\nver=2\r\nIlosc punktow - grid_1=1\r\nIlosc punktow - grid_2=1\r\n"
                   "Ilosc punktow - grid_15=1\r\nTytul przekroju =stary tytul\r\n");
    // Points of the old task stand in companion files beside it: layers 1 and 2 come from .pr1,
    // layer 15 from .pr8. Opis is taken from there too, hence true for layer 1 and false for layer
    // 15, whose companion lacks the key.
    writeText(dir.filePath("stary.pr1").toStdString(),
              "[Ustawienia]\r\nOpis=1\r\n[grid1_0]\r\nnumer=A1\r\nh=5\r\nopis1=o\r\n[2_0]\r\nnr=B1\r\n");
    writeText(dir.filePath("stary.pr8").toStdString(), "[15_0]\r\nnr=C15\r\n");
    ASSERT_TRUE(ReadSectionTaskFile(old, t).ok);
    EXPECT_DOUBLE_EQ(t.info.Metr, 2.5);
    EXPECT_EQ(t.title, std::vector<std::string>{"stary tytul"});
    EXPECT_EQ(t.layer(1).points[0].nr, "A1");
    EXPECT_EQ(t.layer(1).points[0].o[0], "o");
    EXPECT_TRUE(t.layer(1).opis);
    EXPECT_EQ(t.layer(2).points[0].nr, "B1");
    EXPECT_EQ(t.layer(15).points[0].nr, "C15");
    EXPECT_FALSE(t.layer(15).opis);

    // A missing file reads as an empty task.
    ASSERT_TRUE(ReadSectionTaskFile(dir.filePath("brak.prt").toStdString(), t).ok);
    // t still held the old task, so the count of 0 also shows that reading replaces what was
    // there.
    EXPECT_EQ(t.layer(1).count, 0);
    EXPECT_EQ(t.layer(1).points.size(), 15u);
}

TEST(SectionTaskTest, DamagedCountsAreRefused) {
    QTemporaryDir dir;
    const std::string cases[] = {
        "[Ustawienia]\r\nIlosc punktow - grid_1=2000000000\r\n",
        "[Ustawienia]\r\nIlosc punktow - grid_3=5\r\n[3_0]\r\nnr=1\r\n",
    };
    // The first text claims two thousand million points; the second claims 5 for layer 3 but has a
    // section for one. Either is refused as a whole, with the path in the error and no layer left
    // with a count.
    for (const std::string& text : cases) {
        const std::string path = dir.filePath("zly.prt").toStdString();
        writeText(path, text);
        SectionTask t;
        const TaskReadResult r = ReadSectionTaskFile(path, t);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(path), std::string::npos);
        for (const SectionLayer& l : t.layers) EXPECT_EQ(l.count, 0);
    }
    // A negative count is an empty layer.
    const std::string path = dir.filePath("ujemny.prt").toStdString();
    writeText(path, "[Ustawienia]\r\nIlosc punktow - grid_1=-4\r\n");
    SectionTask t;
    EXPECT_TRUE(ReadSectionTaskFile(path, t).ok);
    EXPECT_EQ(t.layer(1).count, 0);
}

TEST(SectionTaskTest, BackupAndTypedNames) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Km3.prt").toStdString();
    writeText(path, "stara");
    // An older backup is already there and must give way to the new one. The backup name swaps the
    // last letter of the extension for ~, and the task file is moved, not copied, so its own name
    // is free afterwards.
    writeText(TaskBackupName(path), "starsza");
    EXPECT_EQ(TaskBackupName(path), dir.filePath("Km3.pr~").toStdString());
    BackupTaskFile(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(slurp(dir.filePath("Km3.pr~").toStdString()), "stara");

    // The slash and the extension are added where they are lacking; an extension that was typed
    // stays, in its own case.
    EXPECT_EQ(TaskNameFromTyped("/p/Projekt", "Km3", "prt"), "/p/Projekt/Km3.prt");
    EXPECT_EQ(TaskNameFromTyped("/p/Projekt/", "Km3.PRK", "prt"), "/p/Projekt/Km3.PRK");
}

TEST(SectionTaskTest, OpensTheTerrainModelSection) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("przekroj.prt").toStdString();
    const std::vector<kavro::terrain::SectionPoint> pts{{"A", 100, 200, 50.25}, {"1p", 100, 205, 50.5},
                                                        {"B", 100, 210, 50.75}};
    ASSERT_TRUE(kavro::terrain::WriteSectionTask(path, pts, 2));
    SectionTask t;
    ASSERT_TRUE(ReadSectionTaskFile(path, t).ok);
    EXPECT_TRUE(t.coordinates);
    ASSERT_EQ(t.layer(1).count, 3);
    EXPECT_EQ(t.layer(1).points[2].nr, "B");
    EXPECT_DOUBLE_EQ(t.layer(1).points[2].y, 210);
    EXPECT_DOUBLE_EQ(t.layer(1).points[2].h, 50.75);
    EXPECT_EQ(t.layer(1).points[1].sp, NoValue);
    ComputeSections(t);
    // x is constant, so the distances come from y: 5 + 5 = 10. The height gains 0.25 m over the
    // last 5 m, a slope of 5 per cent.
    EXPECT_DOUBLE_EQ(t.layer(1).points[2].dk, 10);
    EXPECT_NEAR(t.layer(1).points[2].sp, 5, 1e-12);
}
