// The main window's creation, first showing and shutdown over a program
// folder of its own.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <filesystem>

#include "core/codes/codesetgroups.h"
#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/pointstore/TPolStr.h"
#include "core/services/lastcodes.h"
#include "core/store/Tlisttabele.h"
#include "map/graphics/graphics.h"
#include "map/render/trysuj.h"
#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "settings/reportoutput.h"
#include "shell/mainwindow/creation.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/session/session.h"

namespace {

using kavro::db::FieldType;

using kavro::mainwindow::CommandId;

// Exercises the main window over a scratch program folder: a test writes settings, tables or
// damaged files, creates a TMainForm from these inputs, and then inspects the globals, the menus,
// the scripted messages and the files left on disk. Creation, first showing, the start timer and
// closing are separate stages, so some tests stop after construction while others use start(),
// which waits for the timer. Inner blocks end a form's life before the checks on what its shutdown
// wrote or released. The last test needs no window and opens the recent-texts table directly.
MainFormInputs inputs(int language = 1045) {
    MainFormInputs in;
    in.LanguageId = language;
    in.VersionText = "7.1.2.3";
    return in;
}

// A command is either a plain action or a submenu. For a submenu the action that stands for it in
// its parent menu is returned, so text, visibility and check state read the same way for both.
QAction* item(TMainForm& f, CommandId id) {
    if (QAction* a = kavro::mainwindow::CommandAction(f, id)) return a;
    QMenu* m = kavro::mainwindow::CommandMenu(f, id);
    return m ? m->menuAction() : nullptr;
}
// The id has to belong to an action or menu of the form, because the result of item() is used
// without a null check.
bool visible(TMainForm& f, CommandId id) { return item(f, id)->isVisible(); }

class MainFormTest : public MainFormFixture {
protected:
    std::string init(const std::string& section, const std::string& key) const {
        return TIniFile(program / "bin/init.INI").ReadString(section, key, "<none>");
    }
};

TEST_F(MainFormTest, CreationLoadsTheOptionsDictionariesAndComponents) {
    // Written before the form is made, since creation is what loads the dictionary from the bin
    // folder.
    WriteSampleK1CodeTable(program / "bin");
    program.write("bin/init.INI",
                  "[opcje]\r\nlog=0\r\n[Tryb_wyswietlania]\r\ntryb=liczba\r\n[mapa_c]\r\nkolor=1\r\n"
                  "[Napisy]\r\nwielkosc=abc\r\n[Drukarka]\r\nDlugosc_strony=72\r\n");
    // Set to the opposite of what tryb=liczba asks for, so the false found below has to come from
    // creation.
    UseCharacterCodes = true;
    {
        // The enclosing block destroys the form before the later checks, which need the dictionary
        // released.
        TMainForm form(inputs());
        ASSERT_TRUE(form.Usable());
        EXPECT_TRUE(ui.shown().empty());
        const Topcja& o = *GlobalOptions;
        EXPECT_FALSE(UseCharacterCodes) << "tryb=liczba";
        EXPECT_TRUE(o.DarkBackground);
        EXPECT_EQ(o.BackgroundColour, 0) << "dark background without kolor2";
        EXPECT_EQ(o.MapFontSize, 10.0) << "wielkosc=abc";
        EXPECT_EQ(o.MapFontName, "@KAVRO");
        // The printer page length has to reach both the options and the report output object,
        // which keeps a value of its own.
        EXPECT_EQ(o.ReportPageLength, 72);
        EXPECT_EQ(ReportOutput->PageLength, 72);
        EXPECT_EQ(o.NewPointWindowLeft, -1);
        EXPECT_TRUE(o.ContourMarkers);

        // The K-1 code table of the program's bin folder, as the main dictionary.
        ASSERT_NE(CodeDictionary, nullptr);
        EXPECT_EQ(o.CodeSet, 0);
        EXPECT_EQ(CodeDictionary->TableName, "i_k1");
        EXPECT_EQ(CodeDictionary->GetRecordcount(), static_cast<int>(SampleK1Codes().size()));
        // A lookup takes three steps: choose the index field, put the key into Current, then call
        // FindKey, which fills the rest of Current from the record found.
        CodeDictionary->SetIndexfieldnames("kod_z");
        CodeDictionary->Current.kod_z = "pgr";
        ASSERT_TRUE(CodeDictionary->FindKey());
        EXPECT_EQ(CodeDictionary->Current.n_obiektu, "Punkt graniczny");
        ASSERT_NE(form.GeoInfoDictionary(), nullptr);
        EXPECT_EQ(form.GeoInfoDictionary()->TableName, "i_gi");
        EXPECT_EQ(form.GeoInfoDictionary()->GetIndexfieldnames(), "kod_z");

        // The recent-texts table, made in the bin folder.
        ASSERT_NE(form.RecentTexts(), nullptr);
        EXPECT_EQ(form.RecentTexts()->indexName(), "id1");
        EXPECT_EQ(form.RecentTexts()->fieldCount(), 20);

        // The preview: 1:500 at the screen resolution, map (0, 0) in the middle.
        ASSERT_NE(form.PreviewRenderer(), nullptr);
        EXPECT_EQ(form.PreviewRenderer()->Scale, 500);
        const auto centre = form.PreviewRenderer()->MapToPixel({0, 0});
        EXPECT_EQ(centre.x, 32);
        EXPECT_EQ(centre.y, 32);
        // The first map coordinate grows to the north while pixel rows grow downwards, so moving
        // from (0, 0) to (1, 0) has to give a y below 32.
        const auto north = form.PreviewRenderer()->MapToPixel({1, 0});
        EXPECT_LT(north.y, 32) << "north is up";

        // Menus: no raster editor, Polish interface.
        EXPECT_TRUE(form.RasterEditor.empty());
        EXPECT_FALSE(visible(form, CommandId::c_rast));
        EXPECT_TRUE(visible(form, CommandId::SWDE1));
        EXPECT_TRUE(visible(form, CommandId::geo1));
        EXPECT_TRUE(visible(form, CommandId::Statkiwersja21));
    }
    EXPECT_EQ(CodeDictionary, nullptr) << "released with the window";
    // The creation's bookkeeping.
    EXPECT_EQ(init("Loc", "first"), "0");
    EXPECT_EQ(init("Wersja", "ver"), "7.1.2.3");
    EXPECT_EQ(kavro::registry::Registry().readString(kavro::registry::Hive::CurrentUser, "Software\\Dravinel",
                                                     "Path6"),
              program.path());
    EXPECT_TRUE(program.exists("bin/last_txt.db"));
    EXPECT_EQ(init("mapa", "fast"), "<none>") << "never shown: the exit options are not written";
}

TEST_F(MainFormTest, TheCodeSetFollowsTheLastProjectAndTheLanguage) {
    struct Case {
        const char* name;
        const char* projectOptions;  // nullptr: the last project has none
        const char* binCodeSet;
        int language;
        int codeSet;
        const char* table;
    };
    // The project's own number wins in both languages. Without it the Polish interface takes the
    // number from init.INI and the German one takes 6, even though init.INI says 1. The number 9
    // is outside the known sets, so the code set stays at 0 with table i_k1.
    const Case cases[] = {
        {"the project's set", "[Instrukcja]\r\nnumer=2\r\n", "0", 1045, 2, "i_gi26"},
        {"the program's set", nullptr, "4", 1045, 4, "i_gi2000"},
        {"a project without a set", "[dok]\r\nxy=3\r\n", "5", 1045, 5, "i_gi2005"},
        {"German interface", nullptr, "1", 1031, 6, "i_deu"},
        {"German interface, the project's set", "[Instrukcja]\r\nnumer=1\r\n", "0", 1031, 1, "i_gi"},
        {"a set out of range keeps the fallback", nullptr, "9", 1045, 0, "i_k1"},
    };
    // Names the last project, whose folder is rebuilt for each case below.
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the opcje.INI of the previous case; otherwise "the program's set" would still
        // find numer=2 from the case before it.
        std::filesystem::remove_all(program / "projekty/Proj");
        program.write("projekty/Proj/projekt.INI", "[main]\r\n");
        if (c.projectOptions) program.write("projekty/Proj/opcje.INI", c.projectOptions);
        program.write("bin/init.INI", std::string("[Instrukcja]\r\nnumer=") + c.binCodeSet + "\r\n");
        // Lives for one pass of the loop, so the next case starts with the dictionary released and
        // loads its own.
        TMainForm form(inputs(c.language));
        ASSERT_TRUE(form.Usable());
        EXPECT_EQ(GlobalOptions->CodeSet, c.codeSet);
        ASSERT_NE(CodeDictionary, nullptr);
        EXPECT_EQ(CodeDictionary->TableName, c.table);
        EXPECT_EQ(CodeDictionary->Folder, program / "bin");
        EXPECT_EQ(visible(form, CommandId::SWDE1), c.language == 1045);
        EXPECT_EQ(visible(form, CommandId::geo1), c.language == 1045);
    }
}

TEST_F(MainFormTest, GroupNamesOfTheCodeSetAreLoadedWhenInstalled) {
    std::string record;
    // Builds fixed entries of 25 bytes: a length byte, the name, and zeros up to the end. For
    // "grupa3" byte 0 holds 6, bytes 1 to 6 the text, and the other 18 bytes stay zero.
    for (int i = 0; i < CodeSetGroupCount; ++i) {
        std::string entry(25, '\0');
        const std::string name = "grupa" + std::to_string(i);
        entry[0] = static_cast<char>(name.size());
        entry.replace(1, name.size(), name);
        record += entry;
    }
    // The names are global, so they are emptied first; otherwise names loaded earlier could hide
    // that nothing was read.
    CodeSetGroupNames = {};
    {
        TMainForm form(inputs());
        EXPECT_EQ(CodeSetGroupName(3), "") << "no g_k1.dat installed: no names, no message";
    }
    program.write("bin/g_k1.dat", record);
    {
        TMainForm form(inputs());
        EXPECT_EQ(CodeSetGroupName(3), "grupa3");
    }
    // Five bytes do not fill even one 25-byte entry, so loading has to fail, yet the window stays
    // usable.
    program.write("bin/g_k1.dat", "short");
    {
        TMainForm form(inputs());
        EXPECT_TRUE(form.Usable());
    }
    // Three forms were made but one message was shown, so neither the absent file nor the good one
    // reports anything.
    ASSERT_EQ(ui.shown().size(), 1u);
    // rfind with position 0 matches at the very start or not at all, which makes it a prefix test;
    // the rest of the message may vary.
    EXPECT_EQ(ui.shown()[0].message.text.rfind("Nie można wczytać nazw grup kodów.", 0), 0u);
    CodeSetGroupNames = {};
}

TEST_F(MainFormTest, AnUnreadableSettingsFileEndsTheProgramAndWritesNothing) {
    // init.INI becomes unreadable after the start-up read it.
    std::filesystem::remove(program / "bin/init.INI");
    // A directory under the file's name exists but cannot be read as a file. Unlike removed
    // permissions, this also works when the tests run as root.
    std::filesystem::create_directories(program / "bin/init.INI");
    {
        TMainForm form(inputs());
        EXPECT_FALSE(form.Usable());
        // Showing and closing an unusable form has to stay without effect: no second message, and
        // nothing written to the bin folder.
        form.show();
        form.close();
    }
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("Nie można odczytać pliku ustawień"), std::string::npos);
    EXPECT_NE(ui.shown()[0].message.text.find("Program zostanie zamknięty."), std::string::npos);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(program / "bin")) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"init.INI"}) << "no table, layout, codes or settings written";
    EXPECT_FALSE(program.exists("bin/init.INI/.keep"));
}

TEST_F(MainFormTest, AFirstShowingThatCannotReadTheOptionsWritesNothing) {
    program.write("projekty/Proj/projekt.INI", "[main]\r\n");
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    // Kept for comparison after the close, because a normal shutdown rewrites c.INI.
    const std::string layout = program.read("bin/c.INI");
    {
        TMainForm form(inputs());
        ASSERT_TRUE(form.Usable());
        // Creation has already read the settings, so the failure has to come from the second
        // reading, done at the first showing.
        std::filesystem::remove(program / "bin/init.INI");
        std::filesystem::create_directories(program / "bin/init.INI");
        form.show();
        EXPECT_FALSE(form.Usable());
        // Gives a start timer the chance to fire if one had been set; the null ProjectTableList
        // below shows that none ran.
        QApplication::processEvents();
        form.close();
    }
    EXPECT_EQ(program.read("bin/c.INI"), layout);
    EXPECT_FALSE(program.exists("bin/kody.q"));
    EXPECT_FALSE(ProjectTableList) << "the start timer did not run";
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("Nie można odczytać pliku ustawień"), std::string::npos);
}

TEST_F(MainFormTest, ComponentsThatFailLeaveTheWindowWholeWithoutThem) {
    WriteSampleK1CodeTable(program / "bin");
    // Both files are present but hold plain text, so opening them fails, which is a different case
    // from files that do not exist yet.
    program.write("bin/i_k1", "to nie jest słownik");  // the dictionary's stream file, damaged
    program.write("bin/last_txt.db", "to nie jest tabela");
    {
        auto form = start(inputs());
        ASSERT_TRUE(form->Usable());
        EXPECT_EQ(form->RecentTexts(), nullptr);
        ASSERT_NE(CodeDictionary, nullptr);
        // The dictionary object exists although its load failed. The flag tells this state from a
        // dictionary that is merely empty, and the damaged file has to survive the shutdown
        // unchanged.
        EXPECT_TRUE(CodeDictionary->LoadFailed());
        EXPECT_EQ(CodeDictionary->GetRecordcount(), 0);
        EXPECT_NE(form->PreviewRenderer(), nullptr);
        EXPECT_FALSE(visible(*form, CommandId::c_rast)) << "the later steps ran";
        form->close();
    }
    const auto texts = shownTexts();
    // The order matters too: the recent-texts table is opened before the code dictionary, so its
    // message comes first.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Nie można otworzyć tabeli ostatnich napisów", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("Nie można wczytać słownika kodów", 0), 0u) << texts[1];
    EXPECT_EQ(program.read("bin/i_k1"), "to nie jest słownik") << "a dictionary that did not load is not written";
    EXPECT_EQ(program.read("bin/last_txt.db"), "to nie jest tabela");
    // The version is still recorded, so the two failures did not cut the creation short.
    EXPECT_EQ(init("Wersja", "ver"), "7.1.2.3");
}

TEST_F(MainFormTest, TheRasterEditorBesideTheProgramKeepsItsItems) {
    // The editor is looked for by this name in the program folder itself, not in bin.
    program.write("gridell", "#!/bin/sh\n");
    TMainForm form(inputs());
    EXPECT_EQ(form.RasterEditor, program / "gridell");
    EXPECT_TRUE(visible(form, CommandId::c_rast));

    // Any other language than Polish hides it all the same.
    TMainForm german(inputs(1031));
    EXPECT_FALSE(visible(german, CommandId::c_rast));
}

TEST_F(MainFormTest, FirstShowingLoadsTheProgramOptionsAndShowsThemInTheMenus) {
    struct Case {
        const char* init;
        bool english, sections, presentation;
    };
    // The second case leaves out English and fast, so the menus have to show the defaults for
    // them, Polish captions among these.
    const Case cases[] = {
        {"[Opcje]\r\nEnglish=1\r\n[mapa]\r\ngodlo=1\r\nfast=1\r\n", true, true, false},
        {"[mapa]\r\ngodlo=0\r\n", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.init);
        program.write("bin/init.INI", c.init);
        *GlobalOptions = Topcja{};
        // start() shows the form, and this first showing is what loads the program options and
        // sets the menu texts and check marks.
        auto form = start(inputs());
        ASSERT_TRUE(form->Usable());
        EXPECT_EQ(GlobalOptions->XYDecimals, 2) << "the program options are loaded";
        EXPECT_EQ(GlobalOptions->VerticalAngleDecimals, 4);
        EXPECT_EQ(GlobalOptions->RecorderPort, "COM2");
        EXPECT_TRUE(form->isMaximized());
        EXPECT_EQ(item(*form, CommandId::File1)->text(), c.english ? "&File" : "&Plik");
        EXPECT_EQ(item(*form, CommandId::zamknijw)->text(), c.english ? "Close &all" : "Zamknij &wszystkie");
        EXPECT_EQ(item(*form, CommandId::Podziasekcyjny1)->isChecked(), c.sections);
        EXPECT_EQ(item(*form, CommandId::Trybprezentacyjny2)->isChecked(), c.presentation);
        form->close();
    }
}

TEST_F(MainFormTest, ZachZeroOpensNoProject) {
    program.write("projekty/Proj/projekt.INI",
                  "[Dane podstawowe]\r\nNazwa roboczego=pomiar\r\n");
    // The last project is named and its folder exists, so zach=0 alone keeps it from being opened.
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    program.write("bin/init.INI", "[zachowanie]\r\nzach=0\r\n");
    {
        auto form = start(inputs());
        EXPECT_FALSE(ProjectTableList);
        EXPECT_EQ(GlobalOptions->ProjectFolder, "");
        EXPECT_EQ(GlobalOptions->WorkTableName, "");
        EXPECT_EQ(GlobalOptions->BaseTableName, "");
        EXPECT_EQ(form->windowTitle(), "KAVRO dla Windows");
        form->close();
    }
    EXPECT_EQ(program.read("bin/c.INI"), "[projekt]\r\nprojekt=\r\n\r\n") << "no project was open";
    // The first close stored an empty project name, so Proj has to be written again before the run
    // with zach=1.
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    program.write("bin/init.INI", "[zachowanie]\r\nzach=1\r\n");
    {
        auto form = start(inputs());
        EXPECT_TRUE(ProjectTableList);
        EXPECT_EQ(GlobalOptions->ProjectFolder, "Proj");
        // Comes from "Nazwa roboczego" in the project's projekt.INI, which is read when the
        // project opens.
        EXPECT_EQ(GlobalOptions->WorkTableName, "pomiar");
        EXPECT_EQ(form->windowTitle().toStdString(), "Bieżący projekt: Proj [odwzorowanie: Brak; zestaw kodów: K-1]");
        form->close();
    }
}

TEST_F(MainFormTest, TheShutdownSavesWhatTheRunChanged) {
    program.write("projekty/Proj/projekt.INI", "[main]\r\n");
    program.write("bin/c.INI", "[projekt]\r\nprojekt=Proj\r\n");
    // All_nr starts at 0 so that the 1 found after the shutdown can come from SelectiveNumbers
    // alone.
    program.write("bin/init.INI", "[dok]\r\nh=2\r\n[mapa]\r\nAll_nr=0\r\n");
    WriteSampleK1CodeTable(program / "bin");
    {
        auto form = start(inputs());
        ASSERT_TRUE(form->Usable());
        ASSERT_NE(PointClipboard, nullptr);
        // Gives the clipboard a recent code to store; the shutdown saves it in kody.q and then
        // releases the clipboard.
        PointClipboard->AddRecentCode(12);
        ASSERT_NE(ProjectTableList, nullptr);
        // The first number, 10, is what the project's settings later hold under Last_kod, key 1.
        ProjectTableList->Recent.Add(10, 201, "PKT", false);
        GlobalOptions->ContourInterval = 2.5;
        GlobalOptions->SelectiveNumbers = true;
        GlobalOptions->FastMode = true;
        form->close();
        // Read while the form still exists, so c.INI is written by close() itself and not by the
        // destructor. The other files are checked after the block.
        EXPECT_EQ(program.read("bin/c.INI"), "[projekt]\r\nprojekt=Proj\r\n\r\n");
    }
    EXPECT_EQ(PointClipboard, nullptr);
    EXPECT_TRUE(program.exists("bin/kody.q")) << "the recent object codes";
    // The interval 2.5 is stored with two decimals, so the text compared is "2.50".
    EXPECT_EQ(init("mapa", "Ciecie_warstwicowe"), "2.50");
    EXPECT_EQ(init("mapa", "All_nr"), "1");
    EXPECT_EQ(init("mapa", "fast"), "1");
    EXPECT_EQ(TIniFile(program / "projekty/Proj/projekt.INI").ReadString("Last_kod", "1", "<none>"), "10");
    EXPECT_TRUE(program.exists("bin/i_k1")) << "the code dictionary";
    EXPECT_FALSE(program.exists("bin/i_gi")) << "an empty dictionary without a file is not written";
}

TEST_F(MainFormTest, StatusPanelsShowTheClockAndHints) {
    auto form = start(inputs());
    QLabel* clock = form->StatusPanel(2);
    ASSERT_NE(clock, nullptr);
    QElapsedTimer t;
    t.start();
    while (clock->text().isEmpty() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(clock->text()).hasMatch()) << clock->text().toStdString();

    // Qt delivers menu hints as status tip events. While a hint is shown panels 3 to 6 are hidden,
    // with the clock in panel 2 left in place; an empty tip brings them back.
    QStatusTipEvent tip("Otwiera tabelę");
    QApplication::sendEvent(form.get(), &tip);
    EXPECT_EQ(form->StatusPanel(1)->text(), "Otwiera tabelę");
    for (int n = 3; n <= 6; ++n) EXPECT_TRUE(form->StatusPanel(n)->isHidden()) << n;
    EXPECT_FALSE(form->StatusPanel(2)->isHidden());
    QStatusTipEvent none("");
    QApplication::sendEvent(form.get(), &none);
    EXPECT_EQ(form->StatusPanel(1)->text(), "");
    for (int n = 3; n <= 6; ++n) EXPECT_FALSE(form->StatusPanel(n)->isHidden()) << n;
    form->close();
}

TEST_F(MainFormTest, FrameHoldsKindedChildren) {
    auto form = start(inputs());
    int firstShown = 0;
    EXPECT_EQ(form->ActiveChild(), nullptr);
    // Connected after start() has already shown the form, so a count of 0 means that hiding and
    // showing again does not repeat the signal.
    QObject::connect(form.get(), &TMainForm::FirstShown, [&] { ++firstShown; });
    form->hide();
    form->show();
    EXPECT_EQ(firstShown, 0) << "only the first showing";

    auto* plain = new KindWindow(0);
    auto* table = new KindWindow(1);
    form->AddChild(table);
    // The guarded pointer turns null when the subwindow is destroyed, which lets the check after
    // FreeAllWindows tell deletion from mere hiding. The plain window is added last and so becomes
    // the active child.
    QPointer<QMdiSubWindow> plainSub = form->AddChild(plain);
    EXPECT_EQ(form->ActiveChild(), plain);
    EXPECT_EQ(form->ChildWindows().size(), 2u);
    // Index 0 is the table window, because the children are listed in the order they were added.
    form->MdiArea()->setActiveSubWindow(form->ChildWindows()[0]);
    EXPECT_EQ(form->ActiveChild()->ModuleKind, 1);
    form->FreeAllWindows();
    EXPECT_TRUE(plainSub.isNull());
    EXPECT_EQ(form->ActiveChild(), nullptr);
    EXPECT_TRUE(form->close());
}

TEST(RecentTextsTable, AnOldTableGetsItsDateField) {
    ScratchFolder dir;
    {
        kavro::db::TableDef old;
        // An older layout with three fields and the index id1 alone, without the "data" field that
        // opening has to add.
        old.fields = {{"id", FieldType::AutoInc}, {"tekst_s", FieldType::Text, 200}, {"sort_glue", FieldType::Int32}};
        old.indexes = {kavro::db::secondaryIndex("id1", "sort_glue;tekst_s")};
        kavro::db::createTable(dir / "last_txt.db", old);
        // Closed at the end of this block, so the rows are on disk before OpenRecentTextsTable
        // opens the same file.
        kavro::db::Table t = kavro::db::Table::open(dir / "last_txt.db");
        for (const char* text : {"ul. Lipowa", "dz. 12/3"}) {
            t.append();
            t["tekst_s"].setString(text);
            t["sort_glue"].setInteger(1);
            t.post();
        }
    }
    const kavro::db::Date day{2024, 3, 9};
    kavro::db::Table t = OpenRecentTextsTable(dir.path(), day);
    EXPECT_EQ(t.indexName(), "id1");
    int rows = 0;
    // Both old rows have to carry the day passed in, since the added field would otherwise have no
    // value for them. The count shows that no row was lost in the change.
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_EQ(t["data"].asDate(), day);
        ++rows;
    }
    EXPECT_EQ(rows, 2);
    t.close();

    // A new table has every field and both indexes.
    ScratchFolder fresh;
    // The folder is empty, so the same call now has to create the table: 20 fields, two indexes
    // and no rows.
    kavro::db::Table n = OpenRecentTextsTable(fresh.path(), day);
    EXPECT_EQ(n.fieldCount(), 20);
    EXPECT_TRUE(n.hasIndex("id1"));
    EXPECT_TRUE(n.hasIndex("id2"));
    EXPECT_TRUE(n.isEmpty());
}

}  // namespace

