/*
 * Fills two grids from a design's levels and line styles and reads the edited cells back into
 * import options. Grid row r and `levelNumbers_[r]` describe the same level, so the rows must keep
 * the order in which they were built. Enter and Tab end up in next() by two routes: the callback
 * given to each grid's delegate and the event filter on the grid itself. ChooseDgnImport() runs
 * the form modally and collects the options once it is accepted.
 */
#include "platform/ui/enterdelegate.h"
#include "exchange/dgn/Tfrmimpdgn.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// Red sits in the low byte: 0xFF8000 gives red 0, green 128, blue 255. bgrOf() packs the same
// three bytes back and drops alpha.
QColor colourOf(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
std::int32_t bgrOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Clears just the editable flag, so the cell can still be selected but no key opens an editor in
// it. The table owns the item after setItem().
QTableWidgetItem* readOnly(const QString& text) {
    auto* i = new QTableWidgetItem(text);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

// A range value of the form: exactly 1e20 counts as 0.
double rangeValue(const QLineEdit* e) {
    // A decimal comma is accepted, so "12,5" gives 12.5. Text that does not parse, such as an
    // empty field or "1 234", gives 0.
    bool ok = false;
    const double v = e->text().replace(',', '.').toDouble(&ok);
    return !ok || v == 1e20 ? 0.0 : v;
}

}  // namespace

Tfrmimpdgn::Tfrmimpdgn(const kavro::dgn::DgnDesign& design, const std::string& fileName,
                       const std::vector<std::string>& fonts, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmimpdgn");
    setWindowTitle(QString::fromStdString(fileName));
    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    layout->addWidget(pages);

    auto* levelsPage = new QWidget(pages);
    auto* lp = new QVBoxLayout(levelsPage);
    auto* heads = new QHBoxLayout;
    heads->addWidget(new QLabel("Microstation", levelsPage));
    heads->addWidget(new QLabel("Kavro", levelsPage));
    lp->addLayout(heads);
    levels = new QTableWidget(static_cast<int>(design.levels.size()), 5, levelsPage);
    levels->setObjectName("levels");
    levels->setHorizontalHeaderLabels({"Rysuj", "Nazwa", "Kolor", "Nazwa", "Kolor"});
    // Typing or the edit key opens an editor. Double click is left out; in the colour column it
    // opens the colour dialog.
    levels->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    levels->setItemDelegate(new kavro::ui::EnterDelegate(levels, [this] { next(levels); }));
    levels->installEventFilter(this);
    int row = 0;
    for (const auto& [number, level] : design.levels) {
        const kavro::dgn::DgnLevelChoice c = kavro::dgn::DgnDefaultLevelChoice(level);
        auto* draw = readOnly("");
        // The check box can be toggled although the cell's text stays read-only.
        draw->setFlags(draw->flags() | Qt::ItemIsUserCheckable);
        draw->setCheckState(Qt::Checked);
        levels->setItem(row, ColDraw, draw);
        levels->setItem(row, ColLevel, readOnly(QString::number(number)));
        levels->setItem(row, ColMsColour, readOnly(QString::number(level.colour)));
        levels->setItem(row, ColName, new QTableWidgetItem(QString::fromStdString(c.name)));
        auto* colour = readOnly("");
        colour->setBackground(colourOf(c.colour));
        // Options() takes the colour from this number; the background is for display. Code that
        // changes one must change the other.
        colour->setData(Qt::UserRole, c.colour);
        levels->setItem(row, ColColour, colour);
        // Options() indexes this list by grid row, so each row needs its entry here.
        levelNumbers_.push_back(number);
        ++row;
    }
    connect(levels, &QTableWidget::cellDoubleClicked, this, [this](int r, int column) {
        if (column != ColColour) return;
        QTableWidgetItem* i = levels->item(r, column);
        const QColor c = QColorDialog::getColor(i->background().color(), this);
        // A cancelled dialog returns an invalid colour, and the cell then keeps the one it had.
        if (!c.isValid()) return;
        i->setBackground(c);
        i->setData(Qt::UserRole, bgrOf(c));
    });
    lp->addWidget(levels);
    lp->addWidget(new QLabel("Linie", levelsPage));
    lines = new QTableWidget(static_cast<int>(design.styles.size()), 2, levelsPage);
    lines->setObjectName("lines");
    lines->setHorizontalHeaderLabels({"Styl MS", "Styl Kavro"});
    lines->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    lines->setItemDelegate(new kavro::ui::EnterDelegate(lines, [this] { next(lines); }));
    lines->installEventFilter(this);
    for (std::size_t i = 0; i < design.styles.size(); ++i) {
        lines->setItem(static_cast<int>(i), 0, readOnly(QString::number(design.styles[i])));
        // Each style maps to itself until edited: style 3 starts as 3.
        lines->setItem(static_cast<int>(i), 1, new QTableWidgetItem(QString::number(design.styles[i])));
    }
    lp->addWidget(lines);
    auto* texts = new QHBoxLayout;
    texts->addWidget(new QLabel("Napisy", levelsPage));
    texts->addWidget(new QLabel("Rodzaj czionki:", levelsPage));
    font = new QComboBox(levelsPage);
    font->setObjectName("font");
    // With no fonts offered the box stays empty, and so does the `textFont` of the options.
    for (const std::string& f : fonts) font->addItem(QString::fromStdString(f));
    texts->addWidget(font);
    lp->addLayout(texts);
    pages->addTab(levelsPage, "&Warstwy");

    auto* rangePage = new QWidget(pages);
    auto* rp = new QGridLayout(rangePage);
    useRange = new QCheckBox("Używaj zakresów", rangePage);
    useRange->setObjectName("useRange");
    rp->addWidget(useRange, 0, 0, 1, 2);
    const char* names[4] = {"Min X:", "Min Y:", "Max X:", "Max Y:"};
    // Addresses of the members, so the loop below can create the four edits and store them in the
    // form. They must exist before the object names are set.
    QLineEdit** fields[4] = {&minX, &minY, &maxX, &maxY};
    for (int i = 0; i < 4; ++i) {
        rp->addWidget(new QLabel(names[i], rangePage), i + 1, 0);
        *fields[i] = new QLineEdit("0.0000", rangePage);
        rp->addWidget(*fields[i], i + 1, 1);
    }
    minX->setObjectName("minX");
    minY->setObjectName("minY");
    maxX->setObjectName("maxX");
    maxY->setObjectName("maxY");
    pages->addTab(rangePage, "&Zakresy importu");

    auto* buttons = new QHBoxLayout;
    Dalej = new QPushButton("Dalej", this);
    Dalej->setObjectName("Dalej");
    Anuluj = new QPushButton("Anuluj", this);
    Anuluj->setObjectName("Anuluj");
    buttons->addStretch();
    buttons->addWidget(Dalej);
    buttons->addWidget(Anuluj);
    layout->addLayout(buttons);
    connect(Dalej, &QPushButton::clicked, this, [this] {
        // Cell editing ends in both grids.
        for (QTableWidget* g : {levels, lines}) g->setCurrentCell(-1, -1);
        // Comes after the loop because Options() reads the items, not an open editor: a value
        // still being typed has to reach its cell first.
        accept();
    });
    connect(Anuluj, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 520);
}

// On the last row the current cell stays and the grid just takes the focus back. With no current
// cell currentRow() is -1, so the first row is chosen.
void Tfrmimpdgn::next(QTableWidget* grid) {
    // One editable text column: the same column of the next row.
    const int column = grid == levels ? ColName : 1;
    const int row = grid->currentRow() + 1;
    if (row < grid->rowCount()) grid->setCurrentCell(row, column);
    grid->setFocus();
}

// Returning true swallows the key: otherwise Enter could press the dialog's default button and Tab
// could leave the cell for its neighbour. Other keys pass on, so typing still opens an editor.
bool Tfrmimpdgn::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == levels || watched == lines) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            next(static_cast<QTableWidget*>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads every row, drawn or not; an unticked level is still listed, with `draw` false.
kavro::dgn::DgnImportOptions Tfrmimpdgn::Options() const {
    kavro::dgn::DgnImportOptions o;
    o.textFont = font->currentText().toStdString();
    for (int r = 0; r < levels->rowCount(); ++r) {
        kavro::dgn::DgnLevelChoice c;
        c.draw = levels->item(r, ColDraw)->checkState() == Qt::Checked;
        c.name = levels->item(r, ColName)->text().trimmed().toStdString();
        c.colour = levels->item(r, ColColour)->data(Qt::UserRole).toInt();
        o.levels[levelNumbers_[static_cast<std::size_t>(r)]] = c;
    }
    for (int r = 0; r < lines->rowCount(); ++r) {
        bool ok = false;
        const int style = lines->item(r, 1)->text().toInt(&ok);
        // A style cell that is not a whole number, such as an empty one, adds no entry for that
        // style.
        if (ok) o.styles[lines->item(r, 0)->text().toInt()] = style;
    }
    o.useRange = useRange->isChecked();
    // The limits are filled in even when the box is not ticked; `useRange` tells whether they
    // count.
    o.minX = rangeValue(minX);
    o.minY = rangeValue(minY);
    o.maxX = rangeValue(maxX);
    o.maxY = rangeValue(maxY);
    return o;
}

namespace kavro::dgn {

// Options() is read while the form still exists, after exec() has returned. Closing the window
// counts as cancelling, like "Anuluj".
std::optional<DgnImportOptions> ChooseDgnImport(QWidget* parent, const DgnDesign& design, const std::string& fileName,
                                                const std::vector<std::string>& fonts) {
    Tfrmimpdgn d(design, fileName, fonts, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.Options();
}

}  // namespace kavro::dgn
