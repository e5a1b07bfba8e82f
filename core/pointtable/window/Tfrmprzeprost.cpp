/*
 * Collects limits for X, Y and Z and a code, and passes them to SievePoints when OK is pressed.
 * The X and Y limits can be typed or taken from a map sheet. For the latter, data runs through the
 * lower group: a point number fills X and Y, these with the scale and zone give a sheet name, and
 * the sheet name gives the corners written into the limit fields. The steps are independent, so
 * the user can enter at any of them by typing. The edit fields are the shared state, and numberOf
 * turns their text into numbers.
 */
#include "core/pointtable/window/Tfrmprzeprost.h"

#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <optional>

#include "core/pointstore/TPolStr.h"
#include "core/pointstore/recentcodesmenu.h"
#include "core/pointtable/renumber.h"
#include "core/store/Ttabele.h"
#include "map/sheets/sheets.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace {

// Reads a field as a finite number with either decimal sign: "12,5" gives 12.5. Empty text,
// trailing characters, "inf" and overflow give nullopt, so a caller can tell a missing value from
// 0.
std::optional<double> numberOf(const QLineEdit* e) {
    std::string t = e->text().trimmed().toStdString();
    for (char& c : t) {
        if (c == ',') c = '.';
    }
    // std::from_chars doesn't accept a leading plus sign, so "+100" would be refused without this.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Twelve characters hold at most 999999999999, so for plain digits the length binds before the
// 1e12 range does. The validator belongs to the field and goes with it.
QLineEdit* limitField(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(12);
    auto* v = new QDoubleValidator(-1e12, 1e12, 2, e);
    // Standard notation keeps exponents such as "1e5" from being typed.
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    e->setValidator(v);
    return e;
}

}  // namespace

Tfrmprzeprost::Tfrmprzeprost(QWidget* parent, Ttabele& table, SieveDialogOptions options)
    : QDialog(parent), table_(table), options_(options) {
    setWindowTitle(QStringLiteral("Przesiewanie"));
    auto* layout = new QVBoxLayout(this);
    auto* limits = new QGroupBox(QStringLiteral("Parametry przesiewania:"), this);
    auto* grid = new QGridLayout(limits);
    XMin = limitField(limits);
    XMax = limitField(limits);
    YMin = limitField(limits);
    YMax = limitField(limits);
    ZMin = limitField(limits);
    ZMax = limitField(limits);
    const char* labels[] = {"X min", "X max", "Y min", "Y max", "Z min", "Z max"};
    QLineEdit* fields[] = {XMin, XMax, YMin, YMax, ZMin, ZMax};
    // labels and fields must stay in the same order. Two pairs go on a row: i = 3 lands in row 1,
    // with the label in column 2 and YMax in column 3.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), limits), i / 2, (i % 2) * 2);
        grid->addWidget(fields[i], i / 2, (i % 2) * 2 + 1);
    }
    Kod = new QLineEdit(limits);
    Kod->setMaxLength(10);
    grid->addWidget(new QLabel(QStringLiteral("Kod:"), limits), 3, 0);
    grid->addWidget(Kod, 3, 1);
    layout->addWidget(limits);
    recent_ = new QMenu(QStringLiteral("&Ostatnie kody"), this);
    // Recent codes come from the clipboard object. Without it the menu stays unbound and the code
    // field keeps its standard context menu.
    if (options_.Clipboard) {
        BindRecentCodesMenu(*recent_, *options_.Clipboard, options_.CharacterCodes, [this](std::int32_t code) {
            Kod->setText(QString::fromStdString(table_.GetCodeText(code)).remove(QLatin1Char('&')));
        });
        Kod->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Kod, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { recent_->exec(Kod->mapToGlobal(at)); });
    }

    auto* sheet = new QGroupBox(QStringLiteral("Godło:"), this);
    auto* form = new QFormLayout(sheet);
    Nr = new QLineEdit(sheet);
    PointX = new QLineEdit(sheet);
    PointY = new QLineEdit(sheet);
    Scale = new QLineEdit(sheet);
    Sheet = new QLineEdit(sheet);
    Sheet->setMaxLength(15);
    form->addRow(QStringLiteral("Nr:"), Nr);
    form->addRow(QStringLiteral("X:"), PointX);
    form->addRow(QStringLiteral("Y:"), PointY);
    form->addRow(QStringLiteral("Skala 1:"), Scale);
    form->addRow(Sheet);
    auto* compute = new QPushButton(QStringLiteral("&Wyznacz godło"), sheet);
    auto* use = new QPushButton(QStringLiteral("&Użyj godła"), sheet);
    form->addRow(compute, use);
    layout->addWidget(sheet);
    // editingFinished also fires when focus leaves the field, so moving on to the button below has
    // X and Y filled in first.
    connect(Nr, &QLineEdit::editingFinished, this, &Tfrmprzeprost::NumberEntered);
    connect(compute, &QPushButton::clicked, this, &Tfrmprzeprost::ComputeSheetClick);
    connect(use, &QPushButton::clicked, this, &Tfrmprzeprost::UseSheetClick);
    Scale->setText(QString::number(options_.Clipboard ? options_.Clipboard->RememberedScale : 1000));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &Tfrmprzeprost::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Tfrmprzeprost::NumberEntered() {
    const std::string number = Nr->text().trimmed().toStdString();
    if (number.empty()) return;
    try {
        // The index is switched and the search made on the object returned here, not on
        // table_.Points itself.
        kavro::db::Table c = table_.Points.openAnother();
        c.setIndex("numer");
        // An unknown number leaves X and Y as they are, so coordinates typed by hand survive.
        if (!c.findKey({kavro::db::Value(number)})) return;
        auto text = [](const kavro::db::Field& f) {
            // Null and values from 1e15 up mean the point lacks that coordinate. The field is then
            // emptied, and ComputeSheetClick reports the gap instead of using a huge number.
            return f.isNull() || f.asFloat() >= 1e15 ? QString() : QString::number(f.asFloat(), 'f', 2);
        };
        PointX->setText(text(c.field("x")));
        PointY->setText(text(c.field("y")));
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
}

void Tfrmprzeprost::ComputeSheetClick() {
    const auto x = numberOf(PointX), y = numberOf(PointY);
    if (!x || !y || *x >= 1e15 || *y >= 1e15) {
        kavro::ui::showInformation("Brak współrzędnych punktu dla którego obliczane ma być godło");
        return;
    }
    if (options_.Zone1965 == 0) {
        kavro::ui::showInformation("Ustaw strefę (\"Opcje\" -> Obliczenia -> Strefa).");
        return;
    }
    const auto scale = numberOf(Scale);
    // Rounds to the nearest whole number, halves away from zero: 1234.5 becomes 1235.
    const auto whole = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    // The zone is passed as a digit character, so zone 3 becomes '3'. An unreadable scale is
    // passed as 0.
    Sheet->setText(QString::fromStdString(kavro::map::SheetName1965(
        static_cast<char>('0' + options_.Zone1965), whole(*x), whole(*y), scale ? whole(*scale) : 0)));
}

void Tfrmprzeprost::UseSheetClick() {
    // Any designation yields a rectangle; one that names no zone would give a
    // rectangle far off every map, so it is refused.
    const std::string name = Sheet->text().trimmed().left(15).toStdString();
    if (name.empty() || name[0] < '1' || name[0] > '5') {
        kavro::ui::showError("Nieprawidłowe godło arkusza.");
        return;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t scale = 0;
    kavro::map::SheetExtent1965(name, x1, y1, x2, y2, scale);
    // Just the X and Y limits are replaced. Z limits and code stay, so a sheet can be combined
    // with them.
    XMin->setText(QString::number(x1, 'f', 2));
    XMax->setText(QString::number(x2, 'f', 2));
    YMin->setText(QString::number(y1, 'f', 2));
    YMax->setText(QString::number(y2, 'f', 2));
}

void Tfrmprzeprost::OKBtnClick() {
    kavro::pointtable::SieveSettings s;
    // An empty field gives nullopt, which keeps "no limit typed" distinct from a limit of 0.
    s.XMin = numberOf(XMin);
    s.XMax = numberOf(XMax);
    s.YMin = numberOf(YMin);
    s.YMax = numberOf(YMax);
    s.ZMin = numberOf(ZMin);
    s.ZMax = numberOf(ZMax);
    s.Code = Kod->text().trimmed().toStdString();
    try {
        // A negative result leaves the dialog open with its fields untouched. Zero or more goes on
        // to close it.
        if (kavro::pointtable::SievePoints(table_, s) < 0) return;
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    // The scale is remembered only once the sieve has gone through. The bounds keep the cast
    // within 32 bits, and a fraction is cut off: 500.7 is stored as 500.
    if (const auto scale = numberOf(Scale); scale && options_.Clipboard && *scale >= 1 && *scale <= 1e9)
        options_.Clipboard->RememberedScale = static_cast<std::int32_t>(*scale);
    accept();
}
