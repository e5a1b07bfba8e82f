// The parcel window over a point table kept read-only (an older layout the
// user did not convert): it holds no table, says so in its status line and
// offers no command that reads or writes the map.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <filesystem>
#include <memory>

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

TEST(ParcelWindowReadOnly, AReadOnlyPointTableLeavesTheWindowWithoutTableCommands) {
    ScopedProgramFolders folders;
    std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/parcelwindow-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string root = tmpl;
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

    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed(&ui);
    ui.queueAnswer(kavro::ui::Button::Yes);  // keep the old table as it is
    Topcja options;
    options.ProjectFolder = "Proj";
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
    std::filesystem::remove_all(root);
}

}  // namespace
