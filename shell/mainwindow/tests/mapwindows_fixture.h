#pragma once
// The main window with the project panel, the point-table window and the map
// window registered as the program registers them, and unregistered after
// each test: for tests that open tables and their maps.
#include <QAction>
#include <QMdiSubWindow>
#include <vector>

#include "core/datasets/objectlist.h"
#include "core/pointtable/window/commands.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

class MapWindowsFixture : public MainFormFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;

    template <class W> std::vector<W*> windows(TMainForm& form) {
        std::vector<W*> out;
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<W*>(sub->widget())) out.push_back(w);
        return out;
    }
    // A table "t" of a project "P" made through the project tree, its map
    // opened from the table window's command; the one map window, or null.
    kavro::mainwindow::TMapForm* openMap(TMainForm& form) {
        using kavro::mainwindow::CommandAction;
        using kavro::mainwindow::CommandId;
        CommandAction(form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(form);
        if (!frame) return nullptr;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        tree.OpenFocused();
        QAction* a = CommandAction(form, CommandId::itm_mapa_tab);
        if (!a) return nullptr;
        a->setEnabled(true);
        a->trigger();
        auto maps = windows<kavro::mainwindow::TMapForm>(form);
        return maps.size() == 1 ? maps[0] : nullptr;
    }
    void SetUp() override {
        MainFormFixture::SetUp();
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        RegisterWindowOpener(LayoutKind::Table, {});
        RegisterWindowOpener(LayoutKind::Map, {});
        kavro::pointtable::RegisterPointTableCommand("OpenMapWindow", {});
        kavro::pointtable::RegisterPointTableCommand("ShowPointOnMap", {});
        kavro::pointtable::RegisterPointTableCommand("HighlightPointOnMap", {});
        kavro::mainwindow::UnregisterProjectPanel();
        kavro::datasets::ObjectListLayerChooser() = nullptr;
        MainFormFixture::TearDown();
    }
};
