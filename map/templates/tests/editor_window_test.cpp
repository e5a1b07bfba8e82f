/*
 * Drives the template palette, the editor and their dialogs without a user: the tests trigger
 * toolbar actions and emit signals, and each dialog run through ModalRun is answered by the next
 * queued step. Messages go to a scripted user interface instead of the screen. Results are mostly
 * checked by opening a fresh store on the same folder, so they show what reached the tables and
 * not just what a window displays. Steps have to be queued before the action that opens their
 * dialogs, in the order of opening.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <functional>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/linestyles.h"
#include "map/templates/Tdef_ob_dlg.h"
#include "core/codes/window/Tfrmtabkod.h"
#include "map/templates/Tdef_sym1_dlg.h"
#include "map/templates/Tdef_sym_dlg.h"
#include "map/templates/Tdod_el_otw_dlg.h"
#include "map/templates/Tdod_el_txt_dlg.h"
#include "map/templates/Tdod_ob_dlg.h"
#include "map/templates/Tm95_frm.h"
#include "map/templates/Tmerge_war_dlg.h"
#include "map/templates/Tmove_ob_dlg.h"
#include "map/templates/dialogsupport.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

namespace tp = kavro::templates;
namespace fs = std::filesystem;

// Gives a step its dialog as the concrete class. A wrong dialog throws with its object name,
// because a function returning a reference has nothing to hand back on failure.
template <typename D>
D& as(QDialog& d) {
    D* p = dynamic_cast<D*>(&d);
    if (!p) throw std::runtime_error("unexpected dialog " + d.objectName().toStdString());
    return *p;
}

// The mask drops the alpha byte, so only the colour counts. An image without pixels counts as
// white.
bool allWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
}

// Gives each test an empty bin folder, a scripted user interface and the queue of dialog steps.
// Both the interface and the ModalRun handler are installed globally while pointing into this
// object, so TearDown has to replace them before the fixture dies.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
        LoadDrawingLibraries();
        root = fs::path(::testing::TempDir()) / ("kavro_tmpl_editor_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        // The tables go to this temporary folder, apart from the source tree's data folder that
        // ProgramDir names.
        bin = (root / "bin").string();
        previousUi = kavro::ui::install(&ui);
        tp::ModalRun() = [this](QDialog& d) {
            if (script.empty()) throw std::runtime_error("no step for " + d.objectName().toStdString());
            // The step leaves the queue before it runs, because it may itself open dialogs: the
            // editor's step does so for each element. Were it still at the front, the inner dialog
            // would be answered by the outer step again.
            auto step = std::move(script.front());
            script.pop_front();
            // Recorded before the step runs, so an outer dialog stands ahead of those opened from
            // it.
            shown.push_back(d.objectName().toStdString());
            return step(d);
        };
    }
    void TearDown() override {
        tp::ModalRun() = [](QDialog& d) { return d.exec(); };
        kavro::ui::install(previousUi);
        FreeDrawingLibraries();
        fs::remove_all(root);
    }
    // A store with one template of two elements.
    std::int32_t seed() {
        // BUD gets three elements that tests address by row: 0 a text, 1 a closed outline with
        // line type 3, 2 a record of an unknown type. OGR gets none, so selecting it must empty
        // the element grid.
        tp::CreateTemplateTables(bin);
        tp::TemplateStore s(bin);
        const std::int32_t id = s.AddTemplate({0, "BUD", 101, "budynek", "BUDYNKI"});
        s.AddTemplate({0, "OGR", 220, "ogrodzenie", "OGRODZENIA"});
        s.AddElement(tp::NewElementRecord(tp::ElementKind::Text, id));
        tp::ElementRecord line = tp::NewElementRecord(tp::ElementKind::Closed, id);
        line.I1 = 3;
        s.AddElement(line);
        tp::ElementRecord odd = tp::NewElementRecord(tp::ElementKind::Text, id);
        // Matches none of the four type names, which gives the editor an element it has no dialog
        // for.
        odd.Typ = "INNY";
        s.AddElement(odd);
        return id;
    }

    ScopedProgramFolders folders_;
    fs::path root;
    std::string bin;
    kavro::ui::ScriptedUi ui;
    kavro::ui::UserInterface* previousUi = nullptr;
    std::deque<std::function<int(QDialog&)>> script;
    std::vector<std::string> shown;
};

// The conversion is offered only when an earlier version left its
// definitions; a first install makes the tables empty without a word.
TEST_F(EditorWindowTest, PaletteConvertsOnlyWhenOldDefinitionsExist) {
    {
        // The inner scope destroys this palette before its folder is deleted and made anew for the
        // second case.
        Tm95_frm palette(bin, {}, "", nullptr);
        EXPECT_TRUE(ui.shown().empty());
        EXPECT_TRUE(tp::TemplateStore(bin).TemplatesExist());
    }
    fs::remove_all(root / "bin");
    fs::create_directories(root / "bin");
    // The name is in upper case on purpose: the old definitions must be found on a file system
    // that distinguishes case. The G value turns up below as the layer.
    std::ofstream(bin + "/KODY.DEF", std::ios::binary) << "[1]\r\nL=101\r\nK=BUD\r\nG=BUDYNKI\r\nO=budynek\r\n";
    Tm95_frm palette(bin, {}, "", nullptr);
    ASSERT_EQ(ui.shown().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message.
    EXPECT_EQ(ui.shown()[0].message.text.rfind("Nastąpi teraz konwersja definicji obiektów", 0), 0u);
    EXPECT_EQ(palette.Model().Layers, std::vector<std::string>{"BUDYNKI"});
}

TEST_F(EditorWindowTest, PaletteOpensTheEditorThatAddsATemplateWithEveryKindOfElement) {
    Tm95_frm palette(bin, {}, "", nullptr);  // a first install: the tables are made empty
    EXPECT_TRUE(palette.Model().Layers.empty());
    // This step runs while the editor is open, and each trigger returns only after its dialog has
    // been answered. The steps queued below therefore follow the order of the triggers: object,
    // text, closed outline, symbol, open line.
    script.push_back([&](QDialog& d) {
        Tdef_ob_dlg& e = as<Tdef_ob_dlg>(d);
        EXPECT_EQ(e.windowTitle(), "Definicja obiektów");
        e.Command("Dodaj obiekt")->trigger();
        e.Command("Tekst")->trigger();
        e.Command("Obiekt zamknięty")->trigger();
        e.Command("Symbol")->trigger();
        e.Command("Obiekt otwarty")->trigger();  // cancelled
        e.Command("Zamknij")->trigger();
        return e.result();
    });
    script.push_back([](QDialog& d) {
        Tdod_ob_dlg& o = as<Tdod_ob_dlg>(d);
        EXPECT_EQ(o.windowTitle(), "Obiekt");
        o.kod_z->setText("BUD");
        o.kod_l->setText("101");
        o.opis->setText("budynek mieszkalny");
        o.warstwa->lineEdit()->setText("");
        o.warstwa->lineEdit()->insert("budynki");
        // Emitted by hand to stand for typing. The lower-case "budynki" is expected back as the
        // layer BUDYNKI at the end.
        emit o.warstwa->lineEdit()->textEdited(o.warstwa->lineEdit()->text());
        return int(QDialog::Accepted);
    });
    script.push_back([](QDialog& d) {
        Tdod_el_txt_dlg& t = as<Tdod_el_txt_dlg>(d);
        // The defaults of a new text element: the third and fifth flags. They are left alone here
        // and must arrive in the row as B3 and B5.
        const bool expected[5] = {false, false, true, false, true};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(t.b[static_cast<std::size_t>(k)]->isChecked(), expected[k]) << k;
        t.nazwa->setText("numer");
        // One height is typed with a comma and the next with a point; both have to be read as
        // decimals, giving 2.5 and 3.5.
        t.f[0]->setText("2,5");
        t.f[1]->setText("3.5");
        t.s1->setText("żółw");
        t.cb_kolor.Set(0x00123456);
        return int(QDialog::Accepted);
    });
    script.push_back([](QDialog& d) {
        Tdod_el_otw_dlg& l = as<Tdod_el_otw_dlg>(d);
        // Closed outlines and open lines share this dialog and its title. What tells them apart is
        // the Typ stored with the element, checked below.
        EXPECT_EQ(l.windowTitle(), "Element: obiekt otwarty");
        EXPECT_EQ(l.LineType(), 1);
        // Style 3 of set 0 in width class 2: the width class is not kept.
        l.ChooseStyle = [] { return std::optional<std::uint32_t>(LineStyle32{3, 0, 2, 0}.Packed()); };
        // Calls the ChooseStyle set above in place of the real picker. The style it returns must
        // come out as I1 = 3.
        l.PictureClick();
        l.nazwa->setText("obrys");
        l.f[0]->setText("1.8");
        return int(QDialog::Accepted);
    });
    script.push_back([](QDialog& d) {
        Tdef_sym1_dlg& s = as<Tdef_sym1_dlg>(d);
        EXPECT_EQ(s.b1->text(), "zezwalaj na wstawianie \"w powietrzu\"");
        // The pair is the code's id, then its numeric code: 12 ends up in I1 and 405 in Kod_l.
        s.ChooseCode = [] { return std::optional<std::pair<std::int32_t, std::int32_t>>({12, 405}); };
        s.PictureClick();
        s.nazwa->setText("słupek");
        s.b1->setChecked(true);
        return int(QDialog::Accepted);
    });
    script.push_back([](QDialog& d) {
        // The cast is the whole check: it throws if the open-line command brings up another
        // dialog. Rejecting it must leave no row, which is why three elements are expected and not
        // four.
        as<Tdod_el_otw_dlg>(d);
        return int(QDialog::Rejected);
    });
    // Runs the whole script: the click returns once the editor has been closed.
    palette.itm_def->click();
    // A step left over would mean that a command opened no dialog.
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(shown, (std::vector<std::string>{"def_ob_dlg", "dod_ob_dlg", "dod_el_txt_dlg", "dod_el_otw_dlg",
                                               "def_sym1_dlg", "dod_el_otw_dlg"}));

    // The palette lists the new layer, and the rows are as the dialogs left them.
    EXPECT_EQ(palette.Model().Layers, (std::vector<std::string>{"BUDYNKI"}));
    EXPECT_EQ(palette.cb_grupy->currentText(), "BUDYNKI");
    tp::TemplateStore s(bin);
    const auto all = s.AllTemplates();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Caption(), "BUD budynek mieszkalny");
    EXPECT_EQ(all[0].Kod_l, 101);
    const auto el = s.ElementsOf(all[0].Id);
    ASSERT_EQ(el.size(), 3u);
    EXPECT_EQ(el[0].Typ, "TEKST");
    EXPECT_EQ(el[0].F[0], 2.5);
    EXPECT_EQ(el[0].F[1], 3.5);
    EXPECT_EQ(el[0].S1, "żółw");
    EXPECT_EQ(el[0].Kolor, 0x00123456);
    EXPECT_TRUE(el[0].B3 && el[0].B5 && !el[0].B1);
    EXPECT_EQ(el[1].Typ, "OBIEKT ZAMKNIĘTY");
    EXPECT_EQ(el[1].I1, 3) << "style 3 without its width class";
    EXPECT_EQ(el[1].F[0], 1.8);
    EXPECT_EQ(el[1].Kolor, -1);
    EXPECT_EQ(el[2].Typ, "SYMBOL");
    EXPECT_EQ(el[2].I1, 12);
    EXPECT_EQ(el[2].Kod_l, 405);
    EXPECT_TRUE(el[2].B1);
}

TEST_F(EditorWindowTest, EditingAnElementOpensTheDialogOfItsType) {
    const std::int32_t id = seed();
    Tdef_ob_dlg e(nullptr, bin, nullptr);
    ASSERT_EQ(e.GridObjects->rowCount(), 2);
    EXPECT_EQ(e.GridObjects->item(0, 0)->text(), "BUD");
    EXPECT_EQ(e.GridObjects->horizontalHeaderItem(3)->text(), "Warstwa");
    ASSERT_EQ(e.GridElements->rowCount(), 3);
    // The grid starts ordered by kod_z with its first row current, so BUD is selected without a
    // click.
    EXPECT_EQ(e.Model().CurrentTemplate()->Id, id);
    struct Case {
        int row;
        const char* dialog;  // nullptr: none opens
    } cases[] = {{0, "dod_el_txt_dlg"}, {1, "dod_el_otw_dlg"}, {2, nullptr}};
    for (const Case& c : cases) {
        shown.clear();
        // For the unknown type no step is queued. If a dialog opened all the same, the handler
        // would find the queue empty and throw.
        if (c.dialog)
            script.push_back([](QDialog& d) {
                // The text dialog is accepted untouched. The line dialog must show the stored type
                // 3, and only the name changes, so I1 is still 3 afterwards.
                if (auto* l = dynamic_cast<Tdod_el_otw_dlg*>(&d)) {
                    EXPECT_EQ(l->LineType(), 3);
                    l->nazwa->setText("zmieniony");
                }
                return int(QDialog::Accepted);
            });
        emit e.GridElements->cellDoubleClicked(c.row, 0);
        EXPECT_EQ(shown, c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{}) << c.row;
    }
    EXPECT_EQ(tp::TemplateStore(bin).ElementsOf(id)[1].Nazwa, "zmieniony");
    EXPECT_EQ(tp::TemplateStore(bin).ElementsOf(id)[1].I1, 3);
    // Another column title orders the grid.
    emit e.GridObjects->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(e.Model().OrderField, "kod_l");
}

TEST_F(EditorWindowTest, LayerToolsAndFilesRunFromTheToolbar) {
    const std::int32_t id = seed();
    Tdef_ob_dlg e(nullptr, bin, nullptr);
    script.push_back([](QDialog& d) {
        Tmove_ob_dlg& m = as<Tmove_ob_dlg>(d);
        EXPECT_EQ(m.windowTitle(), "Przenieś obiekt");
        EXPECT_EQ(m.Memo->toPlainText(), "Obiekt \"BUD budynek\"\njest obecnie na warstwie \"BUDYNKI\"");
        // No template is on this layer yet; moving one there is enough to create it, as layers are
        // just the distinct names in the rows.
        m.cb_to->setCurrentText("KONTURY");
        return int(QDialog::Accepted);
    });
    e.Command("Przenieś obiekt na inną warstwę")->trigger();
    EXPECT_EQ(tp::TemplateStore(bin).Template(id)->Warstwa, "KONTURY");
    script.push_back([](QDialog& d) {
        Tmerge_war_dlg& m = as<Tmerge_war_dlg>(d);
        EXPECT_EQ(m.From(), "KONTURY") << "starts with the current template's layer";
        EXPECT_FALSE(m.cb_from->isEditable());
        m.cb_to->setCurrentText("OGRODZENIA");
        return int(QDialog::Accepted);
    });
    e.Command("Łączenie warstw")->trigger();
    // BUD was alone on KONTURY and OGR already on OGRODZENIA, so the merge leaves one layer.
    EXPECT_EQ(tp::TemplateStore(bin).Layers(), (std::vector<std::string>{"OGRODZENIA"}));
    // The current template survives the reload that follows the merge.
    EXPECT_EQ(e.Model().CurrentTemplate()->Id, id);

    // Save without an extension, clear, open again.
    const std::string path = (root / "kopia").string();
    // Replaces the file dialog. The name has no extension, and the editor has to add ".dob"
    // itself.
    e.ChooseFile = [&](bool) { return std::optional<std::string>(path); };
    e.Command("Zapisz definicję obiektów")->trigger();
    ASSERT_TRUE(fs::exists(path + ".dob"));
    // Clearing asks for confirmation, so the answer must be waiting before the command runs.
    ui.queueAnswer(kavro::ui::Button::Yes);
    e.Command("Nowa definicja obiektów")->trigger();
    EXPECT_EQ(e.GridObjects->rowCount(), 0);
    EXPECT_EQ(e.GridElements->rowCount(), 0);
    e.ChooseFile = [&](bool) { return std::optional<std::string>(path + ".dob"); };
    e.Command("Otwórz plik z definicją obiektów")->trigger();
    EXPECT_EQ(e.GridObjects->rowCount(), 2);
    // Loading keeps the ids, so the id from before the clearing still finds its three elements.
    EXPECT_EQ(tp::TemplateStore(bin).ElementsOf(id).size(), 3u);
    // The find box.
    e.FindBox->setText("og");
    emit e.FindBox->returnPressed();
    // Lower-case "og" finds OGR by prefix, and the element grid follows to a template without
    // elements.
    EXPECT_EQ(e.Model().CurrentTemplate()->Kod_z, "OGR");
    EXPECT_EQ(e.GridElements->rowCount(), 0);
}

TEST_F(EditorWindowTest, PreviewsOfLinesAndSymbols) {
    // A new line element shows a plain line; style 0 the word "Domyślny".
    const QImage plain = tp::LineTypePreview(100, 20, 1);
    int black = 0;
    // Adds one for each black pixel among the 90 in columns 5 to 94 of the middle row. The check
    // below lets one be missing.
    for (int x = 5; x < 95; ++x) black += (plain.pixel(x, 10) & 0xFFFFFF) == 0;
    EXPECT_GE(black, 89);
    EXPECT_EQ(plain.pixel(50, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(plain.pixel(0, 0) & 0xFFFFFF, 0u) << "the outline";
    const QImage none = tp::LineTypePreview(100, 20, 0);
    EXPECT_EQ(none.pixel(50, 10) & 0xFFFFFF, 0xFFFFFFu);
    // The copy leaves out a border of two pixels, so the outline cannot pass for the caption.
    EXPECT_FALSE(allWhite(none.copy(2, 2, 96, 16))) << "the default style's caption";
    // Without a code the symbol preview stays entirely white; unlike the line preview it has no
    // outline.
    EXPECT_TRUE(allWhite(tp::SymbolPreview(70, 70, -1, nullptr)));
}

TEST_F(EditorWindowTest, SymbolElementFindsItsCodeByTheNumericCode) {
    WriteSampleK1CodeTable(bin);
    tkodk dict;
    dict.Folder = bin;
    dict.TableName = "i_k1";
    dict.Load();
    const CodeRecord code = SampleK1Codes()[3];
    // The lookup needs another index order than this one, so the check after it can tell whether
    // the caller's order was restored.
    dict.SetIndexfieldnames("id_k");
    EXPECT_EQ(tp::ResolveSymbolCode(&dict, -1, code.kod_l), code.id_k);
    EXPECT_EQ(dict.GetIndexfieldnames(), "id_k") << "the order is put back";
    EXPECT_EQ(tp::ResolveSymbolCode(&dict, 7, code.kod_l), 7) << "a code id already set stays";
    // No numeric code, one the table does not hold, and no table at all each give -1, meaning no
    // symbol.
    EXPECT_EQ(tp::ResolveSymbolCode(&dict, -1, -1), -1);
    EXPECT_EQ(tp::ResolveSymbolCode(&dict, -1, 999999), -1);
    EXPECT_EQ(tp::ResolveSymbolCode(nullptr, -1, code.kod_l), -1);

    tp::ElementRecord r = tp::NewElementRecord(tp::ElementKind::Symbol, 1);
    r.Kod_l = code.kod_l;
    // The record carries only the numeric code, so the dialog must resolve the id while it is
    // constructed.
    Tdef_sym1_dlg d(nullptr, 1, r, &dict);
    EXPECT_EQ(d.CodeId(), code.id_k);
    // A cancelled pick leaves the code; OK stores the resolved id.
    d.ChooseCode = [] { return std::optional<std::pair<std::int32_t, std::int32_t>>(); };
    d.PictureClick();
    EXPECT_EQ(d.Record().I1, code.id_k);
    EXPECT_EQ(d.Record().Kod_l, code.kod_l);
    EXPECT_EQ(d.Record().Kolor, -1);
}

TEST_F(EditorWindowTest, CodePickerGivesTheActiveRowsCodeOnOkOnly) {
    WriteSampleK1CodeTable(bin);
    tkodk dict;
    dict.Folder = bin;
    dict.TableName = "i_k1";
    dict.Load();
    Tdef_sym1_dlg d(nullptr, 0, tp::NewElementRecord(tp::ElementKind::Symbol, 1), &dict);
    EXPECT_EQ(d.CodeId(), -1);
    CodeRecord picked;
    script.push_back([&](QDialog& dialog) {
        Tdef_sym_dlg& p = as<Tdef_sym_dlg>(dialog);
        EXPECT_EQ(p.windowTitle(), "Wybierz symbol");
        EXPECT_FALSE(p.Codes()->Action("Drukuj")->isVisible()) << "no printing in the picker";
        EXPECT_FALSE(p.Codes()->Action("Przenies_kod_do_tabeli")->isEnabled());
        p.Codes()->Grid()->setCurrentCell(3, 1);
        const CodeRecord* c = p.Codes()->Model().CodeOfRow(3);
        // Copied out because the picker is gone when the checks after PictureClick run. The guard
        // keeps a missing row from crashing before the expectation below reports it.
        if (c) picked = *c;
        EXPECT_NE(c, nullptr);
        EXPECT_EQ(p.Result()->Id_k, picked.id_k);
        return int(QDialog::Accepted);
    });
    // ChooseCode is left as it is here, so the click opens the real picker, which the queued step
    // answers.
    d.PictureClick();
    EXPECT_EQ(d.CodeId(), picked.id_k);
    EXPECT_EQ(d.NumericCode(), picked.kod_l);
    script.push_back([&](QDialog& dialog) {
        // Moves to another row before cancelling, so a dialog that took over the row regardless of
        // the result would be noticed.
        as<Tdef_sym_dlg>(dialog).Codes()->Grid()->setCurrentCell(1, 1);
        return int(QDialog::Rejected);
    });
    d.PictureClick();
    EXPECT_EQ(d.Record().I1, picked.id_k) << "a cancelled pick leaves the code";
    EXPECT_EQ(d.Record().Kod_l, picked.kod_l);
    EXPECT_TRUE(script.empty());
}

}  // namespace
