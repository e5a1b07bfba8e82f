// The text, style, label and text-editor dialogs opened as the user opens
// them, driven through their controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QMenu>
#include <QToolBar>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QAction>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/labelsettingswindow.h"
#include "map/window/pointtooldialog.h"
#include "map/window/styledialogwindow.h"
#include "map/control/tests/window_fixture.h"
#include "map/window/textdialogwindow.h"
#include "map/window/texteditorswindow.h"
#include "map/control/texttool.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

using namespace kavro::mapwindow;
using kavro::db::FieldType;
using kavro::db::Table;
using window_test::WindowFixture;

namespace {

Table recentTable() {
    kavro::db::TableDef def;
    def.fields = {
        {"id", FieldType::AutoInc},         {"tekst_s", FieldType::Text, 200}, {"tekst", FieldType::Memo},
        {"glue", FieldType::Bool},          {"font", FieldType::Text, 100},    {"h", FieldType::Float},
        {"kursywa", FieldType::Bool},       {"podkreslenie", FieldType::Bool}, {"podkreslenie1", FieldType::Bool},
        {"bold", FieldType::Bool},          {"przeslanianie", FieldType::Bool}, {"odnosnik", FieldType::Int32},
        {"kat", FieldType::Float},          {"kat1", FieldType::Bool},         {"kat_siatka", FieldType::Bool},
        {"kolor", FieldType::Int32},        {"szerokosc", FieldType::Bool},    {"szerokosc_v", FieldType::Float},
        {"sort_glue", FieldType::Int32},    {"data", FieldType::Date},
    };
    def.indexes = {kavro::db::secondaryIndex("id1", "sort_glue;tekst_s"), kavro::db::secondaryIndex("id2", "tekst_s")};
    return Table::createInMemory(def);
}

// Runs `act` on the modal dialog of type D once it is shown. Polls, since an
// event loop run before the dialog's own (a redraw, a busy cursor) would take a
// one-shot timer too early; gives up after about ten seconds.
template <class D>
void whenShown(std::function<void(D&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            if (++*tries < 2000) return;
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the dialog was not shown";
            return;
        }
        timer->stop();
        timer->deleteLater();
        act(*d);
    });
    timer->start(5);
}

class TextDialogsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
    }
    void TearDown() override {
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    Tmapa& openWindow() {
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        EXPECT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(400, 320);
        window_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        window_->Controller().SetView({0.01, 0, 0, 0});
        return *window_;
    }
    std::int64_t textCount() {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        std::int64_t k = 0;
        for (n.first(); n.hasCurrent() && !n.eof(); n.next()) ++k;
        return k;
    }
    void expectConsistent() {
        const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

// The text tool opens "Tekst": OK refuses a height with a comma (the focus
// goes to the height), then takes the text; the click on the map places it;
// the text is kept among the recent texts and the leader button in init.INI.
TEST_F(TextDialogsTest, TheTextToolOpensTheTextDialogAndPlacesItsText) {
    Tmapa& w = openWindow();
    Table recent = recentTable();
    const std::string ini = (std::filesystem::path(project()) / "init.INI").string();
    InstallTextDialogs(w, &recent, ini, 0.5);
    bool refused = false;
    whenShown<TNapisy>([&](TNapisy& d) {
        EXPECT_EQ(d.windowTitle(), "Tekst");
        d.TextBox()->setPlainText("Dom");
        d.HeightBox()->setCurrentText("2,5");
        d.OkButton()->click();
        refused = d.isVisible() && d.FocusedOnRefusal() == d.HeightBox();
        d.HeightBox()->setCurrentText("3.5");
        EXPECT_EQ(d.WidthEntry()->text(), "1.75");
        d.OkButton()->click();
    });
    w.Controller().Texting().StartTextTool();
    EXPECT_TRUE(refused);
    ASSERT_EQ(w.Controller().CurrentTool(), tool::TextGhost);
    QTest::mouseMove(w.Im(), QPoint(100, 100));
    QTest::mouseClick(w.Im(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_EQ(textCount(), 1);
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.first();
    EXPECT_EQ(n.field("Napis").asString(), "Dom");
    EXPECT_DOUBLE_EQ(n.field("W").asFloat(), 3.5);
    EXPECT_DOUBLE_EQ(n.field("D").asFloat(), 1.75);
    EXPECT_EQ(n.field("Warstwa").asInteger(), 1);
    expectConsistent();
    recent.first();
    ASSERT_TRUE(recent.hasCurrent());
    EXPECT_EQ(recent.field("tekst_s").asString(), "Dom");
    TBigIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("Mapa", "Odnosnik", -1), 0);

    // A recent text double clicked is taken at once with its values.
    whenShown<TNapisy>([](TNapisy& d) {
        ASSERT_EQ(d.RecentList()->rowCount(), 1);
        d.RecentDoubleClicked(0);
    });
    w.Controller().Texting().StartTextTool();
    EXPECT_EQ(w.Controller().Texting().TextString, "Dom");
    EXPECT_DOUBLE_EQ(w.Controller().Texting().TextHeight, 3.5);
}

// The preview of "Tekst" follows the text as it is typed, letter by letter,
// and the width as it is typed.
TEST_F(TextDialogsTest, ThePreviewFollowsTheTextAsItIsTyped) {
    // The program's own vector font, as the program folder holds it.
    const char* source = std::getenv("KAVRO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::create_directories(std::filesystem::path(ProgramDir) / "font");
    std::filesystem::copy_file(std::filesystem::path(source) / "data" / "font" / "KAVRO.cgf",
                               std::filesystem::path(ProgramDir) / "font" / "KAVRO.cgf",
                               std::filesystem::copy_options::overwrite_existing);
    Tmapa& w = openWindow();
    Table recent = recentTable();
    InstallTextDialogs(w, &recent, (std::filesystem::path(project()) / "init.INI").string(), 0.5);
    const auto picture = [](TNapisy& d) {
        auto* preview = d.findChild<QLabel*>("Image1");
        return preview ? preview->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    };
    const auto inked = [](const QImage& image) {
        int n = 0;
        // Inside the frame line.
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x) n += qGray(image.pixel(x, y)) < 96;
        return n;
    };
    bool checked = false;
    whenShown<TNapisy>([&](TNapisy& d) {
        // The checks in a step of their own, so that the dialog closes whatever they find.
        [&] {
            d.TextBox()->clear();
            auto* fonts = d.findChild<QComboBox*>("FontCombo");
            ASSERT_NE(fonts, nullptr);
            ASSERT_GE(fonts->findText("@KAVRO"), 0);
            fonts->setCurrentIndex(fonts->findText("@KAVRO"));
            d.HeightBox()->setCurrentText("5.0");
            QApplication::processEvents();
            const QImage empty = picture(d);
            ASSERT_FALSE(empty.isNull());
            EXPECT_EQ(inked(empty), 0);
            d.TextBox()->setFocus();
            QTest::keyClick(d.TextBox(), Qt::Key_D);
            const QImage one = picture(d);
            EXPECT_GT(inked(one), 0) << "the first letter is drawn";
            QTest::keyClicks(d.TextBox(), "om");
            const QImage three = picture(d);
            EXPECT_GT(inked(three), inked(one)) << "each letter is drawn as it comes";
            QTest::keyClick(d.TextBox(), Qt::Key_Backspace);
            QTest::keyClick(d.TextBox(), Qt::Key_Backspace);
            EXPECT_EQ(picture(d), one) << "erased letters go from the preview";
            // A width typed in shows at once too.
            QCheckBox* widthSet = nullptr;
            for (QCheckBox* b : d.findChildren<QCheckBox*>())
                if (b->text() == QString::fromUtf8("Szerokość")) widthSet = b;
            ASSERT_NE(widthSet, nullptr);
            QTest::mouseClick(widthSet, Qt::LeftButton);
            auto* width = d.findChild<QLineEdit*>("Edit4");
            ASSERT_NE(width, nullptr);
            ASSERT_TRUE(width->isEnabled());
            const QImage before = picture(d);
            width->selectAll();
            QTest::keyClicks(width, "9");
            EXPECT_NE(picture(d), before) << "a width typed in shows at once";
            checked = true;
        }();
        d.reject();
    });
    w.Controller().Texting().StartTextTool();
    EXPECT_TRUE(checked);
}

// "Styl linii": the layer's colour chosen gives -1; the pattern list opens
// on the entry of its code and "BRAK" gives 0.
TEST_F(TextDialogsTest, StyleDialogs) {
    whenShown<Tfrmstli>([](Tfrmstli& d) {
        EXPECT_EQ(d.windowTitle(), "Styl linii");
        d.Model().SetColour(0x0000FF);
        d.accept();
    });
    std::uint16_t lineType = 0x0200;  // style 0, width class 2
    std::int32_t colour = 0x00FF00;
    ASSERT_TRUE(ShowLineStyleDialog(nullptr, lineType, colour, 0x0000FF, 0x0101, ""));
    EXPECT_EQ(colour, -1);
    EXPECT_EQ((lineType >> 8) & 0xF, 2);

    int code = 8;
    whenShown<Twypelnienie>([](Twypelnienie& d) {
        EXPECT_EQ(d.Entry(), 1);
        EXPECT_EQ(d.List()->count(), 9);
        d.SetEntry(0);
        d.accept();
    });
    ASSERT_TRUE(ShowPatternDialog(nullptr, code, nullptr));
    EXPECT_EQ(code, 0);
}

// "Styl linii": the example shows the line in the colour and the width
// chosen, from its bottom-left to its top-right, on the button face.
TEST_F(TextDialogsTest, TheStyleExampleFollowsTheColourAndWidthChosen) {
    bool checked = false;
    whenShown<Tfrmstli>([&](Tfrmstli& d) {
        [&] {
            const auto example = [&d] { return d.Example()->pixmap().toImage(); };
            const auto inks = [](const QImage& img, QRgb ink) {
                int n = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        if ((img.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF)) ++n;
                return n;
            };
            const QRgb red = qRgb(255, 0, 0);
            const QImage black = example();
            ASSERT_FALSE(black.isNull());
            EXPECT_EQ(black.pixel(1, 1) & 0xFFFFFF, d.palette().color(QPalette::Button).rgb() & 0xFFFFFF);
            EXPECT_EQ(inks(black, red), 0);
            QAction* czerwony = nullptr;
            for (QAction* a : d.ColourButton()->menu()->actions())
                if (a->text() == "czerwony") czerwony = a;
            ASSERT_NE(czerwony, nullptr);
            czerwony->trigger();
            const QImage thin = example();
            const int line = inks(thin, red);
            EXPECT_GT(line, 60) << "the line is drawn in the colour chosen";
            // Both ends of the diagonal.
            const auto inkNear = [&](int cx, int cy) {
                for (int y = cy - 3; y <= cy + 3; ++y)
                    for (int x = cx - 3; x <= cx + 3; ++x)
                        if (thin.valid(x, y) && (thin.pixel(x, y) & 0xFFFFFF) == (red & 0xFFFFFF)) return true;
                return false;
            };
            EXPECT_TRUE(inkNear(7, 58));
            EXPECT_TRUE(inkNear(84, 7));
            d.Model().SetWidthClass(4);
            d.DrawSamples();
            EXPECT_GT(inks(example(), red), line) << "a wider class draws a wider line";
            checked = true;
        }();
        d.reject();
    });
    std::uint16_t lineType = 0x0101;  // style 1, width class 1
    std::int32_t colour = 0;
    EXPECT_FALSE(ShowLineStyleDialog(nullptr, lineType, colour, 0, 0x0101, ""));
    EXPECT_TRUE(checked);
}

// "Czcionka" over the whole map: "do ramki" turns -900 into 2700; every
// control at its opening state changes nothing.
TEST_F(TextDialogsTest, FontChangeDialog) {
    const std::int32_t id = addText(1, {100, 100}, "A", -900);
    bool changed = true;
    whenShown<TN_font>([](TN_font& d) { d.accept(); });
    ShowTextFontChange(nullptr, table(), changed, 0.5);
    EXPECT_FALSE(changed);
    whenShown<TN_font>([](TN_font& d) {
        d.WholeMap()->setChecked(true);
        d.ToFrame()->setChecked(true);
        d.accept();
    });
    ShowTextFontChange(nullptr, table(), changed, 0.5);
    EXPECT_TRUE(changed);
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(n.findRowId(id));
    EXPECT_EQ(n.field("Kat").asInteger(), 2700);
    EXPECT_EQ(n.field("Font").asString(), "@KAVROn");
    expectConsistent();
}

// "Opis punktu": "opis jako tekst" disables "kod" and returns 2; the panel
// settings keep one panel visible.
TEST_F(TextDialogsTest, LabelAndPanelDialogs) {
    PointLabelValues v;
    v.Content = 1 | 2;
    v.Colour = 0xFFFFFF;
    whenShown<Topisyfrm>([](Topisyfrm& d) {
        EXPECT_TRUE(d.CodeBox()->isEnabled());
        EXPECT_EQ(d.Sample()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        d.TextMode()->setChecked(true);
        EXPECT_FALSE(d.CodeBox()->isEnabled());
        d.SizeBox()->setCurrentText("3.5");
        d.accept();
    });
    EXPECT_EQ(ShowPointLabelDialog(nullptr, v, false), 2);
    EXPECT_EQ(v.Content, 1 | 2);
    EXPECT_DOUBLE_EQ(v.Text.Height, 3.5);
    EXPECT_EQ(v.Colour, 0xFFFFFF);
    EXPECT_TRUE(v.Text.Set);

    bool p1 = true, p2 = false, p3 = false, changed = true;
    whenShown<TPanel_set>([](TPanel_set& d) {
        d.Box(0)->click();
        EXPECT_TRUE(d.Box(0)->isChecked());
        d.Box(2)->click();
        d.accept();
    });
    ShowPanelSettings(nullptr, p1, p2, changed, p3);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(p1 && p3 && !p2);
}

// "Edytor napisów": the selected rows changed by "Zmiana napisów" and
// exported with their coordinates.
TEST_F(TextDialogsTest, MapTextEditor) {
    const std::int32_t a = addText(1, {100, 100}, "ala ala");
    addText(1, {120, 100}, "bez zmian");
    const std::int32_t c = addText(1, {140, 100}, "kot");
    Ted_nap_dlg d(table());
    ASSERT_EQ(d.Grid()->rowCount(), 3);
    d.Grid()->selectRow(2);
    d.Grid()->selectionModel()->select(d.Grid()->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(d.Selected(), (std::vector<std::int32_t>{c, a}));
    d.RunChange = [](Tednap_dlg& e) {
        e.FindBox()->setText("a");
        e.FindBox()->textEdited("a");
        EXPECT_TRUE(e.ReplaceChoice()->isChecked());
        return true;
    };
    const std::string path = (std::filesystem::path(project()) / "napisy.txt").string();
    d.ChangeSelected();
    {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(n.findRowId(a));
        EXPECT_EQ(n.field("Napis").asString(), "la ala");
    }
    d.Grid()->selectRow(0);
    d.ChoosePath = [&] { return std::optional<std::string>(path); };
    d.ExportSelected(false);
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), "la ala\r\n");
    // The grid's text cell edited in place.
    d.Grid()->item(1, 1)->setText("nowy");
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    n.first();
    n.next();
    EXPECT_EQ(n.field("Napis").asString(), "nowy");
    expectConsistent();
}

}  // namespace

// "Edycja" from the map's popup and by Ctrl+E: a highlighted text opens the
// text dialog (installed when first needed) and its answer rewrites the text;
// without a highlight the item is disabled and the key does nothing.
TEST_F(TextDialogsTest, EditFromThePopupMenu) {
    const std::int32_t id = addText(1, {100, 100}, "Stary");
    Tmapa& w = openWindow();
    Table recent = recentTable();
    const std::string ini = (std::filesystem::path(project()) / "init.INI").string();
    int installs = 0;
    QObject::connect(&w, &Tmapa::textDialogsNeeded, [&] {
        ++installs;
        InstallTextDialogs(w, &recent, ini, 0.5);
    });
    QMenu* popup = w.PopupMenu();
    QAction* edit = popup->findChild<QAction*>("Edycja1");
    ASSERT_NE(edit, nullptr);
    emit popup->aboutToShow();
    EXPECT_FALSE(edit->isEnabled());
    QTest::keyClick(w.Im(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(installs, 0);

    w.Controller().HighlightElement(id, 'n');
    emit popup->aboutToShow();
    EXPECT_TRUE(edit->isEnabled());
    whenShown<TNapisy>([](TNapisy& d) {
        EXPECT_EQ(d.TextBox()->toPlainText(), "Stary");
        d.TextBox()->setPlainText("Nowy");
        d.OkButton()->click();
    });
    edit->trigger();
    EXPECT_EQ(installs, 1);
    const auto napis = [&] {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); n.hasCurrent() && !n.eof(); n.next()) return n.field("Napis").asString();
        return std::string();
    };
    EXPECT_EQ(textCount(), 1);
    EXPECT_EQ(napis(), "Nowy");
    expectConsistent();

    // Ctrl+E on the highlighted text: the dialog is installed already; a
    // cancel leaves the text.
    w.Controller().HighlightElement(static_cast<std::int32_t>([&] {
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        n.first();
        return n.field("Id_n").asInteger();
    }()), 'n');
    whenShown<TNapisy>([](TNapisy& d) { d.reject(); });
    QTest::keyClick(w.Im(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(napis(), "Nowy");
}

// "Zmień czcionkę" from the popup writes the texts and redraws the map;
// a dialog that changes nothing draws nothing.
TEST_F(TextDialogsTest, FontChangeFromThePopupMenu) {
    const std::int32_t id = addText(1, {100, 100}, "A", -900);
    Tmapa& w = openWindow();
    QAction* fonts = w.PopupMenu()->findChild<QAction*>("Zmieczcionk1");
    ASSERT_NE(fonts, nullptr);
    const std::uint64_t before = w.Controller().RedrawCount();
    whenShown<TN_font>([](TN_font& d) { d.accept(); });
    fonts->trigger();
    EXPECT_EQ(w.Controller().RedrawCount(), before);
    whenShown<TN_font>([](TN_font& d) {
        d.WholeMap()->setChecked(true);
        d.ToFrame()->setChecked(true);
        d.accept();
    });
    fonts->trigger();
    EXPECT_GT(w.Controller().RedrawCount(), before);
    Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(n.findRowId(id));
    EXPECT_EQ(n.field("Kat").asInteger(), 2700);
    expectConsistent();
}

// A double click on the tool bar opens the panel settings; a hidden panel
// hides its buttons and the map's settings keep the flags.
TEST_F(TextDialogsTest, PanelSettingsFromADoubleClickOnTheToolBar) {
    Tmapa& w = openWindow();
    QAction* zoomIn = w.ToolAction(tool::ZoomIn);
    QAction* layers = w.Panel4()->findChild<QAction*>("WarstwyButton");
    ASSERT_TRUE(zoomIn && layers);
    EXPECT_TRUE(zoomIn->isVisible() && layers->isVisible());
    whenShown<TPanel_set>([](TPanel_set& d) {
        d.Box(0)->click();
        d.accept();
    });
    QTest::mouseDClick(w.Panel2(), Qt::LeftButton, {}, QPoint(w.Panel2()->width() - 3, w.Panel2()->height() / 2));
    EXPECT_FALSE(w.Controller().Settings().Panels[0]);
    EXPECT_FALSE(zoomIn->isVisible());
    EXPECT_TRUE(layers->isVisible());
    // Cancelled: nothing changes.
    whenShown<TPanel_set>([](TPanel_set& d) {
        d.Box(0)->click();
        d.reject();
    });
    w.ShowPanelSettingsDialog();
    EXPECT_FALSE(zoomIn->isVisible());
}

// "Opis punktów": shown labels switch the renderer's labels on and redraw;
// OK without a change draws nothing; labels written as texts switch them
// off and hand the dialog's values to the writer.
TEST_F(TextDialogsTest, PointLabelsFromTheMapWindow) {
    Tmapa& w = openWindow();
    MapController& c = w.Controller();
    double size = 1.5;
    bool selective = true;
    std::vector<PointLabelValues> written;
    const PointLabelWriter writer = [&](const PointLabelValues& v) { written.push_back(v); };
    ASSERT_FALSE(c.Renderer().LabelsOn);
    std::uint64_t redraws = c.RedrawCount();
    // The controls by their captions.
    const auto control = []<class W>(QDialog& d, const char* caption) -> W* {
        for (W* w : d.findChildren<W*>())
            if (w->text() == QString::fromUtf8(caption)) return w;
        return nullptr;
    };
    whenShown<Topisyfrm>([&](Topisyfrm& d) {
        QRadioButton* on = control.template operator()<QRadioButton>(d, "włączony");
        QCheckBox* h = control.template operator()<QCheckBox>(d, "wysokość H");
        QCheckBox* all = control.template operator()<QCheckBox>(d, "Wszystkie numery");
        QDoubleSpinBox* labelSize = d.findChild<QDoubleSpinBox*>();
        ASSERT_TRUE(on && h && all && labelSize);
        on->setChecked(true);
        h->setChecked(true);
        all->setChecked(true);
        labelSize->setValue(2.5);
        d.accept();
    });
    w.ShowPointLabels(size, selective, writer);
    EXPECT_TRUE(c.Renderer().LabelsOn);
    EXPECT_EQ(c.Renderer().LabelItems, 1 | 16);
    EXPECT_TRUE(c.Settings().LabelsOn);
    EXPECT_GT(c.RedrawCount(), redraws);
    EXPECT_DOUBLE_EQ(size, 2.5);
    EXPECT_FALSE(selective);
    EXPECT_TRUE(written.empty());

    redraws = c.RedrawCount();
    whenShown<Topisyfrm>([](Topisyfrm& d) { d.accept(); });
    w.ShowPointLabels(size, selective, writer);
    EXPECT_EQ(c.RedrawCount(), redraws);
    EXPECT_TRUE(c.Renderer().LabelsOn);

    whenShown<Topisyfrm>([](Topisyfrm& d) {
        d.TextMode()->setChecked(true);
        d.SizeBox()->setCurrentText("3.5");
        d.accept();
    });
    w.ShowPointLabels(size, selective, writer);
    EXPECT_FALSE(c.Renderer().LabelsOn);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_DOUBLE_EQ(written[0].Text.Height, 3.5);
    EXPECT_EQ(written[0].Content, 1 | 16);
    EXPECT_GT(c.RedrawCount(), redraws);
}

// On a centroid map the point tool's click opens "Dodaj centroid" with the
// next centroid number; cancelled, nothing is stored.
TEST_F(TextDialogsTest, ThePointToolOpensTheCentroidDialogOnACentroidMap) {
    {
        std::ofstream ini(mapDir() + "/MAPA.INI");
        ini << "[SWDE]\r\nON=1\r\nlast_nr=7\r\n";
    }
    Tmapa& w = openWindow();
    InstallPointToolDialogs(w.Controller().Points(), &w);
    w.SetTool(tool::Point);
    QString title, number;
    whenShown<Tfrmswdnewpoint>([&](Tfrmswdnewpoint& d) {
        title = d.windowTitle();
        number = d.Number()->text();
        d.reject();
    });
    QTest::mouseClick(w.Im(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(title, "Dodaj centroid");
    EXPECT_EQ(number, "8");
    Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
    p.first();
    EXPECT_TRUE(p.eof());
}
