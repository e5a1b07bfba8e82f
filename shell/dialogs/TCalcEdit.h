#pragma once
// A number edit with a button that opens the calculator window over it; the
// calculator's result comes back into the edit when that window closes.
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;
class QToolButton;
class Tkalk_frm;

namespace kavro::calc {

// The number in a calculator edit's text: '.' or ',' as the decimal sign,
// spaces between digit groups; nothing for an empty text or one that is not
// a number.
std::optional<double> ParseCalcText(std::string_view text);
// v rounded to `decimals` and written by a display format of '0' (a digit
// always shown), '#' (shown when not zero) and a leading ',' (digit groups of
// three split by spaces): ",0.##" gives "1 234.5" for 1234.5.
std::string FormatCalcValue(double v, int decimals, std::string_view format);

}  // namespace kavro::calc

class TCalcEdit : public QWidget {
    Q_OBJECT
public:
    explicit TCalcEdit(QWidget* parent = nullptr);
    ~TCalcEdit() override;

    void SetDecimals(int decimals) { decimals_ = decimals; }
    int Decimals() const { return decimals_; }
    void SetDisplayFormat(const QString& format) { format_ = format.toStdString(); }
    std::optional<double> Value() const;
    // Shows v in the display format.
    void SetValue(double v);
    QString Text() const;
    // Sets the text as it stands (no format).
    void SetText(const QString& text);
    // The calculator window over the edit, started from the edit's number.
    Tkalk_frm* OpenCalculator();
    // The open calculator window, null when none.
    Tkalk_frm* Calculator() const;

    QLineEdit* Edit = nullptr;
    QToolButton* Button = nullptr;

signals:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int decimals_ = 2;
    std::string format_ = "0.##";
    QPointer<Tkalk_frm> calc_;
};
