// The form-sheet editor `druczek`: the first argument, a whole number above
// 0, is the interface language's identifier.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/ui.h"
#include "shell/startup/guard.h"
#include "shell/startup/language.h"
#include "shell/startup/qttranslations.h"
#include "tools/druczek/TForm1.h"

namespace {

bool envOn(const char* name) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

int languageArgument(int argc, char** argv) {
    if (argc < 2) return 0;
    char* end = nullptr;
    const long v = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || v <= 0 || v > 0xFFFF) return 0;
    return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("druczek");
    kavro::ui::QtUi ui;
    const kavro::ui::ScopedInstall installed(&ui);
    QtTranslations qtTexts;
    const int language = languageArgument(argc, argv);
    std::string loaded;
    // The language the main program handed over, for this run.
    if (language > 0 && LanguageById(language)) {
        SetCurrentLanguageId(language);
        RunGuarded([&] { loaded = qtTexts.Apply(language, false); });
    }

    TForm1 form(QCoreApplication::applicationDirPath().toStdString());
    if (envOn("KAVRO_QUIT_AFTER_START")) {
        // Tests: what the started window shows, then the end.
        QTimer::singleShot(0, &form, [&] {
            std::printf("%s\n%d\n%s\n%s\n", form.windowTitle().toUtf8().constData(), language, loaded.c_str(),
                        form.FormFolder().toUtf8().constData());
            std::fflush(stdout);
            form.close();
        });
    }
    form.showMaximized();
    return QApplication::exec();
}
