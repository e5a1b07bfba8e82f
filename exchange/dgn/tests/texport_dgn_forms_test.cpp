// The export's options form and its font table driven by keys: the origin
// shown from the centre or the lower-left corner, typed offsets, the font
// numbers and widths typed row by row (Enter in "Nr. MS" to the next row),
// OK past the last cell, Cancel keeping the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "exchange/dgn/Texport_dgn_cz.h"
#include "exchange/dgn/Texport_dgn_p.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace texport_dgn_forms_test {

using namespace kavro::dgn;
using kavro::testing::typeKey;
using kavro::testing::typeText;

constexpr double kHalf = 2147483648.0 / 10000;

DgnExportSettings settings() {
    DgnExportSettings s;
    s.fileName = "/dane/mapa.dgn";
    s.offsetX = -7500000;
    s.offsetY = -5600000.5;
    return s;
}

TEST(TexportDgnP, OriginShownFromEitherCornerAndTypedBack) {
    Texport_dgn_p form(settings(), {}, 2);
    EXPECT_EQ(form.windowTitle(), "Eksport do MicroStation (dgn)");
    EXPECT_EQ(form.file_name->text(), "/dane/mapa.dgn");
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.go_x->text(), "7500000,00");
    EXPECT_EQ(form.go_y->text(), "5600000,50");
    EXPECT_EQ(form.mu_per_su->text(), "1000");
    EXPECT_FALSE(form.mu_per_su->isEnabled());
    EXPECT_EQ(form.su_per_pu->value(), 10);
    form.show();
    EXPECT_LE(form.frameGeometry().width(), 1366);
    EXPECT_LE(form.frameGeometry().height(), 768);

    // The lower-left corner: half the plane less; the offsets unchanged.
    form.RadioButton2->click();
    EXPECT_EQ(form.go_x->text().toStdString(), DgnFormatNumber(7500000 - kHalf, 2));
    DgnExportSettings s = form.Settings();
    EXPECT_FALSE(form.OriginEdited());
    EXPECT_FALSE(s.centre);
    EXPECT_EQ(s.offsetX, -7500000);
    form.RadioButton1->click();
    EXPECT_EQ(form.go_x->text(), "7500000,00");

    // Typed: the offsets follow the fields.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 2000));
    form.go_x->setFocus();
    form.go_x->selectAll();
    typeText("7400000");
    typeKey(Qt::Key_Comma, ",");
    typeText("25");
    EXPECT_EQ(form.go_x->text(), "7400000,25");
    EXPECT_TRUE(form.OriginEdited());
    form.su_per_pu->setValue(20);
    s = form.Settings();
    EXPECT_EQ(s.offsetX, -7400000.25);
    EXPECT_EQ(s.offsetY, -5600000.5);
    EXPECT_EQ(s.uorPerSubUnit, 20);
    EXPECT_TRUE(s.centre);
}

// "Czcionki" from the options form; the values typed by keys, each into its
// cell, and the codes in the form's list after OK.
TEST(TexportDgnCz, FontsTypedRowByRow) {
    Texport_dgn_p form(settings(), {{"Ariala", 0x5005}, {"Timesn", 16767}, {"Verdanak", 0x4103}}, 2);
    form.show();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* t = qobject_cast<Texport_dgn_cz*>(QApplication::activeModalWidget());
        ASSERT_NE(t, nullptr);
        seen = true;
        EXPECT_EQ(t->windowTitle(), "Eksport do MicroStation - Czcionki");
        QTableWidget* g = t->grid;
        ASSERT_EQ(g->rowCount(), 3);
        ASSERT_EQ(g->columnCount(), 5);
        EXPECT_EQ(g->horizontalHeaderItem(0)->text(), "Lp.");
        EXPECT_EQ(g->horizontalHeaderItem(3)->text(), "Nr. MS");
        EXPECT_EQ(g->horizontalHeaderItem(4)->text(), "Skala");
        EXPECT_EQ(g->item(2, 0)->text(), "3");
        EXPECT_EQ(g->item(0, 1)->text(), "Arial");
        EXPECT_EQ(g->item(0, 2)->text(), "Pogrubiona kursywa");
        EXPECT_EQ(g->item(2, 2)->text(), "Kursywa");
        EXPECT_EQ(g->item(0, 4)->text(), "115");
        EXPECT_FALSE(g->item(0, 1)->flags() & Qt::ItemIsEditable);
        t->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t, 2000));
        g->setFocus();
        ASSERT_EQ(g->currentRow(), 0);
        ASSERT_EQ(g->currentColumn(), Texport_dgn_cz::ColNumber);
        typeText("7");  // the editor opens on the first key
        typeKey(Qt::Key_Return);
        EXPECT_EQ(g->currentRow(), 1);
        EXPECT_EQ(g->currentColumn(), Texport_dgn_cz::ColNumber);
        typeText("12");
        typeKey(Qt::Key_Tab);
        EXPECT_EQ(g->currentColumn(), Texport_dgn_cz::ColWidth);
        typeText("120");
        typeKey(Qt::Key_Return);
        EXPECT_EQ(g->currentRow(), 2);
        EXPECT_EQ(g->currentColumn(), Texport_dgn_cz::ColNumber);
        typeText("999");  // past 255: the largest number
        typeKey(Qt::Key_Tab);
        typeText("80");
        typeKey(Qt::Key_Return);  // past the last cell: OK
        QApplication::processEvents();
        EXPECT_EQ(g->item(0, 3)->text(), "7");
        EXPECT_EQ(g->item(1, 3)->text(), "12");
        EXPECT_EQ(g->item(1, 4)->text(), "120");
        EXPECT_EQ(g->item(2, 3)->text(), "255");
    });
    form.Czcionki->click();
    ASSERT_TRUE(seen);
    const DgnFontList& f = form.Fonts();
    EXPECT_EQ(f[0].code, DgnFontCodeOf(7, 115));
    EXPECT_EQ(f[1].code, DgnFontCodeOf(12, 120));
    EXPECT_EQ(f[2].code, DgnFontCodeOf(255, 80));
}

TEST(TexportDgnCz, CancelKeepsTheList) {
    DgnFontList fonts = {{"Arialn", 16767}};
    Texport_dgn_cz t(fonts);
    t.show();
    t.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t, 2000));
    t.grid->setFocus();
    typeText("3");
    typeKey(Qt::Key_Tab);
    typeText("40");  // the editor still open: Tab here would be OK
    EXPECT_EQ(t.grid->item(0, 3)->text(), "3");
    t.Anuluj->click();
    QApplication::processEvents();
    EXPECT_EQ(fonts[0].code, 16767);
    // A width below what the code holds is raised to it.
    Texport_dgn_cz again(fonts);
    again.show();
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again, 2000));
    again.grid->setCurrentCell(0, Texport_dgn_cz::ColWidth);
    again.grid->setFocus();
    typeText("20");
    typeKey(Qt::Key_Return);  // past the last cell: OK
    QApplication::processEvents();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(fonts[0].code, DgnFontCodeOf(127, DgnMinFontWidth));
}

}  // namespace texport_dgn_forms_test
