// The parcel window over a point table kept read-only (an older layout the
// user did not convert): it holds no table, says so in its status line and
// offers no command that reads or writes the map.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "cadastre/parceloptions.h"
#include "cadastre/window/Tfrmdzialki.h"
#include "core/store/Tlisttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

// A project whose point table T1 is kept read-only.
class ReadOnlyProject {
public:
    ReadOnlyProject() {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/parcelwindow-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
        root = tmpl;
        std::filesystem::create_directories(root + "/projekty/Proj");
        std::filesystem::create_directories(root + "/program/bin");
        ProjectsDir = root + "/projekty";
        ProgramDir = root + "/program";
        // The point table as an older version left it: no "wyb".
        kavro::db::TableDef def = kavro::store::PointTableDef();
        def.fields.pop_back();
        def.indexes.clear();
        def.indexes.push_back(kavro::db::primaryIndex("id_p", "Id_p"));
        def.indexes.push_back(kavro::db::secondaryIndex("moj", "pomoc;sort;Numer"));
        def.indexes.push_back(kavro::db::secondaryIndex("numer", "Numer"));
        kavro::db::createTable(root + "/projekty/Proj/T1.db", def);
        options.ProjectFolder = "Proj";
    }
    ~ReadOnlyProject() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    ScopedProgramFolders folders;
    std::string root;
    Topcja options;
};

TEST(ParcelWindowReadOnly, AReadOnlyPointTableLeavesTheWindowWithoutTableCommands) {
    ReadOnlyProject project;
    const std::string root = project.root;

    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    ui.queueAnswer(kavro::ui::Button::Yes);  // keep the old table as it is
    Topcja& options = project.options;
    {
        auto list = std::make_unique<Tlisttabele>(root + "/projekty/Proj", &options, true);
        kavro::cadastre::CadastreEnv env;
        env.Tables = list.get();
        env.Options = &options;
        Tfrmdzialki* w = Tfrmdzialki::CreateForMap(nullptr, 'd', "T1", env);
        ASSERT_EQ(CurrentParcelWindow, w);
        EXPECT_EQ(w->pz->text().toStdString(), "T1 - tylko do odczytu");
        for (QAction* a : w->toolbar->actions()) {
            const std::string n = a->objectName().toStdString();
            const bool needsTable = n == "openbtn" || n == "savebtn" || n == "SpeedButton2";
            EXPECT_EQ(a->isEnabled(), !needsTable) << n;
        }
        for (QAction* a : w->popup->actions()) {
            const std::string c = a->text().toStdString();
            const bool needsTable = c == "W&czytaj zadanie" || c == "&Zapisz zadanie";
            EXPECT_EQ(a->isEnabled(), !needsTable) << c;
        }
        // Without the table a number finds no point.
        w->Editor()->List.Rows[1].Number = "1";
        EXPECT_FALSE(w->Editor()->LookUpRowPoint(1));
        // "Nowe dane" keeps the note.
        w->NewData();
        EXPECT_EQ(w->pz->text().toStdString(), "T1 - tylko do odczytu");
        delete w;
        EXPECT_EQ(CurrentParcelWindow, nullptr);
    }
}

// A ring typed to its close over the read-only table is not stored: neither
// the "Zap" switch (the closing number typed) nor leaving the closing row
// tries it, so no "Brak tabeli punktów" comes up.
TEST(ParcelWindowReadOnly, ClosingTheRingStoresNothingAndSaysNothing) {
    for (const bool zap : {true, false}) {
        SCOPED_TRACE(zap ? "Zap" : "leaving the row");
        ReadOnlyProject project;
        kavro::cadastre::ParcelOptions parcel;
        parcel.Zap = zap;
        kavro::cadastre::WriteParcelOptions(parcel);

        kavro::ui::ScriptedUi ui;
        kavro::ui::ScopedInstall installed(&ui);
        ui.queueAnswer(kavro::ui::Button::Yes);  // keep the old table as it is
        auto list = std::make_unique<Tlisttabele>(project.root + "/projekty/Proj", &project.options, true);
        kavro::cadastre::CadastreEnv env;
        env.Tables = list.get();
        env.Options = &project.options;
        std::unique_ptr<Tfrmdzialki> w(Tfrmdzialki::CreateForMap(nullptr, 'd', "T1", env));
        const std::size_t opened = ui.shown().size();
        ASSERT_EQ(w->Editor()->Settings.Options.Zap, zap);
        QTableWidget* g = w->grid;
        const auto type = [&](int row, int column, const char* text) {
            ASSERT_LT(row, g->rowCount());
            g->setCurrentCell(row, column);
            g->item(row, column)->setText(QString::fromUtf8(text));
            QApplication::processEvents();
        };
        const char* xs[] = {"0.00", "0.00", "10.00", "10.00"};
        const char* ys[] = {"0.00", "10.00", "10.00", "0.00"};
        for (int i = 0; i < 4; ++i) {
            type(i, 1, std::to_string(i + 1).c_str());
            type(i, 2, xs[i]);
            type(i, 3, ys[i]);
            type(i, 4, "10.00");  // the measured front opens the next row
        }
        ASSERT_GE(g->rowCount(), 5);
        type(4, 1, "1");
        g->setCurrentCell(0, 1);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        std::string said;
        for (std::size_t i = opened; i < ui.shown().size(); ++i) said += ui.shown()[i].message.text + "\n";
        EXPECT_EQ(said, "");
        EXPECT_EQ(w->Editor()->CurrentObject, -1);
        EXPECT_EQ(w->pz->text().toStdString(), "T1 - tylko do odczytu");
        // The rows stay as typed: the ring was not cleared by a store.
        EXPECT_EQ(g->item(4, 1)->text().toStdString(), "1");
        EXPECT_EQ(g->item(2, 2)->text().toStdString(), "10.00");
        w.reset();
        EXPECT_EQ(CurrentParcelWindow, nullptr);
    }
}

// "Eksport do pliku tekstowego" that cannot write says why in Polish and
// leaves what was there; a good path gets the list's text.
TEST(ParcelWindowReadOnly, TextExportThatCannotWriteSaysSo) {
    ReadOnlyProject project;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    ui.queueAnswer(kavro::ui::Button::Yes);  // keep the old table as it is
    auto list = std::make_unique<Tlisttabele>(project.root + "/projekty/Proj", &project.options, true);
    kavro::cadastre::CadastreEnv env;
    env.Tables = list.get();
    env.Options = &project.options;
    std::unique_ptr<Tfrmdzialki> w(Tfrmdzialki::CreateForMap(nullptr, 'd', "T1", env));
    w->Editor()->List.Rows[1].Number = "17";
    w->Editor()->List.Rows[1].X = 100.25;
    w->Editor()->List.Rows[1].Y = 200.5;
    const std::string folder = project.root + "/eksport.txt";
    std::filesystem::create_directories(folder + "/inside");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {project.root + "/brak/dzialka.txt", "(nie ma takiego pliku ani folderu)"},
        {folder, "(to jest folder)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = ui.shown().size();
        w->ExportText(c.path);
        ASSERT_EQ(ui.shown().size(), before + 1);
        EXPECT_EQ(ui.shown().back().message.text, "Nie można zapisać pliku: " + c.path + " " + c.reason);
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/inside"));
    const std::string good = project.root + "/dzialka.txt";
    const std::size_t before = ui.shown().size();
    w->ExportText(good);
    EXPECT_EQ(ui.shown().size(), before);
    std::ifstream in(good);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("17 100.25", 0), 0u) << text;
    EXPECT_EQ(text, w->Editor()->List.ExportText(w->Editor()->Settings.XYDecimals));
}

}  // namespace
