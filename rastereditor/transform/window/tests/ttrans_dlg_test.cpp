// The transformation dialog driven by keys as a user drives it: the choice
// it returns, what it stores in section "Trans", the lists it shows for the
// stored source, and the angle prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ini/bigini.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/transform/window/Ttrans_dlg.h"

using kavro::testing::typeKey;
using kavro::testing::typeText;

namespace {

// The dialog shown, active and taking keys.
void Settle(QWidget* w) {
    // An ASSERT that fails here leaves only Settle, not its caller, so the caller's keys and its
    // closing step still run.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A dialog the keys failed to close is closed, so that a failure does not hang the run.
void CloseIfOpen(QWidget* w) {
    // Keys that did their work have already closed the dialog, which makes it invisible, and then
    // there is nothing to report.
    if (!w->isVisible()) return;
    ADD_FAILURE() << "the keys left the dialog open";
    // The cast relies on `w` being a QDialog. reject() ends the modal loop that the test body is
    // blocked in.
    static_cast<QDialog*>(w)->reject();
}

// Gives each test a temporary folder for its settings file and a scripted user interface that
// collects messages, and feeds keys to a dialog while the test itself waits in the modal call.
class TransDialogTest : public kavro::testing::TempFolderTest {
protected:
    // Runs `keys` on the modal dialog once it is up.
    static void WhenShown(std::function<void(QWidget*)> keys) {
        // The zero timer fires only when an event loop runs, and that loop is the one of the modal
        // dialog. WhenShown must therefore be called before Ask, and `keys` is captured by copy
        // because WhenShown has returned by then.
        QTimer::singleShot(0, [keys] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            Settle(w);
            keys(w);
            CloseIfOpen(w);
        });
    }
    std::string Cfg() const { return path("gridell.cfg"); }
    // Declared before install_, which holds its address: members are destroyed in reverse order,
    // so the installation ends while ui_ still exists.
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall install_{&ui_};
};

}  // namespace

TEST_F(TransDialogTest, KeysChooseZone5To2000At18WithoutCorrections) {
    WhenShown([](QWidget* w) {
        auto* dlg = static_cast<Ttrans_dlg*>(w);
        // No settings file has been written, so these are the choices the dialog makes by default.
        EXPECT_TRUE(dlg->Src1965->isChecked());
        EXPECT_TRUE(dlg->KorOn->isChecked());
        EXPECT_FALSE(dlg->Dst1965->isEnabled());
        dlg->Src1965->setFocus();
        typeKey(Qt::Key_Tab);  // the source zone list
        ASSERT_EQ(QApplication::focusWidget(), dlg->SrcZone);
        typeKey(Qt::Key_End);  // zone 5
        typeKey(Qt::Key_Tab);  // the target meridian list
        ASSERT_EQ(QApplication::focusWidget(), dlg->DstMeridian);
        typeKey(Qt::Key_Down);  // 18
        typeKey(Qt::Key_Tab);   // the corrections
        ASSERT_EQ(QApplication::focusWidget(), dlg->KorOn);
        // An arrow key moves the check inside a radio button group, so KorOn loses it without a
        // click.
        typeKey(Qt::Key_Down);  // "wyłączone"
        EXPECT_TRUE(dlg->KorOff->isChecked());
        dlg->OKBtn->setFocus();
        typeKey(Qt::Key_Space);
    });
    // Blocks here until the queued keys press OK.
    const auto choice = Ttrans_dlg::Ask(nullptr, Cfg());
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->From1965);
    // The choice counts zones from 1, while the file keeps list indexes from 0: zone 5 is stored
    // below as p_strefa=4, and Zone2000 2 as w_pol=1.
    EXPECT_EQ(choice->Zone65, 5);
    EXPECT_EQ(choice->Zone2000, 2);
    EXPECT_FALSE(choice->Corrections);
    // Zones of the 2000 system are numbered by their meridian divided by 3, so 18 degrees gives
    // S6.
    EXPECT_EQ(kavro::rastereditor::TargetSystemName(*choice), "PUWG2000S6");

    // All seven keys are stored, the hidden lists' too.
    TBigIniFile ini(Cfg());
    EXPECT_EQ(ini.ReadString("Trans", "korekty", "?"), "0");
    EXPECT_EQ(ini.ReadString("Trans", "p65", "?"), "1");
    EXPECT_EQ(ini.ReadInteger("Trans", "kolor", -1), 0xFFFFFF);
    EXPECT_EQ(ini.ReadInteger("Trans", "p_strefa", -1), 4);
    EXPECT_EQ(ini.ReadInteger("Trans", "w_pol", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Trans", "p_pol", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Trans", "w_strefa", -1), 0);
}

TEST_F(TransDialogTest, StoredSourceOf2000ShowsTheMeridianFirstAndEscapeStoresNothing) {
    // A stored source of 2000 with list indexes: p_pol=3 is the fourth meridian, 24, and
    // w_strefa=2 is zone 3. The remaining keys are left out on purpose, so that a write on Escape
    // would show as added lines.
    write(Cfg(), "[Trans]\r\np65=0\r\np_pol=3\r\nw_strefa=2\r\nkorekty=0\r\n");
    WhenShown([](QWidget* w) {
        auto* dlg = static_cast<Ttrans_dlg*>(w);
        EXPECT_TRUE(dlg->Src2000->isChecked());
        EXPECT_TRUE(dlg->Dst1965->isChecked());
        EXPECT_TRUE(dlg->KorOff->isChecked());
        EXPECT_EQ(dlg->SrcLabel->text().toStdString(), "południk:");
        EXPECT_EQ(dlg->DstLabel->text().toStdString(), "strefa:");
        EXPECT_TRUE(dlg->SrcMeridian->isVisible());
        EXPECT_FALSE(dlg->SrcZone->isVisible());
        EXPECT_TRUE(dlg->DstZone->isVisible());
        EXPECT_EQ(dlg->SrcMeridian->currentText().toStdString(), "24");
        EXPECT_EQ(dlg->DstZone->currentText().toStdString(), "3");
        // Back to a 1965 source by the arrow key: the lists change places.
        dlg->Src2000->setFocus();
        typeKey(Qt::Key_Up);
        EXPECT_TRUE(dlg->Src1965->isChecked());
        EXPECT_TRUE(dlg->Dst2000->isChecked());
        EXPECT_TRUE(dlg->SrcZone->isVisible());
        EXPECT_FALSE(dlg->SrcMeridian->isVisible());
        typeKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(Ttrans_dlg::Ask(nullptr, Cfg()));
    // The whole text is compared, so neither the changed source nor a default for an absent key
    // may reach the file.
    EXPECT_EQ(read(Cfg()), "[Trans]\r\np65=0\r\np_pol=3\r\nw_strefa=2\r\nkorekty=0\r\n");
}

TEST_F(TransDialogTest, CorrectionsOnNameTheMissingFileAndChangeNothing) {
    // The folder exists but holds no korekty65.txt, which is the file the message has to name.
    std::filesystem::create_directories(path("bin"));
    WhenShown([](QWidget* w) {
        auto* dlg = static_cast<Ttrans_dlg*>(w);
        dlg->Src1965->setFocus();
        typeKey(Qt::Key_Tab);
        typeKey(Qt::Key_End);
        typeKey(Qt::Key_Tab);
        typeKey(Qt::Key_Down);
        typeKey(Qt::Key_Return);  // "&OK" is the default button
    });
    const auto choice = Ttrans_dlg::Ask(nullptr, Cfg());
    ASSERT_TRUE(choice);
    ASSERT_TRUE(choice->Corrections);

    kavro::rsurface::TSGDrawBox box;
    QImage sheet(40, 30, QImage::Format_Mono);
    sheet.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 1 is white in the colour table set above, so the sheet starts blank.
    sheet.fill(1);
    box.SetBitmap(sheet);
    kavro::rastereditor::EditorGeoref g{2.5, -2.5, 239500, 874500};
    // Kept to prove that a refused transformation leaves the raster, the georeference and the
    // system name as they were.
    const auto g0 = g;
    std::string system;
    const std::string message = kavro::rastereditor::TransformRaster(box, g, system, *choice, dir_);
    EXPECT_NE(message.find("korekty65.txt"), std::string::npos) << message;
    EXPECT_EQ(box.Raster, sheet);
    EXPECT_EQ(g, g0);
    EXPECT_EQ(system, "");

    // Off, the same raster goes to 2000 at 18 degrees.
    auto off = *choice;
    off.Corrections = false;
    EXPECT_EQ(kavro::rastereditor::TransformRaster(box, g, system, off, dir_), "");
    EXPECT_EQ(system, "PUWG2000S6");
    // Both coordinates put into `g` were below a million, while those of the 2000 system run to
    // several millions, so this shows that the position was really recomputed.
    EXPECT_GT(g.InsertY, 5e6);
}

TEST_F(TransDialogTest, TheColourDialogChoosesTheBackground) {
    WhenShown([](QWidget* w) {
        auto* dlg = static_cast<Ttrans_dlg*>(w);
        // Queued before the Space below, because that key press does not return until the colour
        // dialog closes. The inner timer runs in that dialog's own loop.
        QTimer::singleShot(0, [] {
            QWidget* c = QApplication::activeModalWidget();
            ASSERT_NE(c, nullptr);
            Settle(c);
            auto* hex = c->findChild<QLineEdit*>("EdHex");
            ASSERT_NE(hex, nullptr);
            hex->setFocus();
            hex->selectAll();
            typeText("#3366CC");
            // Leaving the field makes QLineEdit emit editingFinished, so the typed value is
            // complete before the button is pressed.
            typeKey(Qt::Key_Tab);
            c->findChild<QPushButton*>("sbOK")->setFocus();
            typeKey(Qt::Key_Space);
            CloseIfOpen(c);
        });
        dlg->ColourBtn->setFocus();
        typeKey(Qt::Key_Space);
        Settle(dlg);  // active again once the colour dialog is gone
        dlg->OKBtn->setFocus();
        typeKey(Qt::Key_Space);
    });
    const auto choice = Ttrans_dlg::Ask(nullptr, Cfg());
    ASSERT_TRUE(choice);
    // The same colour in two byte orders: QRgb has red highest, 0x3366CC, while the settings file
    // has blue highest, 0xCC6633.
    EXPECT_EQ(choice->Background, qRgb(0x33, 0x66, 0xCC));
    TBigIniFile ini(Cfg());
    EXPECT_EQ(ini.ReadInteger("Trans", "kolor", -1), 0xCC6633);
}

TEST_F(TransDialogTest, AngleIsTypedWithACommaOrRefused) {
    // What is typed, the angle expected back, and whether a message must be shown.
    struct Case {
        const char* typed;
        std::optional<double> angle;
        bool said;
    };
    const Case cases[] = {{"12,5", 12.5, false}, {"abc", std::nullopt, true}};
    for (const Case& c : cases) {
        // Messages of the previous case are dropped, so the count below belongs to this case
        // alone.
        ui_.clear();
        const QString typed = QString::fromUtf8(c.typed);
        QTimer::singleShot(0, [typed] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            Settle(w);
            EXPECT_EQ(w->windowTitle().toStdString(), "Podaj kąt");
            auto* edit = w->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            for (QChar ch : typed) {
                // The comma goes as its own key with its text, since it is the decimal separator
                // under test.
                if (ch == ',') typeKey(Qt::Key_Comma, ",");
                else typeText(QString(ch));
            }
            typeKey(Qt::Key_Return);
            CloseIfOpen(w);
        });
        EXPECT_EQ(AskRotationAngle(nullptr), c.angle) << c.typed;
        EXPECT_EQ(ui_.shown().size(), c.said ? 1u : 0u);
    }
    // Cancelled: no angle, nothing said.
    ui_.clear();
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        Settle(w);
        w->findChild<QLineEdit*>()->setFocus();
        typeKey(Qt::Key_Escape);
        CloseIfOpen(w);
    });
    EXPECT_FALSE(AskRotationAngle(nullptr));
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(TransDialogTest, FitsTheSmallestScreen) {
    Ttrans_dlg dlg(nullptr, Cfg());
    dlg.show();
    // frameGeometry includes the window frame, so it is measured only once the window is on the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_LE(dlg.frameGeometry().width(), 1366);
    EXPECT_LE(dlg.frameGeometry().height(), 768);
    // A label or button narrower than its size hint would cut its text.
    for (QLabel* l : dlg.findChildren<QLabel*>()) EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>())
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
}
