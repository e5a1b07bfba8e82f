// The map measuring window driven as the user drives it: points handed in by
// the measuring tool, the page selector, typed inputs and the buttons, and
// the instrument page receiving over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/tachymetry/tachtask.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/services/textformat.h"
#include "core/store/testsupport/mapconsistency.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "map/window/Tpomiary_frm.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::tachy;
using kavro::devices::testsupport::ProcessUntil;
using kavro::devices::testsupport::PtyPeer;

class MeasureWindowTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        options_.AnglesInGrads = true;
        options_.Projection = 0;
        options_.HeightAboveSeaLevel = 0;
        options_.ProjectionReductions = false;
        store("A", 0, 0, 10);
        store("B", 0, 30, 12);
        store("C", 40, 0);
        EndPointStore(store_, table_.get());
        std::filesystem::copy_file(KAVRO_SHIPPED_INIT_INI, ProgramBinFile("init.INI"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        window_.reset();
        PointStoreFixture::TearDown();
    }
    void open(std::vector<std::string> ports = {}) {
        kavro::calc::CalcEnvironment env;
        env.Options = options_;
        env.ProjectsDir = ProjectsDir;
        env.Tables = &list();
        env.Output = &output_;
        window_ = std::make_unique<Tpomiary_frm>(env, std::move(ports));
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->Controller().RedrawMap = [this] { ++redraws_; };
        window_->show();
    }
    void pick(const std::string& numer) { window_->AcceptMapPoint(only(numer).id, "", "T1"); }
    void choose(int item) {
        // The selector as the keyboard moves it.
        QComboBox* c = window_->selector;
        while (c->currentIndex() < item) QTest::keyClick(c, Qt::Key_Down);
        while (c->currentIndex() > item) QTest::keyClick(c, Qt::Key_Up);
    }
    // Sends in pieces the pty takes, the window reading in between.
    static bool sendAll(PtyPeer& peer, const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size(); at += 256) {
            if (!peer.Send(bytes.substr(at, 256))) return false;
            for (int k = 0; k < 3; ++k) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    void type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }

    std::unique_ptr<Tpomiary_frm> window_;
    TReportOutput output_;
    int redraws_ = 0;
};

TEST_F(MeasureWindowTest, DistancesPolarPointAndAreaFromPicks) {
    open();
    // The caption names the window, then tells the active cell.
    EXPECT_EQ(window_->windowTitle().toStdString(), "Pomiary i obliczenia na mapie \u2013 Numer punktu początkowego");
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowStaysOnTopHint);
    // A window of its own with a minimise box: minimised, it takes no other window with it.
    EXPECT_EQ(window_->windowType(), Qt::Window);
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowMinimizeButtonHint);
    pick("A");
    pick("B");
    pick("C");
    EXPECT_EQ(window_->odl->text(), "50.00");
    EXPECT_EQ(window_->odl_narast->text(), "80.00");
    EXPECT_EQ(window_->grids[0]->item(0, 0)->text(), "B");
    QTest::mouseClick(window_->NoweBtn, Qt::LeftButton);
    EXPECT_EQ(window_->odl_narast->text(), "0.00");

    choose(kPagePolar);
    ASSERT_EQ(window_->ActivePage(), kPagePolar);
    EXPECT_EQ(window_->windowTitle().toStdString(), "Pomiary i obliczenia na mapie \u2013 Numer stanowiska");
    pick("A");
    pick("C");
    pick("B");
    // The directions typed into the grid: C at 0, B at 100.
    window_->grids[1]->item(1, 4)->setText("0");
    window_->grids[1]->item(2, 4)->setText("100");
    window_->grids[1]->item(3, 0)->setText("701");
    // The computed point's coordinates and the station's direction cell take no typing.
    EXPECT_FALSE(window_->grids[1]->item(3, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(window_->grids[1]->item(0, 4)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(window_->grids[1]->item(3, 0)->flags() & Qt::ItemIsEditable);
    type(window_->kierunek_inp, "50");
    type(window_->Odl_inp, "10");
    const int before = redraws_;
    QTest::mouseClick(window_->ObliczBtn, Qt::LeftButton);
    const pointstore_test::Row p = only("701");
    EXPECT_NEAR(p.x, 10 * std::cos(M_PI / 4), 0.006);
    EXPECT_NEAR(p.y, 10 * std::sin(M_PI / 4), 0.006);
    EXPECT_GT(redraws_, before);
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(t()).empty());

    choose(kPageArea);
    pick("A");
    pick("B");
    pick("C");
    pick("A");
    EXPECT_EQ(window_->Panel1->text().toStdString(), FloatToText(options_.AreaDecimals, AreaInUnit(600, options_.AreaUnit)));
    EXPECT_EQ(window_->grids[kPageArea]->item(3, 1)->text(), "A");
}

TEST_F(MeasureWindowTest, ReportButtonsFollowThePage) {
    open();
    EXPECT_TRUE(window_->rap_btn->isEnabled());
    choose(MeasureItemOfPage(kPageInstrument));
    EXPECT_EQ(window_->ActivePage(), kPageInstrument);
    EXPECT_FALSE(window_->rap_btn->isEnabled());
    EXPECT_FALSE(window_->print_btn->isEnabled());
    choose(MeasureItemOfPage(kPageDivision));
    EXPECT_FALSE(window_->rap_btn->isEnabled());
    // The page is kept in init.INI for the next window.
    window_.reset();
    open();
    EXPECT_EQ(window_->ActivePage(), kPageDivision);
}

// Whether the window was shown whenever a message came up.
class WindowAtMessageUi : public kavro::ui::ScriptedUi {
public:
    QWidget* window = nullptr;
    struct Seen {
        std::string text;
        bool visible;
    };
    std::vector<Seen> seen;
    kavro::ui::Button message(const kavro::ui::Message& m) override {
        if (window) seen.push_back({m.text, window->isVisible()});
        return ScriptedUi::message(m);
    }
};

TEST_F(MeasureWindowTest, PopupPageItemsAndCommands) {
    open();
    QMenu* popup = window_->Popup();
    ASSERT_NE(popup, nullptr);
    const auto item = [popup](const char* text) -> QAction* {
        QMetaObject::invokeMethod(popup, "aboutToShow");
        for (QAction* a : popup->actions())
            if (a->text() == QString::fromUtf8(text)) return a;
        return nullptr;
    };
    const std::pair<const char*, int> pages[] = {
        {"Rzutowanie na prostą", kPageProjection}, {"Odsunięcia", kPageOffsetLine},
        {"Obliczenia biegunowe", kPagePolar},      {"Wcięcia", kPageIntersection},
        {"Odległości, azymuty", kPageDistance}};
    for (const auto& [text, page] : pages) {
        QAction* a = item(text);
        ASSERT_NE(a, nullptr) << text;
        a->trigger();
        EXPECT_EQ(window_->ActivePage(), page) << text;
        EXPECT_EQ(window_->selector->currentIndex(), MeasureItemOfPage(page)) << text;
    }
    // The report items follow the buttons: none on the offset-line page.
    item("Odsunięcia")->trigger();
    EXPECT_FALSE(item("R&aport")->isEnabled());
    EXPECT_FALSE(item("&Drukuj wyniki")->isEnabled());
    item("Odległości, azymuty")->trigger();
    EXPECT_TRUE(item("R&aport")->isEnabled());
    // "&Oblicz" and "&Nowe dane" run the buttons' commands.
    pick("A");
    pick("B");
    item("&Oblicz")->trigger();
    EXPECT_EQ(window_->odl->text(), "30.00");
    std::vector<std::string> switched;
    window_->MeasureToolOnMaps = [&](const std::string& table) { switched.push_back(table); };
    item("&Nowe dane")->trigger();
    EXPECT_EQ(window_->grids[0]->item(0, 0)->text(), "");
    EXPECT_EQ(switched, (std::vector<std::string>{"T1"})) << "the maps go to the measuring tool";
}

TEST_F(MeasureWindowTest, TypedNumberFoundMovesTheCursor) {
    open();
    pick("A");  // binds the window to the table
    QTest::mouseClick(window_->NoweBtn, Qt::LeftButton);
    choose(kPagePolar);
    QTableWidget* g = window_->grids[kPagePolar];
    // Station found: row 2, number; reference found: its direction cell.
    g->setCurrentCell(0, 0);
    g->item(0, 0)->setText("A");
    QApplication::processEvents();
    EXPECT_EQ(g->item(0, 2)->text(), "0.00");
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    g->item(1, 0)->setText("C");
    QApplication::processEvents();
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 4);
    // A number the table lacks leaves the cursor where it was.
    g->setCurrentCell(2, 1);
    g->item(2, 0)->setText("X9");
    QApplication::processEvents();
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 1);
    // The area page: the next row's number cell.
    choose(kPageArea);
    QTableWidget* area = window_->grids[kPageArea];
    area->item(0, 1)->setText("B");
    QApplication::processEvents();
    EXPECT_EQ(area->currentRow(), 1);
    EXPECT_EQ(area->currentColumn(), 1);
}

TEST_F(MeasureWindowTest, MessagesHideTheWindowAndStoresTakeItOffTheTop) {
    WindowAtMessageUi seenUi;
    kavro::ui::ScopedInstall install(&seenUi);
    open();
    seenUi.window = window_.get();
    // "Brak przesunięcia !" with the window hidden; shown again after.
    choose(MeasureItemOfPage(kPageOffsetLine));
    pick("A");
    pick("B");
    QTest::mouseClick(window_->ObliczBtn, Qt::LeftButton);
    ASSERT_EQ(seenUi.seen.size(), 1u);
    EXPECT_EQ(seenUi.seen[0].text, kNoShift);
    EXPECT_FALSE(seenUi.seen[0].visible);
    EXPECT_TRUE(window_->isVisible());
    // While a polar point is stored (its point drawn on the maps within the
    // store), the window is off the top, so the store's dialogs come above it.
    std::vector<bool> onTopWhileStoring;
    window_->Controller().DrawOnMaps = [&](std::int32_t, char) {
        onTopWhileStoring.push_back((window_->windowFlags() & Qt::WindowStaysOnTopHint) != 0);
    };
    choose(kPagePolar);
    pick("A");
    pick("C");
    pick("B");
    window_->grids[1]->item(1, 4)->setText("0");
    window_->grids[1]->item(2, 4)->setText("100");
    window_->grids[1]->item(3, 0)->setText("702");
    type(window_->kierunek_inp, "50");
    type(window_->Odl_inp, "10");
    QTest::mouseClick(window_->ObliczBtn, Qt::LeftButton);
    ASSERT_FALSE(onTopWhileStoring.empty());
    EXPECT_EQ(std::count(onTopWhileStoring.begin(), onTopWhileStoring.end(), true), 0);
    EXPECT_TRUE(window_->windowFlags() & Qt::WindowStaysOnTopHint) << "on top again after the store";
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(MeasureWindowTest, InstrumentLinesOverASerialLine) {
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    open({peer.Device()});
    pick("A");  // the window's table
    choose(MeasureItemOfPage(kPageInstrument));
    ASSERT_EQ(window_->cb_port->count(), 5);
    window_->cb_port->setCurrentIndex(4);
    window_->cb_szybk->setCurrentIndex(2);  // 9600
    ui_.queueText(std::string("S1"));
    ui_.queueText(std::string("1,55"));
    QTest::mouseClick(window_->btn_new_stan, Qt::LeftButton);
    ASSERT_TRUE(window_->btn_close_stan->isEnabled());
    QTest::mouseClick(window_->sb_start, Qt::LeftButton);
    ASSERT_TRUE(window_->sb_stop->isEnabled());
    std::vector<std::string> sent;
    for (int i = 1; i <= 100; ++i) {
        std::ostringstream c, o;
        c << "|KR " << (1000 + i) << " |X " << (100.0 + i) << " |Y " << (200.5 + i) << " |Z 1.25\r\n";
        o << "|KR " << i << " |SD " << (10.0 + i) << " |HZ " << (i * 1.5) << " |V1 99.5\r\n";
        sent.push_back(c.str());
        sent.push_back(o.str());
    }
    for (const std::string& s : sent) ASSERT_TRUE(sendAll(peer, s));
    ASSERT_TRUE(ProcessUntil([&] { return window_->Controller().StationFile.Count() == 100; }));
    EXPECT_EQ(window_->Controller().StoredFromInstrument, 100);
    EXPECT_NEAR(only("1050").x, 150, 1e-9);
    EXPECT_EQ(window_->Edit1->text().left(6), "|KR 10");
    // 100 kB without a CR: nothing stored, the buffer bounded.
    const std::size_t pointsBefore = rows().size();
    // Every byte taken: the runs cut at the bound are in the log, the rest in the buffer.
    const std::string projectLog = project() + "/pomiar.log";
    const auto takenBefore = std::filesystem::file_size(projectLog) + window_->Controller().Reader.Buffered();
    ASSERT_TRUE(sendAll(peer, std::string(100000, 'X')));
    ASSERT_TRUE(ProcessUntil([&] {
        return std::filesystem::file_size(projectLog) + window_->Controller().Reader.Buffered() - takenBefore == 100000;
    }));
    EXPECT_LE(window_->Controller().Reader.Buffered(), InstrumentLineReader::kMaxLine);
    EXPECT_EQ(rows().size(), pointsBefore);
    QTest::mouseClick(window_->sb_stop, Qt::LeftButton);
    QTest::mouseClick(window_->btn_close_stan, Qt::LeftButton);
    // The station file as the tachymetry window reads it.
    Station st;
    ASSERT_TRUE(ReadTchTask(project() + "/S1.tch", st).ok());
    EXPECT_EQ(st.Data.Number, "S1");
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.55);
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(st.Rows[i].Number, std::to_string(i));
        EXPECT_DOUBLE_EQ(st.Rows[i].Distance, 10.0 + i);
    }
    // Both logs hold every line.
    for (const std::string& log : {project() + "/pomiar.log", ProgramBinFile("pomiar.log")}) {
        std::ifstream in(log, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        for (const std::string& s : sent) EXPECT_NE(all.str().find(s.substr(0, s.size() - 2)), std::string::npos) << log;
    }
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(t()).empty());
}

}  // namespace

namespace {

TEST_F(MeasureWindowTest, OffsetPageChecksTheMeasuredLengthAndReachesTheFittedLine) {
    open();
    choose(kPageOffsets);
    pick("A");
    pick("C");  // 40 m from A
    QTableWidget* g = window_->grids[kPageOffsets];
    g->item(1, 4)->setText("40.50");
    EXPECT_EQ(window_->dl_obl->text(), "0.500");
    EXPECT_FALSE(window_->dl_obl->styleSheet().isEmpty());  // beyond the allowed deviation: red
    g->item(1, 4)->setText("40.01");
    EXPECT_EQ(window_->dl_obl->text(), "0.010");
    EXPECT_TRUE(window_->dl_obl->styleSheet().isEmpty());
    // Leaving the length cell puts the length from coordinates into row 3.
    g->setCurrentCell(1, 4);
    g->setCurrentCell(1, 3);
    g->setCurrentCell(1, 4);
    EXPECT_DOUBLE_EQ(window_->Controller().Rows(kPageOffsets)[3].H, 40);
    // Enter moves from the running measure to the offset, Up back to it.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), 2000));
    window_->bie_inp->setFocus();
    QTest::keyClick(window_->bie_inp, Qt::Key_Return);
    EXPECT_TRUE(window_->dom_inp->hasFocus());
    QTest::keyClick(window_->dom_inp, Qt::Key_Up);
    EXPECT_TRUE(window_->bie_inp->hasFocus());
    // The fitted line's page is reached from here and hands its line back.
    QTest::mouseClick(window_->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(window_->ActivePage(), kPageFit);
    choose(kPageLines);
    pick("A");
    pick("B");
    pick("C");
    QTest::mouseClick(window_->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(window_->grids[kPageLines]->item(0, 0)->text(), "A");
    EXPECT_TRUE(window_->grids[kPageLines]->item(2, 0)->text().isEmpty());
}

}  // namespace
