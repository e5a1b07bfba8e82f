// The editor's window driven as the user does: tool buttons, the mouse on the
// sheet, keys in the dialogs and the memo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "tools/druczek/TForm1.h"
#include "tools/druczek/druczekdialogs.h"
#include "tools/druczek/tests/modal.h"

namespace {

using namespace kavro::druczek;
using kavro::druczek::testing::clickButton;
using kavro::druczek::testing::whenModal;


class DruczekWindow : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program + "/FORMULAR");
        form = std::make_unique<TForm1>(program);
        form->resize(1366, 768);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        form->Memo1->clear();
        form.reset();
        TempFolderTest::TearDown();
    }
    FormSheetEditor& editor() { return form->Editor(); }
    QPoint px(double x, double y) {
        const Pixel p = editor().ToPixel(x, y);
        return {p.x, p.y};
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(form->View, Qt::LeftButton, {}, from);
        QTest::mouseMove(form->View, to);
        QTest::mouseRelease(form->View, Qt::LeftButton, {}, to);
    }
    std::string memo() const { return form->Memo1->toPlainText().toStdString(); }

    std::string program;
    std::unique_ptr<TForm1> form;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
};

TEST_F(DruczekWindow, StartsEmptyWithTheWholeSheetAndFitsTheScreen) {
    EXPECT_EQ(form->windowTitle().toStdString(), "Edytor formularzy");
    EXPECT_TRUE(memo().empty());
    EXPECT_TRUE(form->SpeedButton5->isChecked());
    EXPECT_EQ(form->Label1->text().toStdString(), "X :");
    EXPECT_EQ(form->Label2->text().toStdString(), "Y :");
    EXPECT_EQ(editor().CurrentTool, Tool::Select);
    const double fit = std::min(0.9 * form->View->height() / 594, 0.9 * form->View->width() / 841);
    EXPECT_DOUBLE_EQ(editor().Scale(), fit);
    EXPECT_EQ(form->FormFolder().toStdString(), program + "/FORMULAR") << "the folder in the case it has";
    // Every caption of the tool bar is shown whole in 1366 pixels.
    EXPECT_LE(form->findChild<QToolBar*>()->sizeHint().width(), 1366);
    EXPECT_EQ(form->VerticalRuler->width(), 32);
    EXPECT_EQ(form->HorizontalRuler->height(), 32);
    // The pointer over the sheet shows its snapped place.
    QTest::mouseMove(form->View, px(100, 200));
    EXPECT_EQ(form->Label1->text().toStdString(), "X :    100 mm.");
    EXPECT_EQ(form->Label2->text().toStdString(), "Y :    200 mm.");
}

TEST_F(DruczekWindow, DrawingAndMovingGoesIntoTheMemo) {
    QTest::mouseClick(form->SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(editor().CurrentTool, Tool::Line);
    const double step = editor().SnapStep();
    drag(px(100, 50), px(100, 250));
    const std::string first = memo();
    EXPECT_EQ(first.rfind("LINIA 100  50 100 250 1 0  0.1", 0), 0u) << first << " step " << step;
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    drag(px(300, 100), px(200, 300));
    EXPECT_EQ(memo(), "LINIA 100  50 100 250 1 0  0.1\nPOLE_ROBOCZE 200 100 300 300");

    // Chosen, the field's line is selected in the memo; moved, it is rewritten.
    QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
    QTest::mouseClick(form->View, Qt::LeftButton, {}, px(250, 200));
    EXPECT_TRUE(editor().HighlightShown());
    EXPECT_EQ(form->Memo1->textCursor().selectedText().toStdString(), "POLE_ROBOCZE 200 100 300 300");
    const QPoint from = px(250, 200);
    const QPoint to = from + QPoint(0, -10);
    QTest::mousePress(form->View, Qt::LeftButton, {}, from);
    QTest::mouseMove(form->View, to);
    EXPECT_EQ(form->Label1->text().toStdString().rfind("dX : ", 0), 0u);
    QTest::mouseRelease(form->View, Qt::LeftButton, {}, to);
    const double dx = 10 / editor().Scale();
    const auto field = kavro::forms::ParseFormWorkField(kavro::forms::SplitFormLine(editor().Line(1)).Rest);
    ASSERT_TRUE(field) << editor().Line(1);
    EXPECT_NEAR(field->BottomX, 200 + dx, 1e-9);
    EXPECT_NEAR(field->TopX, 300 + dx, 1e-9);
    EXPECT_EQ(field->LeftY, 100);
    EXPECT_EQ(memo(), editor().Text());
    EXPECT_TRUE(editor().HighlightShown());

    // Typing in the memo removes the highlight; the picture follows after the pause.
    QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QTest::keyClicks(form->Memo1, "LINIA 10 10 10 500 4 0 2.0");
    EXPECT_FALSE(editor().HighlightShown());
    EXPECT_EQ(editor().Items().size(), 3u);
    const QPoint red = px(10, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->View->Picture().pixelColor(red) == QColor(255, 0, 0); }, 2000));
}

TEST_F(DruczekWindow, LineParametersKeepTheDialogOpenOnABadWidth) {
    bool stayedOpen = false;
    whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TLineParamsDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle().toStdString(), "Parametry lini");
        EXPECT_EQ(d->WidthBox->currentText().toStdString(), "0.1");
        d->TypeBox->setFocus();
        QTest::keyClick(d->TypeBox, Qt::Key_Down);
        QTest::keyClick(d->TypeBox, Qt::Key_Down);
        d->ColourBox->setFocus();
        QTest::keyClick(d->ColourBox, Qt::Key_Down);
        QTest::keyClick(d->ColourBox, Qt::Key_Down);
        QTest::keyClick(d->ColourBox, Qt::Key_Down);
        d->WidthBox->lineEdit()->selectAll();
        QTest::keyClicks(d->WidthBox->lineEdit(), "gruba");
        QTest::keyClick(d, Qt::Key_Return);
        stayedOpen = d->isVisible() && (d->focusWidget() == d->WidthBox || d->focusWidget() == d->WidthBox->lineEdit());
        d->WidthBox->lineEdit()->selectAll();
        QTest::keyClicks(d->WidthBox->lineEdit(), "0.7");
        QTest::keyClick(d, Qt::Key_Return);
    });
    QTest::mouseDClick(form->SpeedButton6, Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(editor().LineSettings.LineType, 2);
    EXPECT_EQ(editor().LineSettings.ColourIndex, 4);
    EXPECT_EQ(editor().LineSettings.Width, 0.7);
    QTest::mouseClick(form->SpeedButton6, Qt::LeftButton);
    drag(px(100, 50), px(100, 250));
    EXPECT_EQ(memo(), "LINIA 100  50 100 250 4 2  0.7");
}

TEST_F(DruczekWindow, TextParametersAndTheAskedText) {
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<TTextParamsDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->HeightBox->currentText().toStdString(), "5.0");
        EXPECT_TRUE(d->Alignment[4]->isChecked());
        d->HeightBox->lineEdit()->selectAll();
        QTest::keyClicks(d->HeightBox->lineEdit(), "wysoki");  // ignored
        clickButton(d->Bold);
        clickButton(d->Underline);
        clickButton(d->Orientation[2]);
        clickButton(d->Alignment[7]);
        clickButton(d->AskText);
        QTest::keyClick(d, Qt::Key_Return);
    });
    QTest::mouseDClick(form->SpeedButton8, Qt::LeftButton);
    const FormTextSettings s = editor().TextSettings;
    EXPECT_EQ(s.Height, 5.0);
    EXPECT_EQ(s.Flags, 2 + 4 + 8 + 16);
    EXPECT_EQ(s.VAlign, 2);
    EXPECT_EQ(s.HAlign, 1);
    EXPECT_TRUE(s.AskText);
    ui.queueText(std::string("Opis działki"));
    QTest::mouseClick(form->SpeedButton8, Qt::LeftButton);
    drag(px(100, 50), px(120, 250));
    ASSERT_EQ(ui.prompts().size(), 1u);
    EXPECT_EQ(memo(), "TEKST 100  50 120 250 7 1 30 5.0 Opis działki");
}

TEST_F(DruczekWindow, SheetSizeDialog) {
    bool stayedOpen = false;
    whenModal([&](QWidget* w) {
        auto* d = qobject_cast<TSizeDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->PaperBox->currentText().toStdString(), "A1 (594x841)");
        EXPECT_TRUE(d->Landscape->isChecked());
        EXPECT_EQ(d->XMax->text().toStdString(), "594");
        // A4 chosen by keys, then turned to landscape: X and Y change places.
        d->PaperBox->setFocus();
        QTest::keyClick(d->PaperBox, Qt::Key_Down);
        QTest::keyClick(d->PaperBox, Qt::Key_Down);
        QTest::keyClick(d->PaperBox, Qt::Key_Down);
        EXPECT_EQ(d->PaperBox->currentText().toStdString(), "A4 (210x297)");
        EXPECT_EQ(d->XMax->text().toStdString(), "210");
        clickButton(d->Portrait);
        EXPECT_EQ(d->XMax->text().toStdString(), "297");
        EXPECT_EQ(d->YMax->text().toStdString(), "210");
        // Typed sizes choose the paper and orientation; a bad box keeps the dialog.
        d->YMax->selectAll();
        QTest::keyClicks(d->YMax, "420");
        EXPECT_EQ(d->PaperBox->currentText().toStdString(), "A3 (297x420)");
        EXPECT_TRUE(d->Landscape->isChecked());
        d->XMin->selectAll();
        QTest::keyClicks(d->XMin, "x");
        d->YMin->selectAll();
        QTest::keyClicks(d->YMin, "y");
        QTest::keyClick(d, Qt::Key_Return);
        stayedOpen = d->isVisible() && d->focusWidget() == d->XMin;
        d->XMin->selectAll();
        QTest::keyClicks(d->XMin, "10");
        d->YMin->selectAll();
        QTest::keyClicks(d->YMin, "0");
        EXPECT_EQ(d->PaperBox->currentText().toStdString(), "Inny");
        QTest::keyClick(d, Qt::Key_Return);
    });
    QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(editor().Extent().XMin, 10);
    EXPECT_EQ(editor().Extent().XMax, 297);
    EXPECT_EQ(editor().Extent().YMax, 420);
    EXPECT_DOUBLE_EQ(editor().Centre().X, 153.5) << "fitted";
    EXPECT_EQ(form->ScrollBarH->maximum(), editor().Scroll().HMax);
}

TEST_F(DruczekWindow, ClosingAsksWhenTheMemoHoldsText) {
    form->Memo1->setPlainText("; uwaga");
    ui.queueAnswer(kavro::ui::Button::Cancel);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Zapisać formularz");
    // Yes, and the save dialog cancelled: the window stays.
    ui.queueAnswer(kavro::ui::Button::Yes);
    whenModal([](QWidget* w) { w->close(); });
    EXPECT_FALSE(form->close());
    ui.queueAnswer(kavro::ui::Button::No);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(std::filesystem::is_empty(program + "/FORMULAR"));
}

TEST_F(DruczekWindow, AFileThatCannotBeWrittenKeepsTheMemo) {
    form->Memo1->setPlainText("LINIA 1 2 3 4 1 0 0.1");
    EXPECT_THROW(form->SaveTo(QString::fromStdString(program + "/brak/x.frm")), std::exception);
    EXPECT_THROW(form->OpenFrom(QString::fromStdString(program + "/brak.frm")), std::exception);
    EXPECT_EQ(memo(), "LINIA 1 2 3 4 1 0 0.1");
}

}  // namespace
