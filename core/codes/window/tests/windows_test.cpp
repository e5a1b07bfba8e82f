// The code table window and the symbol chooser on the screen: the grid
// shows the dictionary, the commands change it, a double click in the
// symbol column opens the chooser and its answer lands in the code.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/codes/tkodk.h"
#include "core/codes/window/Tfrmtabkod.h"
#include "core/codes/window/Tw_kodu.h"
#include "map/symbols/symbollibrary.h"
#include "platform/ui/ui.h"

using kavro::codes::Tfrmtabkod;
using kavro::codes::Tw_kodu;

namespace {

// Runs `act` on the chooser once it is the modal window.
void whenChooserShows(QObject* owner, std::function<void(Tw_kodu&)> act, bool& shown) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, act, &shown] {
        auto* d = qobject_cast<Tw_kodu*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        shown = true;
        act(*d);
    });
    timer->start(10);
}

class CodeWindows : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = kavro::ui::install(&ui_);
        for (const CodeRecord& r : std::vector<CodeRecord>{{1, "BUD", 101, 0, "Budynek", 3}, {2, "HYD", 401, 0, "Hydrant", 5}}) {
            codes_.Current = r;
            codes_.Post();
        }
    }
    void TearDown() override { kavro::ui::install(previous_); }
    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previous_ = nullptr;
    tkodk codes_;
};

TEST_F(CodeWindows, TheGridShowsTheCodesAndEditsThem) {
    std::vector<std::pair<std::string, std::int32_t>> applied;
    kavro::codes::CodeTableHooks hooks;
    hooks.ApplyCode = [&](const std::string& table, std::int32_t code, bool) {
        applied.emplace_back(table, code);
        return true;
    };
    Tfrmtabkod w(codes_, "T1", hooks);
    EXPECT_EQ(w.windowTitle().toStdString(), "Tabela kodów. Instrukcja K-1. Połączenie z T1");
    QTableWidget* g = w.Grid();
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(0, 1)->text(), "Kod_z");
    EXPECT_EQ(g->item(2, 1)->text(), "HYD");
    EXPECT_FALSE(g->item(1, 3)->flags() & Qt::ItemIsEditable);
    g->item(1, 1)->setText("bud");  // an edit moves the code to the end
    EXPECT_EQ(g->item(2, 1)->text(), "BUD");
    EXPECT_TRUE(w.Action("Przenies_kod_do_tabeli")->isEnabled());
    bool closed = false;
    QObject::connect(&w, &Tfrmtabkod::closeRequested, [&] { closed = true; });
    g->setCurrentCell(1, 1);
    w.Action("Przenies_kod_do_tabeli")->trigger();
    EXPECT_EQ(applied, (std::vector<std::pair<std::string, std::int32_t>>{{"T1", 2}}));
    EXPECT_TRUE(closed);
    // The find prompt starts from the last search.
    ui_.queueText(std::string("bu"));
    g->setCurrentCell(1, 1);
    w.FindCode();
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(kavro::codes::CodeTable::LastSearch, "bu");
}

TEST_F(CodeWindows, ADoubleClickInTheSymbolColumnChoosesTheSymbol) {
    SymbolLibrary lib;
    lib.Elements.push_back({0, 0, 2, 0, 'l', 0});
    lib.Index[6] = {1, 1, 1};  // symbol 7
    kavro::codes::CodeTableHooks hooks;
    Tfrmtabkod w(codes_, "", hooks);
    EXPECT_FALSE(w.Action("Przenies_kod_do_tabeli")->isEnabled());
    bool shown = false;
    std::int32_t started = -2;
    whenChooserShows(&w, [&](Tw_kodu& d) {
        started = d.Sheet().Current();
        EXPECT_EQ(d.windowTitle().toStdString(), "Wybór symbolu");
        d.findChild<QPushButton*>("Brak")->click();
    }, shown);
    emit w.Grid()->cellDoubleClicked(1, 5);
    EXPECT_TRUE(shown);
    EXPECT_EQ(started, 3);
    EXPECT_EQ(codes_.FindById(1)->symbol, 0);  // "Brak" stores 0

    // A click on a box and OK hands that symbol back.
    Tw_kodu chooser(0, nullptr, [&lib](int) -> const SymbolLibrary& { return lib; });
    ASSERT_EQ(chooser.Sheet().Entries().size(), 1u);
    chooser.ClickPicture(14 + 5, 8 + 5);
    EXPECT_EQ(chooser.NumberField()->text(), "7");
    EXPECT_EQ(chooser.Sheet().Current(), 7);
    chooser.NumberField()->setText("8");
    EXPECT_EQ(chooser.Sheet().Current(), 0);
    EXPECT_EQ(chooser.Picture()->width(), 508);
}

}  // namespace
