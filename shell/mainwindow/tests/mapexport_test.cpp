// The raster export and the copy of the active map window as a user reaches
// them: the main window's "Eksport do pliku rastrowego" opens the dialog on
// the map's extent, "Eksportuj" writes the raster and its world file, a
// raster that cannot be saved leaves no world file and no success message;
// "Kopiuj zaznaczone punkty" and the window's "Kopiuj" fill the point
// clipboard; "Kopiuj do schowka" and "Kopiuj okno mapy do schowka" put the
// view on the system clipboard; the dialog keeps its settings, takes the
// extent of a map sheet, shows the georeference and files the report.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <filesystem>
#include <fstream>

#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/window/Tmapa.h"
#include "map/control/mapcontroller.h"
#include "map/sheets/sheets.h"
#include "map/window/rasterexportwindow.h"
#include "map/window/viewcopy.h"
#include "platform/metafile/metafile.h"
#include "platform/ini/inifile.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "core/pointtable/window/commands.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;
using kavro::mapwindow::Texp_raster_dlg;

class MapExportTest : public MapWindowsFixture {
protected:
    void trigger(TMainForm& form, CommandId id) {
        QAction* a = CommandAction(form, id);
        ASSERT_NE(a, nullptr);
        a->setEnabled(true);
        a->trigger();
    }
};

TEST_F(MapExportTest, TheMenuItemExportsTheActiveMapWithItsWorldFile) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    const MapExtent extent = c.Table().GetMapExtent();
    const std::string good = program / "out/view.png", bad = program / "none/view.tif";
    std::filesystem::create_directories(program / "out");

    bool seen = false;
    QString width, xMax;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Texp_raster_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        xMax = d->ExtentEdit(2)->text();
        // 1:scale at 200 dpi over a rectangle typed in.
        const char* values[4] = {"100", "200", "110,5", "230"};
        for (int i = 0; i < 4; ++i) {
            d->ExtentEdit(i)->setText(values[i]);
            emit d->ExtentEdit(i)->textEdited(values[i]);
        }
        d->DpiEdit()->setText("200");
        emit d->DpiEdit()->textEdited("200");
        width = d->WidthLabel()->text();
        d->FileNameEdit()->setText(QString::fromStdString(bad));
        d->ExportButton()->click();  // the folder does not exist
        d->FormatButton(2)->click();
        d->FileNameEdit()->setText(QString::fromStdString(good.substr(0, good.size() - 4)));
        d->ExportButton()->click();
        d->reject();
    });
    trigger(*form, CommandId::TBItem1);
    ASSERT_TRUE(seen) << "the dialog did not open";
    EXPECT_EQ(xMax.toStdString(), FloatToText(3, extent.MaxX)) << "opens on the map's extent";
    const double scale = c.Table().MapScale;
    EXPECT_EQ(width.toLongLong(), std::llround(30 / (scale * 0.0254) * 200));

    const std::vector<std::string> texts = shownTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(ui.shown()[0].message.caption, "ERROR");
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_FALSE(std::filesystem::exists(program / "none/view.tfw"));
    EXPECT_EQ(texts[1], "Eksport do pliku rastrowego zakończony!");
    EXPECT_TRUE(std::filesystem::exists(good)) << "the name got the format's extension";
    std::ifstream world(program / "out/view.pgw");
    std::vector<double> v(6);
    for (double& x : v) world >> x;
    ASSERT_TRUE(world || world.eof());
    // The drawn pixel; the file holds the centre of the upper-left one.
    const double pixel = scale * 0.0254 / 200;
    EXPECT_NEAR(v[0], pixel, 1e-12);
    EXPECT_NEAR(v[3], -pixel, 1e-12);
    EXPECT_NEAR(v[4], 200 + pixel / 2, 1e-9);
    EXPECT_NEAR(v[5], 110.5 - pixel / 2, 1e-9);
}

// "Kopiuj zaznaczone punkty" copies the highlighted point of the active map.
TEST_F(MapExportTest, TheCopyItemFillsThePointClipboard) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    std::int64_t idP = 0;
    {
        kavro::db::Table p = c.Table().Points.openAnother();
        p.append();
        p.field("Numer").setString("K7");
        p.field("x").setFloat(12.5);
        p.field("y").setFloat(30.25);
        p.field("h").setFloat(101.5);
        p.field("Kod").setInteger(-1);
        p.field("pomoc").setInteger(0);
        p.post();
        idP = p.rowId();
    }
    ASSERT_NE(PointClipboard, nullptr);
    c.HighlightElement(static_cast<std::int32_t>(idP), 'p');
    QAction* button = map->Content()->Panel4()->findChild<QAction*>("sb_Copy");
    ASSERT_NE(button, nullptr);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "menu" : "button");
        PointClipboard->ClearPoints();
        PointClipboard->AddPoint({"OLD", "", 0, 0, 0, "", 0});
        if (way == 0) trigger(*form, CommandId::itm_copy2);
        else button->trigger();
        ASSERT_EQ(PointClipboard->Count(), 1u);
        const ClipboardPoint& k = PointClipboard->Point(0);
        EXPECT_EQ(k.Numer, "K7");
        EXPECT_EQ(k.X, 12.5);
        EXPECT_EQ(k.Y, 30.25);
        EXPECT_EQ(k.H, 101.5);
        EXPECT_EQ(k.Id_p, 0);
    }
}

namespace {

QByteArray fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string s{std::istreambuf_iterator<char>(in), {}};
    return QByteArray::fromStdString(s);
}

std::uint32_t le16(const QByteArray& b, int at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}

// The clipboard holds the metafile's bytes and, as its image, the
// metafile played at its own size on a 96 dpi screen, on white.
void expectClipboardHolds(const QByteArray& wmf) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat("image/x-wmf"));
    EXPECT_EQ(data->data("image/x-wmf"), wmf);
    const QImage image = QGuiApplication::clipboard()->image();
    const int w = static_cast<int>(le16(wmf, 10)), h = static_cast<int>(le16(wmf, 12)), inch = static_cast<int>(le16(wmf, 14));
    ASSERT_GT(inch, 0);
    ASSERT_EQ(image.width(), static_cast<int>(std::lround(w * 96.0 / inch)));
    ASSERT_EQ(image.height(), static_cast<int>(std::lround(h * 96.0 / inch)));
    const std::string_view bytes(wmf.constData(), static_cast<std::size_t>(wmf.size()));
    const QImage played = kavro::metafile::render(kavro::metafile::Format::Wmf, bytes, image.size());
    ASSERT_FALSE(played.isNull());
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = played.pixel(x, y);
            const QRgb want = qAlpha(p) < 255 ? 0xFFFFFF : p & 0xFFFFFF;
            if (qAlpha(p) == 255) {
                EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, want) << x << "," << y;
                ++inked;
            }
        }
    EXPECT_GT(inked, 0);
}

}  // namespace

// The window's "Kopiuj do schowka" and the menu's "Kopiuj okno mapy do
// schowka" draw the view into bin/clip.wmf and put it on the clipboard;
// without a map the last clip.wmf goes again, and with none the clipboard
// stays as it was.
TEST_F(MapExportTest, TheViewGoesToTheClipboardAsAMetafile) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::string clip = ProgramBinFile("clip.wmf");
    QAction* button = map->Content()->Panel4()->findChild<QAction*>("sb_clip");
    ASSERT_NE(button, nullptr);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "button" : "menu");
        std::filesystem::remove(clip);
        clipboard->clear();
        if (way == 0) button->trigger();
        else trigger(*form, CommandId::itm_copy);
        ASSERT_TRUE(std::filesystem::exists(clip));
        const QByteArray wmf = fileBytes(clip);
        ASSERT_GT(wmf.size(), 100);
        EXPECT_EQ(le16(wmf, 0) | le16(wmf, 2) << 16, 0x9AC6CDD7u);
        expectClipboardHolds(wmf);
    }
    EXPECT_TRUE(shownTexts().empty());

    clipboard->clear();
    EXPECT_TRUE(kavro::mapwindow::CopyMapToClipboard(nullptr, clip));
    expectClipboardHolds(fileBytes(clip));

    std::filesystem::remove(clip);
    clipboard->setText("przed");
    EXPECT_FALSE(kavro::mapwindow::CopyMapToClipboard(nullptr, clip));
    EXPECT_EQ(clipboard->text(), "przed");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find(clip), std::string::npos);
}

namespace {

// A GIF of two frames of one pixel.
const unsigned char kWorkGif[] = {
    'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
    0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
    0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};

// Records, with each message, whether the dialog's animation was showing.
class WatchingUi : public kavro::ui::ScriptedUi {
public:
    std::function<bool()> working;
    std::vector<bool> workingAt;
    kavro::ui::Button message(const kavro::ui::Message& m) override {
        workingAt.push_back(working && working());
        return ScriptedUi::message(m);
    }
};

}  // namespace

// The dialog opened from the menu: "Wyznacz z godła >>" takes a sheet's
// extent, the arrows step the resolution, "Informacja o georeferencji"
// shows the corners, the animation runs only while an export works,
// "Raport" files the report, and the settings come back at the next
// opening.
TEST_F(MapExportTest, TheDialogKeepsItsSettingsAndDescribesTheRaster) {
    program.write("bin/work.gif", std::string(reinterpret_cast<const char*>(kWorkGif), sizeof kWorkGif));
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(GlobalOptions, nullptr);
    GlobalOptions->ConfirmReportSave = false;
    ASSERT_FALSE(GlobalOptions->ProjectFolder.empty());
    const double scale = map->Content()->Controller().Table().MapScale;
    kavro::map::SheetExtent sheet;
    ASSERT_TRUE(kavro::map::ParseSheetName(kavro::map::SheetScheme::Zones1965, "513.124", sheet));
    std::filesystem::create_directories(program / "out");
    const std::string bad = program / "none/a.tif", good = program / "out/a.png";

    bool seen = false, infoSeen = false, animated = false;
    QString sheetShown, dpiShown, xMinShown, widthShown, ulX, pixX, sizeY;
    std::vector<bool> workingAt;
    std::vector<std::string> messages;
    kavro::mapwindow::RasterExportForm shownForm;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Texp_raster_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        seen = true;
        animated = d->Animation() != nullptr && !d->WorkingGroup()->isVisible();
        d->SheetEdit()->setText("513,124");
        d->SheetButton()->click();
        sheetShown = d->SheetEdit()->text();
        xMinShown = d->ExtentEdit(0)->text();
        d->DpiEdit()->setText("200");
        d->DpiArrows()->Up()->click();
        dpiShown = d->DpiEdit()->text();
        widthShown = d->WidthLabel()->text();
        QTimer::singleShot(0, [&] {
            auto* r = qobject_cast<kavro::mapwindow::Texp_ras_ref*>(QApplication::activeModalWidget());
            if (!r) return;
            infoSeen = true;
            ulX = r->Field("ul_x")->text();
            pixX = r->Field("pix_x")->text();
            sizeY = r->Field("width")->text();
            r->accept();
        });
        d->InfoButton()->click();

        // A rectangle small enough for one picture.
        const char* values[4] = {"100", "200", "110,5", "230"};
        for (int i = 0; i < 4; ++i) {
            d->ExtentEdit(i)->setText(values[i]);
            emit d->ExtentEdit(i)->textEdited(values[i]);
        }
        WatchingUi watching;
        watching.working = [d] { return d->WorkingGroup()->isVisible(); };
        {
            kavro::ui::ScopedInstall installed(&watching);
            d->FileNameEdit()->setText(QString::fromStdString(bad));
            d->ExportButton()->click();
            d->FormatButton(2)->click();
            d->FileNameEdit()->setText(QString::fromStdString(good));
            d->ExportButton()->click();
        }
        workingAt = watching.workingAt;
        for (const auto& m : watching.shown()) messages.push_back(m.message.text);
        shownForm = d->Form();
        d->ReportButton()->click();
        d->reject();
    });
    trigger(*form, CommandId::TBItem1);
    ASSERT_TRUE(seen) << "the dialog did not open";
    EXPECT_TRUE(animated) << "the animation is loaded and hidden";
    EXPECT_EQ(sheetShown, "513.124");
    EXPECT_EQ(xMinShown.toStdString(), FloatToText(3, sheet.xSouth));
    EXPECT_EQ(dpiShown, "201");
    EXPECT_EQ(widthShown.toLongLong(), std::llround((sheet.yEast - sheet.yWest) / (scale * 0.0254) * 201));
    ASSERT_TRUE(infoSeen) << "the georeference did not open";
    EXPECT_EQ(ulX.toStdString(), FloatToText(3, sheet.xNorth));
    // The pixel the picture is drawn with.
    EXPECT_EQ(pixX.toStdString(), FloatToText(15, scale * 0.0254 / 201));
    EXPECT_EQ(sizeY.toStdString(), FloatToText(3, sheet.yEast - sheet.yWest));

    // The save that fails is reported while the animation shows; each
    // outcome after it stopped.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Eksport do pliku rastrowego zakończony!");
    EXPECT_EQ(workingAt, (std::vector<bool>{true, false}));
    EXPECT_TRUE(std::filesystem::exists(good));

    // The report in wyniki.tmp, filed in the project's register.
    std::vector<std::string> report;
    for (const std::string& line : ReadReportFile(ReportTempFile())) {
        std::string text;
        std::uint8_t kind = 0;
        if (DecodeReportLine(line, text, kind)) report.push_back(text);
    }
    std::vector<std::string> want;
    for (const auto& l : kavro::mapwindow::RasterReportLines(shownForm, scale, GlobalOptions->XYDecimals))
        want.push_back(l.Text);
    EXPECT_EQ(report, want);
    EXPECT_TRUE(std::filesystem::exists(
        ReportRegistryFile(ProjectDirOf(*GlobalOptions, ProjectsDir))));

    const TIniFile ini(ProgramFile("opcje.ini"));
    EXPECT_EQ(ini.ReadString("Texp_raster_dlg", "e_godlo.Text", ""), "513.124");
    EXPECT_EQ(ini.ReadString("Texp_raster_dlg", "e_dpi.Text", ""), "201");
    EXPECT_EQ(ini.ReadString("Texp_raster_dlg", "rb_png.Checked", ""), "True");

    bool reopened = false;
    QString sheetAgain, dpiAgain;
    int dpiPosition = 0;
    bool pngAgain = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Texp_raster_dlg*>(QApplication::activeModalWidget());
        if (!d) return;
        reopened = true;
        sheetAgain = d->SheetEdit()->text();
        dpiAgain = d->DpiEdit()->text();
        dpiPosition = d->DpiArrows()->Position();
        pngAgain = d->FormatButton(2)->isChecked();
        d->reject();
    });
    trigger(*form, CommandId::TBItem1);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(sheetAgain, "513.124");
    EXPECT_EQ(dpiAgain, "201");
    EXPECT_EQ(dpiPosition, 201);
    EXPECT_TRUE(pngAgain);
}

// "Meta&file (WMF)" asks for the file, then writes the active map's view;
// a cancelled dialog writes nothing.
TEST_F(MapExportTest, TheMetafileItemWritesTheViewOfTheActiveMap) {
    auto form = start();
    TMapForm* map = openMap(*form);
    ASSERT_NE(map, nullptr);
    const std::string file = program / "view.wmf";
    int asked = 0;
    std::optional<std::string> answer;
    kavro::mapwindow::MetafileNameChooser saved = kavro::mapwindow::MetafileSaveDialog();
    kavro::mapwindow::MetafileSaveDialog() = [&](QWidget*) {
        ++asked;
        return answer;
    };
    trigger(*form, CommandId::MetafileWMF1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    answer = file;
    trigger(*form, CommandId::MetafileWMF1);
    EXPECT_EQ(asked, 2);
    kavro::mapwindow::MetafileSaveDialog() = saved;
    std::ifstream in(file, std::ios::binary);
    unsigned char key[4] = {};
    in.read(reinterpret_cast<char*>(key), 4);
    EXPECT_EQ(key[0] | key[1] << 8 | key[2] << 16 | static_cast<unsigned>(key[3]) << 24, 0x9AC6CDD7u);
    EXPECT_TRUE(shownTexts().empty());
}

}  // namespace

