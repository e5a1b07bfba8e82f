/*
 * Asks for a radius and doesn't let OK close the dialog until the text is a usable number. accept
 * and the caller both go through Radius, so what was checked is also what is returned.
 */
#include "core/pointtable/window/Tfrmprn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/ui/ui.h"

Tfrmprn::Tfrmprn(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Wprowadź promień");
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel("Promień okręgu wyznaczającego obszar, w którym", this);
    Label2 = new QLabel("mają znajdować się punkty", this);
    Label3 = new QLabel("R=", this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(14);
    Label3->setBuddy(Edit1);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Anuluj", this);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(Label2, 1, 0, 1, 3);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit1, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 3, 0, 1, 3);
    connect(OKBtn, &QPushButton::clicked, this, &Tfrmprn::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmprn::reject);
}

std::optional<double> Tfrmprn::Radius() const {
    std::string text = Edit1->text().trimmed().toStdString();
    // std::from_chars knows only the dot, whatever the locale, so "12,5" is read as 12.5.
    for (char& c : text)
        if (c == ',') c = '.';
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "5 m" is refused. The finite test stops "inf" and "nan",
    // which from_chars can parse.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

// Overrides the dialog's own slot. On bad input it returns without calling the base, so the dialog
// stays open with the text kept for correction.
void Tfrmprn::accept() {
    if (!Radius()) {
        kavro::ui::showWarning("Promień musi być liczbą nieujemną");
        Edit1->setFocus();
        return;
    }
    QDialog::accept();
}
