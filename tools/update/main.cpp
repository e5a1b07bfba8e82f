// The updater `update`: takes no arguments and replaces the kavro7 beside it.
#include <QApplication>
#include <QTextBrowser>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/ui.h"
#include "shell/startup/qttranslations.h"
#include "tools/update/TForm1.h"
#include "tools/update/updater.h"

namespace {

bool envOn(const char* name) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

#ifdef KAVRO_UPDATE_TEST_SEAM
// Test builds only: the tests' own server on this machine, its certificate
// and their key. Any other address leaves the program's own source.
void applyTestSeam(kavro::update::Source& s) {
    const char* base = std::getenv("KAVRO_UPDATE_TEST_BASE");
    if (!base || std::strncmp(base, "https://127.0.0.1:", 18) != 0) return;
    s.Base = base;
    if (const char* v = std::getenv("KAVRO_UPDATE_TEST_CA")) s.CaFile = v;
    if (const char* v = std::getenv("KAVRO_UPDATE_TEST_KEY"); v && std::strlen(v) == 64)
        for (std::size_t i = 0; i < 32; ++i) s.Key[i] = static_cast<unsigned char>(std::stoul(std::string(v + 2 * i, 2), nullptr, 16));
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("update");
    kavro::ui::QtUi ui;
    const kavro::ui::ScopedInstall installed(&ui);
    QtTranslations qtTexts;
    qtTexts.Apply(1045, false);

    TForm1::Inputs in;
    in.Src = kavro::update::DefaultSource();
#ifdef KAVRO_UPDATE_TEST_SEAM
    applyTestSeam(in.Src);
#endif
    in.ProgramDir = QCoreApplication::applicationDirPath().toStdString();
    kavro::update::CleanLeftovers(in.ProgramDir);
    TForm1 form(in);
    if (envOn("KAVRO_QUIT_AFTER_START")) {
        // Tests: the title and the news page as shown, then the end.
        QObject::connect(&form, &TForm1::PageShown, &form, [&form](bool) {
            std::printf("%s\n%s\n", form.windowTitle().toUtf8().constData(),
                        form.WebBrowser1->toPlainText().toUtf8().constData());
            std::fflush(stdout);
            form.close();
        });
    }
    form.show();
    return QApplication::exec();
}
