/*
 * Turns typed text into a number and back, and ties a line edit to a calculator window. The edit's
 * text is the only store of the value: Value() parses it on each call and SetValue() writes a
 * formatted number over it. The button opens a calculator keyed with the current number, and the
 * event filter takes the result when that window closes.
 */
#include "shell/dialogs/TCalcEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "shell/dialogs/Tkalk_frm.h"

namespace kavro::calc {

// Spaces go and commas become dots before the parse, so "1 234,5" is read as 1234.5. A comma never
// groups digits: "1,234.5" turns into "1.234.5", the parse stops at the second dot and the result
// is nothing.
std::optional<double> ParseCalcText(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c == ' ') continue;
        s += c == ',' ? '.' : c;
    }
    if (s.empty()) return std::nullopt;
    // from_chars takes a leading minus but not a plus.
    if (s[0] == '+') s.erase(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // The whole text must be used up; isfinite turns away "inf" and "nan", which from_chars can
    // read.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string FormatCalcValue(double v, int decimals, std::string_view format) {
    const bool grouped = !format.empty() && format.front() == ',';
    const std::size_t dot = format.find('.');
    int shown = 0, always = 0;
    if (dot != std::string_view::npos)
        for (char c : format.substr(dot + 1)) {
            if (c == '0') ++always;
            if (c == '0' || c == '#') ++shown;
        }
    // The smaller of the two limits wins, and a negative `decimals` counts as 0. With ",0.##" and
    // 2 decimals, 1234.5 prints as "1234.50", loses the last zero and is grouped to "1 234.5".
    const int places = std::max(0, std::min(decimals, shown));
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    std::string s = buf;
    std::string frac;
    if (const std::size_t p = s.find('.'); p != std::string::npos) {
        frac = s.substr(p + 1);
        s.erase(p);
    }
    while (static_cast<int>(frac.size()) > always && !frac.empty() && frac.back() == '0') frac.pop_back();
    if (grouped) {
        const bool negative = !s.empty() && s[0] == '-';
        std::string digits = negative ? s.substr(1) : s;
        std::string out;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A space goes in where the digits left are a multiple of three: "1234567" splits with
            // 6 and 3 left, giving "1 234 567".
            if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
            out += digits[i];
        }
        s = (negative ? "-" : "") + out;
    }
    // A small negative that rounds to zero loses its sign: -0.001 at two places prints as "-0.00".
    if (s == "-0" && frac.find_first_not_of('0') == std::string::npos) s = "0";
    return frac.empty() ? s : s + "." + frac;
}

}  // namespace kavro::calc

TCalcEdit::TCalcEdit(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Edit = new QLineEdit(this);
    Button = new QToolButton(this);
    Button->setText("...");
    Button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(Edit, 1);
    row->addWidget(Button);
    setFocusProxy(Edit);
    connect(Edit, &QLineEdit::textChanged, this, &TCalcEdit::textChanged);
    // Leaving the edit rewrites a valid number in the display format; text that is not a number
    // stays as typed.
    connect(Edit, &QLineEdit::editingFinished, this, [this] {
        if (const auto v = Value()) SetValue(*v);
    });
    connect(Button, &QToolButton::clicked, this, [this] { OpenCalculator(); });
}

// The edit loses the focus while the children go: nothing reaches this half-destroyed window.
TCalcEdit::~TCalcEdit() { QObject::disconnect(Edit, nullptr, this, nullptr); }

std::optional<double> TCalcEdit::Value() const { return kavro::calc::ParseCalcText(Edit->text().toStdString()); }

void TCalcEdit::SetValue(double v) {
    const QString t = QString::fromStdString(kavro::calc::FormatCalcValue(v, decimals_, format_));
    // Setting an equal text would still clear the undo history and move the cursor.
    if (t != Edit->text()) Edit->setText(t);
}

QString TCalcEdit::Text() const { return Edit->text(); }
void TCalcEdit::SetText(const QString& text) { Edit->setText(text); }

Tkalk_frm* TCalcEdit::Calculator() const { return calc_.data(); }

Tkalk_frm* TCalcEdit::OpenCalculator() {
    if (calc_) {
        calc_->raise();
        return calc_;
    }
    calc_ = new Tkalk_frm(window());
    calc_->installEventFilter(this);
    // Started from the edit's number, key by key.
    if (const auto v = Value(); v && *v != 0) {
        // The sign is keyed last, so -12.5 clicks "1", "2", ".", "5" and then "±". A character
        // without a key is skipped.
        const std::string digits = kavro::calc::FormatCalcValue(std::fabs(*v), 5, "0.#####");
        for (char c : digits)
            if (QPushButton* k = calc_->Key(QString(QChar(c)))) k->click();
        if (*v < 0)
            if (QPushButton* k = calc_->Key(QString::fromUtf8("±"))) k->click();
    }
    const QPoint below = mapToGlobal(QPoint(0, height()));
    calc_->move(below);
    calc_->show();
    return calc_;
}

bool TCalcEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calc_ && event->type() == QEvent::Close) {
        const auto& c = calc_->Calculator();
        // The filter runs before the window handles its close event, so the display can still be
        // read. After a calculator error the edit keeps its text.
        if (!c.Error()) SetValue(c.DisplayValue());
        // The closed window goes later; the next button press opens a new one.
        calc_->removeEventFilter(this);
        calc_ = nullptr;
    }
    return QWidget::eventFilter(watched, event);
}
