/*
 * Builds the editor's modal forms and turns what the user enters back into plain settings values.
 * A constructor fills its widgets from the settings passed in and value() reads the widgets again,
 * so the caller's settings are never written to. The functions held by ReportEditorDialogs() run a
 * form and give its value after OK, or an empty optional after Cancel. Spin boxes limit and round
 * what they are given, so a value can change on its way through even when the user touches
 * nothing. Several combo boxes stand for enums by index, which makes the order of their items
 * matter.
 */
#include "core/reports/window/editordialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kavro::reports {
namespace {

// The dialog's form above its OK and Cancel buttons.
QFormLayout* formOf(QDialog* d, const QString& caption) {
    d->setWindowTitle(caption);
    auto* box = new QVBoxLayout(d);
    // The form joins a layout already installed on the dialog, so widgets that callers create
    // without a parent become the dialog's children, and are deleted with it, once added as rows.
    auto* form = new QFormLayout;
    box->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    box->addWidget(buttons);
    return form;
}

// Range and decimals must come before the value, because setValue() clamps and rounds to the
// limits in force. With the default maximum of 99.99, a font size of 120 would become 99.99.
QDoubleSpinBox* number(double value, double min, double max, double step, int decimals) {
    auto* s = new QDoubleSpinBox;
    s->setRange(min, max);
    s->setDecimals(decimals);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

QCheckBox* check(const QString& text, bool on) {
    auto* c = new QCheckBox(text);
    c->setChecked(on);
    return c;
}

// Shared path of the dialogs built from a value and a parent. The result type comes from the
// dialog's own value(), which is read while the dialog still exists on the stack; Cancel or
// closing the window gives nullopt.
template <class Dialog, class Value>
auto runDialog(QWidget* parent, const Value& v) -> std::optional<decltype(std::declval<Dialog>().value())> {
    Dialog d(v, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.value();
}

// Both ends are included. The name is UTF-8 and becomes the combo box text.
struct SymbolRange {
    const char* name;
    char32_t from, to;
};
// The position here is also the index in the range combo box, which showRange() uses to look the
// range up.
constexpr SymbolRange kRanges[] = {
    {"Łaciński", 0x21, 0x7E},   {"Łaciński uzupełniony", 0xA1, 0x17F}, {"Grecki", 0x391, 0x3C9},
    {"Interpunkcja", 0x2010, 0x2044}, {"Strzałki", 0x2190, 0x21FF}, {"Matematyczne", 0x2200, 0x22FF},
};
constexpr int kSymbolColumns = 16;

// Listed in the order of TabStopSetting::Kind: the combo index is cast to and from that enum, so
// reordering these texts would change the meaning of a choice.
const char* const kTabKinds[] = {"do lewej", "do środka", "do prawej", "dziesiętny"};

}  // namespace

// The table is built on the first call and lives until the program ends. The reference is mutable,
// so a replaced function stays in force for later callers. The entries are matched to the members
// of EditorDialogs by position.
EditorDialogs& ReportEditorDialogs() {
    static EditorDialogs d{
        [](QWidget* p) -> std::optional<char32_t> {
            // Does not go through runDialog: the constructor takes no starting value, and value()
            // is already optional, so accepting with an empty cell current gives nullopt just as
            // Cancel does.
            SymbolDialog dlg(p);
            if (dlg.exec() != QDialog::Accepted) return std::nullopt;
            return dlg.value();
        },
        [](QWidget* p, const TableSettings& s) { return runDialog<TableDialog>(p, s); },
        [](QWidget* p, int count) { return runDialog<PageRangeDialog>(p, count); },
        [](QWidget* p, const FontSettings& s) { return runDialog<FontDialog>(p, s); },
        [](QWidget* p, const ParagraphSettings& s) { return runDialog<ParagraphDialog>(p, s); },
        [](QWidget* p, const BorderSettings& s) { return runDialog<BorderDialog>(p, s); },
        [](QWidget* p, const std::vector<TabStopSetting>& s) { return runDialog<TabDialog>(p, s); },
        [](QWidget* p, BulletStyle s) { return runDialog<BulletDialog>(p, s); },
        [](QWidget* p, const PageSettings& s) { return runDialog<PageDialog>(p, s); },
    };
    return d;
}

SymbolDialog::SymbolDialog(QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Symbol"));
    range = new QComboBox;
    for (const SymbolRange& r : kRanges) range->addItem(QString::fromUtf8(r.name));
    form->addRow(QStringLiteral("Zakres:"), range);
    grid = new QTableWidget;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(28);
    form->addRow(grid);
    // Connected only after the combo box is filled, since adding its first item emits
    // currentIndexChanged while the grid does not exist yet. That is why the first range is shown
    // by an explicit call below.
    connect(range, &QComboBox::currentIndexChanged, this, &SymbolDialog::showRange);
    // The last row can have cells without a character; a double click there leaves the dialog
    // open.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { if (value()) accept(); });
    showRange(0);
    resize(520, 380);
}

// Rebuilds the grid for one range. An index outside the table, such as the combo box's -1 for no
// choice, is clamped to the nearest range.
void SymbolDialog::showRange(int index) {
    const SymbolRange& r = kRanges[std::clamp(index, 0, int(std::size(kRanges)) - 1)];
    const int n = int(r.to - r.from) + 1;
    grid->clear();
    grid->setColumnCount(kSymbolColumns);
    // Rounds up to whole rows. The Greek range has 0x3C9 - 0x391 + 1 = 57 characters, so (57 + 15)
    // / 16 = 4 rows, the last with 9 cells filled and 7 left without an item.
    grid->setRowCount((n + kSymbolColumns - 1) / kSymbolColumns);
    for (int i = 0; i < n; ++i) {
        const char32_t c = r.from + char32_t(i);
        auto* item = new QTableWidgetItem(QString::fromUcs4(&c, 1));
        // The code point itself is kept with the item, so value() does not have to decode the
        // displayed text.
        item->setData(Qt::UserRole, uint(c));
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(i / kSymbolColumns, i % kSymbolColumns, item);
    }
    // Makes the first character current, so OK has a result even if the user never clicks the
    // grid.
    grid->setCurrentCell(0, 0);
}

std::optional<char32_t> SymbolDialog::value() const {
    const QTableWidgetItem* item = grid->currentItem();
    if (!item) return std::nullopt;
    return char32_t(item->data(Qt::UserRole).toUInt());
}

TableDialog::TableDialog(const TableSettings& s, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Wstaw tabelę"));
    rows = new QSpinBox;
    // The range is set before the value, so a count outside it is pulled to the nearest limit and
    // the result is always at least one row and one column.
    rows->setRange(1, kMaxTableRows);
    rows->setValue(s.rows);
    columns = new QSpinBox;
    columns->setRange(1, kMaxTableColumns);
    columns->setValue(s.columns);
    borders = check(QStringLiteral("linie tabeli"), s.borders);
    form->addRow(QStringLiteral("Liczba wierszy:"), rows);
    form->addRow(QStringLiteral("Liczba kolumn:"), columns);
    form->addRow(borders);
}

TableSettings TableDialog::value() const { return {rows->value(), columns->value(), borders->isChecked()}; }

PageRangeDialog::PageRangeDialog(int count, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Drukuj od strony do strony"));
    // Keeps the range valid for an empty document: a count of 0 or less offers page 1 to 1.
    // Otherwise the form opens on the whole document, 1 to count.
    count = std::max(count, 1);
    from = new QSpinBox;
    from->setRange(1, count);
    from->setValue(1);
    to = new QSpinBox;
    to->setRange(1, count);
    to->setValue(count);
    form->addRow(QStringLiteral("Od strony:"), from);
    form->addRow(QStringLiteral("Do strony:"), to);
}

std::pair<int, int> PageRangeDialog::value() const { return {from->value(), to->value()}; }

FontDialog::FontDialog(const FontSettings& s, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Czcionka"));
    family = new QComboBox;
    // An editable box keeps a family name that is not installed here; a fixed list would ignore it
    // and return some other font after OK.
    family->setEditable(true);
    family->addItems(QFontDatabase::families());
    family->setCurrentText(QString::fromStdString(s.family));
    size = number(s.pointSize, 1, 1638, 1, 1);
    bold = check(QStringLiteral("pogrubiona"), s.bold);
    italic = check(QStringLiteral("kursywa"), s.italic);
    underline = check(QStringLiteral("podkreślona"), s.underline);
    strikeOut = check(QStringLiteral("przekreślona"), s.strikeOut);
    form->addRow(QStringLiteral("Czcionka:"), family);
    form->addRow(QStringLiteral("Wielkość:"), size);
    for (QCheckBox* c : {bold, italic, underline, strikeOut}) form->addRow(c);
}

FontSettings FontDialog::value() const {
    return {family->currentText().trimmed().toStdString(), size->value(), bold->isChecked(), italic->isChecked(),
            underline->isChecked(), strikeOut->isChecked()};
}

ParagraphDialog::ParagraphDialog(const ParagraphSettings& s, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Akapit"));
    align = new QComboBox;
    align->addItems({QStringLiteral("do lewej"), QStringLiteral("do środka"), QStringLiteral("do prawej"),
                     QStringLiteral("wyjustowany")});
    // The items follow the order of ParagraphAlign, as the enum's number is used directly as the
    // index.
    align->setCurrentIndex(int(s.align));
    left = number(s.leftCm, 0, 50, 0.1, 2);
    right = number(s.rightCm, 0, 50, 0.1, 2);
    // Negative values are allowed only here, for a first line that starts left of the rest of the
    // paragraph.
    firstLine = number(s.firstLineCm, -50, 50, 0.1, 2);
    before = number(s.beforePt, 0, 1000, 1, 1);
    after = number(s.afterPt, 0, 1000, 1, 1);
    form->addRow(QStringLiteral("Wyrównanie:"), align);
    form->addRow(QStringLiteral("Wcięcie z lewej [cm]:"), left);
    form->addRow(QStringLiteral("Wcięcie z prawej [cm]:"), right);
    form->addRow(QStringLiteral("Pierwszy wiersz [cm]:"), firstLine);
    form->addRow(QStringLiteral("Odstęp przed [pt]:"), before);
    form->addRow(QStringLiteral("Odstęp po [pt]:"), after);
}

ParagraphSettings ParagraphDialog::value() const {
    // If the combo box has no current item, its index of -1 is clamped to 0, the left alignment.
    return {ParagraphAlign(std::clamp(align->currentIndex(), 0, 3)), left->value(), right->value(), firstLine->value(),
            before->value(), after->value()};
}

BorderDialog::BorderDialog(const BorderSettings& s, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Obramowanie"));
    top = check(QStringLiteral("górna"), s.top);
    bottom = check(QStringLiteral("dolna"), s.bottom);
    left = check(QStringLiteral("lewa"), s.left);
    right = check(QStringLiteral("prawa"), s.right);
    // The width cannot reach zero: 0 comes back as 0.25 pt. Lines are switched off with the side
    // boxes, not through the width.
    width = number(s.widthPt, 0.25, 12, 0.25, 2);
    for (QCheckBox* c : {top, bottom, left, right}) form->addRow(c);
    form->addRow(QStringLiteral("Grubość linii [pt]:"), width);
}

BorderSettings BorderDialog::value() const {
    return {top->isChecked(), bottom->isChecked(), left->isChecked(), right->isChecked(), width->value()};
}

TabDialog::TabDialog(const std::vector<TabStopSetting>& s, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Tabulatory"));
    stops = new QTableWidget(0, 2);
    stops->setHorizontalHeaderLabels({QStringLiteral("Pozycja [cm]"), QStringLiteral("Rodzaj")});
    stops->verticalHeader()->hide();
    form->addRow(stops);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Dodaj"));
    auto* remove = new QPushButton(QStringLiteral("Usuń"));
    row->addWidget(add);
    row->addWidget(remove);
    form->addRow(row);
    connect(add, &QPushButton::clicked, this, [this] {
        TabStopSetting next;
        // Places the new stop 1.25 cm past the one in the last row, so after 2.5 comes 3.75; an
        // empty list starts at 1.25. back() has an element here because addStop() gives each row
        // both of its widgets. A result over 100 cm is cut to 100 by the spin box.
        next.cm = stops->rowCount() > 0 ? value().back().cm + 1.25 : 1.25;
        addStop(next);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, and then nothing is removed.
        if (stops->currentRow() >= 0) stops->removeRow(stops->currentRow());
    });
    for (const TabStopSetting& t : s) addStop(t);
}

void TabDialog::addStop(const TabStopSetting& s) {
    const int r = stops->rowCount();
    // The row has to exist before its cells can take widgets; the table then owns them and deletes
    // them with the row.
    stops->insertRow(r);
    stops->setCellWidget(r, 0, number(s.cm, 0, 100, 0.25, 2));
    auto* kind = new QComboBox;
    for (const char* k : kTabKinds) kind->addItem(QString::fromUtf8(k));
    kind->setCurrentIndex(int(s.kind));
    stops->setCellWidget(r, 1, kind);
}

// Reads the cell widgets, as the cells hold no items. The stops come out in row order, neither
// sorted by position nor freed of duplicates.
std::vector<TabStopSetting> TabDialog::value() const {
    std::vector<TabStopSetting> out;
    for (int r = 0; r < stops->rowCount(); ++r) {
        const auto* at = qobject_cast<QDoubleSpinBox*>(stops->cellWidget(r, 0));
        const auto* kind = qobject_cast<QComboBox*>(stops->cellWidget(r, 1));
        if (at && kind) out.push_back({at->value(), TabStopSetting::Kind(std::clamp(kind->currentIndex(), 0, 3))});
    }
    return out;
}

BulletDialog::BulletDialog(BulletStyle s, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Wypunktowanie"));
    style = new QComboBox;
    style->addItems({QStringLiteral("brak"), QStringLiteral("punktory •"), QStringLiteral("numeracja 1. 2. 3.")});
    // The items follow the order of BulletStyle, and value() casts the index back, limited to
    // 0..2.
    style->setCurrentIndex(int(s));
    form->addRow(QStringLiteral("Styl:"), style);
}

BulletStyle BulletDialog::value() const { return BulletStyle(std::clamp(style->currentIndex(), 0, 2)); }

PageDialog::PageDialog(const PageSettings& s, QWidget* parent) : QDialog(parent) {
    QFormLayout* form = formOf(this, QStringLiteral("Układ strony"));
    // Margins keep one decimal, so 2.54 cm is shown, and returned after OK, as 2.5.
    top = number(s.topCm, 0, 10, 0.1, 1);
    bottom = number(s.bottomCm, 0, 10, 0.1, 1);
    left = number(s.leftCm, 0, 10, 0.1, 1);
    right = number(s.rightCm, 0, 10, 0.1, 1);
    orientation = new QComboBox;
    orientation->addItems({QStringLiteral("pionowa"), QStringLiteral("pozioma")});
    orientation->setCurrentIndex(s.landscape ? 1 : 0);
    form->addRow(QStringLiteral("Górny margines [cm]:"), top);
    form->addRow(QStringLiteral("Dolny margines [cm]:"), bottom);
    form->addRow(QStringLiteral("Lewy margines [cm]:"), left);
    form->addRow(QStringLiteral("Prawy margines [cm]:"), right);
    form->addRow(QStringLiteral("Orientacja:"), orientation);
}

PageSettings PageDialog::value() const {
    // The order is that of the fields in PageSettings, left and right first, unlike the order of
    // the rows on the form.
    return {left->value(), right->value(), top->value(), bottom->value(), orientation->currentIndex() == 1};
}

}  // namespace kavro::reports
