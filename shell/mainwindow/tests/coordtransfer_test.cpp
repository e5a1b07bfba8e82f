// Coordinate transfer in the program on the sample project: the work
// table's point-table window, its marked points sent through "Transmisja
// punktów" to an instrument on a pty, and points received from one stored
// into the table and shown on its map.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/datasets/objectlist.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Tfrmpsion.h"
#include "map/control/mapcontroller.h"
#include "map/interact/hittest.h"
#include "map/window/Tmapa.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "settings/options.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/mainwindow/windowopeners.h"
#include "tools/sampleproject/sampleproject.h"

namespace coordtransfer_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TMapForm;
using kavro::mainwindow::TPointTableForm;
using kavro::transfer::Tfrmpsion;
namespace peer = kavro::devices::testsupport;

// Drives the main window as a user would, with a pseudo-terminal standing in for the surveying
// instrument. The tests open the sample work table and may mark points in it. They then queue a
// handler for the modal transfer dialog and trigger the menu command that opens it. The handler
// has to be queued first, because the trigger returns only after the dialog has closed. Results
// are read from the bytes the instrument got, from the table, from the map or from the dialog's
// status text.
class CoordTransferTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        kavro::mainwindow::RegisterMapWindow();
        // A fatal failure leaves only the function it occurs in, so without this wrapper set-up
        // would go on after the base part had failed.
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        ASSERT_TRUE(instrument.ok());
        // The transfer opens the port named here, so the instrument's end of the pty sees what is
        // sent. A test that needs another port overrides this after set-up.
        GlobalOptions->RecorderPort = instrument.Device();
        GlobalOptions->SendDelay = 0;
    }
    void TearDown() override {
        SampleCalcFixture::TearDown();
        // These registrations are made through free functions and do not belong to the fixture, so
        // they would outlast the test. Empty callbacks replace them.
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        for (const char* c : {"OpenMapWindow", "ShowPointOnMap", "HighlightPointOnMap"})
            kavro::pointtable::RegisterPointTableCommand(c, {});
        kavro::mainwindow::UnregisterDataSetPanel();
        kavro::mainwindow::UnregisterLegendPanel();
        kavro::datasets::ObjectListLayerChooser() = nullptr;
    }

    // Goes through the project tree and gives null as soon as a step finds nothing, so callers
    // check the result before using it.
    Tfrmbaza* openWorkTable() {
        QAction* projects = kavro::mainwindow::CommandAction(*form, CommandId::Projekt1);
        if (!projects) return nullptr;
        projects->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        if (!frame) return nullptr;
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.Root()->Refresh();
        kavro::project::TreeRow* row = tree.FindTableRow(SampleProjectName, SampleTableName);
        if (!row) return nullptr;
        tree.FocusRow(row);
        tree.OpenFocused();
        QApplication::processEvents();
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TPointTableForm*>(sub->widget())) {
                // Menu commands such as the switch to the map work from the active window, so the
                // table has to be the active one before they are triggered.
                form->MdiArea()->setActiveSubWindow(sub);
                return w->Content();
            }
        return nullptr;
    }
    // Returns void because the ASSERT macros need it. A failure here ends only this function and
    // the calling test runs on, so a test that depends on the dialog has to check for itself that
    // it came up.
    void trigger(CommandId id) {
        QAction* a = kavro::mainwindow::CommandAction(*form, id);
        ASSERT_NE(a, nullptr);
        // No menu is really opened, so the signal is sent by hand. Handlers that bring the menu's
        // actions up to date then run before the enabled check.
        if (QMenu* m = qobject_cast<QMenu*>(a->parent())) emit m->aboutToShow();
        ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
        a->trigger();
        QApplication::processEvents();
    }
    // Marks the first `n` rows of the table (standard order): their numbers.
    static std::vector<std::string> markFirst(Tfrmbaza& w, int n) {
        std::vector<std::string> numbers;
        kavro::db::Table& t = w.Table().Points;
        int i = 0;
        for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
            // Every row is written, not just the first n, so marks left from before are cleared.
            // With n = 5, i runs 0 to 4 for the marked rows and the sixth compares 5 < 5. A table
            // with fewer rows gives a shorter list.
            const bool mark = i++ < n;
            t.edit();
            t["Ozn"].setBool(mark);
            t.post();
            if (mark) numbers.push_back(t["Numer"].asString());
        }
        t.first();
        return numbers;
    }
    static void choose(QComboBox* box, const std::string& item) {
        const int i = box->findText(QString::fromStdString(item));
        // findText gives -1 for an entry that is not in the list, and setting that index would
        // clear the selection instead of choosing.
        ASSERT_GE(i, 0) << item;
        box->setCurrentIndex(i);
    }
    // "Przełącz na mapę" from the active point-table window: the one map window.
    TMapForm* switchToMap() {
        trigger(CommandId::itm_mapa_tab);
        TMapForm* map = nullptr;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* m = qobject_cast<TMapForm*>(sub->widget())) {
                // A second map window also gives null, so the caller's null check covers both none
                // and too many.
                if (map) return nullptr;
                map = m;
            }
        return map;
    }
    // The Id_p of the point numbered so in the table; 0 when none.
    static std::int64_t pointId(Ttabele& t, const std::string& number) {
        kavro::db::Table& p = t.Points;
        // The search moves the table's own cursor and leaves it on the row found, or at the end
        // when there is none.
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            if (p["Numer"].asString() == number) return p["Id_p"].asInteger();
        return 0;
    }
    static bool waitForStatus(Tfrmpsion* d, const QString& prefix) {
        // The status is compared by its start because a count may follow, as in "Transmisja
        // zakończona (2)". The text alone is not enough: the transfer must also have stopped
        // running.
        return peer::ProcessUntil([&] { return !d->Running() && d->ss->text().startsWith(prefix); });
    }

    // Built with the fixture, so it exists before SetUp asks for its device, and it is destroyed
    // only after TearDown has run.
    peer::PtyPeer instrument;
};

TEST_F(CoordTransferTest, FiveMarkedPointsGoToAGsi16Instrument) {
    Tfrmbaza* w = openWorkTable();
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> numbers = markFirst(*w, 5);
    ASSERT_EQ(numbers.size(), 5u);
    instrument.Play({});
    bool shown = false;
    kavro::testing::onModal<Tfrmpsion>([&](Tfrmpsion* d) {
        shown = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Transmisja współrzędnych");
        EXPECT_TRUE(d->rb1->isChecked());
        choose(d->combo1, "Leica GSI (format 16 znakowy)");
        d->BitBtn1->click();
        EXPECT_TRUE(waitForStatus(d, "Transmisja zakończona")) << d->ss->text().toStdString();
        EXPECT_EQ(d->Memo1->toPlainText().toStdString(), "Parametry: 9600, N, 8, 2");
        // Closes the dialog. Its modal loop has to end before the trigger in the test body can
        // return.
        d->OKBtn->click();
    });
    trigger(CommandId::itm_transm);
    ASSERT_TRUE(shown);
    // The dialog may report the end while bytes are still on their way through the pty, so the
    // test waits for five line ends. The exact count afterwards catches any surplus line.
    ASSERT_TRUE(peer::ProcessUntil([&] {
        const std::string got = instrument.Received();
        return std::count(got.begin(), got.end(), '\n') >= 5;
    }));
    const std::string got = instrument.Received();
    // One GSI16 line per marked point, numbered from block 1, in the order of adding.
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 5);
    // The asterisk marks a 16-character GSI line, 11 is the word index of the point number and
    // 0001 is the block number.
    EXPECT_EQ(got.substr(0, 8), "*110001+");
    // The number must stand at the very end of its word, directly before the word with index 81,
    // the easting.
    for (const std::string& n : numbers) EXPECT_NE(got.find(n + " 81..00"), std::string::npos) << n << "\n" << got;
    // The list's position is kept.
    std::ifstream cfg(ProgramBinFile("transm2.cfg"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(cfg)), {});
    ASSERT_EQ(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 17);
}

// Sample coordinates have seven digits before the point: GSI8 cannot hold
// them. The points are listed; cancelled, nothing is sent; GSI16 taken
// instead, all go.
TEST_F(CoordTransferTest, PointsThatDoNotFitGsi8AreListedAndSentOnlyWhenAgreed) {
    Tfrmbaza* w = openWorkTable();
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> numbers = markFirst(*w, 2);
    instrument.Play({});
    // Answers are used in order: the first press of the start button meets Cancel, the second
    // meets Yes.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    ui.queueAnswer(kavro::ui::Button::Yes);
    kavro::testing::onModal<Tfrmpsion>([&](Tfrmpsion* d) {
        choose(d->combo1, "Leica GSI (format 8 znakowy)");
        d->BitBtn1->click();
        QApplication::processEvents();
        EXPECT_FALSE(d->Running());
        d->BitBtn1->click();
        EXPECT_TRUE(waitForStatus(d, "Transmisja zakończona")) << d->ss->text().toStdString();
        // Agreeing also changes the format selected in the dialog, not just the one used for
        // sending.
        EXPECT_EQ(d->combo1->currentText().toStdString(), "Leica GSI (format 16 znakowy)");
        d->OKBtn->click();
    });
    trigger(CommandId::itm_transm);
    ASSERT_GE(ui.shown().size(), 2u);
    for (const auto& s : ui.shown()) {
        EXPECT_NE(s.message.text.find("formacie 8 znakowym"), std::string::npos) << s.message.text;
        for (const std::string& n : numbers) EXPECT_NE(s.message.text.find(n + ":"), std::string::npos) << n;
    }
    ASSERT_TRUE(peer::ProcessUntil([&] {
        const std::string got = instrument.Received();
        return std::count(got.begin(), got.end(), '\n') >= 2;
    }));
    const std::string got = instrument.Received();
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 2);  // once: nothing went out on the cancel
    // Lines in the 8-character format have no leading asterisk, so this shows which format was
    // really sent.
    EXPECT_EQ(got.substr(0, 1), "*");
}

TEST_F(CoordTransferTest, PointsFromAGeodimeterAreStoredInTheTableAndShownOnItsMap) {
    Tfrmbaza* w = openWorkTable();
    ASSERT_NE(w, nullptr);
    kavro::testing::onModal<Tfrmpsion>([&](Tfrmpsion* d) {
        d->rb2->setChecked(true);
        choose(d->Combo2, "Geodimetr");
        d->BitBtn1->click();
        // The receiver has to be running before the instrument starts to send.
        EXPECT_TRUE(d->Running());
        // Label 5 opens a point, and 37, 38 and 39 carry its X, Y and H. GEO2 has no 39, so its
        // height must stay unset and not take over the 101.750 of GEO1.
        instrument.Send(std::string("5=GEO1\r\n37=5701234.500\r\n38=7501234.250\r\n39=101.750\r\n"
                                    "5=GEO2\r\n37=5701240.000\r\n38=7501230.000\r\n>\r\n"));
        EXPECT_TRUE(waitForStatus(d, "Transmisja zakończona")) << d->ss->text().toStdString();
        EXPECT_EQ(d->ss->text().toStdString(), "Transmisja zakończona (2)");
        d->OKBtn->click();
    });
    trigger(CommandId::TransmisjawWorkAbout1);
    // The coordinates start at 1e20, the value for "not set", so the checks below can pass for
    // GEO1 only if the lookup filled them in.
    PointRecord p{"GEO1", 1e20, 1e20, 1e20, ""};
    ASSERT_TRUE(FindPoint(p, nullptr, &w->Table()));
    EXPECT_NEAR(p.X, 5701234.5, 1e-6);
    EXPECT_NEAR(p.Y, 7501234.25, 1e-6);
    EXPECT_NEAR(p.H, 101.75, 1e-6);  // its own height, not the next point's
    PointRecord q{"GEO2", 1e20, 1e20, 1e20, ""};
    ASSERT_TRUE(FindPoint(q, nullptr, &w->Table()));
    // Still at the unset value: a missing height is not stored as zero.
    EXPECT_GE(q.H, 1e20);
    EXPECT_TRUE(pointTableShows("GEO1"));

    // The table's map shows them: a press on each point's place catches it.
    TMapForm* map = switchToMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);
    kavro::mapwindow::MapController& c = map->Content()->Controller();
    const kavro::interact::HitOptions options = c.HitOptions();
    for (const PointRecord& r : {p, q}) {
        const std::int64_t id = pointId(c.Table(), r.number);
        ASSERT_GT(id, 0) << r.number;
        const kavro::interact::HitResult hit = kavro::interact::FindElementAt(c.Table(), r.X, r.Y, {}, options);
        EXPECT_EQ(hit.Element.Kind, 'p') << r.number;
        EXPECT_EQ(hit.Element.Id, id) << r.number;
    }
    // ... and only there: 50 m off GEO1 nothing of theirs is caught.
    const kavro::interact::HitResult off = kavro::interact::FindElementAt(c.Table(), p.X + 50, p.Y, {}, options);
    // Some other element of the sample map may rightly be caught at this place, so only a hit on
    // one of the two received points counts as a failure.
    const bool received = off.Element.Id == pointId(c.Table(), "GEO1") || off.Element.Id == pointId(c.Table(), "GEO2");
    // The kind is tested along with the id, since an element of another kind could carry the same
    // number.
    EXPECT_FALSE(off.Element.Kind == 'p' && received) << off.Element.Id;
}

// A port that does not open: the port and the error, never the end text.
TEST_F(CoordTransferTest, APortThatDoesNotOpenIsReported) {
    Tfrmbaza* w = openWorkTable();
    ASSERT_NE(w, nullptr);
    markFirst(*w, 1);
    // Replaces the pty set in SetUp with a path where no device exists. It has to be done before
    // the dialog tries to open the port.
    GlobalOptions->RecorderPort = program.path() + "/no-such-port";
    kavro::testing::onModal<Tfrmpsion>([&](Tfrmpsion* d) {
        choose(d->combo1, "Topcon SSS");
        d->BitBtn1->click();
        QApplication::processEvents();
        EXPECT_FALSE(d->Running());
        EXPECT_NE(d->ss->text().toStdString().find("no-such-port"), std::string::npos) << d->ss->text().toStdString();
        EXPECT_FALSE(d->ss->text().startsWith("Transmisja zakończona"));
        d->OKBtn->click();
    });
    trigger(CommandId::itm_transm);
}

}  // namespace coordtransfer_test
