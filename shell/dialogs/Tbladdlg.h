#pragma once
// The shared "Uwaga !" dialog: a memo for messages, three labels for
// yes / no / cancel questions, and a left-aligned text view for computed
// parameters. Each button closes the dialog and leaves its answer.
#include <QDialog>
#include <QStringList>
#include <vector>

#include "platform/ui/ui.h"

class QLabel;
class QPushButton;
class QTextEdit;

class Tbladdlg : public QDialog {
    Q_OBJECT
public:
    // The form with the caption "Uwaga !" and an empty memo.
    explicit Tbladdlg(QWidget* owner = nullptr);
    // The form with `caption` and memo lines 1 to 7 from `texts`. The caption
    // "Parametry transformacji" makes it the text view.
    Tbladdlg(QWidget* owner, const QString& caption, const QStringList& texts);

    // Memo mode: up to ten memo lines (more scroll), the given buttons.
    void ShowAsMessage(const QStringList& memoLines, int pointSize, const std::vector<kavro::ui::Button>& buttons);
    // Question mode: the memo hidden, Label1 to Label3 show the lines.
    void ShowAsQuestion(const QStringList& lines, int pointSize, const std::vector<kavro::ui::Button>& buttons);
    // Text view: only OK, the memo left-aligned in the system's fixed font.
    void ShowAsTextView(const QStringList& lines);
    // Fills the dialog from a WarningDialog-style message.
    void SetMessage(const kavro::ui::Message& m);

    void SetEscapeAnswer(kavro::ui::Button b) { escape_ = b; }
    // The button that closed the dialog; the escape answer when none did.
    kavro::ui::Button Answer() const { return answer_; }

    // Multi-line texts come with "\n\r" or "\r\n" between lines; Qt wants '\n'.
    static QString DisplayText(const std::string& text);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QTextEdit* Memo1 = nullptr;
    QPushButton* ok1 = nullptr;
    QPushButton* anuluj2 = nullptr;
    QPushButton* tak1 = nullptr;
    QPushButton* nie2 = nullptr;
    QPushButton* anuluj3 = nullptr;
    QPushButton* help3 = nullptr;

protected:
    void reject() override;

private:
    void finishWith(kavro::ui::Button b);
    void setMemoLines(const QStringList& lines, bool forceScrollBar);
    void showButtons(const std::vector<QPushButton*>& buttons, int clientWidth, int y);
    QPushButton* buttonFor(kavro::ui::Button b, bool question) const;

    kavro::ui::Button answer_ = kavro::ui::Button::Cancel;
    kavro::ui::Button escape_ = kavro::ui::Button::Cancel;
};
