#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <functional>

#include "shell/dialogs/ShellUi.h"
#include "shell/dialogs/Tbladdlg.h"
#include "shell/dialogs/errorcodes.h"
#include "shell/dialogs/tests/widgettest.h"

namespace {

std::vector<QString> visibleButtons(Tbladdlg* d) {
    std::vector<QString> names;
    for (QPushButton* b : {d->ok1, d->anuluj2, d->tak1, d->nie2, d->anuluj3, d->help3})
        if (b->isVisibleTo(d)) names.push_back(b->objectName());
    return names;
}

QString memoLine(Tbladdlg* d, int n) { return d->Memo1->document()->findBlockByNumber(n).text(); }

class TbladdlgTest : public ::testing::Test {
protected:
    ShellUi ui;
    kavro::ui::ScopedInstall installed{&ui};
};

TEST_F(TbladdlgTest, ErrorCodeShowsItsLinesWithOnlyOk) {
    bool seen = false;
    kavro::testing::onModal<Tbladdlg>([&](Tbladdlg* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), "UWAGA !!");
        EXPECT_EQ(visibleButtons(d), std::vector<QString>{"ok1"});
        EXPECT_TRUE(d->Memo1->isVisible());
        EXPECT_FALSE(d->Label1->isVisible());
        EXPECT_FALSE(d->Label2->isVisible());
        EXPECT_EQ(d->Memo1->document()->blockCount(), 10);
        EXPECT_EQ(memoLine(d, 2), "Brak punktów nawiązania");
        EXPECT_EQ(memoLine(d, 3), "");
        EXPECT_EQ(d->Memo1->font().pointSize(), 12);
        EXPECT_EQ(d->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        d->ok1->click();
    });
    ShowErrorByCode(200);
    EXPECT_TRUE(seen);

    kavro::testing::onModal<Tbladdlg>([&](Tbladdlg* d) {
        EXPECT_EQ(memoLine(d, 2), "");
        EXPECT_EQ(memoLine(d, 3), "Brak kąta zenitalnego na punkcie nawiązania");
        EXPECT_NE(d->Memo1->font().pointSize(), 12);
        d->ok1->click();
    });
    ShowErrorByCode(201);

    kavro::testing::onModal<Tbladdlg>([&](Tbladdlg* d) {
        EXPECT_EQ(d->windowTitle(), "UWAGA !!");
        EXPECT_EQ(d->Memo1->toPlainText().trimmed(), "");
        EXPECT_EQ(visibleButtons(d), std::vector<QString>{"ok1"});
        d->ok1->click();
    });
    ShowErrorByCode(999);
}

struct QuestionCase {
    const char* name;
    std::function<void(Tbladdlg*)> act;
    int answer;
};

TEST_F(TbladdlgTest, QuestionAnswersByButtonAndEscape) {
    const QuestionCase cases[] = {
        {"Tak", [](Tbladdlg* d) { d->tak1->click(); }, 3},
        {"Nie", [](Tbladdlg* d) { d->nie2->click(); }, 4},
        {"Anuluj", [](Tbladdlg* d) { d->anuluj3->click(); }, 2},
        {"Esc",
         [](Tbladdlg* d) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(d, &esc);
         },
         2},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        QuestionAnswer = 0;
        kavro::testing::onModal<Tbladdlg>([&](Tbladdlg* d) {
            EXPECT_EQ(d->windowTitle(), "Pytanie");
            EXPECT_EQ(visibleButtons(d), (std::vector<QString>{"tak1", "nie2", "anuluj3"}));
            EXPECT_FALSE(d->Memo1->isVisible());
            EXPECT_EQ(d->Label1->text(), "Punkt 12 istnieje.");
            EXPECT_EQ(d->Label2->text(), "Zastąpić ?");
            EXPECT_EQ(d->Label3->text(), "");
            EXPECT_TRUE(d->Label3->isVisible());
            EXPECT_EQ(d->Label1->font().pointSize(), 10);
            c.act(d);
        });
        AskQuestion("Punkt 12 istnieje.", "Zastąpić ?", "", "Pytanie");
        EXPECT_EQ(QuestionAnswer, c.answer);
    }
}

TEST(TbladdlgFormTest, SevenTextsAndTheTextView) {
    // A line break in line 7 gives the memo a scroll bar.
    {
        Tbladdlg d(nullptr, "Wyniki", {"1", "2", "3", "4", "5", "6", "7a\r\n7b"});
        EXPECT_EQ(d.windowTitle(), "Wyniki");
        EXPECT_EQ(memoLine(&d, 0), "1");
        EXPECT_EQ(memoLine(&d, 6), "7a");
        EXPECT_EQ(memoLine(&d, 7), "7b");
        EXPECT_EQ(d.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    {
        Tbladdlg d(nullptr, "Wyniki", {"1", "2", "3", "4", "5", "6", "7"});
        EXPECT_EQ(d.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    {
        Tbladdlg d(nullptr, "Parametry transformacji", {"mo = 0.012", "dx = 1.5", "dy = -2.25", "", "", "", ""});
        EXPECT_EQ(visibleButtons(&d), std::vector<QString>{"ok1"});
        EXPECT_FALSE(d.Label1->isVisibleTo(&d));
        EXPECT_FALSE(d.Label2->isVisibleTo(&d));
        EXPECT_TRUE(d.Memo1->isVisibleTo(&d));
        EXPECT_EQ(memoLine(&d, 2), "dy = -2.25");
        EXPECT_EQ(d.Memo1->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }
}

TEST_F(TbladdlgTest, MemoThroughTheUiKeepsLinesAndCaption) {
    kavro::testing::onModal<Tbladdlg>([&](Tbladdlg* d) {
        EXPECT_EQ(d->windowTitle(), "Parametry transformacji");
        EXPECT_EQ(memoLine(d, 0), "mo = 0.012");
        EXPECT_EQ(memoLine(d, 1), "");
        EXPECT_EQ(memoLine(d, 2), "dx = 1.5");
        EXPECT_EQ(visibleButtons(d), std::vector<QString>{"ok1"});
        d->ok1->click();
    });
    ShowMemo("Parametry transformacji", {"mo = 0.012", "", "dx = 1.5", "", "", "", ""});
}

TEST(TbladdlgFormTest, LineBreakPairsBecomeOneBreak) {
    EXPECT_EQ(Tbladdlg::DisplayText("Błędne Hasło !\n\r\n\rI spróbuj\r\nznowu\rteraz"),
              QString("Błędne Hasło !\n\nI spróbuj\nznowu\nteraz"));
}

}  // namespace

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

TEST_F(TbladdlgTest, AWarningQuestionWithAnswersTheDialogLacksTakesThePlainBox) {
    QStringList shown;
    kavro::testing::onModal<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) shown << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Wszystkie") b->click();
    });
    kavro::ui::Message m;
    m.style = kavro::ui::Style::WarningDialog;
    m.text = "Usunąć zaznaczone elementy?";
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Abort, kavro::ui::Button::All};
    m.escapeAnswer = kavro::ui::Button::Abort;
    EXPECT_EQ(kavro::ui::current().message(m), kavro::ui::Button::All);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Nie", "Przerwij", "Tak", "Wszystkie"}));
}

}  // namespace
