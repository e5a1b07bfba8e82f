#pragma once
// The main window with the project panel, the point-table window and the map
// window registered as the program registers them, and unregistered after
// each test: for tests that open tables and their maps.
#include "core/datasets/objectlist.h"
#include "core/pointtable/window/commands.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"

class MapWindowsFixture : public MainFormFixture {
protected:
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
