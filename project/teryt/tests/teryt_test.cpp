// The territorial register: the table made from the TERC file, the choice
// over its lists and the number, and "Dane TERYT" typed into by keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/db/table.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "project/teryt/Tteryt_dlg.h"
#include "project/teryt/terytpicker.h"
#include "project/teryt/terytregister.h"

namespace kavro::teryt {
namespace {

// An unset variable gives an empty string; building a std::string from the null pointer would be
// undefined.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string sourceFile(const std::string& rel) { return env("KAVRO_SOURCE_DIR") + "/" + rel; }

// Binary mode keeps line ends as they are, so the date file can be compared byte for byte.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a new table from the complete register file for each test, so no test depends on what
// another did to it.
class TerytTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        db = path("teryt2.db");
        MakeTerytTable(sourceFile("data/teryt/TERC_Urzedowy_2024-01-01.csv"), db);
    }
    // No finder is passed, so TypeNumber() runs the real query against the table made in SetUp().
    TerytPicker picker() { return TerytPicker(ReadTerytTable(db), db); }
    // Puts the current choice into one string, such as "MAZOWIECKIE / Warszawa / Bemowo", so a
    // single comparison covers all three levels. A level with an empty list shows as "-".
    static std::string shown(const TerytPicker& p) {
        auto name = [](const std::vector<const TerytUnit*>& l, int i) {
            return i < 0 ? std::string("-") : l[static_cast<std::size_t>(i)]->Nazwa;
        };
        return name(p.Voivodeships(), p.VoivodeshipIndex()) + " / " + name(p.Districts(), p.DistrictIndex()) +
               " / " + name(p.Communes(), p.CommuneIndex());
    }
    std::string db;
};

// Compares the number of units per level with counts made independently of ParseTerc(), so a
// parsing mistake cannot confirm itself.
TEST_F(TerytTest, TheTableHoldsTheRegisterLevelByLevelAsPythonCountsIt) {
    // terc_counts.txt: make_terc_counts.py (Python's csv) over the same file.
    std::map<int, int> expected;
    std::istringstream ref(readAll(sourceFile("project/teryt/tests/data/terc_counts.txt")));
    // The file holds pairs of level and count, read until the stream ends.
    for (int level, count; ref >> level >> count;) expected[level] = count;
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[2], 16);
    EXPECT_EQ(expected[4], 380);

    // The same checks run on the table just made and on the one in the build's program folder.
    for (const std::string& file : {db, env("KAVRO_BUILD_DIR") + "/program/bin/teryt2.db"}) {
        SCOPED_TRACE(file);
        // Opened by the table layer: its metadata is there, with both indexes.
        db::Table t = db::Table::open(file, db::OpenMode::ReadOnly);
        t.setIndex("iwojpow");
        t.setIndex("iwoj");
        std::map<int, int> counted;
        for (const TerytUnit& u : ReadTerytTable(file)) ++counted[u.Poziom];
        // Comparing whole maps also fails on a level that should not exist, not just on a wrong
        // count.
        EXPECT_EQ(counted, expected);
    }
    EXPECT_EQ(readAll(path("teryt2.txt")), "TERC 2024-01-01\n");

    const std::vector<TerytUnit> units = ReadTerytTable(db);
    ASSERT_GE(units.size(), 4u);
    // Register order, the kind of commune and its extra name kept.
    EXPECT_EQ(units[0].Nazwa, "DOLNOŚLĄSKIE");
    EXPECT_EQ(units[1].Nazwa, "bolesławiecki");
    EXPECT_EQ(units[1].Poziom, 4);
    EXPECT_EQ(units[3].Nazwa, "Bolesławiec");
    EXPECT_EQ(units[3].IdGminy, 2);
    EXPECT_EQ(units[3].NazwaDod, "gmina wiejska");
}

// Each bad row breaks one rule: no name, a letter in a code, a commune without its kind, a commune
// without its district, and six fields instead of seven.
TEST_F(TerytTest, MalformedRegisterRowsAreRefusedWithTheirLine) {
    const std::string head = "WOJ;POW;GMI;RODZ;NAZWA;NAZWA_DOD;STAN_NA\n";
    for (const char* bad : {"02;;;;;województwo;2024-01-01", "0x;;;;A;województwo;2024-01-01",
                            "02;01;01;;A;gmina;2024-01-01", "02;;01;1;A;gmina;2024-01-01", "02;01;01;1;A;gmina"}) {
        SCOPED_TRACE(bad);
        // A valid row precedes the bad one, so the header and an ordinary row are known to pass
        // and the exception comes from the bad row.
        EXPECT_THROW(ParseTerc(head + "02;;;;DOLNOŚLĄSKIE;województwo;2024-01-01\n" + bad + "\n"),
                     std::runtime_error);
    }
    EXPECT_THROW(ParseTerc("a;b\n"), std::runtime_error);
    // A byte order mark and a Windows line end are both accepted; a district code without a
    // commune gives level 4.
    EXPECT_EQ(ParseTerc("\xEF\xBB\xBF" + head + "02;01;;;x;powiat;2024-01-01\r\n").at(0).Unit.Poziom, 4);
}

TEST_F(TerytTest, SixDigitsSelectTheCommuneAndOtherTextChangesNothing) {
    TerytPicker p = picker();
    p.Open({});
    EXPECT_EQ(shown(p), "DOLNOŚLĄSKIE / bolesławiecki / Bolesławiec");
    EXPECT_TRUE(p.TypeNumber("020801"));
    EXPECT_EQ(shown(p), "DOLNOŚLĄSKIE / kłodzki / Duszniki-Zdrój");
    EXPECT_EQ(p.Result(0, "", "").TerytNumber, "020801");
    // The first five fail on length or on a character that is not a digit, before any query.
    // "999999" is well formed, reaches the register and finds nothing.
    for (const char* text : {"02a801", "02080", "0208011", "1465 1", "", "999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(p.TypeNumber(text));
        EXPECT_EQ(shown(p), "DOLNOŚLĄSKIE / kłodzki / Duszniki-Zdrój");
    }
    // Jumps to another voivodeship, so all three lists have to be replaced, not just the
    // commune's.
    EXPECT_TRUE(p.TypeNumber("146502"));
    EXPECT_EQ(shown(p), "MAZOWIECKIE / Warszawa / Bemowo");
    // A commune of two kinds has a row per kind with one number: the first.
    EXPECT_TRUE(p.TypeNumber("140101"));
    EXPECT_EQ(shown(p), "MAZOWIECKIE / białobrzeski / Białobrzegi");
    EXPECT_EQ(p.CommuneIndex(), 0);
    // Entries 0 and 1 share commune code 1, which shows that the number is ambiguous and that the
    // first row was taken.
    EXPECT_EQ(p.Communes()[0]->IdGminy, 3);
    EXPECT_EQ(p.Communes()[1]->Gmina, 1);
}

// Covers Open() with known names, the values given back, the reset of lower lists and the fallback
// for an unknown name.
TEST_F(TerytTest, OpeningFindsTheNamesAndOkGivesTwoDigitPieces) {
    TerytPicker p = picker();
    TerytValues v;
    v.VoivodeshipName = "DOLNOŚLĄSKIE";
    v.DistrictName = "kłodzki";
    v.CommuneName = "Kłodzko";
    p.Open(v);
    EXPECT_EQ(shown(p), "DOLNOŚLĄSKIE / kłodzki / Kłodzko");
    const TerytValues r = p.Result(12, "Zieleniec", "6.122.30");
    EXPECT_EQ(r.TerytNumber, "020802");
    EXPECT_EQ(r.PrecinctId, 12);
    EXPECT_EQ(r.PrecinctName, "Zieleniec");
    EXPECT_EQ(r.MapSheet, "6.122.30");
    // Choosing a voivodeship puts the lists below on their first entries.
    p.SelectVoivodeship(6);
    EXPECT_EQ(shown(p), "MAZOWIECKIE / białobrzeski / Białobrzegi");
    // A name the register lacks leaves its list on the last entry.
    TerytPicker q = picker();
    // Names are compared exactly, so lower case does not match "MAZOWIECKIE" and the choice falls
    // to the last voivodeship.
    v.VoivodeshipName = "mazowieckie";
    v.DistrictName.clear();
    v.CommuneName.clear();
    q.Open(v);
    EXPECT_EQ(q.Voivodeships()[static_cast<std::size_t>(q.VoivodeshipIndex())]->Nazwa, "ZACHODNIOPOMORSKIE");
    EXPECT_EQ(TwoDigits(2), "02");
    EXPECT_EQ(TwoDigits(32), "32");
}

// Drives the real window by its object names, so renaming a widget in the constructor breaks the
// lookups here.
TEST_F(TerytTest, TheDialogTypedIntoByKeys) {
    TerytValues initial;
    initial.PrecinctName = "stara";
    Tteryt_dlg dlg(initial, db);
    dlg.show();
    dlg.activateWindow();
    // Typed keys go to the widget with focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(dlg.size(), QSize(298, 440));
    auto* number = dlg.findChild<QLineEdit*>("Edit1");
    auto* id = dlg.findChild<QLineEdit*>("idobreb");
    ASSERT_TRUE(number && id);
    EXPECT_EQ(id->text(), "");  // 0 shown as empty
    number->setFocus();
    // The first five keys change nothing; the sixth completes the number and moves the lists.
    kavro::testing::typeText("020801");
    EXPECT_EQ(dlg.findChild<QComboBox*>("woj")->currentText(), "DOLNOŚLĄSKIE");
    EXPECT_EQ(dlg.findChild<QComboBox*>("pow")->currentText(), "kłodzki");
    EXPECT_EQ(dlg.findChild<QComboBox*>("gmi")->currentText(), "Duszniki-Zdrój");
    id->setFocus();
    kavro::testing::typeText("123456");  // at most 0..9999 taken
    EXPECT_EQ(id->text(), "1234");
    // click() runs ok() directly, so Values can be read on the next lines without exec().
    dlg.findChild<QPushButton*>("OK")->click();
    ASSERT_TRUE(dlg.Accepted);
    EXPECT_EQ(dlg.Values.TerytNumber, "020801");
    EXPECT_EQ(dlg.Values.CommuneName, "Duszniki-Zdrój");
    // The digits left after the validator dropped "56" arrive as a number.
    EXPECT_EQ(dlg.Values.PrecinctId, 1234);
    EXPECT_EQ(dlg.Values.PrecinctName, "stara");
}

// The folder has no table, so construction throws and RunTerytDialog() reports it. The scripted
// interface records the message instead of showing it.
TEST_F(TerytTest, AMissingTableIsReportedAndTheDialogDoesNotOpen) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    EXPECT_FALSE(RunTerytDialog(nullptr, path("brak"), {}));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("teryt2.db"), std::string::npos) << ui.shown()[0].message.text;
    // No window may be left behind by the failed construction.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}

}  // namespace
}  // namespace kavro::teryt

int main(int argc, char** argv) {
    // Qt reads the platform when QApplication is constructed, so this has to come first. A value
    // set from outside is kept, which allows running on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before any test creates a widget, and outlive them all.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
