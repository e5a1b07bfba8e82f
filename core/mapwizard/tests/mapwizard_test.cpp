/*
 * Drives MapWizard without its window against a point table T1 made in the fixture's project
 * folder. Results are checked in three places: the wizard's own state, the map tables and
 * projekt.ini read back from disk, and the messages recorded by ui_. Answers to questions and
 * prompts are queued in ui_ before the action that asks for them. The table is opened once per
 * test by open() and shared between the wizard and the checks, so makePoints has to come first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layers/TLista_Obiektow.h"
#include "core/mapwizard/mapwizard.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"
#include "platform/ini/inifile.h"

namespace {

using kavro::mapwizard::MapWizard;
using kavro::mapwizard::MapWizardInputs;
using kavro::mapwizard::WizardPage;
using kavro::ui::Button;
using store_test::PointRow;
using Strings = std::vector<std::string>;

class MapWizardTest : public store_test::StoreFixture {
protected:
    // The hooks are global, so the current ones are copied before InstallElementGroupHooks changes
    // them; TearDown puts the copy back, and tests run later in the same process see the hooks
    // they expect.
    void SetUp() override {
        StoreFixture::SetUp();
        savedHooks_ = kavro::store::Hooks();
        kavro::layers::InstallElementGroupHooks();
        // The sample instruction's BUD (1) and DRZ (60) are on points, SLP
        // (20) on none.
        TIniFile(initIni()).WriteString("Mapa", "skala", "2000");
    }
    // The table is released first, while the hooks it was opened with and the fixture's own set-up
    // are still in place. Restoring the hooks or ending the base fixture earlier would leave an
    // open table behind them.
    void TearDown() override {
        table_.reset();
        kavro::store::Hooks() = savedHooks_;
        StoreFixture::TearDown();
    }

    std::string initIni() const { return ProgramDir + "/bin/init.INI"; }
    std::string projectIni() const { return project() + "/projekt.ini"; }
    MapWizardInputs inputs() const { return {initIni(), ProgramDir + "/bin/"}; }

    // A point table with points of codes BUD (two), DRZ and none; with a map
    // unless asked otherwise.
    void makePoints(bool withMap = true) {
        if (withMap)
            makeTableWithMap();
        else
            ASSERT_TRUE(CreatePointTable(project(), "T1"));
        // The fourth value is the point code: 1 (BUD) for points 1 and 3, 60 (DRZ) for point 2 and
        // -1 (no code) for point 4. With one layer per code this gives BUD layer 2 and DRZ layer
        // 3, so the points end on layers 2, 3, 2 and 1.
        addPoints(pointFile(), {PointRow{"1", 0, 0, 1, 0, 1}, PointRow{"2", 10, 0, 60, 0, 1},
                                PointRow{"3", 10, 10, 1, 0, 1}, PointRow{"4", 0, 10, -1, 0, 1}});
    }
    Ttabele& open() {
        // Opened at the first call and kept: later calls return the same object, so a value set
        // through it, such as MapScale, is the one the wizard works on. The table must exist on
        // disk by then.
        if (!table_) table_ = std::make_unique<ScopedTable>(list(), "T1");
        return **table_;
    }
    // A line through points 1 and 2 on layer 1.
    void storeLine() {
        // The vertices repeat the coordinates makePoints gives to points 1 and 2, (0, 0) and (10,
        // 0). One stored object is enough to make the wizard ask before it clears the map.
        Ttabele& t = open();
        t.VertexCount = 2;
        t.Vertices[0] = {1, 0, 0, 0};
        t.Vertices[1] = {2, 10, 0, 0};
        double area = 0;
        t.StoreObject(-1, 1, 0, 'o', false, area);
    }

    // Turns each result row into one string with the columns joined by a space, so a whole table
    // compares with a list of literals: point 1 on layer 2 reads "1 2". The order is that of the
    // query, which is why the callers sort.
    Strings rows(const std::string& sql) {
        kavro::db::Query q(project());
        q.exec(sql);
        Strings out;
        while (q.next()) {
            std::string line;
            for (int c = 0; c < q.columnCount(); ++c) line += (c ? " " : "") + q.asString(c);
            out.push_back(line);
        }
        return out;
    }
    Strings layerRows() { return rows("SELECT Nr, Nazwa FROM \"T1.map/opis.db\" ORDER BY Nr"); }
    // Sorted by Id_p, not by the number, so index n is the point added as number n + 1: element 1
    // is point 2.
    Strings pointLayers() { return rows("SELECT Numer, warstwa FROM \"T1.db\" ORDER BY Id_p"); }
    // front() relies on COUNT(*) giving one row even when the table is empty.
    std::int64_t objectCount() { return std::stoll(rows("SELECT COUNT(*) FROM \"T1.map/o.db\"").front()); }
    std::string storedScale() { return TIniFile(projectIni()).ReadString("Dane mapy", "T1", "<none>"); }
    // Holds plain messages and yes/no questions alike, in the order shown. Text prompts are kept
    // apart, in ui_.prompts().
    Strings messages() const {
        Strings out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    // A wizard of mode 0 past "Dalej" with the placement asked for.
    std::unique_ptr<MapWizard> pastParameters(bool automatic) {
        // No answer is queued here, so this suits a map without objects, where Next asks nothing.
        // The checks are EXPECT because the ASSERT macros cannot be used in a function that
        // returns a value. The scale is left as the constructor filled it.
        auto w = std::make_unique<MapWizard>(open(), 0, inputs());
        w->Automatic = automatic;
        EXPECT_TRUE(w->Next());
        EXPECT_EQ(w->Step(), 2);
        return w;
    }

    std::unique_ptr<ScopedTable> table_;

private:
    kavro::store::TableHooks savedHooks_;
};

TEST_F(MapWizardTest, ATableWithoutAMapGetsItsFolderAndTablesBeforeTheParametersPage) {
    makePoints(false);
    Ttabele& t = open();
    ASSERT_FALSE(t.HasMapTables());
    MapWizard w(t, 0, inputs());
    EXPECT_EQ(w.Step(), 0);
    EXPECT_TRUE(w.NeedsCreation());
    EXPECT_EQ(w.ScaleText, "2000");  // the installation's default

    // The window does this from its timer; here the call is made directly, which also shows that
    // the constructor alone leaves the table without a map.
    w.RunCreation();
    EXPECT_EQ(w.Step(), 1);
    EXPECT_EQ(w.Page(), WizardPage::Parameters);
    EXPECT_TRUE(w.NextEnabled());
    EXPECT_FALSE(w.OpenMapVisible());
    for (const char* name : {"o", "l", "dp", "cz", "n", "opis", "owik"})
        EXPECT_TRUE(std::filesystem::exists(mapFile(name))) << name;
    // The shared table object holds the new map.
    EXPECT_TRUE(t.HasMapTables());
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapWizardTest, AMapFolderThatCannotBeMadeIsReportedAndTheParametersPageStillShows) {
    makePoints(false);
    // A plain file under the map folder's name makes creating the folder fail. RunCreation must
    // report it and still go on to the parameters page.
    store_test::writeFile(mapDir(), "not a folder");
    MapWizard w(open(), 0, inputs());
    ASSERT_TRUE(w.NeedsCreation());
    w.RunCreation();
    EXPECT_EQ(messages(), Strings{"Blad tworzenia katalogu"});
    EXPECT_EQ(w.Step(), 1);
    EXPECT_EQ(w.Page(), WizardPage::Parameters);
    EXPECT_FALSE(open().HasMapTables());
}

TEST_F(MapWizardTest, AnExistingMapShowsItsStoredScaleAndStartsAtTheParameters) {
    makePoints();
    TIniFile(projectIni()).WriteString("Dane mapy", "T1", "1000");
    MapWizard w(open(), 0, inputs());
    EXPECT_FALSE(w.NeedsCreation());
    EXPECT_EQ(w.Step(), 1);
    EXPECT_EQ(w.ScaleText, "1000");
    // Without a stored scale: 500, not the installation's.
    TIniFile(projectIni()).DeleteKey("Dane mapy", "T1");
    EXPECT_EQ(MapWizard(open(), 0, inputs()).ScaleText, "500");
}

TEST_F(MapWizardTest, TheScaleIsStoredInItsShortestFormAndSmallOrBadValuesAreHandled) {
    makePoints();
    // The whole text has to be a number: " 5000 " passes with its spaces, while "1:500" and "1,5"
    // are refused instead of being read up to the first odd character. 0.5 and 0 are numbers below
    // 1 and become 500; 2500.5 keeps its fraction.
    const struct {
        const char* typed;
        bool stored;
        const char* ini;
        double scale;
    } cases[] = {
        {"1000", true, "1000", 1000}, {"0.5", true, "500", 500}, {"0", true, "500", 500},
        {"2500.5", true, "2500.5", 2500.5}, {" 5000 ", true, "5000", 5000}, {"1:500", false, "<none>", 777},
        {"", false, "<none>", 777}, {"1,5", false, "<none>", 777},
    };
    for (const auto& c : cases) {
        TIniFile(projectIni()).DeleteKey("Dane mapy", "T1");
        open().MapScale = 777;
        MapWizard w(open(), 0, inputs());
        w.ScaleText = c.typed;
        EXPECT_EQ(w.StoreScale(), c.stored) << c.typed;
        EXPECT_EQ(storedScale(), c.ini) << c.typed;
        EXPECT_EQ(open().MapScale, c.scale) << c.typed;
    }
    // "Dalej" with a scale that is no number does nothing else.
    MapWizard w(open(), 0, inputs());
    w.ScaleText = "abc";
    const Strings before = layerRows();
    EXPECT_FALSE(w.Next());
    EXPECT_EQ(w.Step(), 1);
    EXPECT_EQ(layerRows(), before);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapWizardTest, AutomaticPlacementMakesOneLayerPerCodeAndAnEmptyObjectIndex) {
    makePoints();
    Ttabele& t = open();
    // Object 7 is put into an element group and the groups are written to T1.k2, so that there is
    // something to lose. After the placement the file must be gone and the groups in memory must
    // no longer know object 7, yet ElementGroups must still be a usable object.
    t.ElementGroups->AddMember(-1, 0, 7, 'o', 0);
    ASSERT_TRUE(t.ElementGroups->WriteFile());
    ASSERT_TRUE(std::filesystem::exists(project() + "/T1.k2"));

    auto w = pastParameters(true);
    EXPECT_TRUE(ui_.shown().empty());  // no objects or texts: nothing asked
    EXPECT_EQ(layerRows(), (Strings{"1 Warstwa_zerowa", "2 BUD", "3 DRZ"}));
    // Traced from the codes: points 1 and 3 (BUD) go to layer 2, point 2 (DRZ) to layer 3, and
    // point 4, which has no code, to the base layer 1.
    EXPECT_EQ(pointLayers(), (Strings{"1 2", "2 3", "3 2", "4 1"}));
    EXPECT_FALSE(std::filesystem::exists(project() + "/T1.k2"));
    ASSERT_NE(t.ElementGroups, nullptr);
    EXPECT_EQ(t.ElementGroups->FindGroupOf(7, 'o'), nullptr);
    EXPECT_EQ(w->Page(), WizardPage::CodesAndLayers);
    EXPECT_TRUE(w->OpenMapVisible());
    EXPECT_FALSE(w->NextVisible());
    EXPECT_FALSE(w->NextEnabled());
    EXPECT_EQ(w->Layers().Items, (Strings{"Warstwa_zerowa", "BUD", "DRZ"}));
    EXPECT_EQ(w->Layers().Selected, 0);
    EXPECT_TRUE(w->FreeCodes().Items.empty());
    EXPECT_EQ(storedScale(), "500");
    // A second "Dalej" at step 2 does nothing.
    EXPECT_TRUE(w->Next());
    EXPECT_EQ(layerRows(), (Strings{"1 Warstwa_zerowa", "2 BUD", "3 DRZ"}));
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(t).empty());
}

TEST_F(MapWizardTest, AMapWithObjectsIsClearedOnlyWhenTheUserAgrees) {
    makePoints();
    storeLine();
    ASSERT_EQ(objectCount(), 1);
    // No has to come before Yes: the line is stored once, before the loop, and must survive the
    // first round for the second to have something to clear.
    for (Button answer : {Button::No, Button::Yes}) {
        // Drops the messages of the round before, so that the comparison below sees one question
        // and not two.
        ui_.clear();
        ui_.queueAnswer(answer);
        MapWizard w(open(), 0, inputs());
        w.ScaleText = "1000";
        w.Automatic = false;
        EXPECT_TRUE(w.Next());
        ASSERT_EQ(messages(), Strings{"Ta operacja zniszczy wszystkie obiekty mapy. Czy kontynuować?"});
        EXPECT_EQ(storedScale(), "1000");  // stored before the question
        if (answer == Button::No) {
            EXPECT_EQ(w.Step(), 1);
            EXPECT_EQ(objectCount(), 1);
        } else {
            EXPECT_EQ(w.Step(), 2);
            EXPECT_EQ(objectCount(), 0);
        }
    }
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(open()).empty());
}

TEST_F(MapWizardTest, ManualPlacementListsTheCodesAndTheirPointsFollowThemBetweenLayers) {
    makePoints();
    auto w = pastParameters(false);
    EXPECT_EQ(w->Layers().Items, Strings{"Warstwa_zerowa"});
    EXPECT_EQ(w->FreeCodes().Items, (Strings{"BUD", "DRZ"}));
    EXPECT_TRUE(w->OpenMapVisible());
    EXPECT_FALSE(w->NextVisible());

    ui_.queueText(std::string("Budynki"));
    w->AddLayer();
    ASSERT_EQ(w->Layers().Items, (Strings{"Warstwa_zerowa", "Budynki"}));
    w->SelectLayer(1);
    w->SelectFreeCode(0);  // BUD
    // Budynki is layer 2, the number points 1 and 3 already carry from the layers built with the
    // map. Point 2 still shows 3 although its code DRZ is now on no layer.
    w->AssignCode();
    EXPECT_EQ(w->LayerCodes().Items, Strings{"BUD"});
    EXPECT_EQ(w->FreeCodes().Items, Strings{"DRZ"});
    // Points keep their layer numbers until their code moves.
    EXPECT_EQ(pointLayers(), (Strings{"1 2", "2 3", "3 2", "4 1"}));

    // No SelectLayerCode call is needed first: the code just assigned is the selected one on the
    // layer. Taking it off sets its points 1 and 3 to layer 0, meaning no layer, while point 4
    // without a code stays on layer 1.
    w->UnassignCode();
    EXPECT_TRUE(w->LayerCodes().Items.empty());
    EXPECT_EQ(w->FreeCodes().Items, (Strings{"BUD", "DRZ"}));
    EXPECT_EQ(pointLayers(), (Strings{"1 0", "2 3", "3 0", "4 1"}));
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(open()).empty());
    // Nothing selected: the buttons do nothing.
    w->SelectLayerCode(-1);
    w->UnassignCode();
    EXPECT_EQ(w->FreeCodes().Items, (Strings{"BUD", "DRZ"}));
}

TEST_F(MapWizardTest, LayersAreAddedAndDeletedWithTheirChecks) {
    makePoints();
    auto w = pastParameters(false);
    // The rows build on one another, as each AddLayer works on the list left by the one before.
    // Names are compared without regard to case, so "ogrodzenia" clashes with "Ogrodzenia". An
    // empty name and a cancelled prompt (nullopt) both end quietly, without a message.
    const struct {
        std::optional<std::string> answer;
        Strings layers;
        std::string message;
    } adds[] = {
        {std::string("Ogrodzenia"), {"Warstwa_zerowa", "Ogrodzenia"}, ""},
        {std::string("ogrodzenia"), {"Warstwa_zerowa", "Ogrodzenia"}, "Warstwa o podanej nazwie już istnieje"},
        {std::string(""), {"Warstwa_zerowa", "Ogrodzenia"}, ""},
        {std::nullopt, {"Warstwa_zerowa", "Ogrodzenia"}, ""},
        {std::string("Studnie"), {"Warstwa_zerowa", "Ogrodzenia", "Studnie"}, ""},
    };
    for (const auto& a : adds) {
        ui_.clear();
        ui_.queueText(a.answer);
        w->AddLayer();
        EXPECT_EQ(w->Layers().Items, a.layers) << a.answer.value_or("<cancel>");
        EXPECT_EQ(messages(), a.message.empty() ? Strings{} : Strings{a.message});
    }
    EXPECT_EQ(ui_.prompts().back(), "Podaj nazwe");
    // Studnie is the third layer, so it got Nr 3; its row pins the values a layer added by hand
    // starts with.
    EXPECT_EQ(rows("SELECT Nr, Widoczna, Wybieralna, Edytowalna, Typ_lini, Kolor FROM \"T1.map/opis.db\" WHERE Nr = 3"),
              Strings{"3 1 1 0 257 0"});

    // The base layer stays; No keeps a layer; Yes deletes it and the
    // selection falls back by one from the end.
    w->SelectLayer(0);
    ui_.clear();
    ui_.queueAnswer(Button::Yes);
    // The question is asked first and the base layer is refused after the Yes, hence two messages
    // in this order and still three layers.
    w->DeleteLayer();
    EXPECT_EQ(w->Layers().Items.size(), 3u);
    EXPECT_EQ(messages(), (Strings{"Wszystkie obiekty i napisy na tej warstwie zostaną zniszczone. Czy chcesz kontynuować?",
                                   "Warsty zerowej nie można usunąć"}));
    w->SelectLayer(2);
    ui_.queueAnswer(Button::No);
    w->DeleteLayer();
    EXPECT_EQ(w->Layers().Items.size(), 3u);
    ui_.queueAnswer(Button::Yes);
    // Position 2 is still selected after the No. Once it is deleted two layers are left, so the
    // selection moves to 1, the new last position, instead of pointing past the end.
    w->DeleteLayer();
    EXPECT_EQ(w->Layers().Items, (Strings{"Warstwa_zerowa", "Ogrodzenia"}));
    EXPECT_EQ(w->Layers().Selected, 1);
    EXPECT_EQ(rows("SELECT Nr, kolej FROM \"T1.map/opis.db\" ORDER BY Nr"), (Strings{"1 1", "2 2"}));
}

TEST_F(MapWizardTest, ACodeIsRegisteredOnALayerByItsText) {
    makePoints();
    auto w = pastParameters(true);  // BUD on layer 2, DRZ on 3
    w->SelectLayer(1);
    const struct {
        std::string typed;
        Strings layerCodes;
        Strings shown;
    } cases[] = {
        {"NIEMA", {"BUD"}, {"Kod nie występuje w instrukcji"}},
        {"DRZ", {"BUD"}, {"Kod : DRZ istnieje już na warstwie : DRZ"}},
        {"SLP", {"BUD", "SLP"}, {}},
        {"", {"BUD", "SLP"}, {}},
    };
    for (const auto& c : cases) {
        ui_.clear();
        ui_.queueText(c.typed);
        w->AddCodeToLayer();
        EXPECT_EQ(w->LayerCodes().Items, c.layerCodes) << c.typed;
        EXPECT_EQ(messages(), c.shown) << c.typed;
    }
    EXPECT_EQ(ui_.prompts().back(), "Podaj kod");
    // SLP is code 20 and joins BUD on layer 2, while DRZ (60) stays on 3. The refused entries left
    // no row.
    EXPECT_EQ(rows("SELECT Kod, Id_w FROM \"T1.map/owik.db\" ORDER BY Kod"), (Strings{"1 2", "20 2", "60 3"}));
    // No point moved.
    EXPECT_EQ(pointLayers(), (Strings{"1 2", "2 3", "3 2", "4 1"}));
}

TEST_F(MapWizardTest, ACodeOnNoLayerTypedForALayerGoesThereWithItsPoints) {
    makePoints();
    auto w = pastParameters(false);
    ui_.queueText(std::string("DRZ"));
    w->AddCodeToLayer();  // onto Warstwa_zerowa
    EXPECT_EQ(w->LayerCodes().Items, Strings{"DRZ"});
    EXPECT_EQ(w->FreeCodes().Items, Strings{"BUD"});
    // Element 1 is point 2, the one DRZ point. It moves from layer 3 to layer 1, unlike with SLP
    // above, which has no points to move.
    EXPECT_EQ(pointLayers()[1], "2 1");
}

TEST_F(MapWizardTest, OnlyALayerTemplateReplacesTheMap) {
    makePoints();
    storeLine();
    const std::string notTemplate = ProgramDir + "/bin/inne.sz";
    const std::string layerTemplate = ProgramDir + "/bin/szablon.sz";
    store_test::writeFile(notTemplate, "[Warstwy]\nlwar=1\n[war0]\nnr=1\nnazwa=X\n");
    // The [owik] part ties code 1 (BUD) to layer 2, so after loading, point 1 must be on layer 2,
    // now named Budynki. The other file has a layer but no tvo line and must leave the map alone.
    store_test::writeFile(layerTemplate,
                          "[Warstwy]\ntvo=ok\nlwar=2\nlowik=1\n[war0]\nnr=1\nnazwa=Warstwa_zerowa\n"
                          "[war1]\nnr=2\nnazwa=Budynki\n[owik]\nkod0=1\nwar0=2\n");
    std::vector<std::string> asked;
    std::optional<std::string> answer;
    // Both variables are captured by reference: setting answer later changes what the same chooser
    // returns, and a still empty asked proves that it was not called.
    auto chooser = [&](const std::string& filter, const std::string& folder) {
        asked = {filter, folder};
        return answer;
    };
    MapWizard w(open(), 0, inputs());
    w.ScaleText = "x";
    EXPECT_FALSE(w.LoadTemplate(chooser));  // a bad scale: no dialog
    EXPECT_TRUE(asked.empty());
    w.ScaleText = "1000";
    // A cancelled dialog and a file that is no layer template both return true, because false is
    // kept for a refused scale. No question is queued: the file is turned down before the map is
    // at stake.
    for (const std::optional<std::string>& file : {std::optional<std::string>{}, std::optional{notTemplate}}) {
        answer = file;
        EXPECT_TRUE(w.LoadTemplate(chooser));
        EXPECT_EQ(w.Step(), 1);
        EXPECT_EQ(objectCount(), 1);
    }
    EXPECT_EQ(asked, (Strings{kavro::mapwizard::TemplateFilter, ProgramDir + "/bin/"}));
    answer = layerTemplate;
    // The map holds an object: the template replaces it only when the user agrees.
    ui_.queueAnswer(Button::No);
    EXPECT_TRUE(w.LoadTemplate(chooser));
    EXPECT_EQ(messages(), Strings{"Ta operacja zniszczy wszystkie obiekty mapy. Czy kontynuować?"});
    EXPECT_EQ(w.Step(), 1);
    EXPECT_EQ(objectCount(), 1);
    ui_.clear();
    ui_.queueAnswer(Button::Yes);
    EXPECT_TRUE(w.LoadTemplate(chooser));
    EXPECT_EQ(messages(), Strings{"Ta operacja zniszczy wszystkie obiekty mapy. Czy kontynuować?"});
    EXPECT_EQ(w.Step(), 2);
    EXPECT_EQ(objectCount(), 0);
    EXPECT_EQ(w.Layers().Items, (Strings{"Warstwa_zerowa", "Budynki"}));
    EXPECT_EQ(pointLayers()[0], "1 2");
    EXPECT_TRUE(w.OpenMapVisible());
    EXPECT_FALSE(w.NextEnabled());
    EXPECT_EQ(storedScale(), "1000");
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(open()).empty());
}

TEST_F(MapWizardTest, ModeOneOpensOnTheCodesOfTheExistingMap) {
    makePoints();  // the map's layers were built from the codes when opened
    // Mode 1 skips the parameters page, so step 2 is reached by the constructor alone and no Next
    // call is made.
    MapWizard w(open(), 1, inputs());
    EXPECT_EQ(w.Step(), 2);
    EXPECT_EQ(w.Page(), WizardPage::CodesAndLayers);
    EXPECT_FALSE(w.OpenMapEnabled());
    EXPECT_FALSE(w.NextEnabled());
    EXPECT_EQ(w.Layers().Items, (Strings{"Warstwa_zerowa", "BUD", "DRZ"}));
    EXPECT_EQ(w.Layers().Selected, 0);
    w.SelectLayer(2);
    EXPECT_EQ(w.LayerCodes().Items, Strings{"DRZ"});
    // "Zamknij" stores the scale shown.
    w.Close();
    EXPECT_EQ(storedScale(), "500");
}

}  // namespace
