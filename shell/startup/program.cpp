#include "shell/startup/program.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "core/store/Tlisttabele.h"
#include "platform/ui/ui.h"
#include "shell/dialogs/ShellUi.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/startup/TLogowanieDlg.h"
#include "shell/startup/Tfrmwi.h"
#include "shell/startup/language.h"
#include "shell/startup/reopen.h"
#include "shell/startup/startup.h"

namespace {

// KAVRO_QUIT_AFTER_START=1: the main window closes as soon as it has been
// shown, after printing its title; for smoke tests of the real program.
bool quitAfterStart() {
    const char* v = std::getenv("KAVRO_QUIT_AFTER_START");
    return v && std::strcmp(v, "1") == 0;
}

struct GlobalsRelease {
    ~GlobalsRelease() { ReleaseShellGlobals(); }
};

// The open project's tables close while the program's globals still stand.
struct ProjectRelease {
    ~ProjectRelease() { ProjectTableList.reset(); }
};

// The modules' own start and stop around the main window: started once the
// program's globals stand, stopped after the project's tables closed.
struct ModulesRun {
    ProgramModules modules;
    bool started = false;
    void start() {
        if (modules.Start) modules.Start();
        started = true;
    }
    ~ModulesRun() {
        if (started && modules.Stop) modules.Stop();
    }
};

int runStarted(QApplication& app, const ProgramModules& modules) {
    const GlobalsRelease release;
    ModulesRun modulesRun{modules};
    const ProjectRelease projectRelease;
    if (!InitializeShellGlobals()) return 1;
    modulesRun.start();
    StartLanguagePack();
    if (!RunLoginDialog()) return 0;

    std::unique_ptr<Tfrmwi> splash = std::make_unique<Tfrmwi>();
    QGuiApplication::setApplicationDisplayName(ApplicationTitle);
    TMainForm mainForm;
    const bool quit = quitAfterStart();
    QObject::connect(&mainForm, &TMainForm::FirstShown, &mainForm, [&] {
        QTimer::singleShot(10, &mainForm, [&] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ReopenLastWindows(mainForm);
            QApplication::restoreOverrideCursor();
            splash.reset();
            if (quit) {
                // The title as the window shows it: the caption, then the
                // application's title.
                const QString shown = mainForm.windowTitle() + QString::fromUtf8(" \u2014 ") + ApplicationTitle;
                std::printf("%s\n", shown.toUtf8().constData());
                std::fflush(stdout);
                mainForm.close();
            }
        });
    });
    mainForm.show();
    return app.exec();
}

}  // namespace

bool RunLoginDialog() {
    TLogowanieDlg dlg(nullptr);
    return dlg.exec() == QDialog::Accepted;
}

int RunProgram(int argc, char** argv, const ProgramModules& modules) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("kavro7");
    QCoreApplication::setApplicationVersion(QString::fromStdString(ProgramVersionText()));
    ShellUi ui;
    const kavro::ui::ScopedInstall installed(&ui);
    try {
        return runStarted(app, modules);
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string("Błąd podczas uruchamiania programu:\n\r") + e.what());
    } catch (...) {
        kavro::ui::showError("Nieoczekiwany błąd podczas uruchamiania programu.");
    }
    return 1;
}
