// The program started as main() starts it, with the shipped settings: Qt's
// own dialogs speak the interface's language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/languagemenu.h"
#include "shell/mainwindow/routing.h"
#include "shell/startup/language.h"
#include "shell/startup/program.h"
#include "shell/startup/qttranslations.h"
#include "shell/startup/tests/scratch.h"

namespace {

int g_argc = 1;
char g_arg0[] = "kavro7";
char* g_argv[] = {g_arg0, nullptr};

// The texts of a dialog's buttons and labels as shown.
struct Shown {
    std::vector<std::string> buttons;
    std::vector<std::string> labels;
    bool hasButton(const std::string& text) const {
        for (const std::string& b : buttons)
            if (b == text) return true;
        return false;
    }
    bool hasLabel(const std::string& text) const {
        for (const std::string& l : labels)
            if (l == text) return true;
        return false;
    }
};

Shown textsOf(QWidget& w) {
    Shown s;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisible()) s.buttons.push_back(b->text().remove('&').toStdString());
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisible()) s.labels.push_back(l->text().remove('&').toStdString());
    return s;
}

class QtTranslationsTest : public ::testing::Test {
protected:
    ScratchFolder program;
    kavro::ui::ScriptedUi ui;

    void SetUp() override {
        std::filesystem::create_directories(program / "bin");
        for (const char* f : {"init.INI", "linie.txt", "line.txt", "sr__500.dat", "sr1_500.d32"})
            std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f,
                                       program / ("bin/" + std::string(f)));
    }
    void TearDown() override { SetCurrentLanguageId(PolishLanguageId); }

    // The program's start; once it stands, Qt's file dialog (its own widgets,
    // not the desktop's) and a question box are opened over the main window.
    struct Seen {
        bool started = false;
        Shown fileDialog;
        Shown messageBox;
        std::string fileDate;      // the date column of a file in the file dialog
        std::string modifiedDate;  // the file's time in the system's short form
    };
    Seen runProgram() {
        Seen seen;
        ProgramRun r;
        r.ProgramDir = program.path();
        r.QuitAfterStart = true;
        r.Ui = &ui;
        r.Started = [this, &seen](TMainForm& form) {
            seen.started = true;
            // A file changed in December, when an English month reads "Dec".
            program.write("pliki/a.txt", "1");
            const std::string file = program.path() + "/pliki/a.txt";
            {
                QFile f(QString::fromStdString(file));
                f.open(QIODevice::ReadWrite);
                f.setFileTime(QDateTime(QDate(2026, 12, 18), QTime(14, 5)), QFileDevice::FileModificationTime);
            }
            QFileDialog files(&form, "Otwórz", QString::fromStdString(program.path() + "/pliki"));
            files.setOption(QFileDialog::DontUseNativeDialog);
            files.setViewMode(QFileDialog::Detail);
            files.show();
            QApplication::processEvents();
            seen.fileDialog = textsOf(files);
            if (auto* view = files.findChild<QTreeView*>("treeView")) {
                QElapsedTimer clock;
                clock.start();
                QModelIndex at;
                while (clock.elapsed() < 5000) {
                    QApplication::processEvents();
                    const QModelIndex root = view->rootIndex();
                    for (int r = 0; r < view->model()->rowCount(root) && !at.isValid(); ++r)
                        if (view->model()->index(r, 0, root).data().toString() == "a.txt") at = view->model()->index(r, 3, root);
                    if (at.isValid()) break;
                }
                if (at.isValid()) seen.fileDate = at.data().toString().toStdString();
            }
            seen.modifiedDate =
                QLocale::system().toString(QFileInfo(QString::fromStdString(file)).lastModified(), QLocale::ShortFormat).toStdString();
            files.close();
            QMessageBox box(QMessageBox::Question, "Pytanie", "Zapisać?",
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &form);
            box.show();
            QApplication::processEvents();
            seen.messageBox = textsOf(box);
            box.close();
        };
        EXPECT_EQ(RunProgram(g_argc, g_argv, {}, r), 0);
        return seen;
    }
};

// Qt's Polish translations, where Debian's qt6-translations-l10n puts them.
bool polishInstalled() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pl.qm");
}

TEST_F(QtTranslationsTest, QtsDialogsArePolishInThePolishInterface) {
    if (!polishInstalled()) GTEST_SKIP() << "qtbase_pl.qm is not installed";
    const Seen seen = runProgram();
    ASSERT_TRUE(seen.started);
    EXPECT_TRUE(ui.shown().empty()) << ui.shown()[0].message.text;
    EXPECT_TRUE(seen.fileDialog.hasButton("Anuluj"));
    EXPECT_FALSE(seen.fileDialog.hasButton("Cancel"));
    EXPECT_TRUE(seen.fileDialog.hasLabel("Szukaj w:"));
    EXPECT_TRUE(seen.fileDialog.hasLabel("Nazwa pliku:"));
    EXPECT_TRUE(seen.messageBox.hasButton("Tak"));
    EXPECT_TRUE(seen.messageBox.hasButton("Nie"));
    EXPECT_TRUE(seen.messageBox.hasButton("Anuluj"));
    // The file's date in Polish, though the system's locale is C.
    EXPECT_EQ(seen.modifiedDate, "18 Dec 2026 14:05:00");
    EXPECT_EQ(seen.fileDate, "18.12.2026 14:05");
    // The translations go with the program.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");
}

TEST_F(QtTranslationsTest, TheEnglishInterfaceKeepsQtsEnglish) {
    program.write("bin/init.INI", "[opcje]\r\nlog=0\r\nEnglish=1\r\n");
    const Seen seen = runProgram();
    ASSERT_TRUE(seen.started);
    EXPECT_TRUE(seen.fileDialog.hasButton("Cancel"));
    EXPECT_TRUE(seen.fileDialog.hasLabel("Look in:"));
    EXPECT_TRUE(seen.messageBox.hasButton("Cancel"));
    EXPECT_EQ(seen.fileDate, seen.modifiedDate);
}

TEST_F(QtTranslationsTest, QtsOwnTextsFollowTheLanguageOfThePack) {
    struct Case {
        int language;
        const char* qtFile;  // empty: Qt's English
        const char* cancel;
        const char* lookIn;
    };
    for (const Case& c : {Case{1031, "qtbase_de", "Abbrechen", "Suchen in:"}, Case{9, "", "Cancel", "Look in:"},
                          Case{1036, "", "Cancel", "Look in:"}}) {
        if (*c.qtFile && !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/" + c.qtFile + ".qm"))
            continue;
        ASSERT_TRUE(kavro::registry::Registry().writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey,
                                                             LanguagePackValue, c.language));
        const Seen seen = runProgram();
        ASSERT_TRUE(seen.started);
        EXPECT_TRUE(seen.fileDialog.hasButton(c.cancel)) << c.language;
        EXPECT_TRUE(seen.fileDialog.hasLabel(c.lookIn)) << c.language;
        EXPECT_TRUE(seen.messageBox.hasButton(c.cancel)) << c.language;
    }
    ASSERT_TRUE(kavro::registry::Registry().writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey,
                                                         LanguagePackValue, PolishLanguageId));
}

TEST(QtTranslations, ReplacedAndRemovedWithTheLanguage) {
    if (!polishInstalled()) GTEST_SKIP() << "qtbase_pl.qm is not installed";
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(); };
    {
        QtTranslations t;
        EXPECT_EQ(t.Apply(PolishLanguageId, false), "pl");
        EXPECT_EQ(cancel(), "Anuluj");
        // Applied again, nothing is installed twice.
        EXPECT_EQ(t.Apply(PolishLanguageId, false), "pl");
        EXPECT_EQ(t.Apply(PolishLanguageId, true), "");
        EXPECT_EQ(cancel(), "Cancel");
        EXPECT_EQ(t.Apply(PolishLanguageId, false), "pl");
        EXPECT_EQ(cancel(), "Anuluj");
    }
    EXPECT_EQ(cancel(), "Cancel");
}

// The translations as the build makes them, in the program folder of a test.
std::string builtTranslations() {
    const char* build = std::getenv("KAVRO_BUILD_DIR");
    return build ? std::string(build) + "/program/translations" : std::string{};
}

// A command's caption as its menu item shows it; empty for an item without one.
std::string shownCaption(TMainForm& form, kavro::mainwindow::CommandId id) {
    QAction* a = kavro::mainwindow::CommandAction(form, id);
    if (!a)
        if (QMenu* m = kavro::mainwindow::CommandMenu(form, id)) a = m->menuAction();
    return a ? a->text().toStdString() : std::string{};
}

bool clickLanguage(TMainForm& form, const std::string& name) {
    QMenu* menu = kavro::mainwindow::LanguageMenu(form);
    if (!menu) return false;
    for (QAction* a : menu->actions())
        if (a->text().toStdString() == name) {
            a->trigger();
            return true;
        }
    return false;
}

std::vector<std::string> languageItems(TMainForm& form) {
    std::vector<std::string> items;
    if (QMenu* menu = kavro::mainwindow::LanguageMenu(form))
        for (QAction* a : menu->actions()) items.push_back(a->text().toStdString());
    return items;
}

// The program with its translations: the menu, the switch and the restart.
class InterfaceLanguageTest : public QtTranslationsTest {
protected:
    void SetUp() override {
        QtTranslationsTest::SetUp();
        ASSERT_FALSE(builtTranslations().empty());
        std::filesystem::create_directories(program / "translations");
        for (const char* f : {"kavro_en.qm", "kavro_de.qm"})
            std::filesystem::copy_file(builtTranslations() + "/" + f, program / ("translations/" + std::string(f)));
        kavro::mainwindow::SetProgramStarter([this](const std::string& path, const std::vector<std::string>& args) {
            started.push_back(std::filesystem::path(path).filename().string() + (args.empty() ? "" : " " + args[0]));
        });
    }
    void TearDown() override {
        kavro::mainwindow::SetProgramStarter({});
        kavro::registry::Registry().writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey,
                                                 LanguagePackValue, PolishLanguageId);
        QtTranslationsTest::TearDown();
    }
    // Runs the program once; `inside` sees the main window once it stands.
    bool run(const std::function<void(TMainForm&)>& inside, const std::string& locale = "C") {
        bool ran = false;
        ProgramRun r;
        r.ProgramDir = program.path();
        r.QuitAfterStart = true;
        r.Ui = &ui;
        r.SystemLocale = locale;
        r.Started = [&](TMainForm& form) {
            ran = true;
            inside(form);
        };
        EXPECT_EQ(RunProgram(g_argc, g_argv, {}, r), 0);
        return ran;
    }
    int storedLanguage() const {
        return static_cast<int>(kavro::registry::Registry().readInteger(kavro::registry::Hive::CurrentUser,
                                                                        LanguagePackKey, LanguagePackValue, 0));
    }
    // Every command with an English caption shows it, the others their own.
    void expectEnglish(TMainForm& form) {
        for (const kavro::mainwindow::CommandEntry& e : kavro::mainwindow::MainCommandTable()) {
            if (!*e.english) continue;
            EXPECT_EQ(shownCaption(form, e.id), e.english) << e.name;
        }
        EXPECT_EQ(shownCaption(form, kavro::mainwindow::CommandId::Import1), "&Import");
    }
    void expectPolish(TMainForm& form) {
        for (const kavro::mainwindow::CommandEntry& e : kavro::mainwindow::MainCommandTable()) {
            const std::string shown = shownCaption(form, e.id);
            if (*e.english) EXPECT_EQ(shown, e.caption) << e.name;
        }
    }
    std::vector<std::string> started;
};

TEST_F(InterfaceLanguageTest, EnglishFromTheMenuStaysAfterARestart) {
    using kavro::mainwindow::CommandId;
    ASSERT_TRUE(run([&](TMainForm& form) {
        EXPECT_EQ(languageItems(form), (std::vector<std::string>{"Polish", "English", "German"}));
        expectPolish(form);
        ASSERT_TRUE(clickLanguage(form, "English"));
        expectEnglish(form);
        EXPECT_EQ(storedLanguage(), 9);
        // Qt's own texts: English.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");
    }));
    ASSERT_TRUE(run([&](TMainForm& form) {
        EXPECT_EQ(CurrentLanguageId(), 9);
        expectEnglish(form);
        // The items of the Polish interface only are hidden.
        EXPECT_FALSE(kavro::mainwindow::CommandAction(form, CommandId::SWDE1)->isVisible());
        // The message pairs speak the language too.
        EXPECT_EQ(kavro::mainwindow::MainCommandsOf(form)->Message("Wrong value", "Błędna wartość cięcia !"),
                  "Wrong value");
    }));
}

TEST_F(InterfaceLanguageTest, GermanAndBackToPolish) {
    using kavro::mainwindow::CommandId;
    ASSERT_TRUE(run([&](TMainForm& form) {
        ASSERT_TRUE(clickLanguage(form, "German"));
        EXPECT_EQ(storedLanguage(), 1031);
        for (const kavro::mainwindow::CommandEntry& e : kavro::mainwindow::MainCommandTable()) {
            if (!*e.english) continue;
            const std::string shown = shownCaption(form, e.id);
            EXPECT_NE(shown, e.caption) << e.name;
            EXPECT_EQ(shown, QCoreApplication::translate("MainCommands", e.caption, e.name).toStdString()) << e.name;
        }
        EXPECT_EQ(shownCaption(form, CommandId::File1), "&Datei");
        EXPECT_EQ(shownCaption(form, CommandId::Ciciewarstwicowe1), "&Höhenlinienabstand");
        if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
        kavro::mainwindow::CommandAction(form, CommandId::Edytorsymboli1)->trigger();
        // The area commands' messages have theirs.
        EXPECT_EQ(kavro::mainwindow::MainCommandsOf(form)->Message("Work table not selected",
                                                                  "Nie wybrano tabeli roboczej"),
                  "Keine Arbeitstabelle gewählt");

        ASSERT_TRUE(clickLanguage(form, "Polish"));
        EXPECT_EQ(storedLanguage(), 1045);
        expectPolish(form);
        for (CommandId id : {CommandId::SWDE1, CommandId::geo1})
            EXPECT_TRUE(kavro::mainwindow::CommandAction(form, id)->isVisible());
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(),
                  polishInstalled() ? "Anuluj" : "Cancel");
        kavro::mainwindow::CommandAction(form, CommandId::Edytorsymboli1)->trigger();
    }));
    EXPECT_EQ(started, (std::vector<std::string>{"symbolarz 1031", "symbolarz 1045"}));
}

TEST_F(InterfaceLanguageTest, AFirstStartFollowsTheLocale) {
    struct Case {
        const char* locale;
        bool firstStart;
        int language;
    };
    for (const Case& c : {Case{"de_DE.UTF-8", true, 1031}, Case{"en_GB", true, 9}, Case{"de_DE", false, 1045},
                          Case{"fr_FR", true, 1045}, Case{"pl_PL", true, 1045}}) {
        std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/init.INI", program / "bin/init.INI",
                                   std::filesystem::copy_options::overwrite_existing);
        if (!c.firstStart) std::ofstream(program / "bin/init.INI", std::ios::app) << "\r\n[Loc]\r\nfirst=0\r\n";
        ASSERT_TRUE(run([&](TMainForm& form) {
            EXPECT_EQ(CurrentLanguageId(), c.language) << c.locale;
            EXPECT_EQ(kavro::mainwindow::MainCommandsOf(form)->LanguageId(), c.language) << c.locale;
            const char* file = c.language == 1031 ? "&Datei" : c.language == 9 ? "&File" : "&Plik";
            EXPECT_EQ(shownCaption(form, kavro::mainwindow::CommandId::File1), file) << c.locale;
        }, c.locale));
        // The first start is over: the key says so.
        EXPECT_NE(program.read("bin/init.INI").find("first=0"), std::string::npos) << c.locale;
        kavro::registry::Registry().writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey,
                                                 LanguagePackValue, PolishLanguageId);
        SetCurrentLanguageId(PolishLanguageId);
    }
}

// The built files hold every caption of the command table and every message
// pair the way the sources give them.
TEST(ProgramTranslations, TheBuiltFilesMatchTheCommandTable) {
    const std::string folder = builtTranslations();
    ASSERT_FALSE(folder.empty());
    ProgramTranslations t;
    ASSERT_EQ(t.Apply(folder, EnglishLanguageId), "en");
    const auto tr = [](const char* ctx, const char* s, const char* k) {
        return QCoreApplication::translate(ctx, s, k).toStdString();
    };
    for (const kavro::mainwindow::CommandEntry& e : kavro::mainwindow::MainCommandTable()) {
        if (!*e.caption) continue;
        EXPECT_EQ(tr("MainCommands", e.caption, e.name), *e.english ? e.english : e.caption) << e.name;
    }
    EXPECT_EQ(tr("Messages", "Nie wybrano projektu", "Project not selected."), "Project not selected.");
    EXPECT_EQ(tr("Messages", "Nie wybrano projektu", "Project not selected"), "Project not selected");
    ASSERT_EQ(t.Apply(folder, GermanInterfaceId), "de");
    EXPECT_EQ(tr("Messages", "Podaj wartość", "Input value"), "Wert eingeben");
    for (const kavro::mainwindow::CommandEntry& e : kavro::mainwindow::MainCommandTable())
        if (*e.english) EXPECT_NE(tr("MainCommands", e.caption, e.name), e.caption) << e.name;
    EXPECT_EQ(t.Apply(folder, PolishLanguageId), "");
    EXPECT_EQ(tr("MainCommands", "&Plik", "File1"), "&Plik");
    // A missing file installs nothing.
    EXPECT_EQ(t.Apply(folder + "/none", EnglishLanguageId), "");
    EXPECT_EQ(tr("MainCommands", "&Plik", "File1"), "&Plik");
}

}  // namespace

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The system's locale as on a machine set to C: Polish comes from the program.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    // Each test runs as its own process: give each its own registry.
    ScratchFolder config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
