#pragma once
// A program folder of its own with the program's globals set up for it, the
// scripted user interface, and a main window started as the program starts
// it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "platform/db/table.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/toolbarlayout.h"
#include "shell/session/session.h"
#include "shell/startup/startup.h"
#include "shell/startup/tests/scratch.h"

class MainFormFixture : public ::testing::Test {
protected:
    ScratchFolder program;
    kavro::session::ScopedOptions sessionOptions;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};

    void SetUp() override {
        ReleaseShellGlobals();
        // Maps do not open by themselves with their tables, unless a test asks.
        program.write("bin/init.INI", "[opcje]\r\nlog=0\r\n[mapa]\r\nAutoMapy=0\r\n");
        // Each case starts as the first start: no toolbar layout kept.
        kavro::registry::Registry().deleteKey(kavro::registry::Hive::CurrentUser, kavro::mainwindow::ToolbarLayoutKey);
        ASSERT_TRUE(InitializeShellGlobals(program.path()));
    }
    void TearDown() override {
        ProjectTableList.reset();
        ReleaseShellGlobals();
    }

    // A main window made and shown; returns once its start timer has run.
    std::unique_ptr<TMainForm> start(const MainFormInputs& inputs = {}) {
        auto form = std::make_unique<TMainForm>(inputs);
        if (!form->Usable()) return form;
        bool started = false;
        QObject::connect(form.get(), &TMainForm::StartFinished, [&] { started = true; });
        form->show();
        QElapsedTimer clock;
        clock.start();
        while (!started && form->Usable() && clock.elapsed() < 10000) QApplication::processEvents();
        EXPECT_TRUE(started || !form->Usable()) << "the start timer did not run";
        return form;
    }

    // An empty point table <folder>/<name>.db.
    void makeTable(const std::string& relativeFolder, const std::string& name) {
        program.write(relativeFolder + "/.keep", "");
        kavro::db::TableDef def;
        def.fields = {{"numer", kavro::db::FieldType::Text, 20}};
        kavro::db::createTable(program / (relativeFolder + "/" + name + ".db"), def);
    }

    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& s : ui.shown()) texts.push_back(s.message.text);
        return texts;
    }
};

// A document window of a given kind, for the table or map of a folder.
class KindWindow : public TFormKavroMDI {
public:
    KindWindow(int kind, std::string folder = {}, std::string table = {}, std::string form = {})
        : folder_(std::move(folder)), table_(std::move(table)), form_(std::move(form)) {
        ModuleKind = static_cast<std::uint8_t>(kind);
    }
    std::string TableFolder() const override { return folder_; }
    std::string TableName() const override { return table_; }
    std::string FormFileName() const override { return form_; }

private:
    std::string folder_, table_, form_;
};

inline int runQtTests(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test runs as its own process beside the others, and every main
    // window writes the registry: give each its own.
    ScratchFolder config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
