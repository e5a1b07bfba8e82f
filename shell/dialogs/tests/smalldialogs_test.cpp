#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/store/neighbours.h"
#include "map/fonts/vectorfont.h"
#include "shell/dialogs/TAboutBox.h"
#include "shell/dialogs/Tfontfrm.h"
#include "shell/dialogs/Tfrmkonwt.h"
#include "shell/dialogs/Tfrmlipol2.h"
#include "shell/dialogs/Tkalk_frm.h"
#include "shell/dialogs/smalldialogs.h"
#include "shell/dialogs/tests/widgettest.h"

namespace {

using kavro::testing::onModal;
namespace fs = fontstyle;

const std::vector<std::string> Fonts{"Arial", "DejaVu Sans", "arial", "@kavro"};

char letter(int flags) { return FontStyleLetter(flags); }

// Shows the dialog as the user sees it, so that focus can be checked.
void showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(FontDialog, StartsOnTheGivenFontSizeAndStyle) {
    Tfontfrm d(nullptr, Fonts, "ARIAL", letter(fs::Bold | fs::Underline | fs::DoubleUnderline), 2.5);
    EXPECT_EQ(d.windowTitle(), "Czcionka");
    EXPECT_EQ(d.size(), QSize(314, 204));
    EXPECT_EQ(d.Czc_ComboBox->currentIndex(), 2) << "the last match wins";
    EXPECT_EQ(d.Roz_Edit->currentText(), "2.5");
    EXPECT_EQ(d.Roz_Edit->count(), 7);
    EXPECT_TRUE(d.sPo_CheckBox->isChecked());
    EXPECT_FALSE(d.sKu_CheckBox->isChecked());
    EXPECT_TRUE(d.sPd_CheckBox->isChecked());
    EXPECT_FALSE(d.sPr_CheckBox->isChecked());
    EXPECT_TRUE(d.RadioButton2->isChecked());
    EXPECT_TRUE(d.RadioButton2->isEnabled());

    Tfontfrm plain(nullptr, Fonts, "@KAVRO", letter(fs::Italic | fs::OpaqueFrame), 5);
    EXPECT_EQ(plain.Czc_ComboBox->currentIndex(), 3);
    EXPECT_EQ(plain.Roz_Edit->currentText(), "5.0");
    EXPECT_TRUE(plain.sKu_CheckBox->isChecked());
    EXPECT_TRUE(plain.sPr_CheckBox->isChecked());
    EXPECT_TRUE(plain.RadioButton1->isChecked());
    EXPECT_FALSE(plain.RadioButton1->isEnabled()) << "no underline: both radio buttons off";
    EXPECT_FALSE(plain.RadioButton2->isEnabled());
}

TEST(FontDialog, ASizeWithACommaKeepsItOpenOnTheSizeBox) {
    Tfontfrm d(nullptr, Fonts, "Arial", 'n', 2.5);
    showActive(d);
    d.Roz_Edit->setEditText("2,5");
    d.OKBtn->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.Roz_Edit->hasFocus());
    d.Roz_Edit->setEditText("3.5");
    d.OKBtn->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(d.FontSize(), 3.5);
}

TEST(FontDialog, AFontOutsideTheListKeepsItOpenOnTheList) {
    Tfontfrm d(nullptr, Fonts, "Nieznana", 'n', 2.5);
    showActive(d);
    EXPECT_EQ(d.Czc_ComboBox->currentText(), "Nieznana");
    d.Roz_Edit->setFocus();
    d.OKBtn->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Czc_ComboBox->hasFocus());
    d.Czc_ComboBox->setEditText("dejavu sans");
    d.OKBtn->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.FontName(), "dejavu sans");
}

TEST(FontDialog, WithoutUnderlineNoDoubleUnderlineIsReturned) {
    Tfontfrm d(nullptr, Fonts, "Arial", letter(fs::Underline | fs::DoubleUnderline), 2.5);
    d.sPd_CheckBox->setChecked(false);
    EXPECT_FALSE(d.RadioButton1->isEnabled());
    EXPECT_FALSE(d.RadioButton2->isEnabled());
    EXPECT_TRUE(d.RadioButton2->isChecked());
    d.sPo_CheckBox->setChecked(true);
    d.OKBtn->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.StyleFlags(), fs::Bold);
    EXPECT_EQ(d.StyleLetter(), letter(fs::Bold));
}

TEST(FontDialog, SingleUnderlineChosenByItsRadioButton) {
    Tfontfrm d(nullptr, Fonts, "Arial", letter(fs::Underline | fs::DoubleUnderline), 2.5);
    d.RadioButton1->setChecked(true);
    d.OKBtn->click();
    EXPECT_EQ(d.StyleFlags(), fs::Underline);
}

TEST(FontDialog, StrikeThroughOfTheTextIsKept) {
    Tfontfrm d(nullptr, Fonts, "Arial", letter(fs::StrikeThrough | fs::Italic), 2.5);
    d.sKu_CheckBox->setChecked(false);
    d.OKBtn->click();
    EXPECT_EQ(d.StyleFlags(), fs::StrikeThrough);
}

TEST(FontDialog, ShowFontDialogReplacesOnlyAfterOk) {
    std::string name = "Nieznana";
    char style = letter(fs::Bold);
    double size = 2.5;
    bool accepted = true;
    onModal<Tfontfrm>([](Tfontfrm* d) {
        d->Roz_Edit->setEditText("7.0");
        d->CancelBtn->click();
    });
    ShowFontDialog(nullptr, name, style, accepted, size);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(name, "Nieznana");
    EXPECT_EQ(style, letter(fs::Bold));
    EXPECT_EQ(size, 2.5);

    // Confirmed on whatever font the machine lists first.
    std::string chosen;
    onModal<Tfontfrm>([&](Tfontfrm* d) {
        if (d->Czc_ComboBox->count() == 0) {
            d->CancelBtn->click();
            return;
        }
        chosen = d->Czc_ComboBox->itemText(0).toStdString();
        d->Czc_ComboBox->setCurrentIndex(0);
        d->Roz_Edit->setEditText("7.0");
        d->sKu_CheckBox->setChecked(true);
        d->OKBtn->click();
    });
    ShowFontDialog(nullptr, name, style, accepted, size);
    if (chosen.empty()) GTEST_SKIP() << "no fonts on this machine";
    EXPECT_TRUE(accepted);
    EXPECT_EQ(name, chosen);
    EXPECT_EQ(style, letter(fs::Bold | fs::Italic));
    EXPECT_EQ(size, 7.0);
}

TEST(AboutBox, ShowsTheVersionAndClosesOnOk) {
    EXPECT_EQ(TAboutBox::VersionLine("7.0.0.1"), "kavro  v. 7.0.0.1");
    EXPECT_EQ(TAboutBox::VersionLine(""), "kavro  v. nieznana");
    bool seen = false;
    onModal<TAboutBox>([&](TAboutBox* b) {
        seen = true;
        EXPECT_EQ(b->size(), QSize(426, 231));
        EXPECT_TRUE(b->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(b->Panel1->text(), "kavro  v. 7.0.0.1");
        b->BitBtn1->click();
    });
    ShowAboutBox(nullptr, "7.0.0.1");
    EXPECT_TRUE(seen);
}

TEST(CalculatorWindow, EachCommandOpensAnotherWindowThatFreesItself) {
    QWidget owner;
    QPointer<QWidget> first = OpenCalculator(&owner);
    QPointer<QWidget> second = OpenCalculator(&owner);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), "Kalkulator");
    EXPECT_EQ(first->size(), QSize(150, 130));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
}

TEST(CalculatorWindow, KeysWorkTheCalculator) {
    Tkalk_frm w;
    for (const char* k : {"1", "/", "3", "="}) w.Key(k)->click();
    EXPECT_EQ(w.Display->text(), "0.33333");
    EXPECT_EQ(w.Items->text(), "2");
    w.Key("MS")->click();
    EXPECT_EQ(w.Memory->text(), "M");
    w.Key("MC")->click();
    EXPECT_EQ(w.Memory->text(), "");
    QTest::keyClicks(&w, "12,5*2");
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(w.Display->text(), "25");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.Display->text(), "0");
    EXPECT_EQ(w.Items->text(), "0");
}

TEST(ConversionWindow, TheStoresHookShowsTheLinesAndClosesAtTheEnd) {
    const auto previous = kavro::store::Hooks().MakeConversionWindow;
    InstallConversionWindowHook();
    auto findForm = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<Tfrmkonwt*>(w)) return f;
        return static_cast<Tfrmkonwt*>(nullptr);
    };
    {
        std::unique_ptr<kavro::store::ConversionWindow> window = kavro::store::Hooks().MakeConversionWindow();
        ASSERT_TRUE(window);
        Tfrmkonwt* form = findForm();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), "Trwa konwersja tabeli");
        EXPECT_EQ(form->size(), QSize(391, 118));
        EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        window->AddLine("Tabela obiektow");
        window->AddLine("Tabela napisów - struktura");
        EXPECT_EQ(form->memo->toPlainText(), "Tabela obiektow\nTabela napisów - struktura");
    }
    EXPECT_EQ(findForm(), nullptr);
    kavro::store::Hooks().MakeConversionWindow = previous;
}

TEST(FieldChooser, StartsOnReplaceWithTheDescriptionHidden) {
    Tfrmlipol2 d;
    EXPECT_EQ(d.windowTitle(), "Kopiowanie danych");
    EXPECT_EQ(d.size(), QSize(456, 252));
    EXPECT_EQ(d.TargetGroup->title(), "Wskaż pole docelowe:");
    EXPECT_EQ(d.OptionsGroup->title(), "Opcje:");
    EXPECT_TRUE(d.rb1->isChecked());
    EXPECT_EQ(d.rb1->text(), "zastąp wartość istniejącą");
    EXPECT_EQ(d.rb2->text(), "dodaj do wartości istniejącej");
    EXPECT_FALSE(d.DescriptionGroup->isVisibleTo(&d));
    EXPECT_EQ(d.BitBtn2->text(), "Anuluj");
    d.list->addItems({"Nr", "Kod", "Opis"});
    d.list->setCurrentRow(0);
    onModal<Tfrmlipol2>([](Tfrmlipol2* f) {
        f->list->setCurrentRow(2);
        f->rb2->setChecked(true);
        f->Edit1->setText("; ");
        f->BitBtn1->click();
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.list->currentItem()->text(), "Opis");
    EXPECT_TRUE(d.rb2->isChecked());
    EXPECT_EQ(d.Edit1->text(), "; ");
}

}  // namespace
