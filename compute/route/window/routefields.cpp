/*
 * Creates numeric entry fields and converts between their text and doubles, with an empty text
 * standing for an empty value. The validator limits what can be typed, and FieldValue checks the
 * range again when the text is read.
 */
#include "compute/route/window/routefields.h"

#include <QLineEdit>
#include <QValidator>

#include <string>

#include "compute/route/routemodel.h"
#include "compute/route/routerows.h"

namespace kavro::route {

namespace {

// Digits with one separator, '.' or ',', at most `decimals` after it; a
// minus sign when the range goes below 0.
class NumberValidator : public QValidator {
public:
    NumberValidator(double low, double high, int decimals, QObject* parent)
        : QValidator(parent), low_(low), high_(high), decimals_(decimals) {}

    // Out-of-range numbers are Intermediate, not Invalid, so that typing can go on: with a range
    // of 5 to 100, "1" must be allowed on the way to "10". With two decimals, "1.234" is Invalid
    // at the third digit.
    State validate(QString& input, int&) const override {
        const QString s = input.trimmed();
        int separators = 0, after = 0;
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c == '-' && i == 0 && low_ < 0) continue;
            if (c == '.' || c == ',') {
                if (++separators > 1) return Invalid;
                continue;
            }
            if (!c.isDigit()) return Invalid;
            if (separators > 0 && ++after > decimals_) return Invalid;
        }
        double v = 0;
        if (s.isEmpty()) return Acceptable;
        if (!ParseNumber(s.toStdString(), v)) return Intermediate;
        return v >= low_ && v <= high_ ? Acceptable : Intermediate;
    }

    // Public because FieldValue reads the range back from the field's validator.
    double low_, high_;
    int decimals_;
};

}  // namespace

QLineEdit* NumberField(QWidget* parent, double low, double high, int decimals, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setValidator(new NumberValidator(low, high, decimals, e));
    e->setMaximumWidth(120);
    return e;
}

void ShowNumber(QLineEdit* e, double v, int decimals) {
    e->setText(IsGiven(v) ? QString::number(v, 'f', decimals) : QString());
}

double FieldValue(const QLineEdit* e, double keep) {
    double v = NoValue;
    if (!ParseNumber(e->text().toStdString(), v)) return keep;
    if (!IsGiven(v)) return NoValue;
    // A field may still hold an Intermediate text when it is read; a field without this validator
    // gets no range check.
    if (const auto* n = dynamic_cast<const NumberValidator*>(e->validator()))
        if (v < n->low_ || v > n->high_) return keep;
    return v;
}

}  // namespace kavro::route
