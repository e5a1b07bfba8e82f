// The symbol-library editor `symbolarz`: takes the interface language
// identifier, or "/M" for the frame mode with windows on several folders.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ui/ui.h"
#include "shell/startup/qttranslations.h"
#include "tools/symbolarz/TEdy_sym_main.h"
#include "tools/symbolarz/TEdytor_sym.h"
#include "tools/symbolarz/symboldrawing.h"
#ifdef KAVRO_SYMBOLARZ_TEST_SEAM
#include "tools/symbolarz/testscript.h"
#endif

namespace {

// Chooses how messages are answered, loads the translations, finds the library folder, then runs
// either the frame or a single editor window. Exit code 1 means no window could be opened. The
// environment switches replace the dialogs with scripted answers and queue work that runs once the
// event loop has started.
bool envOn(const char* name) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

// The program's own folder, or its BIN subfolder when there is one.
std::string libraryFolder() {
    // Needs the QApplication to exist already. BIN is tried before bin, so it wins where a
    // case-sensitive disk has both; the result ends in a slash.
    const QString own = QCoreApplication::applicationDirPath();
    for (const char* sub : {"BIN", "bin"})
        if (QDir(own + "/" + sub).exists()) return (own + "/" + sub + "/").toStdString();
    return (own + "/").toStdString();
}

// Test builds: the script of user actions the end-to-end test gives.
const char* testScript() {
#ifdef KAVRO_SYMBOLARZ_TEST_SEAM
    return std::getenv("KAVRO_SYMBOLARZ_TEST_SCRIPT");
#else
    return nullptr;
#endif
}

// Tests: the window's title and the arguments as taken, then the end.
void quitAfterShown(QWidget& w, const QString& mode) {
    // The zero delay puts this off until the event loop runs, so closing the last window there
    // ends exec. With the window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, &w, [&w, mode] {
        std::printf("%s\n%s\n", w.windowTitle().toUtf8().constData(), mode.toUtf8().constData());
        std::fflush(stdout);
        w.close();
    });
}

}  // namespace

int main(int argc, char** argv) {
    // With the signal ignored, a write beyond the file size limit fails with an error instead of
    // killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("symbolarz");
    QApplication::setApplicationDisplayName(QString::fromUtf8("Edytor symboli."));
    const bool quit = envOn("KAVRO_QUIT_AFTER_START");
    // Tests answer no question: messages go to stderr.
    kavro::ui::QtUi qtUi;
    kavro::ui::ScriptedUi scripted;
    const kavro::ui::ScopedInstall installed(quit || testScript() ? static_cast<kavro::ui::UserInterface*>(&scripted) : &qtUi);
    // Printing from a destructor covers each return from main, the early failures included. It is
    // declared after the scripted interface, so that object still exists when this runs.
    struct Report {
        kavro::ui::ScriptedUi& ui;
        ~Report() {
            for (const auto& s : ui.shown()) std::fprintf(stderr, "%s\n", s.message.text.c_str());
        }
    } report {scripted};

    const std::string first = argc > 1 ? argv[1] : "";
    const bool frame = QString::fromLocal8Bit(first.c_str()).toUpper() == "/M";
    QtTranslations qtTexts;
    const std::optional<int> language = kavro::symbolarz::WholeNumber(first);
    qtTexts.Apply(language.value_or(1045), false);
    // Without a usable number this reads "jezyk 0", although the translations then fall back to
    // 1045.
    const QString mode = frame ? "/M" : "jezyk " + QString::number(language.value_or(0));

    const std::string folder = libraryFolder();
    if (frame) {
        kavro::symbolarz::TEdy_sym_main main(folder);
        main.show();
        // Connected before Start, so that windows opened during that call are reported too.
        if (quit)
            QObject::connect(&main, &kavro::symbolarz::TEdy_sym_main::WindowOpened, &main,
                             [&](kavro::symbolarz::TEdytor_sym* w) { quitAfterShown(*w, mode); });
        main.Start();
        if (main.Count() == 0) return 1;
        return QApplication::exec();
    }
    kavro::symbolarz::TEdytor_sym* w = kavro::symbolarz::TEdytor_sym::Open(folder);
    if (!w) return 1;
    w->show();
    if (quit) quitAfterShown(*w, mode);
#ifdef KAVRO_SYMBOLARZ_TEST_SEAM
    if (const char* script = testScript(); script && !quit) {
        // The path is copied into the lambda because the pointer from getenv may not outlast later
        // changes to the environment.
        QTimer::singleShot(0, w, [w, path = std::string(script)] {
            const std::string err = RunTestScript(*w, path);
            std::printf("%s\n", err.empty() ? "skrypt wykonany" : ("skrypt: " + err).c_str());
            std::fflush(stdout);
        });
    }
#endif
    return QApplication::exec();
}
