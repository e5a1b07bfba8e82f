// The volume window's further commands in the program on the sample
// project: a closed line pasted into "Połączenia stałe" becomes its pairs
// and breaklines of the triangle model; the drawing window of the model
// prints to PDF and keeps the flip factor of its track bar; "Wczytaj H ze
// zbioru danych" takes the heights of the data window's selected column.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/terrain/window/Tobjfrm.h"
#include "compute/terrain/window/Trys_frm_model_tr.h"
#include "compute/terrain/window/volumedialogs.h"
#include "core/datasets/layerdatasets.h"
#include "core/pointstore/TPolStr.h"
#include "core/services/window/Trys_frm.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/database/Tfrmgrop.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace volumecommands_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using namespace kavro::terrain;

// Both tests work the window through its own actions and hold no state here beyond what the base
// fixture gives. A modal dialog blocks the call that opens it, so each answer is put on a timer
// before the action is triggered and runs inside the dialog's event loop.
class VolumeCommandsTest : public SampleCalcFixture {
protected:
    // Reached by the menu command, then picked from the windows of the volume kind. The check
    // wants exactly one, so a test calls this once per started program.
    Tobjfrm& openWindow() {
        kavro::mainwindow::CommandAction(*form, CommandId::Obliczanieobjtoci1)->trigger();
        QApplication::processEvents();
        const auto windows = calcWindows(kVolumeModuleKind);
        EXPECT_EQ(windows.size(), 1u);
        return *static_cast<Tobjfrm*>(windows.back()->Content());
    }
    // Goes through the model with EditRole, as a finished cell edit does, so the window reacts as
    // to typing. A failed ASSERT leaves only this helper, not the test.
    static void type(QTableView* grid, int row, int column, const QString& text) {
        QAbstractItemModel* m = grid->model();
        ASSERT_TRUE(m->setData(m->index(row, column), text, Qt::EditRole)) << row << "," << column;
    }
    // A number that isn't found is recorded as a failure, and the unfilled record is still
    // returned, so the caller runs on.
    static PointRecord tablePoint(const std::string& number) {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        PointRecord p{number, 1e20, 1e20, 1e20, ""};
        if (!table || !FindPoint(p, nullptr, table.get())) ADD_FAILURE() << number;
        return p;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }
    // Runs `fill` on the modal dialog of type D once it shows, then accepts it.
    template <class D>
    static void answerWhenShown(std::function<void(D&)> fill, bool* seen, int tries = 300) {
        // Looks every 10 ms and re-arms itself while another dialog, or none, is active: 300
        // retries make about 3 s. After that it gives up and `*seen` stays false, which the test
        // must check. `seen` has to outlive the timer.
        QTimer::singleShot(10, [fill, seen, tries] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d) {
                if (tries > 0) answerWhenShown<D>(fill, seen, tries - 1);
                return;
            }
            *seen = true;
            // `fill` may open further dialogs of its own; this one is accepted only after it
            // returns.
            fill(*d);
            d->accept();
        });
    }
};

TEST_F(VolumeCommandsTest, APastedRingBecomesConnectionsAndTheDrawingPrintsWithItsFlipFactor) {
    Tobjfrm& w = openWindow();
    const char* corners[] = {"101", "102", "103", "104", "105", "106"};
    for (int i = 0; i < 6; ++i) type(w.tabela0, i, 1, corners[i]);
    ASSERT_EQ(w.Controller().CountRows(w.Controller().Terrain), 6);

    // The map's copy of a closed line: marks 1 up to the closing point's 3.
    ASSERT_NE(PointClipboard, nullptr);
    // The clipboard is a global, so points left from earlier would add pairs to the paste.
    PointClipboard->ClearPoints();
    for (const char* n : {"101", "102", "103", "104"}) {
        const PointRecord p = tablePoint(n);
        PointClipboard->AddPoint({n, "", p.X, p.Y, p.H, "", std::string(n) == "104" ? 3 : 1});
    }
    // The current page decides which grid takes the paste; page 3 is the connections.
    w.Frame().SetPage(3);
    w.Frame().PasteAction->trigger();
    QApplication::processEvents();
    // Four points of a closed line give four pairs, not three: 101-102, 102-103, 103-104 and the
    // closing 104-101, which is row 3.
    ASSERT_EQ(w.Controller().CountConnections(), 4);
    QAbstractItemModel* rows = w.tabela3->model();
    EXPECT_EQ(rows->index(3, 0).data().toString(), "104");
    EXPECT_EQ(rows->index(3, 1).data().toString(), "101");
    EXPECT_EQ(rows->index(0, 1).data().toString(), "102");
    EXPECT_TRUE(w.Controller().Modified);

    // The triangle model: the drawing window shows the ring's edges as
    // breaklines, holds the flip factor on its hidden track bar and prints.
    const std::string pdf = sampleProject() + "/trojkaty.pdf";
    const auto keep = SketchPrintTarget();
    // Stands in for the choice of a printer: the drawing is written to `pdf`. The hook is global,
    // hence the copy in `keep`.
    SketchPrintTarget() = [pdf](QWidget*, const QString&) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(QString::fromStdString(pdf));
        return p;
    };
    w.b1->trigger();
    w.sb_pr_tr->setChecked(true);
    bool named = false, drawing = false, printDialog = false, printed = false;
    // Both answers are armed now because ComputeAction does not return until its dialogs are done.
    // Each looks only for its own type, so the second waits while the name dialog is up.
    answerWhenShown<Tobj1_dlg>([](Tobj1_dlg& d) { d.nazwa->setText("pierscien"); }, &named);
    double factorAfter = 0;
    int breaklines = 0;
    answerWhenShown<Trys_frm_model_tr>([&](Trys_frm_model_tr& d) {
        // Flags are counted over the whole model, so the expected 4 also proves that no other edge
        // was marked, one for each side of the pasted ring.
        for (std::uint32_t flag : d.Drawing().Model.Flags) breaklines += (flag & FlagBreakline) != 0 ? 1 : 0;
        ASSERT_NE(d.TrackBar1, nullptr);
        EXPECT_FALSE(d.TrackBar1->isVisible());
        EXPECT_EQ(d.TrackBar1->value(), 50);
        // The factor is the slider's value over 100: 80 gives 0.8.
        d.TrackBar1->setValue(80);
        factorAfter = d.Drawing().Model.D;
        // "Drukowanie rysunku": cancelled prints nothing, confirmed prints.
        bool cancelled = false;
        // Must be set before Print(), which stays in its dialog until this click cancels it.
        QTimer::singleShot(10, [&cancelled] {
            if (auto* p = qobject_cast<Trys_druk_dlg*>(QApplication::activeModalWidget())) {
                cancelled = true;
                p->CancelBtn->click();
            }
        });
        EXPECT_FALSE(d.Print());
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(std::filesystem::exists(pdf));
        answerWhenShown<Trys_druk_dlg>([](Trys_druk_dlg& p) { p.OKBtn->click(); }, &printDialog);
        d.SpeedButton2->trigger();
        printed = std::filesystem::exists(pdf);
    }, &drawing);
    w.Frame().ComputeAction->trigger();
    QApplication::processEvents();
    // Put back before the first ASSERT below, which could leave the test with the hook still set.
    SketchPrintTarget() = keep;
    ASSERT_TRUE(named) << "the model dialog";
    ASSERT_TRUE(drawing) << "the drawing window";
    EXPECT_TRUE(printDialog);
    EXPECT_TRUE(printed);
    EXPECT_DOUBLE_EQ(factorAfter, 0.8);
    EXPECT_EQ(breaklines, 4);
    ASSERT_TRUE(std::filesystem::exists(sampleProject() + "/pierscien.nmt"));

    // One page titled "Rysunek" with the drawing on it.
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(20000) && info.exitCode() == 0) << "pdfinfo (poppler-utils) did not run";
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The word boundary keeps "Pages: 12" from passing as one page.
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\b"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Title:\\s+Rysunek"))) << out.toStdString();
    QTemporaryDir scratch;
    QProcess raster;
    // With -singlefile no page number is added to the name, so the output is page.png. A low
    // resolution is enough for counting pixels.
    raster.start("pdftoppm", {"-r", "30", "-png", "-singlefile", QString::fromStdString(pdf), scratch.filePath("page")});
    ASSERT_TRUE(raster.waitForFinished(20000) && raster.exitCode() == 0) << "pdftoppm did not run";
    const QImage page(scratch.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    int coloured = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Grey and white have low saturation and drop out; pure red (saturation 255, value
            // 255) counts here, and with lightness 127 it is not counted as dark.
            if (c.hsvSaturation() > 150 && c.value() > 80) ++coloured;
            if (c.lightness() < 80) ++dark;
        }
    EXPECT_GT(coloured, 20) << "the breaklines and outer edges in colour";
    EXPECT_GT(dark, 20) << "the frame, edges and vertices";
    // Closing a changed window asks whether to save, so the mark is cleared first.
    w.Controller().Modified = false;
}

TEST_F(VolumeCommandsTest, HeightsComeFromTheSelectedColumnOfTheDataWindow) {
    // A point set on a layer of the sample map, with a height field.
    form.reset();
    // Registered before the program is started again, so that the new main window comes up with
    // the panel known.
    kavro::mainwindow::RegisterDataSetPanel();
    form = start();
    ASSERT_TRUE(form->Usable());
    std::int32_t layer = -1;
    {
        auto table = ProjectTableList->AcquireTable(SampleTableName);
        ASSERT_TRUE(table && table->HasMapTables());
        kavro::db::Table opis = table->Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        // Stops at the first layer whose type is none of "d", "u" and "b"; a null type counts as
        // empty and qualifies. If none fits, `layer` stays -1 and the check below fails.
        for (opis.first(); opis.hasCurrent() && !opis.eof() && layer < 0; opis.next()) {
            const std::string kind = opis["Typ_w"].isNull() ? "" : opis["Typ_w"].asString();
            if (kind != "d" && kind != "u" && kind != "b") layer = static_cast<std::int32_t>(opis["Nr"].asInteger());
        }
        ASSERT_GT(layer, 0);
        ASSERT_TRUE(CreateLayerDataSet(*table, layer, kavro::datasets::PointSet));
        kavro::db::Table set = kavro::db::Table::open(kavro::datasets::DataSetPath(*table, layer));
        set.addField({"Wys", kavro::db::FieldType::Float});
        set.addField({"Opis", kavro::db::FieldType::Text, 20});
        // 1e30 marks a height to be left blank: 103 gets a record but no Wys value. 104 gets no
        // record at all, the other case in which a height must stay.
        const std::pair<const char*, double> heights[] = {{"101", 120.25}, {"102", 121.5}, {"103", 1e30}};
        std::int32_t id = 1;
        for (const auto& [n, h] : heights) {
            set.append();
            set["Id_o"].setInteger(id++);
            set[set.hasField("Numer") ? "Numer" : "numer"].setString(n);
            if (h < 1e29) set["Wys"].setFloat(h);
            set.post();
        }
    }
    Tobjfrm& w = openWindow();
    const char* numbers[] = {"101", "102", "103", "104"};
    for (int i = 0; i < 4; ++i) type(w.tabela0, i, 1, numbers[i]);
    // Kept before loading, to compare with afterwards.
    const double h103 = w.Controller().Terrain[2].Values[VH];

    // Without the data window.
    ui.clear();
    w.Wczytaj1->trigger();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Zbiór danych nie jest otwarty");

    kavro::mainwindow::OpenDataSetPanel(*form, SampleTableName, layer);
    QApplication::processEvents();
    kavro::database::Tfrmgrop* frame = kavro::mainwindow::CurrentDataSetFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->RowCount(), 3);
    const int text = frame->Model()->ColumnOf("Opis"), wys = frame->Model()->ColumnOf("Wys");
    ASSERT_GE(text, 0);
    ASSERT_GE(wys, 0);

    // A text column is refused; a float one is asked for and taken on Yes.
    frame->Grid()->setCurrentIndex(frame->Model()->index(0, text));
    ui.clear();
    w.Wczytaj1->trigger();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Aktywne pole w zbiorze danych nie jest typu rzeczywistego");

    frame->Grid()->setCurrentIndex(frame->Model()->index(0, wys));
    ui.clear();
    // Queued before the trigger, since the question is asked while the action runs.
    ui.queueAnswer(kavro::ui::Button::Yes);
    w.Wczytaj1->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(messages().empty());
    // The question is the first message; a later one may follow it, hence front() and not back().
    EXPECT_EQ(messages().front(), "Wczytać dane H z pola Wys ?");
    const kavro::calc::RowList& rows = w.Controller().Terrain;
    // Exact comparison holds because 120.25 and 121.5 have exact binary forms.
    EXPECT_EQ(rows[0].Values[VH], 120.25);
    EXPECT_EQ(rows[1].Values[VH], 121.5);
    EXPECT_EQ(rows[2].Values[VH], h103) << "a blank value leaves the height";
    EXPECT_EQ(rows[3].Values[VH], tablePoint("104").H) << "a number the set lacks";
    // The grid shows them.
    EXPECT_EQ(w.tabela0->model()->index(0, 5).data().toString().toDouble(), 120.25);
    w.Controller().Modified = false;
    // The panel is freed while its main window still exists, then the window goes, and the
    // registration is undone last so that it doesn't reach later tests.
    kavro::mainwindow::FreeDataSetPanel(*form);
    form.reset();
    kavro::mainwindow::UnregisterDataSetPanel();
}

}  // namespace volumecommands_test
