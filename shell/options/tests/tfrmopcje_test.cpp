/*
 * Drives the options dialog the way a user would, against real INI files, and checks what reaches
 * the disk and the options record. The fixture gives each of its tests a fresh folder with a
 * program file and a project file; the test builds a dialog over them, types or clicks, then reads
 * the keys back from disk. Tests that type call show() first, because keyboard focus needs an
 * active window. Messages the dialog raises land in a scripted UI, where a test can count and read
 * them. The font lookup is tested on its own, without the fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/dialogs/TColorPickCombo.h"
#include "shell/options/Tfrmopcje.h"

namespace {

class OptionsDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/optionswindow-XXXXXX";
        // mkdtemp replaces the X's in the buffer itself, so the real folder name is known only
        // after this call and dir_ is copied from it afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        inputs_.BinIni = dir_ + "/init.INI";
        inputs_.ProjectIni = dir_ + "/opcje.INI";
        inputs_.Fonts = {"Arial", "Times New Roman", "@KAVRO", "@kavro2"};
        // COM numbers start at 1 and the ttyS names at 0, so COM1 gives /dev/ttyS0.
        inputs_.DeviceOfPort = [](int n) { return "/dev/ttyS" + std::to_string(n - 1); };
        // The font is stored in upper case while the list holds "@kavro2", so finding it depends
        // on the case-insensitive match.
        write(inputs_.BinIni, "[Napisy]\r\nfont=@KAVRO2\r\n[Mapa]\r\nskala=500\r\n");
        write(inputs_.ProjectIni, "[dok]\r\nxy=2\r\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Replaces the whole file, so keys from SetUp are gone after a second write. Binary mode keeps
    // the \r\n as given, and the temporary stream closes at the end of the statement, before
    // anything reads the file.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string key(const std::string& path, const char* section, const char* name) {
        return TIniFile(path).ReadString(section, name, "<none>");
    }
    static void show(QWidget& d) {
        d.show();
        d.activateWindow();
        // A failed ASSERT here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // Types into a widget and presses Enter.
    static void type(QWidget* w, const QString& text) {
        w->setFocus();
        // Selecting the old text first makes the typed text replace it rather than be inserted
        // into it.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->selectAll();
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->selectAll();
        QWidget* target = w;
        // An editable combo box takes its text through the inner line edit, so the keys go there.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) target = c->lineEdit();
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    }

    std::string dir_;
    OptionsDialogInputs inputs_;
    Topcja record_;
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_, so it is destroyed first and never outlives the object it points to.
    kavro::ui::ScopedInstall installed_{&ui_};
};

}  // namespace

TEST(OptionsDialogFonts, TheLastCaseInsensitiveMatchIsSelected) {
    const std::vector<std::string> list = {"Arial", "@KAVRO", "arial", "@kavro2"};
    EXPECT_EQ(FindFontItem(list, "ARIAL"), 2);
    EXPECT_EQ(FindFontItem(list, "@Kavro2"), 3);
    EXPECT_EQ(FindFontItem(list, "Tahoma"), -1);
}

TEST_F(OptionsDialogWindow, OpensOnTheMapPageWithTheStoredValues) {
    Tfrmopcje d(record_, inputs_);
    EXPECT_EQ(d.windowTitle(), "Opcje");
    EXPECT_EQ(d.PageControl1->count(), 4);
    EXPECT_EQ(d.PageControl1->tabText(0), "Mapa");
    EXPECT_EQ(d.PageControl1->tabText(3), "Inne");
    EXPECT_EQ(d.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.ComboBox1->currentText(), "@kavro2") << "a stored font found whatever its case";
    EXPECT_EQ(d.comsk->currentText(), "500");
    EXPECT_EQ(d.cc->count(), 9);
    EXPECT_EQ(d.cc->itemText(0), "COM1 (/dev/ttyS0)");
    EXPECT_EQ(d.cc->currentIndex(), 1) << "COM2 by default";
    EXPECT_FALSE(d.cb_logo->isVisibleTo(&d)) << "only the administrator sees it";
    const QSize size = d.sizeHint();
    EXPECT_LE(size.width(), 1366);
    EXPECT_LE(size.height(), 740);
}

// Typing with Enter moves on as Tab does; OK writes the typed values to both
// files and the record, and closes.
TEST_F(OptionsDialogWindow, TypedValuesGoToTheFilesOnOk) {
    Tfrmopcje d(record_, inputs_);
    show(d);
    type(d.comsk, "2000");
    EXPECT_NE(QApplication::focusWidget(), d.comsk->lineEdit()) << "Enter moved on";
    // The page must be current before typing into it, since a widget on a hidden page cannot take
    // the focus.
    d.PageControl1->setCurrentIndex(1);
    type(d.xy, "3");
    d.projection[3]->setChecked(true);
    // A zone is picked on purpose so that the "0" expected below comes from the projection chosen
    // above, not from an untouched field.
    d.strefa->setCurrentIndex(2);
    d.tlo_kolor->SetActiveColor(0);
    d.PageControl1->setCurrentIndex(3);
    type(d.druk_x, "1.5");
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(key(inputs_.BinIni, "Mapa", "skala"), "2000");
    EXPECT_EQ(key(inputs_.ProjectIni, "dok", "xy"), "3");
    EXPECT_EQ(key(inputs_.BinIni, "dok", "xy"), "3");
    EXPECT_EQ(key(inputs_.ProjectIni, "dok", "strefa"), "0") << "układ 2000 drops the zone";
    EXPECT_EQ(key(inputs_.ProjectIni, "mapa_c", "kolor"), "1");
    // Factors are stored as whole numbers scaled by 10,000,000: 1.5 becomes 15000000.
    EXPECT_EQ(key(inputs_.BinIni, "mapa", "Poprawka_druk_X"), "15000000");
    EXPECT_EQ(record_.XYDecimals, 3);
    EXPECT_TRUE(record_.DarkBackground);
    EXPECT_EQ(record_.Projection, 3);
}

TEST_F(OptionsDialogWindow, AScaleThatIsNotAnIntegerKeepsTheDialogOpenAndChangesNothing) {
    // Taken before the dialog is built, so a write made while opening it would show up as well.
    const std::string bin = slurp(inputs_.BinIni), project = slurp(inputs_.ProjectIni);
    const Topcja before = record_;
    Tfrmopcje d(record_, inputs_);
    show(d);
    d.PageControl1->setCurrentIndex(1);
    // A valid edit made next to the bad scale; it must not reach the files or the record either.
    type(d.xy, "4");
    d.PageControl1->setCurrentIndex(0);
    type(d.comsk, "1:500");
    // Leaves the page of the bad field, so that ending on page 0 proves the dialog switched back.
    d.PageControl1->setCurrentIndex(2);
    d.BitBtn1->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("1:500"), std::string::npos);
    EXPECT_EQ(d.PageControl1->currentIndex(), 0) << "the page of the field";
    EXPECT_EQ(slurp(inputs_.BinIni), bin);
    EXPECT_EQ(slurp(inputs_.ProjectIni), project);
    EXPECT_TRUE(record_ == before);
}

TEST_F(OptionsDialogWindow, CancelLeavesBothFilesByteForByte) {
    const std::string bin = slurp(inputs_.BinIni), project = slurp(inputs_.ProjectIni);
    const Topcja before = record_;
    Tfrmopcje d(record_, inputs_);
    show(d);
    type(d.comsk, "5000");
    d.BitBtn2->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(slurp(inputs_.BinIni), bin);
    EXPECT_EQ(slurp(inputs_.ProjectIni), project);
    EXPECT_TRUE(record_ == before);
}

// The spinner steps the set; what was typed stays with its set.
TEST_F(OptionsDialogWindow, TheCalibrationSpinnerKeepsEachSetsFactors) {
    // Set 10 starts with 30000000, shown as 3, and a name; set 1 has nothing stored.
    write(inputs_.BinIni, "[mapa]\r\nPoprawka_druk_X10=30000000\r\nNazwa_wsp10=Ploter\r\n");
    Tfrmopcje d(record_, inputs_);
    show(d);
    d.PageControl1->setCurrentIndex(3);
    type(d.druk_x, "1.25");
    type(d.nazwa_wsp, "Biuro");
    // Down from set 1 wraps round to set 10.
    d.OvcSpinner6Down->click();
    EXPECT_EQ(d.zestaw->text(), "10");
    EXPECT_EQ(d.druk_x->text(), "3");
    EXPECT_EQ(d.nazwa_wsp->text(), "Ploter");
    // The step itself writes the set being left, without OK. Set 1 keeps its factor under the
    // plain key, while its name key carries the number 1.
    EXPECT_EQ(key(inputs_.BinIni, "mapa", "Poprawka_druk_X"), "12500000");
    EXPECT_EQ(key(inputs_.BinIni, "mapa", "Nazwa_wsp1"), "Biuro");
    EXPECT_EQ(key(inputs_.BinIni, "mapa", "Poprawka_druk_X2"), "<none>");
    d.OvcSpinner6Up->click();
    EXPECT_EQ(d.zestaw->text(), "1");
    EXPECT_EQ(d.druk_x->text(), "1.25");
    EXPECT_EQ(d.nazwa_wsp->text(), "Biuro");

    type(d.grid_font, "15");
    d.SpinButton3Up->click();
    EXPECT_EQ(d.grid_font->text(), "15") << "up only below 15";
    d.SpinButton3Down->click();
    EXPECT_EQ(d.grid_font->text(), "14");
}

// A stored port "Port:" does not list shows no item; OK keeps the stored
// value, and a port chosen in the list replaces it.
TEST_F(OptionsDialogWindow, APortOutsideTheListIsKeptUnlessOneIsChosen) {
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose);
        // Written anew on each pass, because OK in the previous pass has already saved to this
        // file.
        write(inputs_.BinIni, "[transmisja]\r\nport=COM12\r\n");
        Tfrmopcje d(record_, inputs_);
        show(d);
        EXPECT_EQ(d.cc->currentIndex(), -1);
        if (choose) {
            d.PageControl1->setCurrentIndex(2);
            // Items count from COM1 at index 0, so index 4 is COM5.
            d.cc->setCurrentIndex(4);
        }
        d.BitBtn1->click();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(key(inputs_.BinIni, "transmisja", "port"), choose ? "COM5" : "COM12");
    }
}
