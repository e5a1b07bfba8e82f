// The field-book window: its pages and grids, typing, saving and reopening,
// reducing and reporting every record, drops from a tachymetry window, row
// editing, and the builder dialog over the project's station files.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/tachymetry/tachydrag.h"
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"
#include "compute/traverses/fieldbooks/window/Tszukajdfrm.h"
#include "core/reports/markup.h"
#include "core/store/tests/store_fixture.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::fieldbook;

// Each test gets a shown window whose outside contacts end in this fixture: the file dialog
// answers with chosen_, reports go through output_, and opening the report editor only raises a
// counter. No test therefore waits for a person.
class FieldBookWindowTest : public store_test::StoreFixture {
protected:
    // The dialog hook is in place before the window exists, and the options are set before make()
    // hands them to the environment.
    void SetUp() override {
        StoreFixture::SetUp();
        options_.AnglesInGrads = true;
        options_.XYDecimals = 3;
        options_.HDecimals = 3;
        // The request is recorded even when the answer is a cancel, so a test can check what was
        // asked for. An empty chosen_ plays the cancel.
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest& r) -> std::optional<std::string> {
            requests_.push_back(r);
            if (chosen_.empty()) return std::nullopt;
            return chosen_;
        };
        window_ = make();
    }
    // The window goes first, because its environment points at output_ and its callback captures
    // the fixture. The hook is shared by the whole process and captures the fixture too, so it
    // must be cleared before the fixture dies.
    void TearDown() override {
        window_.reset();
        kavro::calc::TaskFileDialog() = nullptr;
        StoreFixture::TearDown();
    }
    // A test may call this again for a second window. Both then share output_, the dialog hook and
    // the editor counter, and neither may outlive the fixture.
    std::unique_ptr<Tfrmdzienniki> make() {
        kavro::calc::CalcEnvironment env;
        env.Options = options_;
        env.ProjectsDir = ProjectsDir;
        env.Output = &output_;
        env.OpenReportEditor = [this] { ++editorsOpened_; };
        auto w = std::make_unique<Tfrmdzienniki>(env);
        w->resize(900, 500);
        w->show();
        return w;
    }
    // Writes through the model as an editor would on commit, and returns the model's verdict. No
    // editor is opened, so a cell's editable flag is not exercised here and has to be checked on
    // its own.
    static bool type(QTableView* grid, int row, int column, const QString& text) {
        return grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole);
    }
    // Reads the display text rather than the record, so decimals and rounding are part of what a
    // test compares.
    static QString cell(QTableView* grid, int row, int column) {
        return grid->model()->data(grid->model()->index(row, column), Qt::DisplayRole).toString();
    }
    // Calls the model directly. Row and column -1 with a valid parent index is Qt's way of saying
    // "dropped on this item", so the target row travels in the index alone.
    static bool drop(QTableView* grid, int row, const kavro::tachy::TachyDrag& d) {
        QMimeData mime;
        mime.setData(kavro::tachy::kTachyDragMimeType, QByteArray::fromStdString(kavro::tachy::EncodeTachyDrag(d)));
        return grid->model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, grid->model()->index(row, 1));
    }
    // The report's texts as decoded from wyniki.tmp.
    static std::vector<std::string> reportTexts() {
        std::vector<std::string> out;
        // Lines that do not decode are passed over, and the kind of a decoded line is ignored, so
        // tests compare text only.
        for (const std::string& line : ReadReportFile(ReportTempFile())) {
            std::string text;
            std::uint8_t kind = 0;
            if (DecodeReportLine(line, text, kind)) out.push_back(text);
        }
        return out;
    }

    // Declared before window_, so it is also destroyed after it, as the window's environment holds
    // its address.
    TReportOutput output_;
    std::unique_ptr<Tfrmdzienniki> window_;
    std::vector<kavro::calc::FileDialogRequest> requests_;
    // Answer to the next file dialog; while it is empty the dialogs count as cancelled.
    std::string chosen_;
    int editorsOpened_ = 0;
};

TEST_F(FieldBookWindowTest, BooksAreTypedReducedSavedAndReopened) {
    FieldBookFrame& c = window_->Controller();
    EXPECT_EQ(c.Kind().ModuleKind, 28);
    EXPECT_EQ(window_->windowTitle(), "Dzienniki kątów i boków");
    ASSERT_EQ(window_->Frame().TabSet1->count(), 3);
    // An angle station takes two grid rows, left target above right, so 100 records show as 200
    // rows. The other two grids show one record per row.
    EXPECT_EQ(window_->grd1->model()->rowCount(), 200);
    EXPECT_EQ(window_->grd2->model()->rowCount(), 200);
    EXPECT_EQ(window_->tabela3->model()->rowCount(), 500);
    EXPECT_TRUE(window_->transm->isEnabled());

    // Station 1 on grid rows 0 and 1; station 3 after an empty station 2.
    QTableView* g = window_->grd1;
    EXPECT_FALSE(g->model()->flags(g->model()->index(1, 1)) & Qt::ItemIsEditable);  // no station on the right row
    EXPECT_FALSE(g->model()->flags(g->model()->index(0, 5)) & Qt::ItemIsEditable);  // the angle is computed
    for (const auto& [row, col, text] : std::vector<std::tuple<int, int, const char*>>{
             {0, 1, "S1"}, {0, 2, "L"}, {0, 3, "10"}, {0, 4, "210,0002"}, {1, 2, "P"}, {1, 3, "60"}, {1, 4, "260"},
             {4, 1, "S3"}, {4, 3, "0"}, {5, 3, "100"}})
        ASSERT_TRUE(type(g, row, col, text));
    EXPECT_TRUE(c.Modified);
    EXPECT_EQ(window_->Frame().zmod->text(), "Zmieniono");
    g->setCurrentIndex(g->model()->index(0, 3));
    EXPECT_EQ(window_->Frame().header1->text(), "Pierwsze położenie");

    window_->Frame().ComputeAction->trigger();
    EXPECT_EQ(cell(g, 0, 5), "49.9999");
    EXPECT_EQ(cell(g, 0, 6), "0.0002");
    EXPECT_EQ(cell(g, 4, 5), "100.0000");  // past the empty station

    // The side book's page.
    window_->Frame().TabSet1->setCurrentIndex(1);
    EXPECT_EQ(c.Page, BookPage::Sides);
    for (const auto& [col, text] : std::vector<std::pair<int, const char*>>{
             {1, "A"}, {2, "B"}, {4, "95"}, {5, "100"}, {8, "1.5"}, {9, "2"}})
        ASSERT_TRUE(type(window_->grd2, 0, col, text));
    window_->Frame().ComputeAction->trigger();
    // With a zenith angle of 95 grads and a slope distance of 100, the horizontal part is 100 *
    // sin = 99.692 and the vertical part 100 * cos = 7.846. Column 10 then adds 1.5 and takes off
    // 2, giving 7.346.
    EXPECT_EQ(cell(window_->grd2, 0, 6), "99.692");
    EXPECT_EQ(cell(window_->grd2, 0, 7), "7.846");
    EXPECT_EQ(cell(window_->grd2, 0, 10), "7.346");

    // Must be set before the save is triggered, or the dialog hook would answer with a cancel.
    chosen_ = project() + "/book.dzi";
    window_->Frame().SaveAction->trigger();
    ASSERT_TRUE(std::filesystem::exists(chosen_));
    EXPECT_FALSE(c.Modified);
    EXPECT_EQ(requests_.back().defaultExt, "dzi");

    // Compute is never triggered in this second window, so the results checked below have to be
    // there as soon as the task is opened.
    auto again = make();
    again->OpenTask(chosen_);
    EXPECT_EQ(cell(again->grd1, 4, 1), "S3");
    EXPECT_EQ(cell(again->grd1, 0, 5), "49.9999");
    EXPECT_EQ(cell(again->grd2, 0, 10), "7.346");
    EXPECT_FALSE(again->Controller().Modified);
    EXPECT_NE(again->windowTitle().indexOf("book.dzi"), -1);
}

TEST_F(FieldBookWindowTest, ATaskBeyondTheLimitIsRefusedWithItsReason) {
    const std::string path = project() + "/big.dzi";
    {
        TBigIniFile ini(path);
        // One record over the limit, together with one real side "A". If the refused file were
        // loaded in part, that name would turn up in the first row of the side grid.
        ini.WriteInteger(kSettingsSection, kSideCountKey, kMaxBookRecords + 1);
        ini.WriteString("B", "P0", "A");
    }
    window_->OpenTask(path);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_NE(ui_.shown().back().message.text.find(std::to_string(kMaxBookRecords + 1)), std::string::npos);
    // A refusal leaves the book at its starting size and the grid empty; the message names the
    // count that was too large.
    EXPECT_EQ(window_->Controller().Books.Sides.size(), static_cast<std::size_t>(kInitialSides));
    EXPECT_EQ(cell(window_->grd2, 0, 1), "");
    EXPECT_EQ(window_->windowTitle(), "Dzienniki kątów i boków");  // no task named
}

TEST_F(FieldBookWindowTest, ReportsHoldEveryRecord) {
    FieldBookFrame& c = window_->Controller();
    // The records are filled behind the grid's back, so Refresh() has to follow before the window
    // is used.
    c.Books.Angles[0] = {"S1", "L", "P", 10, 210.0002, 60, 260};
    // Record 1 stays empty on purpose: the report must go past the gap instead of ending there.
    // Face II is absent on both targets.
    c.Books.Angles[2] = {"S3", "L3", "P3", 0, NoValue, 100, NoValue};
    window_->Refresh();
    window_->Frame().PrintAction->trigger();
    EXPECT_EQ(editorsOpened_, 1);
    const std::vector<std::string> texts = reportTexts();
    auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    EXPECT_TRUE(has("|          S1|           L|  10.0000| 210.0002|  49.9999|   0.0002|"));
    // A missing reading prints as a blank column, and with one face there is no difference to
    // print either.
    EXPECT_TRUE(has("|          S3|          L3|   0.0000|         | 100.0000|         |"));

    // The direction page: computing writes the report and opens the editor;
    // printing is off there.
    window_->SetPage(BookPage::Directions);
    EXPECT_FALSE(window_->Frame().PrintAction->isEnabled());
    // The rows below leave the station name empty and are still reduced to the first target of ST.
    c.Books.Directions[0] = {"ST", "T1", 0.0, 200.0004, NoValue, NoValue, NoValue};
    c.Books.Directions[1] = {"", "T2", 50.0, 250.0, NoValue, NoValue, NoValue};
    c.Books.Directions[2] = {"", "T3", 120.0010, 320.0006, NoValue, NoValue, NoValue};
    window_->Frame().ComputeAction->trigger();
    EXPECT_EQ(editorsOpened_, 2);
    // Face II less 200 is 120.0006, and 120.0006 - 120.0010 = -0.0004.
    EXPECT_EQ(cell(window_->tabela3, 2, 7), "-0.0004");
    const std::vector<std::string> dir = reportTexts();
    // The face means are 0.0002 for T1 and 120.0008 for T3, so T3 reduced to the first target is
    // 120.0006. The angle from T2 to T3 is 120.0008 - 50 = 70.0008, printed on a line of its own.
    EXPECT_NE(std::find(dir.begin(), dir.end(), "|          T3|    120.0006|            |          |"), dir.end());
    EXPECT_NE(std::find(dir.begin(), dir.end(), "|            |            |     70.0008|          |"), dir.end());
}

// Drops go straight to the models here; the way through Qt's drag events has its own test. The
// same drag is changed and reused, so each drop carries whatever the earlier lines left in it.
TEST_F(FieldBookWindowTest, DropsFromATachymetryWindowFillTheBooks) {
    FieldBookFrame& c = window_->Controller();
    kavro::tachy::TachyDrag d;
    d.Station = "ST9";
    d.InstrumentHeight = 1.6;
    d.RowIndex = 4;
    d.Row.Number = "101";
    d.Row.Direction = 33.3333;
    d.Row.Distance = 45.67;
    d.Row.Vertical = 99.5;
    d.Row.TargetHeight = 1.8;

    // The left row twice fills face I, then face II; a third drop only the station.
    ASSERT_TRUE(drop(window_->grd1, 2, d));
    EXPECT_TRUE(c.Modified);
    d.Row.Direction = 233.3335;
    ASSERT_TRUE(drop(window_->grd1, 2, d));
    d.Station = "ST10";
    d.Row.Direction = 1;
    ASSERT_TRUE(drop(window_->grd1, 2, d));
    const AngleStationRecord& a = c.Books.Angles[1];
    // The third drop carried direction 1, yet both faces keep their values: a full row is not
    // overwritten, only the station name is.
    EXPECT_EQ(std::make_tuple(a.Station, a.LeftTarget, a.LeftI, a.LeftII),
              std::make_tuple(std::string("ST10"), std::string("101"), 33.3333, 233.3335));
    ASSERT_TRUE(drop(window_->grd1, 3, d));  // the right row
    EXPECT_EQ(c.Books.Angles[1].RightI, 1);

    // One drop fills a whole side. The target height 1.8 lands in Hc and the instrument height 1.6
    // in Hi.
    ASSERT_TRUE(drop(window_->grd2, 5, d));
    const SideRecord& s = c.Books.Sides[5];
    EXPECT_EQ(std::make_tuple(s.Start, s.End, s.Hz, s.V, s.Dp, s.Hc, s.Hi),
              std::make_tuple(std::string("ST10"), std::string("101"), 1.0, 99.5, 45.67, 1.8, 1.6));
    EXPECT_EQ(cell(window_->grd2, 5, 5), "45.670");

    // The first drop fills K1 and O1, the second K2 and O2. Only the direction changes between
    // them, so both distances are 45.67.
    ASSERT_TRUE(drop(window_->tabela3, 0, d));
    d.Row.Direction = 201;
    ASSERT_TRUE(drop(window_->tabela3, 0, d));
    EXPECT_EQ(std::make_pair(c.Books.Directions[0].K1, c.Books.Directions[0].K2), std::make_pair(1.0, 201.0));
    EXPECT_EQ(std::make_pair(c.Books.Directions[0].O1, c.Books.Directions[0].O2), std::make_pair(45.67, 45.67));

    // Other data, and rows outside the book, are refused.
    QMimeData text;
    text.setText("101");
    EXPECT_FALSE(window_->grd2->model()->canDropMimeData(&text, Qt::CopyAction, -1, -1, {}));
    QMimeData broken;
    // The type is right but the payload does not decode, so the refusal has to come from
    // dropMimeData() itself.
    broken.setData(kavro::tachy::kTachyDragMimeType, "nothing");
    EXPECT_FALSE(window_->grd2->model()->dropMimeData(&broken, Qt::CopyAction, -1, -1, window_->grd2->model()->index(0, 1)));
    // Cleared because the earlier drops set it; otherwise the check after the refused drop would
    // prove nothing. Row 500 is one past the last of rows 0 to 499.
    c.Modified = false;
    EXPECT_FALSE(drop(window_->tabela3, 500, d));
    EXPECT_FALSE(c.Modified);
}

TEST_F(FieldBookWindowTest, ADropOnTheGridFillsTheRowUnderTheCursor) {
    window_->SetPage(BookPage::Sides);
    // Lets the page switch settle, so that visualRect() below measures a grid that is laid out.
    QApplication::processEvents();
    kavro::tachy::TachyDrag d;
    d.Station = "ST1";
    d.RowIndex = 1;
    d.Row.Number = "7";
    d.Row.Direction = 12.5;
    QMimeData mime;
    mime.setData(kavro::tachy::kTachyDragMimeType, QByteArray::fromStdString(kavro::tachy::EncodeTachyDrag(d)));
    QWidget* viewport = window_->grd2->viewport();
    // The pointer is over column 3, but the whole record of row 2 is filled: the row matters, not
    // the column.
    const QPoint at = window_->grd2->visualRect(window_->grd2->model()->index(2, 3)).center();
    // Enter, move and drop follow in the order Qt delivers them in a real drag. The events hold
    // only a pointer to mime, which must outlive all three.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    const SideRecord& s = window_->Controller().Books.Sides[2];
    EXPECT_EQ(s.Start, "ST1");
    EXPECT_EQ(s.End, "7");
    EXPECT_EQ(s.Hz, 12.5);
    EXPECT_TRUE(window_->Controller().Modified);
    EXPECT_EQ(window_->Frame().zmod->text(), "Zmieniono");
    EXPECT_EQ(cell(window_->grd2, 2, 3), "12.5000");
}

TEST_F(FieldBookWindowTest, LinesAreInsertedAndDeletedOnTheCurrentPage) {
    FieldBookFrame& c = window_->Controller();
    c.Books.Angles[0].Station = "A";
    c.Books.Angles[1].Station = "B";
    window_->Refresh();
    // Rows 2 and 3 belong to record 1, so inserting from the right row still puts a whole new
    // station before B. B moves to record 2 and the grid grows by two rows.
    window_->grd1->setCurrentIndex(window_->grd1->model()->index(3, 1));  // station B's right row
    window_->Frame().InsertRowAction->trigger();
    EXPECT_EQ(c.Books.Angles.size(), 101u);
    EXPECT_EQ(c.Books.Angles[2].Station, "B");
    EXPECT_EQ(window_->grd1->model()->rowCount(), 202);
    window_->grd1->setCurrentIndex(window_->grd1->model()->index(0, 1));
    window_->Frame().DeleteRowAction->trigger();
    // With A gone, the empty station inserted before moves up to record 0 and B to record 1.
    EXPECT_EQ(c.Books.Angles[0].Station, "");
    EXPECT_EQ(c.Books.Angles[1].Station, "B");

    window_->SetPage(BookPage::Directions);
    c.Books.Directions[0].Target = "T1";
    // Marks the last row, since this book keeps its 500 rows: an insertion pushes the last one out
    // even when it holds data.
    c.Books.Directions[499].Target = "LAST";
    window_->tabela3->setCurrentIndex(window_->tabela3->model()->index(0, 2));
    window_->Frame().InsertRowAction->trigger();
    EXPECT_EQ(c.Books.Directions.size(), 500u);
    EXPECT_EQ(c.Books.Directions[1].Target, "T1");  // row 500 is lost
    EXPECT_TRUE(c.Modified);
}

TEST_F(FieldBookWindowTest, TheBuilderChoosesStationsAndWritesTheirBook) {
    // The files are written out of order, while the dialog must list them sorted. The fourth
    // letter of the name makes the station number, so "st_b" holds station Sb.
    for (const char* name : {"st_b", "st_a", "st_c"}) {
        kavro::tachy::Station st;
        st.Data.Number = std::string("S") + name[3];
        st.Distances = kavro::tachy::DistanceMode::Reduced;
        // Two targets in two faces, the second face in reverse order. Both faces give an angle of
        // 50.
        const std::pair<const char*, double> rows[] = {{"L", 10}, {"P", 60}, {"P", 260}, {"L", 210}};
        for (int i = 0; i < 4; ++i) {
            st.Rows[i + 1].Number = rows[i].first;
            st.Rows[i + 1].Direction = rows[i].second;
            st.Rows[i + 1].Distance = 50 + i;
            st.Rows[i + 1].Reference = true;
        }
        kavro::tachy::WriteTchTask(project() + "/" + name + ".tch", st, {3, 3});
    }
    // The list is filled while the dialog is constructed, so the station files must exist by now.
    Tszukajdfrm dlg(window_->Controller().Env, window_.get());
    ASSERT_EQ(dlg.SrcList->count(), 3);
    EXPECT_EQ(dlg.SrcList->item(0)->text(), "Sa - [st_a]");
    EXPECT_TRUE(dlg.IncludeBtn->isEnabled());
    EXPECT_FALSE(dlg.ExcludeBtn->isEnabled());
    // Two chosen with ">" arrive in reverse order.
    dlg.SrcList->item(0)->setSelected(true);
    dlg.SrcList->item(2)->setSelected(true);
    dlg.IncludeBtn->click();
    ASSERT_EQ(dlg.DstList->count(), 2);
    EXPECT_EQ(dlg.DstList->item(0)->text(), "Sc - [st_c]");
    EXPECT_EQ(dlg.DstList->item(1)->text(), "Sa - [st_a]");
    // Adds what is left behind the stations already chosen, so the order becomes Sc, Sa, Sb. The
    // source list is then empty, which turns its button off.
    dlg.IncAllBtn->click();
    EXPECT_EQ(dlg.DstList->item(2)->text(), "Sb - [st_b]");
    EXPECT_FALSE(dlg.IncludeBtn->isEnabled());

    // chosen_ is still empty here. The choice of stations survives the cancel, as the next Build()
    // writes all three.
    EXPECT_TRUE(dlg.Build().empty());  // the save dialog cancelled
    chosen_ = project() + "/built.dzi";
    ASSERT_EQ(dlg.Build(), chosen_);
    window_->OpenTask(chosen_);
    const FieldBooks& b = window_->Controller().Books;
    ASSERT_EQ(CountedStations(b), 3);
    EXPECT_EQ(b.Angles[0].Station, "Sc");
    EXPECT_EQ(b.Angles[2].Station, "Sb");
    // Four rows in each of three stations make 12 sides. In the direction book the two faces of a
    // target share a row, which leaves 3 * 2 = 6.
    EXPECT_EQ(CountedSides(b), 12);
    EXPECT_EQ(CountedDirectionRows(b), 6);
    window_->Frame().ComputeAction->trigger();
    EXPECT_EQ(cell(window_->grd1, 0, 5), "50.0000");
}

}  // namespace
