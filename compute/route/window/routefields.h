#pragma once
// Entry fields of the route dialogs: numbers typed with '.' or ',' within a
// range and to a number of decimals; an empty field is an empty value.
#include <QString>

class QLineEdit;
class QWidget;

namespace kavro::route {

QLineEdit* NumberField(QWidget* parent, double low, double high, int decimals, const char* name);
// The value shown with its decimals; empty for an empty value.
void ShowNumber(QLineEdit* e, double v, int decimals);
// The typed value; NoValue when empty. A text outside the field's range or
// not a number gives `keep`.
double FieldValue(const QLineEdit* e, double keep);

}  // namespace kavro::route
