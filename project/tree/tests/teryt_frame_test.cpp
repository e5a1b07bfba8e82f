// "Wybierz położenie" of the project pane: "Dane TERYT" typed into by keys,
// its values in projekt.ini and the inspector, also after a restart.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "platform/db/table.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/keytyping.h"
#include "project/teryt/Tteryt_dlg.h"
#include "project/teryt/terytregister.h"
#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"

namespace kavro::project::testing {
namespace {

// Drives the project frame over a scratch projects folder and works its location dialog with typed
// keys. SetUp turns the register CSV of the source tree into teryt2.db, openFrameOn shows a frame
// with one project selected, and pressLocate answers the modal dialog from inside its event loop.
// The tests then compare projekt.ini and the inspector.
class TerytFrameTest : public TreeFixture {
protected:
    // The frame is given pointers to the fixture's options and table list, so TearDown destroys it
    // before the base class clears that list.
    std::unique_ptr<Tfrmprojekf> frame;

    void SetUp() override {
        TreeFixture::SetUp();
        // Runs after the base SetUp, which fills in `program` and creates its bin folder.
        // KAVRO_SOURCE_DIR has to be set, since a std::string cannot be built from a null getenv
        // result.
        kavro::teryt::MakeTerytTable(std::string(std::getenv("KAVRO_SOURCE_DIR")) +
                                         "/data/teryt/TERC_Urzedowy_2024-01-01.csv",
                                     program + "/bin/teryt2.db");
    }
    void TearDown() override {
        frame.reset();
        TreeFixture::TearDown();
    }
    void openFrameOn(const std::string& project) {
        TreeContext c = context();
        // The fixture's queued dialogs are left out, so nothing here is answered from the queues.
        c.Dialogs = nullptr;
        frame = std::make_unique<Tfrmprojekf>(std::move(c));
        frame->resize(700, 500);
        frame->ShowDescription(true);
        frame->show();
        TreeRow* row = frame->Tree().FindProjectRow(project);
        ASSERT_NE(row, nullptr);
        frame->View()->setCurrentItem(frame->View()->ItemOf(row));
        QApplication::processEvents();
    }
    // The inspector's value of a caption.
    QString inspected(const QString& caption) const {
        auto* t = frame->findChild<QTableWidget*>("dxDBInspector1");
        for (int r = 0; t && r < t->rowCount(); ++r)
            if (t->item(r, 0) && t->item(r, 0)->text() == caption) return t->item(r, 1)->text();
        return "<none>";
    }
    // Presses "Wybierz położenie"; `answer` works the modal dialog.
    void pressLocate(const std::function<void(Tteryt_dlg&)>& answer) {
        bool answered = false;
        // Armed before the click because a modal dialog keeps click() from returning. The zero
        // timer fires in the dialog's own event loop, or in processEvents below when no dialog
        // came up, and the first check then fails.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<Tteryt_dlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            // The offscreen platform leaves the frame active under its modal dialog.
            QApplication::setActiveWindow(dlg);
            ASSERT_EQ(QApplication::activeWindow(), dlg);
            answer(*dlg);
            answered = true;
            // An answer that leaves the dialog open would otherwise keep click() waiting for good.
            if (dlg->isVisible()) dlg->reject();
        });
        auto* button = frame->findChild<QPushButton*>("Button1");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        button->click();
        QApplication::processEvents();
        // A failed ASSERT inside the timer leaves only the lambda, so `answered` stays false and
        // shows up here too.
        EXPECT_TRUE(answered);
    }
};

TEST_F(TerytFrameTest, TheLocationTypedInTheDialogStaysWithTheProject) {
    makeProject("Alfa", "[main]\r\nkerg=KR-1/99\r\n");
    openFrameOn("Alfa");
    pressLocate([](Tteryt_dlg& dlg) {
        // typeText names no target widget, so the focus has to be moved before each text.
        dlg.findChild<QLineEdit*>("Edit1")->setFocus();
        kavro::testing::typeText("020801");
        dlg.findChild<QLineEdit*>("idobreb")->setFocus();
        kavro::testing::typeText("7");
        dlg.findChild<QLineEdit*>("nazwaobreb")->setFocus();
        kavro::testing::typeText("Zieleniec");
        dlg.findChild<QLineEdit*>("arkusz")->setFocus();
        kavro::testing::typeText("6.122.30");
        kavro::testing::typeKey(Qt::Key_Return, "\r");  // OK is the default button
    });
    const std::string ini = read(projects + "/Alfa/projekt.ini");
    const TIniFile stored(projects + "/Alfa/projekt.ini");
    // The list mixes three kinds of keys: those typed in, the three names that were never typed
    // and follow from 020801, and kerg, which stood in the file before and must survive the write.
    for (auto [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"nr_teryt", "020801"}, {"wojewodztwo", "DOLNOŚLĄSKIE"}, {"powiat", "kłodzki"},
             {"gmina", "Duszniki-Zdrój"}, {"idobreb", "7"}, {"nazwaobreb", "Zieleniec"}, {"karta_mapy", "6.122.30"},
             {"kerg", "KR-1/99"}})
        EXPECT_EQ(stored.ReadString("main", key, "<none>"), value) << key;
    EXPECT_EQ(inspected("Nr Teryt"), "020801");

    // Started again: the inspector and the dialog open with the stored values.
    frame.reset();
    openFrameOn("Alfa");
    EXPECT_EQ(inspected("Nr Teryt"), "020801");
    EXPECT_EQ(inspected("Gmina"), "Duszniki-Zdrój");
    pressLocate([](Tteryt_dlg& dlg) {
        EXPECT_EQ(dlg.findChild<QComboBox*>("pow")->currentText(), "kłodzki");
        EXPECT_EQ(dlg.findChild<QComboBox*>("gmi")->currentText(), "Duszniki-Zdrój");
        EXPECT_EQ(dlg.findChild<QLineEdit*>("idobreb")->text(), "7");
        EXPECT_EQ(dlg.findChild<QLineEdit*>("arkusz")->text(), "6.122.30");
        dlg.findChild<QPushButton*>("Anuluj")->click();
    });
    EXPECT_EQ(read(projects + "/Alfa/projekt.ini"), ini);  // "Anuluj" writes nothing
}

TEST_F(TerytFrameTest, WithoutTheRegisterTableTheButtonSaysSo) {
    makeProject("Alfa");
    kavro::db::deleteTable(program + "/bin/teryt2.db");
    openFrameOn("Alfa");
    // Clicked directly, because pressLocate would fail without a dialog to answer.
    frame->findChild<QPushButton*>("Button1")->click();
    QApplication::processEvents();
    EXPECT_TRUE(shown("teryt2.db")) << ::testing::PrintToString(shownTexts());
    EXPECT_EQ(read(projects + "/Alfa/projekt.ini"), "[main]\r\n");
}

}  // namespace
}  // namespace kavro::project::testing
