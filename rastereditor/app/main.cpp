// The raster editor `gridell`: takes no arguments; its settings lie beside it.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/drawing/linetypes.h"
#include "settings/paths.h"
#include "shell/startup/guard.h"
#include "shell/startup/qttranslations.h"

#ifdef KAVRO_GRIDELL_TEST_SEAM
#include "rastereditor/app/testscript.h"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("gridell");
    kavro::ui::QtUi ui;
    // Stays installed until main returns. It is declared before the form, so the form is destroyed
    // first and can still show messages while closing.
    const kavro::ui::ScopedInstall installed(&ui);
    QtTranslations qtTexts;
    qtTexts.Apply(1045, false);

    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    // Must be set before LoadSymbolBlocks, which looks for the block file in this folder.
    ProgramDir = programDir;
    RunGuarded([] { kavro::rdraw::LoadProgramLineTypes(); });
    RunGuarded([] { kavro::gridell::LoadSymbolBlocks(); });
    kavro::gridell::TMainForm form(programDir);
    const char* quit = std::getenv("KAVRO_QUIT_AFTER_START");
    if (quit && std::strcmp(quit, "1") == 0) {
        // Tests: the title as shown, then the closing path.
        QTimer::singleShot(0, &form, [&form] {
            std::printf("%s\n", form.windowTitle().toUtf8().constData());
            // Output to a pipe is buffered; the flush hands the title over before the closing path
            // starts.
            std::fflush(stdout);
            form.close();
        });
    }
#ifdef KAVRO_GRIDELL_TEST_SEAM
    kavro::gridell::testing::RunScriptFromEnvironment(form);
#endif
    form.showMaximized();
    return QApplication::exec();
}
