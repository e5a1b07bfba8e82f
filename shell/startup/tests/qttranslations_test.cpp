// The program started as main() starts it, with the shipped settings: Qt's
// own dialogs speak the interface's language.
#include <gtest/gtest.h>

#include <QAbstractButton>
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
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "shell/mainwindow/TMainForm.h"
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

TEST_F(QtTranslationsTest, AnotherLanguageOfThePackKeepsQtsEnglish) {
    // German chosen last in the language pack.
    ASSERT_TRUE(kavro::registry::Registry().writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey,
                                                         LanguagePackValue, 1031));
    const Seen seen = runProgram();
    ASSERT_TRUE(kavro::registry::Registry().writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey,
                                                         LanguagePackValue, PolishLanguageId));
    ASSERT_TRUE(seen.started);
    EXPECT_TRUE(seen.fileDialog.hasButton("Cancel"));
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
