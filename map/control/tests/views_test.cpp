/*
 * Tests saving a map window's state as a named view, an INI file ending in .wid in the map folder,
 * and bringing it back. A test opens a controller over scratch layers, changes zoom, switches or
 * layer visibility, then writes, loads or deletes views. Results are checked in the controller and
 * its image, in the layer table and in the files on disk. Questions to the user are answered from
 * queues on ui_, which are filled before the call that asks. The last test writes the layer set
 * template to a file picked by a chooser callback.
 */
#include "map/control/views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "map/control/tests/window_fixture.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

class ViewsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        for (int nr : {1, 2, 3}) addLayer(nr, nr, drawmap_test::kRed, drawmap_test::kThin);
        // The outline lies on layer 1, so hiding that layer takes the red pixels out of the image;
        // redPixels() relies on this.
        addObject('z', 1, {{0, 0}, {800, 0}, {800, 600}, {0, 600}});
    }
    // Walks a handle of its own, so the cursor of the controller's table is not used. Comparing
    // the whole map also catches a layer that is missing or added by mistake.
    std::map<std::int64_t, bool> visibility() {
        std::map<std::int64_t, bool> out;
        kavro::db::Table t = table().Opis.openAnother();
        for (t.first(); !t.eof(); t.next()) out[t.field("Nr").asInteger()] = t.field("Widoczna").asBool();
        return out;
    }
    // Calls next() only for a row that is kept; after a delete the loop looks again at whatever
    // row the cursor now stands on.
    void deleteLayer(std::int32_t nr) {
        kavro::db::Table t = table().Opis.openAnother();
        for (t.first(); !t.eof();)
            if (t.field("Nr").asInteger() == nr) t.deleteRow();
            else t.next();
    }
    static int redPixels(MapController& c) {
        int n = 0;
        for (int y = 0; y < c.Image().height(); ++y)
            for (int x = 0; x < c.Image().width(); ++x) n += c.Image().pixel(x, y) == drawmap_test::kRed;
        return n;
    }
    // Takes the stem, as WriteView, FindViewFile and DeleteView do. LoadView instead wants the
    // file name with its ending.
    std::string file(const std::string& name) { return mapDir() + "/" + name + ".wid"; }
};

// The file keeps 15 significant digits.
void expectSameView(const ViewEntry& a, const ViewEntry& b) {
    // Rounding to 15 significant digits shifts a number by at most about 5e-15 of its size, so a
    // relative tolerance of 1e-13 fits any scale.
    EXPECT_NEAR(a.Scale, b.Scale, std::abs(b.Scale) * 1e-13);
    EXPECT_NEAR(a.OriginX, b.OriginX, 1e-9);
    EXPECT_NEAR(a.OriginY, b.OriginY, 1e-9);
    EXPECT_EQ(a.Rotation, b.Rotation);
}

}  // namespace

TEST_F(ViewsTest, NamesThatWouldLeaveTheMapFolderAreRefused) {
    // A single dot is fine inside a name, but two in a row are refused even in the middle, as in
    // "a..b". The Polish name must pass although its bytes lie above 0x7f, so a check for control
    // characters must not take them for negative values.
    const std::pair<const char*, bool> cases[] = {
        {"plan", true},     {"plan.v2", true},  {"", false},        {"ul. Polna 3", true}, {"żółw", true},
        {"   ", false},
        {"a/b", false},     {"/etc/x", false},  {"a\\b", false},    {"..", false},         {"a..b", false},
        {"x\ty", false},    {"\x01", false},    {"a\nb", false},    {"\x7f", false}};
    MapController& c = open();
    for (const auto& [name, valid] : cases) {
        SCOPED_TRACE(name);
        // The three functions must agree on each name: a refused one writes no file, and looking
        // it up gives an empty path.
        EXPECT_EQ(IsValidViewName(name), valid);
        EXPECT_EQ(WriteView(c, name), valid);
        EXPECT_EQ(!FindViewFile(c.MapFolder(), name).empty(), valid);
    }
    // Nothing was written outside the map folder.
    EXPECT_FALSE(std::filesystem::exists(mapDir() + "/a"));
    EXPECT_FALSE(std::filesystem::exists(project() + "/x.wid"));
    const auto listed = ListViews(c.MapFolder());
    // The stem loses only the final .wid, so "plan.v2" keeps its own dot.
    EXPECT_EQ(listed, (std::vector<std::string>{"plan", "plan.v2", "ul. Polna 3", "żółw"}));

    // Through the question: a refused name is said so and writes nothing.
    ui_.queueText(std::string("../x"));
    // Refusal and cancelling both return an empty string; the single message shown is what marks
    // the refusal.
    EXPECT_EQ(SaveView(c), "");
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(project() + "/x.wid"));
    ui_.queueText(std::nullopt);
    EXPECT_EQ(SaveView(c), "");
    ui_.queueText(std::string("nowy"));
    EXPECT_EQ(SaveView(c), "nowy.wid");
    EXPECT_EQ(ui_.prompts().back(), "Podaj nazwę");
    EXPECT_TRUE(std::filesystem::is_regular_file(file("nowy")));
    EXPECT_FALSE(LoadView(c, "../nowy.wid"));
    // The file nowy.wid exists here, yet the name without its ending is not accepted.
    EXPECT_FALSE(LoadView(c, "nowy"));
}

TEST_F(ViewsTest, AViewBringsBackScaleOriginSwitchesAndLayers) {
    MapController& c = open();
    // Zooming moves scale and origin away from the fitted whole map, so a load that merely fits
    // the map would fail the comparison.
    c.ZoomInAt(40, 40);
    c.Renderer().SquareGridOn = true;
    c.Renderer().LabelsOn = true;
    c.Renderer().LabelItems = kLabelNumber | kLabelH;
    c.Settings().Information = true;
    c.Settings().Overview = false;
    setLayerVisible(2, false);
    const ViewEntry saved = c.CurrentView();
    ASSERT_TRUE(WriteView(c, "plan"));
    // A second view under a name that shares the first's stem.
    c.FitWholeMap();
    // Grid, overview and layers 2 and 3 now hold the opposite of what "plan" stored, so loading
    // either view has to change them.
    c.Renderer().SquareGridOn = false;
    c.Settings().Overview = true;
    setLayerVisible(2, true);
    setLayerVisible(3, false);
    ASSERT_TRUE(WriteView(c, "plan.v2"));
    const ViewEntry second = c.CurrentView();

    {
        const TIniFile ini(file("plan"));
        // Unreadable or absent text becomes 0 and fails against the saved scale.
        EXPECT_NEAR(ReadScientific(ini.ReadString("Mapa", "widok", "")).value_or(0), saved.Scale, saved.Scale * 1e-13);
        EXPECT_EQ(ini.ReadString("Mapa", "std_skala", ""), DecimalText(table().MapScale));
        EXPECT_EQ(ini.ReadString("W2", "nr", ""), "2");
        EXPECT_FALSE(ini.ReadBool("W2", "w", true));
        // Sections are numbered from W1, one for each layer, so three layers end at W3.
        EXPECT_FALSE(ini.SectionExists("W4"));
    }

    ASSERT_TRUE(LoadView(c, "plan.wid"));
    expectSameView(c.CurrentView(), saved);
    EXPECT_TRUE(c.Renderer().SquareGridOn);
    EXPECT_TRUE(c.Renderer().LabelsOn);
    EXPECT_EQ(c.Renderer().LabelItems, kLabelNumber | kLabelH);
    EXPECT_TRUE(c.Settings().Information);
    EXPECT_FALSE(c.Settings().Overview);
    EXPECT_EQ(visibility(), (std::map<std::int64_t, bool>{{1, true}, {2, false}, {3, true}}));

    ASSERT_TRUE(LoadView(c, "plan.v2.wid"));
    expectSameView(c.CurrentView(), second);
    EXPECT_FALSE(c.Renderer().SquareGridOn);
    EXPECT_EQ(visibility(), (std::map<std::int64_t, bool>{{1, true}, {2, true}, {3, false}}));
    // The switches are kept when the window closes.
    close();
    // The file is read only after close(), because destroying the controller is what stores the
    // switches.
    const TIniFile mapa(mapDir() + "/MAPA.INI");
    // With false as the default, an absent key fails too. Both switches are true in "plan.v2", the
    // view loaded last.
    EXPECT_TRUE(mapa.ReadBool("Mapa", "informacja", false));
    EXPECT_TRUE(mapa.ReadBool("Mapa", "podglad", false));
}

TEST_F(ViewsTest, ReplacingAViewLeavesNoStaleLayersAndMissingPartsTakeDefaults) {
    MapController& c = open();
    ASSERT_TRUE(WriteView(c, "v"));
    // The second write has two layers and fills W1 and W2. If it merged into the old file instead
    // of replacing it, W3 would survive.
    deleteLayer(3);
    ASSERT_TRUE(WriteView(c, "v"));
    EXPECT_FALSE(TIniFile(file("v")).SectionExists("W3"));

    // Without the view's scale the whole map is fitted; the layers still apply.
    addLayer(4, 4, drawmap_test::kRed);  // added after the view: hidden by it
    {
        // The number of a section is only its position; nr names the layer. W1 hides layer 1, W3
        // shows layer 2, and W2 names layer 77, which the table lacks and which must not be
        // created. The key widok is left out on purpose.
        std::ofstream(file("bez"), std::ios::binary) << "[Mapa]\r\npocz_x=1\r\npocz_y=2\r\n[W1]\r\nw=0\r\nnr=1\r\n"
                                                         "[W2]\r\nw=1\r\nnr=77\r\n[W3]\r\nw=1\r\nnr=2\r\n";
    }
    c.FitWholeMap();
    const ViewEntry whole = c.CurrentView();
    // Proves that the outline is visible before the load, so the count of 0 afterwards means
    // something.
    EXPECT_GT(redPixels(c), 100);
    c.ZoomInAt(10, 10);
    c.Renderer().LabelItems = 0;
    ASSERT_TRUE(LoadView(c, "bez.wid"));
    // Exact equality is possible because the same fit is computed again, with no number passing
    // through text.
    EXPECT_EQ(c.CurrentView(), whole);
    EXPECT_EQ(visibility(), (std::map<std::int64_t, bool>{{1, false}, {2, true}, {4, false}}));
    EXPECT_EQ(c.Renderer().LabelItems, kLabelNumber);
    // The redraw shows the layers as the view has them: the outline's layer is hidden.
    EXPECT_EQ(redPixels(c), 0);

    // A view whose file is gone: defaults, the whole map, every layer hidden.
    std::filesystem::remove(file("bez"));
    c.Renderer().SquareGridOn = true;
    setLayerVisible(1, true);
    c.ZoomInAt(10, 10);
    // A well-formed file name succeeds even without a file. The values set just before differ from
    // the defaults, so the load must really reset them.
    ASSERT_TRUE(LoadView(c, "bez.wid"));
    EXPECT_FALSE(c.Renderer().SquareGridOn);
    EXPECT_TRUE(c.Settings().Overview);
    EXPECT_EQ(c.CurrentView(), whole);
    EXPECT_EQ(visibility(), (std::map<std::int64_t, bool>{{1, false}, {2, false}, {4, false}}));
}

TEST_F(ViewsTest, OnlyTheFirst1024LayerSectionsApplyAndTheStandardScaleFollows) {
    MapController& c = open();
    // Layers on both sides of the limit are needed, since only layers present in the table can
    // show whether their section was applied.
    for (int nr = 1020; nr <= 1026; ++nr) addLayer(nr, nr, drawmap_test::kRed);
    {
        std::ofstream out(file("duzy"), std::ios::binary);
        out << "[Mapa]\r\nstd_skala=2000\r\n";
        // Section Wi names layer i, so layer 1024 is the last one read. Layers 1025 and 1026 have
        // w=1 in the file but end up hidden, like layers no view mentions.
        for (int i = 1; i <= 1026; ++i) out << "[W" << i << "]\r\nw=1\r\nnr=" << i << "\r\n";
    }
    ASSERT_TRUE(LoadView(c, "duzy.wid"));
    const auto v = visibility();
    EXPECT_TRUE(v.at(1));
    EXPECT_TRUE(v.at(1024));
    EXPECT_FALSE(v.at(1025));
    EXPECT_FALSE(v.at(1026));
    EXPECT_EQ(table().MapScale, 2000);
    EXPECT_EQ(c.Caption(), "Mapa: T1  1:2000");
}

TEST_F(ViewsTest, DeletingAsksFirst) {
    MapController& c = open();
    ASSERT_TRUE(WriteView(c, "stary"));
    ui_.queueAnswer(kavro::ui::Button::No);
    EXPECT_FALSE(DeleteView(c, "stary"));
    // Stops the test here if no question was shown, since the next line indexes the first entry.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Na pewno usunąć widok stary");
    EXPECT_TRUE(std::filesystem::exists(file("stary")));
    ui_.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_TRUE(DeleteView(c, "stary"));
    EXPECT_FALSE(std::filesystem::exists(file("stary")));
    EXPECT_TRUE(ListViews(c.MapFolder()).empty());
    ui_.queueAnswer(kavro::ui::Button::Yes);
    // Even with a Yes waiting, deleting a view that no longer exists reports false.
    EXPECT_FALSE(DeleteView(c, "stary"));
}

TEST_F(ViewsTest, TheLayerSetTemplateReplacesTheChosenFile) {
    MapController& c = open();
    const std::string chosen = project() + "/warstwy.SZ";
    // The old section must be gone afterwards, which shows that the file is replaced and not
    // merged into.
    std::ofstream(chosen) << "[stare]\nx=1\n";
    std::vector<std::string> asked;
    const TemplateFileChooser chooser = [&](const std::string& filter, const std::string& suffix,
                                            const std::string& folder) -> std::optional<std::string> {
        asked = {filter, suffix, folder};
        return chosen;
    };
    ASSERT_TRUE(SaveTemplate(c, chooser));
    EXPECT_EQ(asked, (std::vector<std::string>{"Szablony SZ (*.SZ)", "SZ", ProgramBinFile("")}));
    const kavro::store::LayerSetReading read = kavro::store::ReadLayerSetFile(chosen);
    // The reading has to hold a set before it is dereferenced below; its error text is printed if
    // not.
    ASSERT_TRUE(read.Set) << read.Error;
    ASSERT_EQ(read.Set->Layers.size(), 3u);
    EXPECT_EQ(read.Set->Layers[1].Nr, 2);
    EXPECT_FALSE(TIniFile(chosen).SectionExists("stare"));
    // Cancelled: nothing written.
    std::filesystem::remove(chosen);
    // An empty optional is how the chooser reports cancelling. The file was removed first, so only
    // this call could have created it again.
    EXPECT_FALSE(SaveTemplate(c, [](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>();
    }));
    EXPECT_FALSE(std::filesystem::exists(chosen));
}
