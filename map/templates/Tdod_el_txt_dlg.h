#pragma once
// "Element: tekst": a text element's name, heights per scale, flags,
// default text and colour.
#include <QDialog>
#include <array>

#include "map/templates/dialogsupport.h"
#include "map/templates/templatestore.h"

class QCheckBox;
class QLineEdit;

class Tdod_el_txt_dlg : public QDialog {
    Q_OBJECT
public:
    Tdod_el_txt_dlg(QWidget* parent, int mode, kavro::templates::ElementRecord record);
    kavro::templates::ElementRecord Record() const;

    QLineEdit* nazwa = nullptr;
    std::array<QLineEdit*, 4> f{};
    std::array<QCheckBox*, 5> b{};
    QLineEdit* s1 = nullptr;
    kavro::templates::ColourBox cb_kolor;

private:
    kavro::templates::ElementRecord record_;
};

namespace kavro::templates {
// A size field's text: '.' or ',' as the separator; 0 when unreadable.
double SizeFieldValue(const QString& text);
QString SizeFieldText(double v);
// "1:500", "1:1000", "1:2000", "1:5000".
const char* ScaleCaption(int k);
// The four per-scale size fields f1..f4 under their scales, in a group box
// with `caption`, filled from `values`.
QWidget* MakeScaleSizeFields(QWidget* parent, const QString& caption, const std::array<double, 4>& values,
                             std::array<QLineEdit*, 4>& fields);
}  // namespace kavro::templates
