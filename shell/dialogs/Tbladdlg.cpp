/*
 * Runs one dialog in three layouts: a centred memo, three label lines with a question, and a
 * left-aligned text view. SetMessage picks the layout from the message, and the Show methods
 * rearrange and fill the widgets that the constructor made once. Each layout hands its buttons to
 * showButtons, which sets them out in a centred row. A click goes through finishWith and Escape
 * through reject; both store answer_ before the dialog closes, so Answer() is ready when a modal
 * run returns.
 */
#include "shell/dialogs/Tbladdlg.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include "shell/dialogs/errorcodes.h"

using kavro::ui::Button;

namespace {

// The size the constructor gives the form; ShowAsTextView keeps whatever size is current.
constexpr int kClientWidth = 548;
constexpr int kClientHeight = 178;
// Memo mode: an outer size of 560 x 217 with the frame and title taken off.
constexpr int kMessageWidth = 552;
constexpr int kMessageHeight = 183;
// Question mode: an outer size of 381 x 155.
constexpr int kQuestionWidth = 373;
constexpr int kQuestionHeight = 121;
constexpr int kButtonWidth = 82;
constexpr int kButtonHeight = 25;

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A push button in a dialog is auto-default unless told otherwise, and the focused one would
    // then take Enter away from the default that showButtons picks.
    b->setAutoDefault(false);
    b->hide();
    return b;
}

// Empty text gives no lines at all, where split alone would return one empty string.
QStringList splitLines(const std::string& text) {
    if (text.empty()) return {};
    return QString::fromStdString(text).split(QLatin1Char('\n'));
}

}  // namespace

Tbladdlg::Tbladdlg(QWidget* owner) : QDialog(owner) {
    setObjectName("bladdlg");
    setWindowTitle("Uwaga !");
    // Customizing the frame and asking only for the title leaves out the usual close button.
    // Escape still ends the dialog, through reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    Label1 = makeLabel(this, "Label1");
    Label2 = makeLabel(this, "Label2");
    Label3 = makeLabel(this, "Label3");
    Label1->hide();
    Label2->hide();
    Label3->hide();

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setAcceptRichText(false);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(pal);
    Memo1->setGeometry(8, 8, kClientWidth - 16, kClientHeight - 50);

    ok1 = makeButton(this, "ok1", "OK");
    anuluj2 = makeButton(this, "anuluj2", "&Anuluj");
    tak1 = makeButton(this, "tak1", "&Tak");
    nie2 = makeButton(this, "nie2", "&Nie");
    anuluj3 = makeButton(this, "anuluj3", "&Anuluj");
    help3 = makeButton(this, "help3", "&Pomoc");
    connect(ok1, &QPushButton::clicked, this, [this] { finishWith(Button::Ok); });
    connect(anuluj2, &QPushButton::clicked, this, [this] { finishWith(Button::Cancel); });
    connect(tak1, &QPushButton::clicked, this, [this] { finishWith(Button::Yes); });
    connect(nie2, &QPushButton::clicked, this, [this] { finishWith(Button::No); });
    connect(anuluj3, &QPushButton::clicked, this, [this] { finishWith(Button::Cancel); });
    connect(help3, &QPushButton::clicked, this, [this] { finishWith(Button::Help); });

    setMemoLines(QStringList(), false);
    showButtons({ok1}, kClientWidth, kClientHeight - kButtonHeight - 10);
}

Tbladdlg::Tbladdlg(QWidget* owner, const QString& caption, const QStringList& texts) : Tbladdlg(owner) {
    setWindowTitle(caption);
    // mid stops at the end of a shorter list; an eighth text and those after it are dropped.
    QStringList lines = texts.mid(0, 7);
    if (caption == TransformationParametersCaption) {
        ShowAsTextView(lines);
        return;
    }
    const bool lineSevenBreaks = lines.size() >= 7 && lines[6].contains(QLatin1Char('\r'));
    setMemoLines(lines, lineSevenBreaks);
}

QString Tbladdlg::DisplayText(const std::string& text) {
    QString s = QString::fromStdString(text);
    // The two-character breaks must go before the lone '\r': if that were replaced first, "a\r\nb"
    // would become "a\n\nb" and show an extra blank line.
    s.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Replaces the whole memo text. One entry may hold several lines, so the entries are split again
// and the number of resulting lines counts, not the number of entries. The scroll bar comes on
// when the caller asks for it, when an entry contains '\r', or when there are more than
// WarningMemoLines lines; otherwise it is switched off again. Shorter texts are padded with empty
// lines up to that number.
void Tbladdlg::setMemoLines(const QStringList& lines, bool forceScrollBar) {
    QStringList shown;
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\r'))) forceScrollBar = true;
        shown += DisplayText(line.toStdString()).split(QLatin1Char('\n'));
    }
    if (shown.size() > WarningMemoLines) forceScrollBar = true;
    while (shown.size() < WarningMemoLines) shown << QString();
    Memo1->setPlainText(shown.join(QLatin1Char('\n')));
    Memo1->setVerticalScrollBarPolicy(forceScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Cancel has two widgets, one for questions and one for messages, so the caller must say which
// layout it fills. Callers skip a null result.
QPushButton* Tbladdlg::buttonFor(Button b, bool question) const {
    switch (b) {
        case Button::Ok: return ok1;
        case Button::Cancel: return question ? anuluj3 : anuluj2;
        case Button::Yes: return tak1;
        case Button::No: return nie2;
        case Button::Help: return help3;
        default: break;
    }
    return nullptr;  // not one of this dialog's answers
}

// Centres the buttons in the given order. Two buttons in the message layout take 2 * 82 + 8 = 172
// pixels, so they start at (552 - 172) / 2 = 190 and 280.
void Tbladdlg::showButtons(const std::vector<QPushButton*>& buttons, int clientWidth, int y) {
    // All six are hidden first, so that none stays behind from a layout shown earlier.
    for (QPushButton* b : {ok1, anuluj2, tak1, nie2, anuluj3, help3}) b->hide();
    const int gap = 8;
    const int total = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * gap;
    int x = (clientWidth - total) / 2;
    for (QPushButton* b : buttons) {
        b->setGeometry(x, y, kButtonWidth, kButtonHeight);
        b->show();
        x += kButtonWidth + gap;
    }
    // The first button in the caller's order answers Enter, so that order matters beyond the
    // looks.
    if (!buttons.empty()) {
        buttons.front()->setDefault(true);
        buttons.front()->setFocus();
    }
}

// Undoes what a question layout left: the labels are hidden and the memo is shown again. A
// pointSize of zero or less keeps the dialog's own font.
void Tbladdlg::ShowAsMessage(const QStringList& memoLines, int pointSize, const std::vector<Button>& buttons) {
    setFixedSize(kMessageWidth, kMessageHeight);
    Label1->hide();
    Label2->hide();
    Label3->hide();
    QFont f = font();
    if (pointSize > 0) f.setPointSize(pointSize);
    Memo1->setFont(f);
    // The memo is 183 - 25 - 28 = 130 high and ends at 138, ten pixels above the buttons at 148.
    Memo1->setGeometry(8, 8, kMessageWidth - 16, kMessageHeight - kButtonHeight - 28);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    setMemoLines(memoLines, false);
    Memo1->show();
    std::vector<QPushButton*> shown;
    for (Button b : buttons)
        if (QPushButton* p = buttonFor(b, false)) shown.push_back(p);
    // With no usable answer in the list the user still needs a way out, so OK is shown.
    if (shown.empty()) shown.push_back(ok1);
    showButtons(shown, kMessageWidth, kMessageHeight - kButtonHeight - 10);
}

// Shows at most three lines, and further ones are ignored. A missing line clears its label, which
// may still hold the text of an earlier question.
void Tbladdlg::ShowAsQuestion(const QStringList& lines, int pointSize, const std::vector<Button>& buttons) {
    setFixedSize(kQuestionWidth, kQuestionHeight);
    Memo1->hide();
    QFont f = font();
    if (pointSize > 0) f.setPointSize(pointSize);
    QLabel* labels[] = {Label1, Label2, Label3};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setFont(f);
        labels[i]->setText(i < lines.size() ? DisplayText(lines[i].toStdString()) : QString());
        // The labels start at 10, 32 and 54; the last ends at 74, above the buttons at 86.
        labels[i]->setGeometry(8, 10 + i * 22, kQuestionWidth - 16, 20);
        labels[i]->show();
    }
    std::vector<QPushButton*> shown;
    for (Button b : buttons)
        if (QPushButton* p = buttonFor(b, true)) shown.push_back(p);
    // An empty or unusable list falls back to yes, no and cancel, with yes as the default.
    if (shown.empty()) shown = {tak1, nie2, anuluj3};
    showButtons(shown, kQuestionWidth, kQuestionHeight - kButtonHeight - 10);
}

void Tbladdlg::ShowAsTextView(const QStringList& lines) {
    Label1->hide();
    Label2->hide();
    Label3->hide();
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignLeft));
    setMemoLines(lines, lines.size() >= 7 && lines[6].contains(QLatin1Char('\r')));
    Memo1->show();
    // Takes the dialog's current size instead of a constant, since this layout does not set one.
    showButtons({ok1}, width(), height() - kButtonHeight - 10);
}

// The caption is tested first, so the transformation caption gives the text view even if the
// message has labels. Otherwise labels make it a question, and the text is then not shown.
void Tbladdlg::SetMessage(const kavro::ui::Message& m) {
    setWindowTitle(QString::fromStdString(m.caption));
    SetEscapeAnswer(m.escapeAnswer);
    // Resets the answer of an earlier run, so that Answer() holds the escape answer until a button
    // is clicked.
    answer_ = m.escapeAnswer;
    if (m.caption == TransformationParametersCaption) {
        ShowAsTextView(splitLines(m.text));
    } else if (!m.labels.empty()) {
        QStringList lines;
        for (const std::string& l : m.labels) lines << QString::fromStdString(l);
        ShowAsQuestion(lines, m.fontPointSize, m.buttons);
    } else {
        ShowAsMessage(splitLines(m.text), m.fontPointSize, m.buttons);
    }
}

// The button's number also becomes the dialog's result code, so exec() returns it in place of the
// usual accepted or rejected.
void Tbladdlg::finishWith(Button b) {
    answer_ = b;
    done(static_cast<int>(b));
}

// Escape lands here. The result code is the escape answer's number, not QDialog's zero, so it
// agrees with Answer().
void Tbladdlg::reject() {
    answer_ = escape_;
    QDialog::done(static_cast<int>(escape_));
}
