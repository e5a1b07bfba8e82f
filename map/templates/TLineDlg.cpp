/*
 * Shows the line styles as a clickable grid and, on a second tab, as a list of named entries, and
 * returns the one chosen. The state lives in model_: handlers pass clicks, keys and page changes
 * to it, and syncControls then copies the result back into the widgets. The flag syncing_ marks
 * changes made by the code itself, so their signals do not run as user input. The list rows must
 * exist before syncControls selects one, so fillList comes first. TLineDialog wraps this in one
 * modal call.
 */
#include "map/templates/TLineDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "map/templates/linepreview.h"

namespace lp = kavro::linepicker;
using Page = lp::LineStyleDlgModel::Page;

namespace {

// Wide enough for the four scale samples: the last one runs from 390 to 485.
constexpr int kItemWidth = 490;

// Values from NoValue upwards mean that there is nothing to show, so the cell stays blank.
QString number2(double v) {
    if (v >= lp::NoValue) return {};
    return QString::number(v, 'f', 2);
}

}  // namespace

TLineDlg::TLineDlg(QWidget* owner, LineStyle32 start, const std::string& sciezka)
    : QDialog(owner),
      model_(start, LineStyleSets(), lp::ReadStyleDescriptions(sciezka, static_cast<int>(LineStyleSets().size()))) {
    setObjectName("LineDlg");
    setWindowTitle(QStringLiteral("Styl linii"));
    auto* layout = new QVBoxLayout(this);

    SetPanel = new QWidget(this);
    auto* setRow = new QHBoxLayout(SetPanel);
    setRow->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(SetPanel);
    for (const LineStyleSet& s : LineStyleSets()) ComboBox1->addItem(QString::fromStdString(s.Name));
    setRow->addWidget(ComboBox1);
    layout->addWidget(SetPanel);
    // With a single set there is nothing to choose, so the row is hidden, but the combo box still
    // exists for the code that sets its index.
    SetPanel->setVisible(LineStyleSets().size() > 1);

    PageControl1 = new QTabWidget(this);
    ScrollBox = new QScrollArea;
    Grid = new QLabel;
    Grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Grid->installEventFilter(this);
    ScrollBox->setWidget(Grid);
    // The 24 extra pixels leave room beside the picture for the frame and the vertical scroll bar.
    ScrollBox->setFixedWidth(lp::LineStyleDlgModel::PictureWidth + 24);
    // A QLabel does not take the keyboard focus by default, so the arrow keys arrive at the scroll
    // area and have to be caught there too.
    ScrollBox->installEventFilter(this);
    PageControl1->addTab(ScrollBox, QStringLiteral("Wersja 3.0"));
    auto* listPage = new QWidget;
    auto* listLayout = new QVBoxLayout(listPage);
    auto* headings = new QLabel(QStringLiteral(
        "Opis\tkod obiektu\tlinia w skali 1: 500\tlinia w skali 1:1000\tlinia w skali 1:2000\tlinia w skali 1:5000"));
    listLayout->addWidget(headings);
    ListBox1 = new QListWidget;
    ListBox1->setIconSize(QSize(kItemWidth, lp::LineStyleDlgModel::ItemHeight));
    listLayout->addWidget(ListBox1);
    PageControl1->addTab(listPage, QStringLiteral("Wersja 4.0"));
    layout->addWidget(PageControl1);

    auto* info = new QGroupBox(QStringLiteral("Informacja:"), this);
    auto* infoLayout = new QVBoxLayout(info);
    Memo = new QPlainTextEdit;
    Memo->setReadOnly(true);
    infoLayout->addWidget(Memo);
    auto* dashRow = new QHBoxLayout;
    DashValue = new QLabel;
    GapValue = new QLabel;
    dashRow->addWidget(new QLabel(QStringLiteral("Kreska:")));
    dashRow->addWidget(DashValue);
    dashRow->addWidget(new QLabel(QStringLiteral("mm")));
    dashRow->addWidget(new QLabel(QStringLiteral("Odstęp:")));
    dashRow->addWidget(GapValue);
    dashRow->addWidget(new QLabel(QStringLiteral("mm")));
    infoLayout->addLayout(dashRow);
    Values = new QTableWidget(1, 4);
    Values->setHorizontalHeaderLabels({"1:500", "1:1000", "1:2000", "1:5000"});
    Values->verticalHeader()->hide();
    Values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Values->setMaximumHeight(60);
    infoLayout->addWidget(Values);
    layout->addWidget(info);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("&Pomoc"), QDialogButtonBox::HelpRole)->hide();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected after the combo box and the tabs are filled, so filling them does not trigger
    // these handlers. A new set changes both pages, and the list is rebuilt before syncControls
    // selects a row in it.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (syncing_) return;
        model_.ChangeSet(i);
        drawGrid();
        fillList();
        syncControls();
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (syncing_) return;
        model_.ChangePage(i == 1 ? Page::Entries : Page::Grid);
        if (model_.CurrentPage == Page::Entries) ListBox1->setFocus();
        syncControls();
    });
    // The row number can be used as the item number because fillList adds one row for each item,
    // in order.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (syncing_) return;
        model_.ClickEntry(ListBox1->row(item));
        syncControls();
    });
    drawGrid();
    fillList();
}

TLineDlg::~TLineDlg() = default;

// Meant to be called before the dialog is shown: it sets the model and the combo box, and
// showEvent does the drawing. The flag keeps setCurrentIndex from running ChangeSet over the style
// just set. A set number beyond the combo box leaves its selection alone.
void TLineDlg::SetCurrentStyle(LineStyle32 style) {
    model_.Current = style;
    syncing_ = true;
    if (style.Set < ComboBox1->count()) ComboBox1->setCurrentIndex(style.Set);
    syncing_ = false;
}

// The list is filled for the style given by SetCurrentStyle, then model_.Show() runs and
// syncControls selects the page and row. The scroll position comes last, when the grid has its
// full height and the scroll bar its range.
void TLineDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    drawGrid();
    fillList();
    model_.Show();
    syncControls();
    if (model_.CurrentPage == Page::Grid) ScrollBox->verticalScrollBar()->setValue(model_.ShowScroll());
}

void TLineDlg::drawGrid() {
    const std::vector<lp::GridStroke> strokes = model_.Strokes();
    QImage image = lp::RenderPreview(lp::LineStyleDlgModel::PictureWidth, model_.PictureHeight(), [&](Trysuj& r) {
        for (const lp::GridStroke& s : strokes) lp::DrawStyleStroke(r, s.Style, s.Set, s.X1, s.X2, s.Y);
    });
    // On the entries page the mark is left out when the current style comes from an entry, as it
    // is then not a plain grid cell.
    if (model_.CurrentPage == Page::Grid || model_.Current.Entry == 0) {
        const lp::GridCellRect m = lp::LineStyleDlgModel::MarkRect(model_.MarkedCell());
        if (model_.MarkedCell() >= 0 && model_.MarkedCell() <= model_.LastCell()) {
            QPainter p(&image);
            // XOR with white inverts the cell, so the line under the mark stays visible.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(QRect(QPoint(m.Left, m.Top), QPoint(m.Right - 1, m.Bottom - 1)), Qt::white);
        }
    }
    Grid->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by default, so the label must take the picture's
    // size itself for scrolling to reach the last row.
    Grid->resize(image.size());
}

// Rebuilds the rows as ready-made pictures. Entry 0 stands for the style the dialog was started
// with: a plain style if start.Entry is 0, otherwise that entry with "(~)" after its name.
void TLineDlg::fillList() {
    syncing_ = true;
    ListBox1->clear();
    const auto sets = LineStyleSets();
    const LineStyle32 start = model_.Start();
    for (int item = 0; item < model_.ItemCount(); ++item) {
        const int entry = model_.EntryOfItem(item);
        const LineTypeEntry* e = nullptr;
        int setNo = model_.Current.Set;
        QString name, code;
        if (entry == 0 && start.Entry == 0) {
            name = QStringLiteral("Domyślna wersji 3.0");
        } else {
            // The starting entry belongs to its own set, which may differ from the set now
            // selected.
            if (entry == 0) setNo = start.Set;
            const int k = entry == 0 ? start.Entry : entry;
            // Entry numbers count from 1, so entry 1 is LineTypes[0]. When the set or entry does
            // not exist, e stays null and the row is added blank, which keeps row and item numbers
            // in step.
            if (static_cast<std::size_t>(setNo) < sets.size() && k >= 1 &&
                static_cast<std::size_t>(k) <= sets[static_cast<std::size_t>(setNo)].LineTypes.size()) {
                e = &sets[static_cast<std::size_t>(setNo)].LineTypes[static_cast<std::size_t>(k - 1)];
                name = QString::fromStdString(e->Name) + (entry == 0 ? QStringLiteral("(~)") : QString());
                code = QString::fromStdString(e->Code);
            }
        }
        QImage image = lp::RenderPreview(kItemWidth, lp::LineStyleDlgModel::ItemHeight, [&](Trysuj& r) {
            if (entry == 0 && start.Entry == 0) {
                // A plain style has no variants by scale, so one stroke covers the width of the
                // first two samples.
                lp::DrawStyleStroke(r, start.Style, start.Set, 15, 235, 28);
            } else if (e) {
                // Left ends of the samples for the four scales. Each is 95 long, so they run
                // 15..110, 140..235, 265..360 and 390..485. Only the low byte of ScaleStyle is
                // passed on as the style.
                static constexpr int from[4] = {15, 140, 265, 390};
                for (int s = 0; s < 4; ++s)
                    lp::DrawStyleStroke(r, e->ScaleStyle[static_cast<std::size_t>(s)] & 0xFF, setNo, from[s],
                                        from[s] + 95, 28);
            }
        });
        {
            QPainter p(&image);
            p.setPen(Qt::black);
            p.drawText(QRect(4, 0, 300, 20), Qt::AlignLeft | Qt::AlignTop, name);
            p.drawText(QRect(314, 0, 170, 20), Qt::AlignLeft | Qt::AlignTop, code);
        }
        auto* it = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(item));
        it->setSizeHint(QSize(kItemWidth + 8, lp::LineStyleDlgModel::ItemHeight));
        ListBox1->addItem(it);
    }
    // Hiding the current tab makes Qt switch to another one and signal it, so this must happen
    // before syncing_ is cleared.
    PageControl1->setTabVisible(1, model_.EntriesPageShown());
    syncing_ = false;
}

// setItem takes ownership of the new cell and deletes the one it replaces, so repeated calls do
// not pile up items.
void TLineDlg::showInfo() {
    QStringList lines;
    for (const std::string& l : model_.Info.Memo) lines << QString::fromStdString(l);
    Memo->setPlainText(lines.join('\n'));
    DashValue->setText(QString::fromStdString(model_.Info.Dash));
    GapValue->setText(QString::fromStdString(model_.Info.Gap));
    for (int k = 0; k < 4; ++k)
        Values->setItem(0, k, new QTableWidgetItem(number2(model_.Info.Values[static_cast<std::size_t>(k)])));
}

// Copies the model into the widgets under the flag, then redraws. The flag is a plain bool and not
// a counter: calling fillList inside the guarded part would clear it too early.
void TLineDlg::syncControls() {
    syncing_ = true;
    if (model_.Current.Set < ComboBox1->count()) ComboBox1->setCurrentIndex(model_.Current.Set);
    PageControl1->setTabVisible(1, model_.EntriesPageShown());
    PageControl1->setCurrentIndex(model_.CurrentPage == Page::Entries ? 1 : 0);
    // SelectedItem is applied just on the entries page; on the grid page the list keeps its last
    // row.
    if (model_.CurrentPage == Page::Entries) ListBox1->setCurrentRow(model_.SelectedItem());
    syncing_ = false;
    drawGrid();
    showInfo();
}

// A click that the model does not accept changes nothing and costs no redraw.
void TLineDlg::GridMouseDown(int x, int y) {
    if (!model_.ClickGrid(x, y)) return;
    syncControls();
    if (QWidget* f = focusWidget()) f->clearFocus();
}

void TLineDlg::GridKey(lp::GridKey key) {
    if (!model_.Key(key)) return;
    syncControls();
    const int row = model_.MarkedCell() / lp::LineStyleDlgModel::CellsPerRow;
    // Aims at the middle of the row with a margin of half a row, so the whole row comes into view:
    // for row 3 and height h that is 3h to 4h.
    ScrollBox->ensureVisible(0, row * lp::LineStyleDlgModel::CellHeight + lp::LineStyleDlgModel::CellHeight / 2, 0,
                             lp::LineStyleDlgModel::CellHeight / 2);
}

// Handled keys are consumed, so the scroll area does not scroll on its own as well. Other keys
// return false and go on as usual, which keeps Enter and Escape working for the dialog.
bool TLineDlg::eventFilter(QObject* o, QEvent* e) {
    if (o == Grid && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        GridMouseDown(m->position().toPoint().x(), m->position().toPoint().y());
        return true;
    }
    if ((o == Grid || o == ScrollBox) && e->type() == QEvent::KeyPress) {
        lp::GridKey k = lp::GridKey::Other;
        switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_PageUp: k = lp::GridKey::PageUp; break;
            case Qt::Key_PageDown: k = lp::GridKey::PageDown; break;
            case Qt::Key_End: k = lp::GridKey::End; break;
            case Qt::Key_Home: k = lp::GridKey::Home; break;
            case Qt::Key_Left: k = lp::GridKey::Left; break;
            case Qt::Key_Up: k = lp::GridKey::Up; break;
            case Qt::Key_Right: k = lp::GridKey::Right; break;
            case Qt::Key_Down: k = lp::GridKey::Down; break;
            default: return false;
        }
        GridKey(k);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- TLineDialog

void TLineDialog::SetStyle(std::uint32_t v) { choice_.SetStyle(v, LineStyleSets()); }

void TLineDialog::SetStartStyle(std::uint32_t v) { choice_.SetStartStyle(v, LineStyleSets()); }

// The start style goes to the constructor and the current one is set before exec(), because
// showEvent draws from both. Cancel leaves choice_.Style as it was. OK returns true even when the
// same style was chosen again.
bool TLineDialog::Execute(QWidget* parent) {
    TLineDlg dlg(parent, choice_.StartStyle, choice_.Sciezka);
    dlg.SetCurrentStyle(choice_.Style);
    if (dlg.exec() != QDialog::Accepted) return false;
    choice_.Style = dlg.CurrentStyle();
    return true;
}
