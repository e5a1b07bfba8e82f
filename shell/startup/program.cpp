#include "shell/startup/program.h"

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "core/store/Tlisttabele.h"
#include "platform/fs/filelock.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/session/session.h"
#include "shell/dialogs/ShellUi.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/startup/TLogowanieDlg.h"
#include "shell/startup/Tfrmwi.h"
#include "shell/startup/language.h"
#include "shell/startup/qttranslations.h"
#include "shell/startup/startup.h"

namespace {

bool quitAfterStartFromEnvironment() {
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

int runStarted(const ProgramModules& modules, const ProgramRun& run) {
    const GlobalsRelease release;
    ModulesRun modulesRun{modules};
    const ProjectRelease projectRelease;
    if (!(run.ProgramDir.empty() ? InitializeShellGlobals() : InitializeShellGlobals(run.ProgramDir))) return 1;
    // Held while the program runs, so that the updater never replaces it
    // meanwhile; waits while an update is being made.
    std::optional<kavro::fs::FileLock> running;
    try {
        running = kavro::fs::FileLock::take(ProgramBinFile(MainProgramLockName), kavro::fs::FileLock::Kind::Shared, true);
    } catch (const kavro::fs::FsError&) {
        // A program folder without a bin folder the user may lock in runs unlocked.
    }
    modulesRun.start();
    StartLanguagePack();
    // The program's texts and Qt's own follow the language from the login
    // on; the options' English switch, read when the main window is first
    // shown, can still turn Qt's back to English.
    const std::string translations = ProgramFile("translations");
    ProgramTranslations ownTexts;
    ownTexts.Apply(translations, CurrentLanguageId());
    QtTranslations qtTexts;
    qtTexts.Apply(CurrentLanguageId(), false);
    if (!RunLoginDialog()) return 0;

    auto splash = std::make_unique<Tfrmwi>();
    QGuiApplication::setApplicationDisplayName(ApplicationTitle);
    MainFormInputs inputs;
    inputs.LanguageId = CurrentLanguageId();
    inputs.VersionText = ProgramVersionText();
    for (const InterfaceLanguage& l : AvailableLanguages(translations)) inputs.Languages.push_back({l.EnglishName, l.Id});
    inputs.SystemLanguageId =
        LanguageIdOfLocale(run.SystemLocale.empty() ? QLocale::system().name().toStdString() : run.SystemLocale);
    inputs.SwitchLanguage = [&ownTexts, &qtTexts, translations](int id) {
        StoreLanguageId(id);
        ownTexts.Apply(translations, id);
        qtTexts.Apply(id, GlobalOptions && GlobalOptions->EnglishInterface);
    };
    TMainForm mainForm(inputs);
    QObject::connect(&mainForm, &TMainForm::OptionsLoaded, &mainForm, [&qtTexts] {
        qtTexts.Apply(CurrentLanguageId(), GlobalOptions && GlobalOptions->EnglishInterface);
    });
    if (!mainForm.Usable()) return 1;
    mainForm.SetSplash(std::move(splash));
    const bool quit = run.QuitAfterStart || quitAfterStartFromEnvironment();
    QObject::connect(&mainForm, &TMainForm::StartFinished, &mainForm, [&] {
        if (run.Started) run.Started(mainForm);
        if (quit) {
            // The title as the window shows it: the caption, then the
            // application's title.
            const QString shown = mainForm.windowTitle() + QString::fromUtf8(" \u2014 ") + ApplicationTitle;
            std::printf("%s\n", shown.toUtf8().constData());
            std::fflush(stdout);
            mainForm.close();
        }
    });
    mainForm.show();
    if (!mainForm.Usable()) return 1;
    return QApplication::exec();
}

}  // namespace

bool RunLoginDialog() {
    TLogowanieDlg dlg(nullptr);
    return dlg.exec() == QDialog::Accepted;
}

int RunProgram(int argc, char** argv, const ProgramModules& modules, const ProgramRun& run) {
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    // QApplication takes the user's locale for the C library; numbers are
    // written and read with a point (files, grids, exports) whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName("kavro7");
    QCoreApplication::setApplicationVersion(QString::fromStdString(ProgramVersionText()));
    ShellUi shellUi;
    const kavro::ui::ScopedInstall installed(run.Ui ? run.Ui : &shellUi);
    try {
        return runStarted(modules, run);
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string("Błąd podczas uruchamiania programu:\n\r") + e.what());
    } catch (...) {
        kavro::ui::showError("Nieoczekiwany błąd podczas uruchamiania programu.");
    }
    return 1;
}
