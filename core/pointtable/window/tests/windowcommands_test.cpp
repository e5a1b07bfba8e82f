// The point-table window's dialogs and tools reached as the main window
// reaches them (a registered command run through the window, or the popup
// menu), each checked by what it did to the table; the map preview, the
// counts line and the colour swatches of the grid.
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "core/pointtable/tests/pointtools_fixture.h"
#include "core/pointtable/window/Tcolor_dlg.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/Tfrmcoed.h"
#include "core/pointtable/window/Tfrmczekaj.h"
#include "core/pointtable/window/Tfrmnumery.h"
#include "core/pointtable/window/Tfrmopentvo.h"
#include "core/pointtable/window/Tfrmprn.h"
#include "core/pointtable/window/Tfrmprzeprost.h"
#include "core/pointtable/window/Tfrmprzepunktow.h"
#include "core/pointtable/window/Tfrmsqlbaza.h"
#include "core/pointtable/window/Tfrmstat.h"
#include "core/pointtable/window/Tfrmstbazy.h"
#include "core/pointtable/window/Tfrmtransl.h"
#include "core/pointtable/window/Tfrmwybieranie.h"
#include "core/pointtable/window/Tfrmwybor.h"
#include "core/pointtable/window/Tfrmzmkodu.h"
#include "core/pointtable/window/commands.h"
#include "core/pointtable/window/mappreview.h"
#include "core/pointtable/window/pointfilecommands.h"
#include "core/pointtable/window/pointgridmodel.h"
#include "core/pointtable/window/toolcommands.h"
#include "core/store/pointtable.h"
#include "platform/fs/fs.h"
#include "raster/window/Tview_dlg.h"
#include "raster/window/imageview.h"
#include "shell/dialogs/tests/widgettest.h"
#include "core/pointstore/TPolStr.h"
#include "core/store/Tlisttabele.h"
#include "map/render/trysujoptions.h"
#include "core/reports/window/TWordPadForm.h"
#include "shell/dialogs/Tfrmlipol2.h"
#include "shell/dialogs/tests/widgettest.h"
#include "platform/testsupport/keytyping.h"

namespace pointtools_test {
namespace {

using kavro::testing::typeKey;
using kavro::testing::typeText;

using kavro::testing::onModal;
using Strings = std::vector<std::string>;
namespace cmd = kavro::pointtable::cmd;

class WindowCommandsTest : public PointToolsFixture {
protected:
    void SetUp() override {
        PointToolsFixture::SetUp();
        clipboard_ = std::make_unique<TPolStr>();
        clipboard_->Codes = &codes_;
    }
    void TearDown() override {
        window_.reset();
        tables_.reset();
        clipboard_.reset();
        kavro::pointtable::RemovePointTableToolCommands();
        PointToolsFixture::TearDown();
    }

    // The points laid down, then the window opened on the project's list.
    Tfrmbaza& openWindow(const std::vector<Pt>& points) {
        open(points);
        table_.reset();
        list_.reset();
        tables_ = std::make_unique<Tlisttabele>(project(), &options_, true, &codes_);
        kavro::pointtable::InstallPointTableToolCommands([] { return kavro::pointtable::PointToolInputs{}; });
        return reopenWindow();
    }
    // The window closed, if open, and opened again on the stored table.
    Tfrmbaza& reopenWindow() {
        window_.reset();
        kavro::pointtable::PointTableOptions o;
        o.XYDecimals = 2;
        o.Clipboard = clipboard_.get();
        window_ = std::make_unique<Tfrmbaza>(tables_.get(), "T1", project(), o);
        EXPECT_TRUE(window_->Valid());
        window_->resize(720, 420);
        return *window_;
    }
    Tfrmbaza& w() { return *window_; }
    // A command as the main window runs it.
    bool run(std::string_view name) {
        return w().RunCommand(PointTableCommandKind::Registered, 0, std::string(name).c_str());
    }
    QAction* popupItem(const QString& caption) {
        for (QAction* a : w().PopupMenu()->actions())
            if (a->text() == caption) return a;
        ADD_FAILURE() << "no popup item " << caption.toStdString();
        return nullptr;
    }
    std::size_t t_points() { return fieldOfAll("Numer").size(); }
    void markAll() { ASSERT_TRUE(w().RunCommand(PointTableCommandKind::MarkAll)); }
    std::string numberAtRow(int row) {
        QAbstractItemModel* m = w().Grid()->model();
        return m->data(m->index(row, 0)).toString().toStdString();
    }

    std::unique_ptr<TPolStr> clipboard_;
    std::unique_ptr<Tlisttabele> tables_;  // the project's list that the window acquires from
    std::unique_ptr<Tfrmbaza> window_;
};

const std::vector<Pt> kSquare = {{"1", 0, 0},  {"2", 0, 10},   {"3", 10, 10},    {"4", 10, 0},
                                 {"in", 5, 5}, {"out", 50, 5}, {"12", 100, 100}, {"A12B", 101, 100},
                                 {"1X2", 200, 200}};

TEST_F(WindowCommandsTest, EveryDialogCommandIsRegistered) {
    openWindow({{"1", 0, 0}});
    const std::vector<std::string_view> names = {
        cmd::SelectByRowRange, cmd::SelectByNumberRange, cmd::SelectByNumberMask, cmd::SelectByArea,
        cmd::SelectBySql,      cmd::RenumberPoints,      cmd::TranslatePoints,    cmd::SievePoints,
        cmd::ChangeCodes,      cmd::ChooseEditFields,    cmd::EditStructure,      cmd::ImportP89,
        cmd::ExportP89,        cmd::ImportDosEdition,    cmd::ExportDosEdition,   cmd::ExportKartometr,
        cmd::ExportKartometrXYH, cmd::CheckDuplicateNumbers, cmd::CheckNearPoints};
    for (std::string_view n : names) EXPECT_NE(kavro::pointtable::FindPointTableCommand(n), nullptr) << n;
    kavro::pointtable::RemovePointTableToolCommands();
    for (std::string_view n : names) EXPECT_EQ(kavro::pointtable::FindPointTableCommand(n), nullptr) << n;
    EXPECT_FALSE(run(cmd::SelectByArea));
}

TEST_F(WindowCommandsTest, SelectionDialogsMarkPoints) {
    openWindow(kSquare);
    struct Case {
        std::string_view command;
        const char* typed;
        Strings marked;
    };
    const Case cases[] = {
        // Rows in the grid's order: numbers without leading digits first.
        {cmd::SelectByRowRange, "1-2", {"A12B", "in"}},
        {cmd::SelectByNumberRange, "OUT,1x2", {"1X2", "out"}},
        {cmd::SelectByNumberMask, "**12*", {"12", "A12B"}},
    };
    for (const Case& c : cases) {
        w().RunCommand(PointTableCommandKind::UnmarkAll);
        bool shown = false;
        onModal<Tfrmwybieranie>([&](Tfrmwybieranie* d) {
            shown = true;
            d->Edit()->setText(c.typed);
            d->OKBtnClick();
        });
        ASSERT_TRUE(run(c.command));
        EXPECT_TRUE(shown) << c.command;
        EXPECT_EQ(marked(), c.marked) << c.command;
        EXPECT_EQ(w().MarkedPanel()->text().toStdString(),
                  "Ilość zaznaczonych :" + std::to_string(c.marked.size()));
    }

    w().RunCommand(PointTableCommandKind::UnmarkAll);
    onModal<Tfrmwybor>([&](Tfrmwybor* d) {
        for (int r = 0; r < 4; ++r) d->Grid()->item(r, 1)->setText(QString::number(r + 1));
        d->OKBtnClick();
    });
    ASSERT_TRUE(run(cmd::SelectByArea));
    EXPECT_EQ(marked(), (Strings{"1", "in"}));

    w().RunCommand(PointTableCommandKind::UnmarkAll);
    onModal<Tfrmsqlbaza>([&](Tfrmsqlbaza* d) {
        d->SetRow(1, kavro::pointtable::ConditionOperator::Equal, "1); DROP TABLE data; --");
        d->MarkClick();  // refused: the dialog stays
        EXPECT_NE(d->result(), QDialog::Accepted);
        d->SetRow(1, kavro::pointtable::ConditionOperator::None, "");
        d->SetRow(0, kavro::pointtable::ConditionOperator::Equal, "out");
        d->MarkClick();
    });
    ASSERT_TRUE(run(cmd::SelectBySql));
    EXPECT_EQ(marked(), Strings{"out"});
    EXPECT_EQ(t_points(), kSquare.size());
}

TEST_F(WindowCommandsTest, PointToolsChangeTheMarkedPoints) {
    openWindow({{"7", 1, 1}, {"9", 2, 2}, {"5", 3, 3}});
    // Renumbering needs marked points: nothing opens without them.
    ASSERT_TRUE(run(cmd::RenumberPoints));
    EXPECT_EQ(shownTexts(), Strings{"Brak zaznaczonych punktów"});
    markAll();
    onModal<Tfrmprzepunktow>([&](Tfrmprzepunktow* d) {
        d->r1->setChecked(true);
        d->Edit1->setText("10");
        d->Edit2->setText("1");
        d->OKBtnClick();
    });
    ASSERT_TRUE(run(cmd::RenumberPoints));
    // In the grid's order 5, 7, 9; listed here by Id_p.
    EXPECT_EQ(fieldOfAll("Numer"), (Strings{"11", "12", "10"}));
    EXPECT_EQ(numberAtRow(0), "10");  // the grid shows the new numbers

    markAll();
    onModal<Tfrmtransl>([&](Tfrmtransl* d) {
        d->Marked->setChecked(true);
        d->OpAdd->setChecked(true);
        d->EditX->setText("100");
        d->EditY->setText("0");
        d->OKBtnClick();
    });
    ASSERT_TRUE(run(cmd::TranslatePoints));
    EXPECT_EQ(fieldOfAll("x"), (Strings{"101", "102", "103"}));

    w().RunCommand(PointTableCommandKind::UnmarkAll);
    onModal<Tfrmprzeprost>([&](Tfrmprzeprost* d) {
        d->XMin->setText("101.5");
        d->XMax->setText("103");
        d->OKBtnClick();
    });
    ASSERT_TRUE(run(cmd::SievePoints));
    EXPECT_EQ(marked(), (Strings{"10", "12"}));

    // The code of the marked points; the marks go, the code joins the recent ones.
    onModal<Tfrmzmkodu>([&](Tfrmzmkodu* d) {
        d->Edit()->setText("hyd");
        d->accept();
    });
    ASSERT_TRUE(run(cmd::ChangeCodes));
    EXPECT_EQ(fieldOfAll("Kod"), (Strings{"-1", "30", "30"}));
    EXPECT_EQ(marked(), Strings{});
    ASSERT_TRUE(clipboard_);
    ASSERT_FALSE(clipboard_->RecentCodes().empty());
    EXPECT_EQ(clipboard_->RecentCodes().front(), 30);

    // Colours of the marked points from the colour dialog of the popup.
    markAll();
    bool picked = false;
    onModal<Tcolor_dlg>([&](Tcolor_dlg* d) {
        picked = true;
        EXPECT_EQ(d->windowTitle(), "Wybierz kolor");
        d->Swatch(30)->click();  // 255, 0, 0
    });
    QAction* colour = popupItem("Zmień kolor zaznaczonych punktów");
    ASSERT_NE(colour, nullptr);
    colour->trigger();
    EXPECT_TRUE(picked);
    EXPECT_EQ(fieldOfAll("kolor"), (Strings{"255", "255", "255"}));
    EXPECT_EQ(marked(), Strings{});
    // "Kolor domyślny" gives -1; closing the picker changes nothing.
    markAll();
    onModal<Tcolor_dlg>([&](Tcolor_dlg* d) { d->DefaultBtn->click(); });
    colour->trigger();
    EXPECT_EQ(fieldOfAll("kolor"), (Strings{"-1", "-1", "-1"}));
    markAll();
    onModal<Tcolor_dlg>([&](Tcolor_dlg* d) { d->CloseBtn->click(); });
    colour->trigger();
    EXPECT_EQ(fieldOfAll("kolor"), (Strings{"-1", "-1", "-1"}));
    EXPECT_EQ(marked().size(), 3u);
}

TEST_F(WindowCommandsTest, EditableFieldsComeFromTheChooser) {
    openWindow({{"1", 1, 1}});
    QAbstractItemModel* m = w().Grid()->model();
    const QModelIndex x = m->index(0, kavro::pointtable::PointGridModel::ModelColumn(kavro::pointtable::ColFirst));
    ASSERT_TRUE(m->flags(x) & Qt::ItemIsEditable);
    onModal<Tfrmcoed>([&](Tfrmcoed* d) {
        EXPECT_TRUE(d->WspX->isChecked());
        EXPECT_FALSE(d->Snum->isChecked());
        d->WspX->setChecked(false);
        d->Snum->setChecked(true);
        d->accept();
    });
    ASSERT_TRUE(run(cmd::ChooseEditFields));
    EXPECT_FALSE(m->flags(x) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(x, "5", Qt::EditRole));
    EXPECT_EQ(fieldOfAll("x"), Strings{"1"});
    EXPECT_TRUE(w().Controller().EditableFields().Snum);
    EXPECT_EQ(w().Controller().LastEditableColumn(), 6);
}

TEST_F(WindowCommandsTest, StructureEditorRebuildsTheGrid) {
    Tfrmbaza& win = openWindow({{"1", 1, 1}, {"2", 2, 2}});
    const int before = win.Grid()->model()->columnCount();
    bool shown = false;
    onModal<Tfrmstbazy>([&](Tfrmstbazy* d) {
        shown = true;
        // The point table is closed while its columns change.
        EXPECT_FALSE(win.Table().Points.isOpen());
        d->Grid()->item(0, 1)->setText("opis");
        d->OKBtnClick();
    });
    ASSERT_TRUE(run(cmd::EditStructure));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(win.Table().Points.isOpen());
    QAbstractItemModel* m = win.Grid()->model();
    ASSERT_EQ(m->columnCount(), before + 1);
    EXPECT_EQ(m->headerData(before, Qt::Horizontal).toString(), "opis");
    EXPECT_EQ(m->rowCount(), 2);
    // The new column takes typed values.
    ASSERT_TRUE(m->setData(m->index(0, before), "abc", Qt::EditRole));
    EXPECT_EQ(fieldOfAll("opis"), (Strings{"abc", "<blank>"}));
    // Cancelling changes nothing and keeps the window usable.
    onModal<Tfrmstbazy>([&](Tfrmstbazy* d) { d->reject(); });
    ASSERT_TRUE(run(cmd::EditStructure));
    EXPECT_EQ(win.Grid()->model()->columnCount(), before + 1);
    EXPECT_EQ(numberAtRow(1), "2");
}

TEST_F(WindowCommandsTest, PointFilesAreWrittenAndReadBack) {
    openWindow({{"1", 1.5, 2.5, 3}, {"2", 4, 5}});
    const std::string dir = root_ + "/pliki";
    std::filesystem::create_directories(dir);
    auto saved = kavro::pointtable::PointFileSaveDialog();
    QString name;
    kavro::pointtable::PointFileSaveDialog() = [&](QWidget*, const QString&, const QString&) { return name; };
    struct Case {
        std::string_view command;
        const char* file;
        std::size_t bytes;
    };
    markAll();
    const Case cases[] = {
        {cmd::ExportP89, "a.P89", 2 * 35},
        {cmd::ExportDosEdition, "a.TVO", 2 * 41},
        {cmd::ExportKartometr, "a.xy", 2 * 18},
        {cmd::ExportKartometrXYH, "a.xyh", 2 * 24},
    };
    for (const Case& c : cases) {
        name = QString::fromStdString(dir + "/" + c.file);
        ASSERT_TRUE(run(c.command));
        EXPECT_EQ(std::filesystem::file_size(dir + "/" + c.file), c.bytes) << c.command;
    }
    kavro::pointtable::PointFileSaveDialog() = saved;

    // Read back into the table emptied of its points.
    w().RunCommand(PointTableCommandKind::Cut);
    EXPECT_EQ(t_points(), 1u);  // the blank row a table without points shows
    onModal<Tfrmopentvo>([&](Tfrmopentvo* d) {
        EXPECT_EQ(d->windowTitle(), "Otwórz");
        d->SetFolder(QString::fromStdString(dir));
        ASSERT_EQ(d->FileListBox1->count(), 1);
        d->FileListBox1->item(0)->setSelected(true);
        d->OKBtn->click();
    });
    ASSERT_TRUE(run(cmd::ImportP89));
    EXPECT_EQ(w().PointsPanel()->text().toStdString(), "Ilość punktów :3");
    const Strings numbers = fieldOfAll("Numer");
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "1"), numbers.end());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "2"), numbers.end());

    onModal<Tfrmopentvo>([&](Tfrmopentvo* d) {
        d->SetFolder(QString::fromStdString(dir));
        ASSERT_EQ(d->FileListBox1->count(), 1);
        EXPECT_EQ(d->FileListBox1->item(0)->text(), "a.TVO");
        d->CancelBtn->click();
    });
    ASSERT_TRUE(run(cmd::ImportDosEdition));
    EXPECT_EQ(w().PointsPanel()->text().toStdString(), "Ilość punktów :3");
}

TEST_F(WindowCommandsTest, DuplicateAndNearPointsAreListed) {
    openWindow({{"5", 100, 100}, {"5", 300, 300}, {"6", 100.5, 100}, {"7", 900, 900}});
    bool listed = false;
    onModal<Tfrmnumery>([&](Tfrmnumery* n) {
        listed = true;
        ASSERT_EQ(n->ListBox1->count(), 1);
        EXPECT_EQ(n->ListBox1->item(0)->text(), "5");
        n->CloseBtn->click();
    });
    ASSERT_TRUE(run(cmd::CheckDuplicateNumbers));
    EXPECT_TRUE(listed);

    listed = false;
    onModal<Tfrmprn>([&](Tfrmprn* d) {
        onModal<Tfrmczekaj>([&](Tfrmczekaj*) {
            onModal<Tfrmnumery>([&](Tfrmnumery* n) {
                listed = true;
                ASSERT_EQ(n->ListBox1->count(), 1);
                EXPECT_EQ(n->ListBox1->item(0)->text(), "grupa 1");
                EXPECT_EQ(n->StringGrid1->item(0, 1)->text(), "5");
                EXPECT_EQ(n->StringGrid1->item(1, 1)->text(), "6");
                // Deleting a point from the list deletes it from the table.
                n->StringGrid1->setCurrentCell(1, 1);
                n->DeleteBtn->click();
                n->CloseBtn->click();
            });
        });
        d->Edit1->setText("1");
        d->OKBtn->click();
    });
    ASSERT_TRUE(run(cmd::CheckNearPoints));
    EXPECT_TRUE(listed);
    EXPECT_EQ(fieldOfAll("Numer"), (Strings{"5", "5", "7"}));
    EXPECT_EQ(w().PointsPanel()->text().toStdString(), "Ilość punktów :3");
}

TEST_F(WindowCommandsTest, MapPreviewFollowsTheActivePoint) {
    Tfrmbaza& win = openWindow({{"1", 0, 0}, {"2", 10, 10}, {"3", NoValue, NoValue}});
    ASSERT_NE(win.MapPreviewBox(), nullptr);
    win.show();
    EXPECT_FALSE(win.MapPreviewBox()->isVisible());
    win.ToggleMapPreview();
    ASSERT_TRUE(win.MapPreviewBox()->isVisible());
    EXPECT_EQ(win.MapPreviewBox()->windowTitle(), "Podgląd mapy");
    // At the window's bottom right, above the status bar.
    EXPECT_EQ(win.MapPreviewBox()->geometry().right() + 1, win.width() - 26);
    ASSERT_NE(win.MapPreview(), nullptr);
    EXPECT_EQ(win.MapPreview()->Scale(), 100);
    EXPECT_FALSE(win.MapPreviewImage()->pixmap().isNull());

    // Shortly after the active row moves its point is the current point,
    // ringed in red at the centre.
    EXPECT_EQ(win.CurrentPointId(), 1);
    win.GotoPoint(2);
    QElapsedTimer clock;
    clock.start();
    while (win.CurrentPointId() != 2 && clock.elapsed() < 2000) QApplication::processEvents();
    EXPECT_EQ(win.CurrentPointId(), 2);
    const QImage img = win.MapPreviewImage()->pixmap().toImage();
    const int cx = img.width() / 2, cy = img.height() / 2;
    int nearRed = 0, farRed = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == QColor(255, 0, 0)) (std::abs(x - cx) <= 3 && std::abs(y - cy) <= 3 ? nearRed : farRed)++;
    EXPECT_GE(nearRed, 8);
    EXPECT_EQ(farRed, 0);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255));

    // Zooming stops below 1 and above 10000.
    kavro::pointtable::PointMapPreview& p = *win.MapPreview();
    for (int i = 0; i < 40; ++i) p.ZoomIn();
    EXPECT_LT(p.Scale(), 1);
    EXPECT_GE(p.Scale(), 1 / 1.5);
    for (int i = 0; i < 80; ++i) p.ZoomOut();
    EXPECT_GT(p.Scale(), 10000);
    EXPECT_LE(p.Scale(), 10000 * 1.5);

    // A point without coordinates is followed too.
    win.GotoPoint(3);
    win.FollowActiveRow();
    EXPECT_EQ(win.CurrentPointId(), 3);

    win.ToggleMapPreview();
    EXPECT_FALSE(win.MapPreviewBox()->isVisible());
}

TEST_F(WindowCommandsTest, PreviewDrawsTheMapAroundThePoint) {
    open({{"1", 1000, 2000}});
    // A line of the map through the point, X northwards: a vertical line.
    Ttabele& tab = t();
    tab.Vertices[0] = {-1, 990, 2000, 0};
    tab.Vertices[1] = {-1, 1010, 2000, 0};
    tab.VertexCount = 2;
    double area = 0;
    ASSERT_GT(tab.StoreObject(-1, 1, 0x0401, 'o', false, area), 0);
    kavro::pointtable::PointMapPreview p(tab, TrysujOptions{}, 100, 80);
    p.Draw(1000, 2000);
    const QImage& img = p.Image();
    // 1:100 at 72 dpi: 1 m is 28.35 pixels; the line runs through the centre column.
    int dark = 0;
    for (int row = 0; row < img.height(); ++row)
        if (img.pixelColor(50, row) != QColor(255, 255, 255)) ++dark;
    EXPECT_GT(dark, 60);
    int darkAside = 0;
    for (int row = 0; row < img.height(); ++row)
        if (img.pixelColor(90, row) != QColor(255, 255, 255)) ++darkAside;
    EXPECT_EQ(darkAside, 0);
}

TEST_F(WindowCommandsTest, CountsLineIsNeverCutAndSwatchesShowThePointsColour) {
    std::vector<Pt> many;
    for (int i = 0; i < 3; ++i) many.push_back({std::to_string(i + 1), 1.0 * i, 0});
    many.push_back({"h1", 0, 0, NoValue, HelperPointMark});
    many.push_back({"h2", 0, 0, NoValue, HelperPointMark});
    Tfrmbaza& win = openWindow(many);
    // Three visible points and two hidden: three rows, five counted.
    EXPECT_EQ(win.Grid()->model()->rowCount(), 3);
    EXPECT_EQ(win.PointsPanel()->text().toStdString(), "Ilość punktów :5");
    QFont big = win.PointsPanel()->font();
    big.setPointSize(40);
    win.PointsPanel()->setFont(big);
    win.RefreshView();
    EXPECT_GE(win.PointsPanel()->minimumWidth(),
              win.PointsPanel()->fontMetrics().horizontalAdvance(win.PointsPanel()->text()));

    // The kolor column: a point's own colour fills its swatch.
    {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        p.setIndex("id_p");
        p.first();
        p.edit();
        p["kolor"].setInteger(0x00FF00);  // green
        p.post();
    }
    win.RefreshView();
    const auto& users = win.Controller().UserColumns();
    int kolor = -1;
    for (std::size_t i = 0; i < users.size(); ++i)
        if (users[i].Colour) kolor = kavro::pointtable::PointGridModel::ModelColumn(static_cast<int>(i) + 7);
    ASSERT_GE(kolor, 0);
    QAbstractItemModel* m = win.Grid()->model();
    EXPECT_EQ(m->headerData(kolor, Qt::Horizontal).toString(), "Kolor");
    const QImage own = m->data(m->index(0, kolor), Qt::DecorationRole).value<QImage>();
    ASSERT_EQ(own.size(), QSize(25, 10));
    EXPECT_EQ(own.pixelColor(12, 5), QColor(0, 255, 0));
    EXPECT_EQ(own.pixelColor(0, 0), QColor(128, 128, 128));
    const QImage layer = m->data(m->index(1, kolor), Qt::DecorationRole).value<QImage>();
    ASSERT_EQ(layer.size(), QSize(25, 10));
    EXPECT_NE(layer.pixelColor(12, 5), QColor(0, 0, 0));

    using kavro::pointtable::PointGridModel;
    const QColor face(200, 200, 200), shadow(100, 100, 100);
    const QImage withLayer = PointGridModel::ColourSwatch(-1, 0x0000FF, face, shadow);
    EXPECT_EQ(withLayer.pixelColor(5, 5), face);
    EXPECT_EQ(withLayer.pixelColor(23, 8), QColor(255, 0, 0));  // the corner in the layer's colour
    EXPECT_EQ(withLayer.pixelColor(0, 5), shadow);
    EXPECT_EQ(PointGridModel::ColourSwatch(-1, std::nullopt, face, shadow).pixelColor(23, 8), face);
}

}  // namespace
}  // namespace pointtools_test
namespace pointtools_test {
namespace {

// A new table's blank row takes a number and then the next row, however
// the number's edit ends; the keys after an edit still reach the grid.
TEST_F(WindowCommandsTest, NewTableTakesRowsAfterItsFirstNumber) {
    struct Case {
        const char* how;
        std::vector<int> keys;  // after typing the number
        int column;             // the grid column the keys end on
    };
    const Case cases[] = {
        {"Down in the cell editor", {Qt::Key_Down}, 1},
        // Enter moves on to the code, Down then appends below it.
        {"Enter, then Down", {Qt::Key_Return, Qt::Key_Down}, 2},
        // Tab moves on to the code as the right arrow does.
        {"Tab, then Down", {Qt::Key_Tab, Qt::Key_Down}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        window_.reset();
        {
            Table p = Table::open(pointFile());
            while (p.first(), !p.eof()) p.deleteRow();
        }
        Tfrmbaza& win = openWindow({});
        win.show();
        win.activateWindow();
        win.Grid()->setFocus();
        QApplication::processEvents();
        QAbstractItemModel* m = win.Grid()->model();
        ASSERT_EQ(m->rowCount(), 1);
        ASSERT_EQ(win.Grid()->currentIndex(), m->index(0, 0));
        typeKey(Qt::Key_5, "5");
        typeKey(Qt::Key_1, "1");
        for (int key : k.keys) typeKey(key);
        ASSERT_EQ(m->rowCount(), 2);
        EXPECT_EQ(numberAtRow(0), "51");
        EXPECT_EQ(numberAtRow(1), "");
        EXPECT_EQ(win.Grid()->currentIndex().row(), 1);
        EXPECT_EQ(win.ActiveRow(), 1);
        EXPECT_EQ(QApplication::focusWidget(), win.Grid());
        EXPECT_EQ(kavro::pointtable::PointGridModel::GridColumn(win.Grid()->currentIndex().column()), k.column);
        if (k.column != 1) typeKey(Qt::Key_Home);
        // The new row takes its number and the next one as well.
        typeKey(Qt::Key_5, "5");
        typeKey(Qt::Key_2, "2");
        typeKey(Qt::Key_Down);
        ASSERT_EQ(m->rowCount(), 3);
        EXPECT_EQ(numberAtRow(1), "52");
        EXPECT_EQ(win.ActiveRow(), 2);
        // Up leaves an edit too, and moves up.
        typeKey(Qt::Key_5, "5");
        typeKey(Qt::Key_3, "3");
        typeKey(Qt::Key_Up);
        EXPECT_EQ(numberAtRow(2), "53");
        EXPECT_EQ(win.ActiveRow(), 1);
        EXPECT_EQ(m->rowCount(), 3);
    }
}

void waitMs(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents();
}

// Whole points typed into a new table as a surveyor types them: number, Tab,
// code, Tab, X, Tab, Y, Tab, height, Enter; each value lands in its own field
// and the next point starts on the number of the next row.
TEST_F(WindowCommandsTest, PointsAreTypedWithTabAndEnter) {
    {
        Table p = Table::open(pointFile());
        while (p.first(), !p.eof()) p.deleteRow();
    }
    Tfrmbaza& win = openWindow({});
    win.show();
    win.activateWindow();
    win.Grid()->setFocus();
    QApplication::processEvents();
    using kavro::pointtable::PointGridModel;
    auto at = [&] {
        const QModelIndex i = win.Grid()->currentIndex();
        return std::make_pair(i.row(), PointGridModel::GridColumn(i.column()));
    };
    const std::vector<std::vector<QString>> typed = {
        {"101", "hyd", "100.5", "200.25", "3.5"},
        {"102", "hyd", "110", "210", "4"},
        {"103", "x", "120.75", "220", "5.125"},
    };
    for (std::size_t n = 0; n < typed.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(at(), std::make_pair(static_cast<int>(n), 1));
        for (std::size_t f = 0; f < typed[n].size(); ++f) {
            typeText(typed[n][f]);
            ASSERT_NE(QApplication::focusWidget(), win.Grid()) << "no cell editor";
            if (f + 1 < typed[n].size()) {
                typeKey(Qt::Key_Tab);
                EXPECT_EQ(at(), std::make_pair(static_cast<int>(n), static_cast<int>(f) + 2));
                EXPECT_EQ(QApplication::focusWidget(), win.Grid());
            }
        }
        typeKey(Qt::Key_Return);
        waitMs(80);  // the move to the next row's number follows a moment later
    }
    EXPECT_EQ(at(), std::make_pair(3, 1));
    // The three points and the row appended after the last one.
    EXPECT_EQ(fieldOfAll("Numer"), (Strings{"101", "102", "103", ""}));
    EXPECT_EQ(fieldOfAll("Kod"), (Strings{"30", "30", "-1", "-1"}));
    EXPECT_EQ(fieldOfAll("x"), (Strings{"100.5", "110", "120.75", "1e+20"}));
    EXPECT_EQ(fieldOfAll("y"), (Strings{"200.25", "210", "220", "1e+20"}));
    EXPECT_EQ(fieldOfAll("h"), (Strings{"3.5", "4", "5.125", "1e+20"}));
    // No number was replaced (the blank row's number is blanks).
    for (const std::string& old : fieldOfAll("Snum"))
        EXPECT_TRUE(old == "<blank>" || old.find_first_not_of(' ') == std::string::npos) << old;
    // The appended row is no point until something is typed into it.
    EXPECT_EQ(win.PointsPanel()->text().toStdString(), "Ilość punktów :3");

    // Shift+Tab goes back as the left arrow does, also out of an editor;
    // Tab outside an edit moves right and stops at the last column.
    QAbstractItemModel* m = win.Grid()->model();
    win.Grid()->setCurrentIndex(m->index(1, PointGridModel::ModelColumn(4)));
    typeKey(Qt::Key_Backtab);
    EXPECT_EQ(at(), std::make_pair(1, 3));
    typeText("7");
    typeKey(Qt::Key_Backtab);
    EXPECT_EQ(at(), std::make_pair(1, 2));
    EXPECT_EQ(fieldOfAll("x").at(1), "7");
    int lastShown = m->columnCount() - 1;
    while (lastShown > 0 && win.Grid()->isColumnHidden(lastShown)) --lastShown;
    win.Grid()->setCurrentIndex(m->index(1, lastShown));
    const auto last = at();
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(at(), last);
}

// The row that the last Enter appends stays blank while the surveyor stops
// typing: it is no point in the count, and closing the window does not keep
// it, so the table opens again with its typed points only. A number typed
// into it is kept, also when the window closes with the cell still open.
TEST_F(WindowCommandsTest, TypedPointsLeaveNoBlankRowInTheTable) {
    using kavro::pointtable::PointGridModel;
    struct Case {
        const char* how;
        bool leave;          // an earlier row made active before closing
        QString typedAtEnd;  // typed into the appended row's number, left open
        Strings stored;
    };
    const Strings five = {"101", "102", "103", "104", "105"};
    const Case cases[] = {
        {"closed on the blank row", false, {}, five},
        {"blank row left for an earlier row", true, {}, five},
        {"number typed into the last row", false, "106", {"101", "102", "103", "104", "105", "106"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        window_.reset();
        {
            Table p = Table::open(pointFile());
            while (p.first(), !p.eof()) p.deleteRow();
        }
        Tfrmbaza& win = openWindow({});
        win.show();
        win.activateWindow();
        win.Grid()->setFocus();
        QApplication::processEvents();
        QAbstractItemModel* m = win.Grid()->model();
        for (std::size_t n = 0; n < five.size(); ++n) {
            const QString x = QString::number(100 + n), y = QString::number(200 + n);
            const std::vector<QString> values = {QString::fromStdString(five[n]), "hyd", x, y, "3.5"};
            for (std::size_t f = 0; f < values.size(); ++f) {
                typeText(values[f]);
                typeKey(f + 1 < values.size() ? Qt::Key_Tab : Qt::Key_Return);
            }
            waitMs(80);
        }
        ASSERT_EQ(m->rowCount(), 6);
        EXPECT_EQ(win.ActiveRow(), 5);
        EXPECT_EQ(numberAtRow(5), "");
        EXPECT_EQ(win.PointsPanel()->text().toStdString(), "Ilość punktów :5");
        if (!k.typedAtEnd.isEmpty()) {
            typeText(k.typedAtEnd);
            ASSERT_NE(QApplication::focusWidget(), win.Grid()) << "no cell editor";
        }
        if (k.leave) {
            win.Grid()->setCurrentIndex(m->index(1, PointGridModel::ModelColumn(1)));
            QApplication::processEvents();
            EXPECT_EQ(win.PointsPanel()->text().toStdString(), "Ilość punktów :5");
        }

        Tfrmbaza& again = reopenWindow();
        EXPECT_EQ(fieldOfAll("Numer"), k.stored);
        ASSERT_EQ(again.Grid()->model()->rowCount(), static_cast<int>(k.stored.size()));
        EXPECT_EQ(numberAtRow(0), "101");
        EXPECT_EQ(again.PointsPanel()->text().toStdString(),
                  "Ilość punktów :" + std::to_string(k.stored.size()));
    }
}

// The row heads are never narrower than the number of the last row, even
// with a narrow width kept in <table>.grd; a new table's one blank row is no
// point, every other row is.
TEST_F(WindowCommandsTest, RowHeadsFitTheirNumbersAndTheBlankRowIsNoPoint) {
    {
        std::ofstream grd(project() + "/T1.grd");
        grd << "[c]\r\n0=50\r\n";
    }
    std::vector<Pt> many;
    for (int i = 0; i < 10000; ++i) many.push_back({std::to_string(i + 1), 1.0 * i, 0});
    Tfrmbaza& win = openWindow(many);
    QFont big = win.Grid()->font();
    big.setPointSize(14);
    win.Grid()->setFont(big);
    win.show();
    win.RefreshView();
    QApplication::processEvents();
    QHeaderView* heads = win.Grid()->verticalHeader();
    ASSERT_EQ(win.Grid()->model()->rowCount(), 10000);
    const int margin = heads->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heads);
    EXPECT_GE(heads->width(), heads->fontMetrics().horizontalAdvance("10000") + 2 * margin);
    EXPECT_EQ(win.PointsPanel()->text().toStdString(), "Ilość punktów :10000");

    struct Case {
        const char* table;
        std::vector<Pt> points;
        const char* shown;
    };
    const Case cases[] = {
        {"new", {}, "Ilość punktów :0"},
        {"every point hidden", {{"h1", 0, 0, NoValue, HelperPointMark}, {"h2", 1, 0, NoValue, HelperPointMark}},
         "Ilość punktów :2"},
        {"one point", {{"1", 0, 0}}, "Ilość punktów :1"},
        {"one point without number", {{"", 5, 5}}, "Ilość punktów :1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        window_.reset();
        {
            Table p = Table::open(pointFile());
            while (p.first(), !p.eof()) p.deleteRow();
        }
        Tfrmbaza& w = openWindow(k.points);
        EXPECT_EQ(w.Grid()->model()->rowCount(), 1);
        EXPECT_EQ(w.PointsPanel()->text().toStdString(), k.shown);
    }
    // Once a number is typed, the blank row is a point.
    window_.reset();
    {
        Table p = Table::open(pointFile());
        while (p.first(), !p.eof()) p.deleteRow();
    }
    Tfrmbaza& fresh = openWindow({});
    fresh.show();
    fresh.activateWindow();
    fresh.Grid()->setFocus();
    QApplication::processEvents();
    typeKey(Qt::Key_7, "7");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(fresh.PointsPanel()->text().toStdString(), "Ilość punktów :1");
}

// "Kopiuj zawartość tej kolumny do innej": the targets are listed in the
// column copy dialog, the first one chosen; the one clicked takes the
// marked points' values, "Anuluj" changes nothing.
TEST_F(WindowCommandsTest, ColumnIsCopiedToTheFieldChosenInTheDialog) {
    using kavro::pointtable::PointGridModel;
    struct Case {
        const char* how;
        int source;              // grid column
        Strings listed;
        const char* click;       // the item clicked, or none
        bool ok;
        std::string field;       // what is checked afterwards
        Strings values;
    };
    const Case cases[] = {
        {"height into the number", 5, {"Numer", "kolor"}, nullptr, true, "Numer", {"12.346", "2", "1.500"}},
        {"number into the colour", 1, {"kolor"}, "kolor", true, "kolor", {"1", "<blank>", "3"}},
        {"cancelled", 5, {"Numer", "kolor"}, "kolor", false, "kolor", {"<blank>", "<blank>", "<blank>"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        window_.reset();
        {
            Table p = Table::open(pointFile());
            while (p.first(), !p.eof()) p.deleteRow();
        }
        Tfrmbaza& win = openWindow({{"1", 0, 0, 12.3456}, {"2", 1, 1, 7}, {"3", 2, 2, 1.5}});
        win.show();
        QApplication::processEvents();
        // Points 1 and 3 marked (by F5 on their rows).
        for (const char* number : {"1", "3"}) {
            QAbstractItemModel* m = win.Grid()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                if (numberAtRow(r) == number) win.GotoPoint(win.Controller().RowPointId(r));
            QAction* mark = popupItem("&Zaznacz");
            ASSERT_NE(mark, nullptr);
            mark->trigger();
        }
        ASSERT_EQ(marked(), (Strings{"1", "3"}));
        QAbstractItemModel* m = win.Grid()->model();
        win.Grid()->setCurrentIndex(m->index(0, PointGridModel::ModelColumn(k.source)));
        bool shown = false;
        onModal<Tfrmlipol2>([&](Tfrmlipol2* d) {
            shown = true;
            EXPECT_EQ(d->windowTitle(), "Kopiowanie danych");
            Strings listed;
            for (int i = 0; i < d->list->count(); ++i) listed.push_back(d->list->item(i)->text().toStdString());
            EXPECT_EQ(listed, k.listed);
            EXPECT_EQ(d->list->currentRow(), 0);
            if (k.click) {
                const auto items = d->list->findItems(k.click, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                const QPoint at = d->list->visualItemRect(items[0]).center();
                kavro::testing::press(d->list->viewport(), at);
                kavro::testing::release(d->list->viewport(), at);
            }
            QPushButton* button = k.ok ? d->BitBtn1 : d->BitBtn2;
            kavro::testing::press(button, button->rect().center());
            kavro::testing::release(button, button->rect().center());
        });
        QAction* copy = popupItem("Kopiuj zawartość tej kolumny do innej");
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        EXPECT_TRUE(shown);
        EXPECT_EQ(fieldOfAll(k.field), k.values);
        if (k.ok && k.field == "Numer") {
            EXPECT_EQ(fieldOfAll("Snum"), (Strings{"1", "<blank>", "3"}));
        }
    }
}

// "Statystyka" with its print button "Drukuj statystyke": the lines are
// printed on the report printer, "STATYSTYKA" on the first page and as
// many rows a page as the page holds.
TEST_F(WindowCommandsTest, StatisticsArePrintedFromTheirWindow) {
    openWindow({{"1", 10, 20}, {"2", 30, 40}});
    const std::string pdf = project() + "/statystyka.pdf";
    kavro::reports::ReportPrinter() = [&](QWidget*, const QString& title) {
        EXPECT_EQ(title, "Statystyka");
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(300);
        p->setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Millimeter));
        p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        p->setOutputFileName(QString::fromStdString(pdf));
        return p;
    };
    std::size_t lines = 0;
    bool printed = false;
    onModal<Tfrmstat>([&](Tfrmstat* d) {
        EXPECT_EQ(d->windowTitle(), "Statystyka");
        lines = static_cast<std::size_t>(d->Mem->document()->blockCount() - 1);
        EXPECT_TRUE(d->Mem->toPlainText().startsWith(QString::fromUtf8("PUNKTÓW      : 2")));
        EXPECT_EQ(d->SpeedButton1->toolTip(), "Drukuj statystyke");
        kavro::testing::press(d->SpeedButton1, d->SpeedButton1->rect().center());
        kavro::testing::release(d->SpeedButton1, d->SpeedButton1->rect().center());
        printed = std::filesystem::exists(pdf);
        kavro::testing::press(d->OKBtn, d->OKBtn->rect().center());
        kavro::testing::release(d->OKBtn, d->OKBtn->rect().center());
    });
    ASSERT_TRUE(w().RunCommand(PointTableCommandKind::Statistics));
    kavro::reports::ReportPrinter() = kavro::reports::ChooseReportPrinter;
    ASSERT_TRUE(printed);
    ASSERT_GT(lines, 20u);
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    // 100 mm at 300 dpi and 10 points: rows of 54 pixels, 16 a page.
    const auto layout = kavro::pointtable::LayOutStatisticsPrint(lines, 10, 300, 1181);
    ASSERT_EQ(layout.RowHeight, 54);
    EXPECT_EQ(pages, layout.Lines.back().Page + 1);
    EXPECT_GT(pages, 1);
}

TEST(StatisticsPrintLayout, RowsAndPagesFollowTheFontAndThePage) {
    struct Case {
        std::size_t lines;
        int points, dpi, height;
        int row;
        std::vector<std::pair<int, int>> at;  // page, top in rows
    };
    const Case cases[] = {
        {3, 10, 300, 3508, 54, {{0, 6}, {0, 7}, {0, 8}}},
        // 13 rows of 54 pixels: 8 a page, the lines on rows 6 and 7, then 5 to 7.
        {6, 10, 300, 13 * 54, 54, {{0, 6}, {0, 7}, {1, 5}, {1, 6}, {1, 7}, {2, 5}}},
        {1, 10, 600, 7016, 110, {{0, 6}}},
        // A page too short for its margin rows still takes a line a page.
        {3, 10, 300, 100, 54, {{0, 6}, {1, 5}, {1, 6}}},
    };
    for (const Case& k : cases) {
        const auto l = kavro::pointtable::LayOutStatisticsPrint(k.lines, k.points, k.dpi, k.height);
        EXPECT_EQ(l.RowHeight, k.row);
        ASSERT_EQ(l.Lines.size(), k.at.size());
        for (std::size_t i = 0; i < k.at.size(); ++i) {
            EXPECT_EQ(l.Lines[i].Page, k.at[i].first) << i;
            EXPECT_EQ(l.Lines[i].Top, k.at[i].second * k.row) << i;
        }
    }
}

// A click on a Kolor cell opens the colour picker with the point's colour;
// its choice is the point's colour, "no colour" the layer's (-1), closing it
// leaves the colour.
TEST_F(WindowCommandsTest, KolorCellIsEditedInTheColourPicker) {
    Tfrmbaza& win = openWindow({{"1", 0, 0}, {"2", 10, 10}});
    win.show();
    QApplication::processEvents();
    int kolor = -1;
    const auto& users = win.Controller().UserColumns();
    for (std::size_t i = 0; i < users.size(); ++i)
        if (users[i].Colour) kolor = kavro::pointtable::PointGridModel::ModelColumn(static_cast<int>(i) + 7);
    ASSERT_GE(kolor, 0);
    QAbstractItemModel* m = win.Grid()->model();
    const int row = 1;
    ASSERT_EQ(numberAtRow(row), "2");
    // Id_p 1 and 2; a blank kolor is the layer's colour.
    auto kolorOf = [&](std::size_t id) {
        const std::string v = fieldOfAll("kolor").at(id - 1);
        return v == "<blank>" ? std::int64_t{-1} : std::stoll(v);
    };
    auto kolorOf2 = [&] { return kolorOf(2); };
    ASSERT_EQ(kolorOf2(), -1);
    struct Case {
        const char* how;
        std::function<void(Tcolor_dlg*)> act;
        std::int64_t started;  // the picker's colour on opening
        std::int64_t stored;
    };
    const Case cases[] = {
        {"a swatch", [](Tcolor_dlg* d) { d->SelectedColor = 0x0000FF; d->accept(); }, -1, 0x0000FF},
        {"closed", [](Tcolor_dlg* d) { d->Accepted = false; d->reject(); }, 0x0000FF, 0x0000FF},
        {"another", [](Tcolor_dlg* d) { d->SelectedColor = 0x00FF00; d->accept(); }, 0x0000FF, 0x00FF00},
        {"no colour", [](Tcolor_dlg* d) { d->SelectedColor = 0x1FFFFFFF; d->accept(); }, 0x00FF00, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        std::int64_t started = -2;
        onModal<Tcolor_dlg>([&](Tcolor_dlg* d) {
            started = d->SelectedColor;
            k.act(d);
        });
        const QRect cell = win.Grid()->visualRect(m->index(row, kolor));
        ASSERT_FALSE(cell.isEmpty());
        kavro::testing::press(win.Grid()->viewport(), cell.center());
        kavro::testing::release(win.Grid()->viewport(), cell.center());
        EXPECT_EQ(started, k.started);
        EXPECT_EQ(kolorOf2(), k.stored);
        // The swatch shows what was stored.
        const QImage swatch = m->data(m->index(row, kolor), Qt::DecorationRole).value<QImage>();
        if (k.stored >= 0) {
            EXPECT_EQ(swatch.pixelColor(12, 5), QColor(k.stored & 0xFF, (k.stored >> 8) & 0xFF, (k.stored >> 16) & 0xFF));
        }
    }
    // The other point kept its colour, and a click elsewhere opens no picker.
    EXPECT_EQ(kolorOf(1), -1);
    const QRect number = win.Grid()->visualRect(m->index(row, 0));
    kavro::testing::press(win.Grid()->viewport(), number.center());
    kavro::testing::release(win.Grid()->viewport(), number.center());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace pointtools_test

namespace pointtools_test {
namespace {

// Enter in a cell editor stores the typed value and moves on as the arrow
// keys do; on the height (the last editable column) column 1 of the next
// row follows a moment later, and on the last row a new row is appended
// and becomes the active one.
TEST_F(WindowCommandsTest, EnterInACellEditorStoresAndMovesOn) {
    using kavro::pointtable::PointGridModel;
    struct Case {
        const char* how;
        int row, column;     // the cell edited
        int key;             // the digit typed
        std::string field;   // what it is stored in
        int rows;            // grid rows afterwards
        int atRow, atColumn; // the cell right after Enter
        int endRow;          // the row once the timed move is done
        int endColumn;
    };
    const Case cases[] = {
        {"X of the first row", 0, 3, Qt::Key_7, "x", 3, 0, 4, 0, 4},
        {"H of the first row", 0, 5, Qt::Key_8, "h", 3, 0, 6, 1, 1},
        {"H of the last row", 2, 5, Qt::Key_9, "h", 4, 3, 6, 3, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        window_.reset();
        {
            Table p = Table::open(pointFile());
            while (p.first(), !p.eof()) p.deleteRow();
        }
        Tfrmbaza& win = openWindow({{"1", 0, 0}, {"2", 10, 10}, {"3", 20, 20}});
        win.show();
        win.activateWindow();
        win.Grid()->setFocus();
        QAbstractItemModel* m = win.Grid()->model();
        win.Grid()->setCurrentIndex(m->index(k.row, PointGridModel::ModelColumn(k.column)));
        QApplication::processEvents();
        const QString digit = QString::number(k.key - Qt::Key_0);
        typeKey(k.key, digit);
        ASSERT_NE(QApplication::focusWidget(), win.Grid()) << "no cell editor";
        typeKey(Qt::Key_Return);
        EXPECT_EQ(fieldOfAll(k.field).at(static_cast<std::size_t>(k.row)), digit.toStdString());
        EXPECT_EQ(m->rowCount(), k.rows);
        EXPECT_EQ(QApplication::focusWidget(), win.Grid());
        auto at = [&] {
            const QModelIndex i = win.Grid()->currentIndex();
            return std::make_pair(i.row(), PointGridModel::GridColumn(i.column()));
        };
        EXPECT_EQ(at(), std::make_pair(k.atRow, k.atColumn));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300) QApplication::processEvents();
        EXPECT_EQ(at(), std::make_pair(k.endRow, k.endColumn));
        EXPECT_EQ(win.ActiveRow(), k.endRow);
    }
}

// A picture of `w` × `h` in one colour, as the bytes of `format`.
std::string pictureBytes(int w, int h, QColor colour, const char* format) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes.toStdString();
}

TEST_F(WindowCommandsTest, DocumentsPanelShowsAndOpensThePointsPictures) {
    // Point 1 has a photograph and a drawing, point 2 a scan; the point table
    // is made first so that the points get the ids 1, 2, 3.
    open({{"1", 0, 0}, {"2", 10, 10}, {"3", 20, 20}});
    table_.reset();
    list_.reset();
    ASSERT_TRUE(CreatePointDocumentTable(project(), "T1"));
    const std::string docs = project() + "/pkt/T1.db";
    const std::string photo = pictureBytes(300, 200, Qt::red, "JPEG");
    const std::string drawing = pictureBytes(40, 30, Qt::blue, "PNG");
    const std::string scan = pictureBytes(60, 80, Qt::black, "PNG");
    auto add = [&](std::int64_t point, const std::string& big) {
        return insert(docs, {{"id_pkt", store_test::Value(point)},
                             {"typ", store_test::Value(std::int64_t{0})},
                             {"big", store_test::Value::blob(big)},
                             {"mini", store_test::Value::blob(pictureBytes(150, 100, Qt::green, "JPEG"))}});
    };
    const auto photoId = add(1, photo);
    const auto drawingId = add(1, drawing);
    add(2, scan);
    tables_ = std::make_unique<Tlisttabele>(project(), &options_, true, &codes_);
    kavro::pointtable::InstallPointTableToolCommands([] { return kavro::pointtable::PointToolInputs{}; });
    kavro::pointtable::PointTableOptions o;
    o.Clipboard = clipboard_.get();
    window_ = std::make_unique<Tfrmbaza>(tables_.get(), "T1", project(), o);
    ASSERT_TRUE(w().Valid());
    Tfrmbaza& win = w();
    win.resize(1000, 420);
    win.show();
    QApplication::processEvents();

    // The table has documents: the grid's top-left cell is red.
    EXPECT_TRUE(win.HasPointDocuments());
    QAbstractButton* corner = win.Grid()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    const QImage cornerImage = corner->grab().toImage();
    EXPECT_EQ(cornerImage.pixelColor(cornerImage.width() / 2, cornerImage.height() / 2), QColor(Qt::red));

    // The panel is hidden until "Dokumenty dla punktów" is pressed; then it
    // shows the documents of the active point beside a grid 570 wide.
    ASSERT_NE(win.DocumentsButton(), nullptr);
    EXPECT_EQ(win.DocumentsButton()->toolTip(), "Dokumenty dla punktów");
    EXPECT_FALSE(win.DocumentsPanel()->isVisible());
    win.DocumentsButton()->click();
    ASSERT_TRUE(win.DocumentsPanel()->isVisible());
    EXPECT_EQ(win.DocumentsSplitter()->sizes().value(0), 570);
    QListWidget* panel = win.DocumentsPanel();
    auto texts = [&] {
        Strings out;
        for (int i = 0; i < panel->count(); ++i) out.push_back(panel->item(i)->text().toStdString());
        return out;
    };
    EXPECT_EQ(texts(), (Strings{std::to_string(photoId), std::to_string(drawingId)}));
    EXPECT_FALSE(panel->item(0)->icon().isNull());

    // Following the active row shows the next point's documents.
    win.GotoPoint(2);
    QElapsedTimer clock;
    clock.start();
    while (panel->count() != 1 && clock.elapsed() < 2000) QApplication::processEvents();
    EXPECT_EQ(panel->count(), 1);
    win.GotoPoint(3);
    clock.restart();
    while (panel->count() != 0 && clock.elapsed() < 2000) QApplication::processEvents();
    EXPECT_EQ(panel->count(), 0);

    // Enter on a thumbnail shows its document in the viewer "Podgląd".
    std::vector<std::int32_t> viewed;
    std::vector<QImage> pictures;
    const auto closeViewer = [&](Tview_dlg* d) {
        viewed.push_back(d->DocumentId());
        pictures.push_back(d->ImageEnView1->Image());
        d->close();
    };
    win.GotoPoint(1);
    clock.restart();
    while (panel->count() != 2 && clock.elapsed() < 2000) QApplication::processEvents();
    ASSERT_EQ(panel->count(), 2);
    panel->setFocus();
    panel->setCurrentRow(1);
    kavro::testing::onModal<Tview_dlg>(closeViewer);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    ASSERT_EQ(viewed, (std::vector<std::int32_t>{static_cast<std::int32_t>(drawingId)}));
    QImage want;
    want.loadFromData(QByteArray::fromStdString(drawing));
    EXPECT_EQ(pictures[0].convertToFormat(QImage::Format_RGB32), want.convertToFormat(QImage::Format_RGB32));
    kavro::testing::onModal<Tview_dlg>(closeViewer);
    EXPECT_TRUE(win.OpenPointDocument(static_cast<std::int32_t>(photoId)));
    ASSERT_EQ(viewed.size(), 2u);
    EXPECT_EQ(viewed[1], photoId);
    EXPECT_EQ(pictures[1].size(), QSize(300, 200));
    // No such document: said, and no viewer.
    ui_.clear();
    EXPECT_FALSE(win.OpenPointDocument(9999));
    EXPECT_EQ(viewed.size(), 2u);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Brak dokumentu nr 9999.");

    // Up again: the panel goes and the grid fills the page.
    win.DocumentsButton()->click();
    EXPECT_FALSE(win.DocumentsPanel()->isVisible());
}

TEST_F(WindowCommandsTest, TableWithoutDocumentsMakesNoDocumentsTable) {
    Tfrmbaza& win = openWindow({{"1", 0, 0}});
    win.show();
    QApplication::processEvents();
    EXPECT_FALSE(win.HasPointDocuments());
    QAbstractButton* corner = win.Grid()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    const QImage cornerImage = corner->grab().toImage();
    EXPECT_NE(cornerImage.pixelColor(cornerImage.width() / 2, cornerImage.height() / 2), QColor(Qt::red));
    win.ShowDocumentsPanel(true);
    EXPECT_TRUE(win.DocumentsButton()->isChecked());
    EXPECT_TRUE(win.DocumentsPanel()->isVisible());
    EXPECT_EQ(win.DocumentsPanel()->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt"));
    // A documents table that holds rows, but none of this point.
    ASSERT_TRUE(CreatePointDocumentTable(project(), "T1"));
    insert(project() + "/pkt/T1.db", {{"id_pkt", store_test::Value(std::int64_t{77})},
                                      {"typ", store_test::Value(std::int64_t{0})}});
    win.FollowActiveRow();
    EXPECT_EQ(win.DocumentsPanel()->count(), 0);
    win.ShowDocumentsPanel(false);
    EXPECT_FALSE(win.DocumentsButton()->isChecked());
    EXPECT_FALSE(win.DocumentsPanel()->isVisible());
}

}  // namespace
}  // namespace pointtools_test
