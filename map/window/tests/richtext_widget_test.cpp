// Rich texts and the sliding top bar in a map window of the sample project,
// driven as the user drives them: "Tekst formatowany" opens Trtf_dlg, the
// typed document is placed by a click and drawn, "Edycja" of the popup
// opens it again; with "pasek" the top bar follows the cursor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"
#include "map/control/drawtool.h"
#include "map/control/texttool.h"
#include "map/symbols/defaultlibraries.h"
#include "map/symbols/drawinglibraries.h"
#include "map/window/Tmapa.h"
#include "core/reports/window/editordialogs.h"
#include "map/window/richtextdialog.h"
#include "platform/db/table.h"
#include "platform/rtf/rtf.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "tools/sampleproject/sampleproject.h"

using namespace kavro::mapwindow;
using kavro::db::Table;

namespace {

// Runs `act` on the modal dialog of type D once it is shown; gives up after
// about ten seconds.
template <class D>
void richTextWhenShown(std::function<void(D&)> act) {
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

class SampleWindowTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        const std::string programDir = root_ + "/sample";
        std::filesystem::create_directories(programDir + "/bin");
        const SampleProjectReport report = MakeSampleProject(programDir);
        ASSERT_TRUE(report.ProjectCreated);
        folder_ = report.ProjectFolder;
        WriteDefaultDrawingLibraries(ProgramDir + "/bin");
        LoadDrawingLibraries();
    }
    void TearDown() override {
        window_.reset();
        sample_.reset();
        FreeDrawingLibraries();
        kavro::ui::install(previousUi_);
        StoreFixture::TearDown();
    }
    Tmapa& openWindow(bool slidingBar = false) {
        sample_ = std::make_unique<Tlisttabele>(folder_, &options_, true, &codes_);
        MapWindowOptions o;
        o.PixelsPerInch = 96;
        o.Renderer = TrysujOptionsFrom(options_, true);
        o.SlidingTopBar = slidingBar;
        auto c = MapController::Create(*sample_, SampleTableName, folder_, o, {600, 400, 600, 400, 0});
        EXPECT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->resize(600, 440);
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get(), 2000));
        return *window_;
    }
    // The layer named `name` alone editable.
    void makeEditable(const std::string& name) {
        MapController& c = window_->Controller();
        Table opis = c.Table().Opis.openAnother();
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            opis.edit();
            opis.field("Edytowalna").setBool(opis.field("Nazwa").asString() == name);
            opis.post();
        }
        c.UpdateEditableLayerInfo();
        ASSERT_GT(c.EditableLayer(), 0);
    }
    // The rich texts of the map: row ids.
    std::vector<std::int64_t> richTexts() {
        std::vector<std::int64_t> out;
        Table n = window_->Controller().Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next())
            if (n.field("Font").asString() == "@RTF@") out.push_back(n.rowId());
        return out;
    }
    static std::string plainText(const std::string& rtf) {
        const kavro::rtf::Document d = kavro::rtf::parse(rtf);
        std::string out;
        for (const kavro::rtf::Paragraph& p : d.paragraphs) out += p.text();
        return out;
    }
    QImage view() { return window_->Controller().Image().image()->copy(); }
    void expectConsistent() {
        const std::vector<std::string> faults =
            kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::string folder_;
    std::unique_ptr<Tlisttabele> sample_;
    std::unique_ptr<Tmapa> window_;
};

// Pixels that differ between two views inside a box.
int changedIn(const QImage& a, const QImage& b, QRect box) {
    box = box.intersected(a.rect());
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// "Tekst formatowany" on the sample: Trtf_dlg opens on an empty page; the
// typed text's box comes back measured, the click places it on the editable
// layer with Font "@RTF@" and it is drawn there; "Edycja" of the popup on
// the highlighted text opens the dialog on its document, and the longer
// text is written back with its wider box. A cancelled dialog writes
// nothing.
TEST_F(SampleWindowTest, RichTextsArePlacedDrawnAndEdited) {
    Tmapa& w = openWindow();
    makeEditable("Opisy");
    MapController& c = w.Controller();
    c.FitWholeMap();
    ViewEntry v = c.CurrentView();
    v.Scale /= 4;  // close enough to read a text
    c.SetView(v);

    richTextWhenShown<Trtf_dlg>([](Trtf_dlg& d) { d.CancelButton()->click(); });
    w.SpeedButton8rtfClick();
    EXPECT_EQ(c.CurrentTool(), tool::Select);
    EXPECT_TRUE(richTexts().empty());

    RichTextBox box;
    bool typed = false;
    richTextWhenShown<Trtf_dlg>([&](Trtf_dlg& d) {
        [&] {
            EXPECT_EQ(d.windowTitle(), "Tekst");
            EXPECT_TRUE(d.Editor()->toPlainText().isEmpty());
            EXPECT_DOUBLE_EQ(d.PageWidthMm(), 210);
            EXPECT_EQ(d.Page().leftCm, 0);
            EXPECT_EQ(d.Page().rightCm, 0);
            d.Editor()->setFocus();
            QTest::keyClicks(d.Editor(), "Dom");
            typed = true;
        }();
        d.OkButton()->click();
        box = d.Box();
    });
    w.SpeedButton8rtfClick();
    ASSERT_TRUE(typed);
    ASSERT_EQ(c.CurrentTool(), tool::TextGhost);
    EXPECT_GT(box.Width, 0);
    EXPECT_LT(box.Width, 30);
    EXPECT_EQ(box.Width, std::round(box.Width)) << "whole millimetres";
    EXPECT_GT(box.Height, 3);

    const QPoint at(200, 150);
    QTest::mouseMove(w.Im(), at);
    const QImage before = view();
    QTest::mouseClick(w.Im(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    const std::vector<std::int64_t> placed = richTexts();
    ASSERT_EQ(placed.size(), 1u);
    const std::int64_t id = placed[0];
    {
        Table n = c.Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        ASSERT_TRUE(n.findRowId(id));
        EXPECT_EQ(plainText(n.field("Napis").asString()), "Dom");
        EXPECT_DOUBLE_EQ(n.field("W").asFloat(), box.Height);
        EXPECT_DOUBLE_EQ(n.field("D").asFloat(), box.Width);
        EXPECT_EQ(n.field("Kat").asInteger(), 0);
        EXPECT_EQ(n.field("Warstwa").asInteger(), c.EditableLayer());
    }
    expectConsistent();
    // Drawn in its box below and right of the click.
    c.SetTool(tool::Select);
    c.Redraw();
    const double px = 0.001 * c.Table().MapScale / c.ViewScale();
    const QRect drawn(at.x(), at.y(), static_cast<int>(box.Width * px), static_cast<int>(box.Height * px));
    ASSERT_GT(drawn.width(), 4);
    EXPECT_GT(changedIn(before, view(), drawn), 5) << "the text is drawn in its box";

    // Highlighted by a click of the select tool, edited from the popup.
    const QPoint inside = drawn.center();
    QTest::mouseClick(w.Im(), Qt::LeftButton, {}, inside);
    ASSERT_TRUE(c.Selection().HasHighlight);
    EXPECT_EQ(c.Selection().HighlightedKind, 'n');
    ASSERT_EQ(c.Selection().HighlightedId, id);
    QAction* edit = w.PopupMenu()->findChild<QAction*>("Edycja1");
    ASSERT_NE(edit, nullptr);
    RichTextBox wider;
    bool edited = false;
    richTextWhenShown<Trtf_dlg>([&](Trtf_dlg& d) {
        [&] {
            EXPECT_EQ(d.Editor()->toPlainText(), "Dom");
            d.Editor()->setFocus();
            d.Editor()->moveCursor(QTextCursor::End);
            QTest::keyClicks(d.Editor(), " i ogrod");
            edited = true;
        }();
        d.OkButton()->click();
        wider = d.Box();
    });
    edit->trigger();
    ASSERT_TRUE(edited);
    EXPECT_GT(wider.Width, box.Width);
    ASSERT_EQ(richTexts().size(), 1u);
    Table n = c.Table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    ASSERT_TRUE(n.findRowId(id));
    EXPECT_EQ(plainText(n.field("Napis").asString()), "Dom i ogrod");
    EXPECT_DOUBLE_EQ(n.field("D").asFloat(), wider.Width);
    EXPECT_DOUBLE_EQ(n.field("W").asFloat(), wider.Height);
    n.close();
    expectConsistent();
}

// A rich text with a table returns the page's width: A4's 210 mm, a
// landscape page's 297 mm after "Rozmiar strony".
TEST_F(SampleWindowTest, ARichTableTakesThePagesWidth) {
    const std::string table =
        "{\\rtf1\\ansi\\trowd\\cellx2000\\cellx4000 a\\cell b\\cell\\row}";
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        auto& page = kavro::reports::ReportEditorDialogs().page;
        const auto saved = page;
        page = [landscape](QWidget*, const kavro::reports::PageSettings& s) {
            kavro::reports::PageSettings out = s;
            out.landscape = landscape;
            return std::optional<kavro::reports::PageSettings>(out);
        };
        RichTextValues v;
        v.Document = table;
        v.Angle = 12.5;
        richTextWhenShown<Trtf_dlg>([](Trtf_dlg& d) {
            for (QAction* a : d.Menu()->actions())
                if (a->text() == "Rozmiar strony") a->trigger();
            d.OkButton()->click();
        });
        ASSERT_TRUE(ShowRtfTextDialog(nullptr, v));
        page = saved;
        EXPECT_DOUBLE_EQ(v.Width, landscape ? 297 : 210);
        EXPECT_DOUBLE_EQ(v.Angle, 12.5) << "the angle passes through";
        EXPECT_GT(v.Height, 0);
    }
}

// "pasek": the bar lies over the image; away from it by 30 pixels or more
// it slides up to its own height above the window, back within 29 pixels
// of its place it comes down to 0. Without the option it stays at 0 above
// the image.
TEST_F(SampleWindowTest, TheSlidingTopBarFollowsTheCursor) {
    {
        Tmapa& w = openWindow(false);
        QCursor::setPos(w.mapToGlobal(QPoint(300, 400)));
        QTest::qWait(100);
        EXPECT_EQ(w.Panel1()->y(), 0);
        EXPECT_GE(w.Im()->y(), w.Panel1()->height()) << "the image under the bar";
        window_.reset();
        sample_.reset();
    }
    Tmapa& w = openWindow(true);
    ASSERT_TRUE(w.Timer1->isActive());
    QWidget* bar = w.Panel1();
    const int h = bar->height();
    ASSERT_GT(h, 10);
    EXPECT_EQ(bar->width(), w.width());
    EXPECT_EQ(w.Im()->y(), 0) << "the bar lies over the image";
    const auto cursorAt = [&](int x, int y) { QCursor::setPos(w.mapToGlobal(QPoint(x, y))); };
    const auto settlesAt = [&](int top) { return QTest::qWaitFor([&] { return bar->y() == top; }, 3000); };

    cursorAt(300, h + 30);
    EXPECT_TRUE(settlesAt(-h)) << bar->y();
    cursorAt(300, h + 29);
    EXPECT_TRUE(settlesAt(0)) << bar->y();
    cursorAt(300, h + 200);
    EXPECT_TRUE(settlesAt(-h)) << bar->y();
    QTest::qWait(50);
    EXPECT_EQ(bar->y(), -h) << "never above its own height";
    cursorAt(300, 2);
    EXPECT_TRUE(settlesAt(0)) << bar->y();
    QTest::qWait(50);
    EXPECT_EQ(bar->y(), 0) << "never below 0";
    // Beside the window's left edge.
    cursorAt(-30, 5);
    EXPECT_TRUE(settlesAt(-h)) << bar->y();
    cursorAt(-29, 5);
    EXPECT_TRUE(settlesAt(0)) << bar->y();
    // Stopped while the window is hidden.
    w.hide();
    EXPECT_FALSE(w.Timer1->isActive());
}

// Of two map windows in the main window's area only the active one's bar
// follows the cursor.
TEST_F(SampleWindowTest, OnlyTheActiveMapWindowsBarSlides) {
    sample_ = std::make_unique<Tlisttabele>(folder_, &options_, true, &codes_);
    MapWindowOptions o;
    o.PixelsPerInch = 96;
    o.Renderer = TrysujOptionsFrom(options_, true);
    o.SlidingTopBar = true;
    QMdiArea area;
    area.resize(900, 700);
    Tmapa* maps[2] = {};
    QMdiSubWindow* subs[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto c = MapController::Create(*sample_, SampleTableName, folder_, o, {400, 300, 400, 300, 0});
        ASSERT_TRUE(c);
        maps[i] = new Tmapa(std::move(c));
        subs[i] = area.addSubWindow(maps[i]);
        subs[i]->resize(420, 340);
        subs[i]->move(i * 440, 0);
    }
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area, 2000));
    area.setActiveSubWindow(subs[0]);
    QApplication::processEvents();
    const int h = maps[0]->Panel1()->height();
    ASSERT_GT(h, 10);
    // Far from both bars.
    QCursor::setPos(area.mapToGlobal(QPoint(400, 650)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return maps[0]->Panel1()->y() == -h; }, 3000));
    EXPECT_EQ(maps[1]->Panel1()->y(), 0) << "the inactive window's bar stays";
    area.setActiveSubWindow(subs[1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return maps[1]->Panel1()->y() == -h; }, 3000));
    EXPECT_EQ(maps[0]->Panel1()->y(), -h);
    for (QMdiSubWindow* s : subs) {
        area.removeSubWindow(s);
        delete s;
    }
}

}  // namespace
