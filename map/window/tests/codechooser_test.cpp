// The point code chooser: the group list and the palette of a group's
// symbols, the code typed or clicked with its layer, OK's checks and the
// code-to-layer row it adds; the symbol button of the map opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>

#include "core/codes/codesetgroups.h"
#include "core/codes/tkodk.h"
#include "core/codes/window/codechooser.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/render/tests/labelsfixture.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"
#include "map/window/Tmapa.h"
#include "map/window/codechooserwindow.h"
#include "map/control/symboltool.h"
#include "map/control/tests/window_fixture.h"
#include "platform/db/table.h"
#include "shell/dialogs/TColorPickCombo.h"

using kavro::codes::CodeChoiceValues;
using kavro::codes::CodeChooser;
using kavro::db::Table;
using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

template <class D>
void whenShown(std::function<void(D&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

class CodeChooserTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        savedGroups_ = CodeSetGroupNames;
        for (int g = 0; g < CodeSetGroupCount; ++g) CodeSetGroupNames[static_cast<std::size_t>(g)] = "G" + std::to_string(g);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        addLayer(2, 2, drawmap_test::kBlue, drawmap_test::kThin);
        // Symbol 1: a 1 mm bar (one cell); 2: a 10 mm bar (four cells
        // across); 3: a disc of radius 2 mm (two cells each way).
        labeltest::addSymbol(lib_, 1, 1, {labeltest::el('l', 0, 0, 1, 0)});
        labeltest::addSymbol(lib_, 2, 1, {labeltest::el('l', 0, 0, 10, 0)});
        labeltest::addSymbol(lib_, 3, 1, {labeltest::el('k', 0, 0, 2)});
        bar_ = addCode("BAR", 501, 1, 1, "słupek");
        twin_ = addCode("TWIN", 502, 1, 1, "drugi słupek");
        long_ = addCode("LONG", 503, 1, 2, "płot");
        disc_ = addCode("DISC", 504, 3, 3, "studnia");
        bare_ = addCode("BARE", 505, 3, -1, "bez symbolu");
    }
    void TearDown() override {
        CodeSetGroupNames = savedGroups_;
        WindowFixture::TearDown();
    }
    std::int32_t addCode(const std::string& text, std::int32_t numeric, std::int32_t group, std::int32_t symbol,
                         const std::string& name) {
        dict_.NewId();
        const std::int32_t id = dict_.HighestId();
        dict_.Current = {id, text, numeric, group, name, symbol};
        dict_.Post();
        return id;
    }
    void addCodeLayer(std::int32_t code, std::int32_t layer) {
        Table owik = table().Owik.openAnother();
        owik.append();
        owik.field("Kod").setInteger(code);
        owik.field("Id_w").setInteger(layer);
        owik.post();
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> codeLayers() {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        Table owik = table().Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        owik.setIndex("");
        for (owik.first(); owik.hasCurrent() && !owik.eof(); owik.next())
            out.emplace_back(static_cast<std::int32_t>(owik.field("Kod").asInteger()),
                             static_cast<std::int32_t>(owik.field("Id_w").asInteger()));
        return out;
    }
    CodeChooser make(std::int32_t code, int mode = 2, bool characterCodes = false) {
        CodeChoiceValues v;
        v.Code = code;
        return CodeChooser(dict_, table(), lib_, v, mode, characterCodes);
    }
    // The pixel in the middle of a slot's block.
    static std::pair<int, int> pixelOf(const CodeChooser& c, int slot) {
        const CodeChooser::Slot& s = c.Slots()[static_cast<std::size_t>(slot - 1)];
        const int x0 = (c.ImageWidth() - 240) / 2, y0 = (CodeChooser::kImageHeight - 240) / 2;
        return {x0 + s.Column * 30 + s.Width * 15, y0 + (s.Row - c.TopRow()) * 30 + s.Height * 15};
    }

    // The test's own codes, apart from the project's dictionary.
    tkodk dict_;
    SymbolLibrary lib_;
    std::array<std::string, CodeSetGroupCount> savedGroups_;
    std::int32_t bar_ = 0, twin_ = 0, long_ = 0, disc_ = 0, bare_ = 0;
};

}  // namespace

// Groups with a drawable code make the list, the second entry chosen; the
// palette starts at group 1 with the widest symbol placed first and a cell
// for each code, even when two codes share a symbol.
TEST_F(CodeChooserTest, GroupsAndThePaletteOfAGroup) {
    CodeChooser c = make(0);
    EXPECT_EQ(c.Caption(), "Symbole");
    EXPECT_EQ(c.GroupEntries(), (std::vector<std::string>{"G1", "G3"}));
    EXPECT_EQ(c.GroupEntry(), 1);
    EXPECT_EQ(c.CurrentGroup(), 1);
    ASSERT_EQ(c.Slots().size(), 3u);
    const auto slotOf = [&](std::int32_t code) -> const CodeChooser::Slot& {
        for (const CodeChooser::Slot& s : c.Slots())
            if (s.Code == code) return s;
        ADD_FAILURE() << "no slot for " << code;
        return c.Slots()[0];
    };
    EXPECT_EQ(slotOf(long_).Width, 4);
    EXPECT_EQ(slotOf(long_).Column, 0);
    EXPECT_EQ(slotOf(long_).Row, 0);
    EXPECT_EQ(slotOf(bar_).Column, 4);
    EXPECT_EQ(slotOf(twin_).Column, 5);
    EXPECT_EQ(c.RowsUsed(), 1);
    EXPECT_FALSE(c.ScrollShown());
    EXPECT_EQ(c.ImageWidth(), 268);
    EXPECT_EQ(c.CurrentSlot(), 0);

    c.ChooseGroupEntry(1);
    EXPECT_EQ(c.CurrentGroup(), 3);
    ASSERT_EQ(c.Slots().size(), 1u);
    EXPECT_EQ(c.Slots()[0].Code, disc_);
    EXPECT_EQ(c.Slots()[0].Width, 2);
    EXPECT_EQ(c.Slots()[0].Height, 2);

    // The drawing: white, with the block's frame and the symbol in black.
    QImage image;
    c.Draw(image);
    ASSERT_EQ(image.width(), 268);
    ASSERT_EQ(image.height(), 290);
    const auto [mx, my] = pixelOf(c, 1);
    EXPECT_EQ(image.pixelColor(mx, my), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

// A passed code selects its group, its name and its last slot; a typed code
// is found by kod_l (a text that is not a whole number finds nothing) or,
// with character codes, by kod_z; clicks outside the palette select nothing.
TEST_F(CodeChooserTest, CodesTypedPassedAndClicked) {
    CodeChooser c = make(disc_);
    EXPECT_EQ(c.GroupEntry(), 1);
    EXPECT_EQ(c.CurrentGroup(), 3);
    EXPECT_EQ(c.ObjectName(), "studnia");
    EXPECT_EQ(c.CodeText(), "504");
    EXPECT_EQ(c.CurrentSlot(), 1);

    struct Case {
        const char* text;
        bool characterCodes;
        std::int32_t code;
        int group;
    };
    const Case cases[] = {
        {"502", false, twin_, 1}, {"50x", false, -1, 1}, {"", false, -1, 1},
        {"long", true, long_, 1}, {"DIS", true, -1, 1},  {"BARE", true, bare_, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        CodeChooser t = make(0, 0, k.characterCodes);
        t.SetCodeText(k.text);
        EXPECT_EQ(t.CurrentCode(), k.code);
        EXPECT_EQ(t.CurrentGroup(), k.group);
        EXPECT_EQ(t.ObjectName().empty(), k.code < 0);
    }

    CodeChooser p = make(0);
    const auto [tx, ty] = pixelOf(p, 2);
    p.Click(tx, ty);
    EXPECT_EQ(p.CurrentCode(), p.Slots()[1].Code);
    EXPECT_EQ(p.CurrentSlot(), 2);
    const std::int32_t chosen = p.CurrentCode();
    const int x0 = (p.ImageWidth() - 240) / 2, y0 = (290 - 240) / 2;
    p.Click(x0 + 8 * 30 + 5, y0 + 5);   // right of the eighth column
    p.Click(x0 + 5, y0 + 30 + 5);       // below the rows used
    p.Click(x0 + 7 * 30 + 5, y0 + 5);   // an empty cell
    EXPECT_EQ(p.CurrentCode(), chosen);
    EXPECT_EQ(p.CurrentSlot(), 2);
}

// The code's layer from the code-to-layer table, with that layer's codes;
// a clicked layer lists its codes and a clicked code is taken as typed.
TEST_F(CodeChooserTest, LayersAndTheirCodes) {
    addCodeLayer(bar_, 2);
    addCodeLayer(long_, 2);
    CodeChooser c = make(bar_);
    EXPECT_EQ(c.LayerNames().size(), 2u);
    EXPECT_EQ(c.Layer(), 2);
    EXPECT_EQ(c.LayerRow(), 1);
    EXPECT_EQ(c.LayerCodes(), (std::vector<std::string>{"501", "503"}));
    EXPECT_EQ(c.LayerCodeRow(), 0);
    c.ClickLayerCode(1);
    EXPECT_EQ(c.CurrentCode(), long_);
    EXPECT_EQ(c.CodeText(), "503");
    EXPECT_EQ(c.LayerCodeRow(), 1);
    c.ClickLayer(0);
    EXPECT_EQ(c.Layer(), 1);
    EXPECT_TRUE(c.LayerCodes().empty());

    CodeChooser none = make(disc_);
    EXPECT_EQ(none.Layer(), 0);
    EXPECT_EQ(none.LayerRow(), -1);
    EXPECT_TRUE(none.LayerCodes().empty());
}

// OK: the angle normalised to [0, 360), a wrong angle or an unknown code
// refused; no code gives layer 1; a code without a layer row gets one on
// the chosen layer (1 when none is chosen); a known one keeps its layer.
TEST_F(CodeChooserTest, AcceptChecksAndStoresTheCodesLayer) {
    addCodeLayer(bar_, 2);
    struct Case {
        const char* what;
        std::int32_t code;
        const char* codeText;  // null: as passed
        const char* angle;
        int layerRow;          // -1: no click
        CodeChooser::Refusal refusal;
        std::int32_t outCode, outLayer;
        double outAngle;
    };
    const Case cases[] = {
        {"negative angle", bar_, nullptr, "-30", -1, CodeChooser::Refusal::None, bar_, 2, 330},
        {"full turns", bar_, nullptr, "720", -1, CodeChooser::Refusal::None, bar_, 2, 0},
        {"not a number", bar_, nullptr, "1,5", -1, CodeChooser::Refusal::Angle, 0, 0, 0},
        {"unknown code", bar_, "999", "0", -1, CodeChooser::Refusal::Code, 0, 0, 0},
        {"cleared code", bar_, "", "10", -1, CodeChooser::Refusal::None, -1, 1, 10},
        {"known code, clicked layer", bar_, nullptr, "0", 0, CodeChooser::Refusal::None, bar_, 1, 0},
        {"new code, no layer chosen", disc_, nullptr, "0", -1, CodeChooser::Refusal::None, disc_, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CodeChooser c = make(k.code);
        if (k.codeText) c.SetCodeText(k.codeText);
        c.SetAngleText(k.angle);
        if (k.layerRow >= 0) c.ClickLayer(k.layerRow);
        CodeChoiceValues out;
        out.Code = 12345;
        EXPECT_EQ(c.Accept(out), k.refusal);
        if (k.refusal != CodeChooser::Refusal::None) {
            EXPECT_EQ(out.Code, 12345);
            continue;
        }
        EXPECT_EQ(out.Code, k.outCode);
        EXPECT_EQ(out.Layer, k.outLayer);
        EXPECT_DOUBLE_EQ(out.Angle, k.outAngle);
    }
    // Only the new code got a row, once.
    auto rows = codeLayers();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::pair<std::int32_t, std::int32_t>>{{bar_, 2}, {disc_, 1}}));
    // A new code on the layer chosen in the list.
    CodeChooser c = make(long_);
    c.ClickLayer(1);
    CodeChoiceValues out;
    ASSERT_EQ(c.Accept(out), CodeChooser::Refusal::None);
    EXPECT_EQ(out.Layer, 2);
    rows = codeLayers();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), std::make_pair(long_, 2)), 1);
    EXPECT_EQ(rows.size(), 3u);
}

// The symbol button of the map window opens the chooser in its symbol
// mode; a code clicked in the palette arms the tool with its ghost; a
// cancelled chooser with no armed code goes back to the select tool.
TEST_F(CodeChooserTest, TheSymbolButtonOpensTheChooser) {
    std::ofstream(ProgramDir + "/bin/" + SymbolIndexFileName(0), std::ios::binary) << EncodeSymbolIndex(lib_.Index);
    std::ofstream(ProgramDir + "/bin/" + SymbolElementFileName(0), std::ios::binary)
        << EncodeSymbolElements(lib_.Elements);
    LoadDrawingLibraries();
    auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
    ASSERT_TRUE(c);
    Tmapa w(std::move(c));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 2000));
    MapController& map = w.Controller();
    InstallSymbolChooser(map, &w);
    useCodes(&dict_);

    whenShown<Tz_kodu>([](Tz_kodu& d) { d.reject(); });
    map.Symbols().ArmFromChooser();
    EXPECT_EQ(map.CurrentTool(), tool::Select);

    bool positionShown = true;
    whenShown<Tz_kodu>([&](Tz_kodu& d) {
        EXPECT_EQ(d.windowTitle(), "Symbole");
        positionShown = d.PositionBox()->isVisible();
        d.GroupList()->setCurrentIndex(0);
        emit d.GroupList()->activated(0);
        ASSERT_EQ(d.Chooser().Slots()[2].Code, long_);
        const auto [x, y] = pixelOf(d.Chooser(), 3);
        QTest::mousePress(d.Palette(), Qt::LeftButton, {}, QPoint(x, y));
        EXPECT_EQ(d.CodeField()->text(), "LONG");  // the window shows character codes
        EXPECT_EQ(d.ObjectName()->text(), QString::fromUtf8("płot"));
        d.AngleField()->setText("-90");
        d.accept();
    });
    map.Symbols().ArmFromChooser();
    EXPECT_FALSE(positionShown);
    EXPECT_EQ(map.CurrentTool(), tool::Symbol);
    EXPECT_EQ(map.Symbols().SymbolCode, long_);
    EXPECT_DOUBLE_EQ(map.Symbols().SymbolAngle, 270);
    EXPECT_EQ(map.Symbols().GhostState(), long_);
    w.SetTool(tool::Select);
    useCodes(&codes_);
    FreeDrawingLibraries();
}

// "Edycja" and "Kopia" of the map's popup on a point open the chooser in its
// point modes with the point's position shown; its values, the colour from
// the colour box among them, go back to the point, and "Kopia" adds a
// second record of the point with the code chosen.
TEST_F(CodeChooserTest, ThePointPopupOpensTheChooserOnThePoint) {
    const std::int32_t id = addPoints({{60, 60}}, 1)[0];
    {
        Table p = table().Points.openAnother();
        ASSERT_TRUE(p.findRowId(id));
        p.edit();
        p.field("Kod").setInteger(bar_);
        p.post();
    }
    auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
    ASSERT_TRUE(c);
    Tmapa w(std::move(c));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 2000));
    MapController& map = w.Controller();
    useCodes(&dict_);
    const auto popupItem = [&](const char* name) {
        emit w.PopupMenu()->aboutToShow();
        QAction* a = w.PopupMenu()->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    const double x0 = mapX({60, 60}), y0 = mapY({60, 60});

    map.HighlightElement(id, 'p');
    bool opened = false;
    whenShown<Tz_kodu>([&](Tz_kodu& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle(), "Zmiana kodu punktu");
        EXPECT_TRUE(d.PositionBox()->isVisible());
        EXPECT_EQ(d.NumberField()->text(), "1");
        EXPECT_EQ(d.CodeField()->text(), "BAR");
        EXPECT_EQ(d.Colour()->ActiveColor(), kavro::colorpicker::NoColour) << "no colour of its own";
        EXPECT_EQ(d.Colour()->OtherBtnCaption(), QString::fromUtf8("&Więcej kolorów..."));
        auto* x = d.PositionBox()->findChild<QLineEdit*>("X");
        ASSERT_NE(x, nullptr);
        x->setText(QString::number(x0 + 1.5, 'f', 3));
        d.NumberField()->setText("7");
        d.CodeField()->setText("TWIN");
        d.Colour()->SetActiveColor(0x0000FF);
        d.accept();
    });
    QAction* edit = popupItem("Edycja1");
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    ASSERT_TRUE(opened);
    {
        Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(p.findRowId(id));
        EXPECT_EQ(p.field("Kod").asInteger(), twin_);
        EXPECT_EQ(p.field("Numer").asString(), "7");
        EXPECT_NEAR(p.field("x").asFloat(), x0 + 1.5, 1e-3);
        EXPECT_NEAR(p.field("y").asFloat(), y0, 1e-3);
        if (p.hasField("kolor")) {
            EXPECT_EQ(p.field("kolor").asInteger(), 0x0000FF);
        }
    }

    // A copy with another code: a second record at the same place.
    const std::int64_t before = table().Points.recordCount();
    map.HighlightElement(id, 'p');
    opened = false;
    whenShown<Tz_kodu>([&](Tz_kodu& d) {
        opened = true;
        EXPECT_EQ(d.windowTitle(), "Tworzenie kopi punktu");
        EXPECT_TRUE(d.PositionBox()->isVisible());
        d.CodeField()->setText("LONG");
        d.Colour()->SetActiveColor(kavro::colorpicker::NoColour);
        d.accept();
    });
    popupItem("Kopia1")->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(table().Points.recordCount(), before + 1);
    Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    bool copied = false;
    for (p.first(); !p.eof(); p.next()) {
        if (p.rowId() == id || p.field("Kod").asInteger() != long_) continue;
        copied = true;
        EXPECT_NEAR(p.field("x").asFloat(), x0 + 1.5, 1e-3);
        if (p.hasField("kolor")) {
            EXPECT_EQ(p.field("kolor").asInteger(), -1);
        }
    }
    EXPECT_TRUE(copied);
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(table()).empty());
    useCodes(&codes_);
}
