/*
 * Shows the layers as rows of a list and turns clicks into commands on a LayerManager, which holds
 * the rows, the selection and the status text. The constructor first gives the manager its dialogs
 * as callbacks, then builds the controls. Commands run through act, which rebuilds the list and
 * the controls with ShowRows afterwards, so the window shows what the manager holds. RowDelegate
 * paints straight from the manager's rows, found by row number. While settingControls_ is set the
 * code itself is filling the controls, and the handlers that test it do nothing.
 */
#include "map/window/layermanagerwindow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "map/window/layerdialogwindow.h"
#include "map/control/layermanager.h"
#include "map/window/layerstatisticswindow.h"
#include "map/window/layerswatch.h"
#include "map/window/styledialogwindow.h"

namespace kavro::mapwindow {

namespace {

// The names are UTF-8 bytes, which the caller converts with fromUtf8. Any other kind gives an
// empty cell.
const char* kindText(char kind) {
    switch (kind) {
    case 'd': return "Działki";
    case 'u': return "Użytki";
    case 'b': return "Budynki";
    default: return "";
    }
}

// Draws a layer's row in the columns of a row 579 pixels wide, scaled.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(LayerManager& m, QObject* parent) : QStyledItemDelegate(parent), m_(m) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {579, 20}; }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const auto& rows = m_.Rows();
        // The row is looked up in the manager at paint time; a number it has no row for is left
        // unpainted instead of read past the end.
        if (index.row() < 0 || index.row() >= static_cast<int>(rows.size())) return;
        const kavro::layers::LayerState& s = rows[static_cast<std::size_t>(index.row())];
        const QRect r = o.rect;
        // Column positions are given for a width of 579 and stretch with the row: at 1158 pixels k
        // is 2, and the kind column moves from 190 to 380.
        const double k = r.width() / 579.0;
        auto at = [&](int x) { return r.left() + static_cast<int>(x * k); };
        const bool selected = o.state & QStyle::State_Selected;
        p->save();
        p->fillRect(r, selected ? o.palette.highlight() : o.palette.base());
        const QColor text = selected ? o.palette.highlightedText().color() : o.palette.text().color();
        // Red marks a layer that is not printed, in a selected row too. It is for the name alone,
        // so the pen is set back before the other columns.
        p->setPen(s.NotPrinted ? QColor(Qt::red) : text);
        p->drawText(QRect(at(30), r.top(), at(190) - at(30), r.height()), Qt::AlignTop | Qt::AlignLeft,
                    QString::fromStdString(s.Name));
        p->setPen(text);
        p->drawText(QPoint(at(190), r.top() + 14), QString::fromUtf8(kindText(s.Kind)));
        p->drawText(QPoint(at(270), r.top() + 14), s.Visible ? "tak" : "nie");
        // A flag appears only when those before it hold: a hidden layer shows a single "nie", and
        // a visible layer that is not selectable has nothing in the editable column.
        if (s.Visible) p->drawText(QPoint(at(338), r.top() + 14), s.Selectable ? "tak" : "nie");
        if (s.Visible && s.Selectable) p->drawText(QPoint(at(402), r.top() + 14), s.Editable ? "tak" : "nie");
        // Line sample and fill swatch.
        const QRect area(at(445), r.top() + 2, r.right() - at(445), r.height() - 4);
        // The sample area gets the base colour even in a selected row, so the layer's colour is
        // not seen against the highlight.
        p->fillRect(area, o.palette.base());
        // The low byte of LineType decides whether a line is drawn, the next byte widens it:
        // 0x0201 gives a pen 3 wide, 0x0200 draws nothing.
        if ((s.LineType & 0xFF) != 0) {
            QPen pen(LayerColour(s.Colour));
            pen.setWidth(1 + ((s.LineType >> 8) & 0xFF));
            p->setPen(pen);
            p->drawLine(at(450), r.center().y(), r.right() - 60, r.center().y());
        }
        // The swatch has to be painted after the line. In a row 1158 wide starting at 0 the line
        // runs to 1097 but the swatch begins at 1060, and its base fill covers the end of the
        // line.
        const QRect swatch(QPoint(at(530), r.top() + 2), QPoint(r.right() - 1, r.bottom() - 2));
        p->setPen(LayerColour(s.Colour));
        p->setBrush(o.palette.base());
        p->drawRect(swatch);
        if (s.Pattern < 1) {
            QFont f = p->font();
            f.setPointSize(8);
            p->setFont(f);
            p->setPen(o.palette.text().color());
            p->drawText(swatch, Qt::AlignCenter, "BRAK");
        } else {
            // The hatch goes over the base fill drawn above, which shows through its gaps.
            p->setBrush(QBrush(LayerColour(s.Colour), LayerFillBrushStyle(s.Pattern)));
            p->drawRect(swatch);
        }
        p->restore();
    }

private:
    LayerManager& m_;
};

}  // namespace

// The callbacks keep table by reference, so it has to outlive the window. The manager is made in
// the initialiser list because the callbacks and the row delegate below need it.
Tfrmwarstwy::Tfrmwarstwy(Ttabele& table, const std::string& settingsPath, QWidget* parent)
    : QDialog(parent), manager_(std::make_unique<LayerManager>(table, settingsPath)) {
    setObjectName("Tfrmwarstwy");
    setWindowTitle("Warstwy");
    LayerManager& m = *manager_;
    // The caller's position is written only when the dialog is accepted; false leaves it as it
    // was.
    m.ShowFillDialog = [this](int& position) {
        Tfrmwypel d(position, this);
        if (d.exec() != QDialog::Accepted) return false;
        position = d.Position();
        return true;
    };
    m.ShowLineStyleDialog = [this](std::int32_t& lineType, std::int32_t& colour) {
        return EditLayerLineStyle(this, lineType, colour);
    };
    // The source layer is left off the list. The result -1 covers both a cancelled dialog and one
    // accepted with no row selected.
    m.ShowLayerChoice = [this, &table](std::int32_t source) {
        Tspis_warstw d(table, source, this);
        return d.exec() == QDialog::Accepted ? d.ChosenLayer() : -1;
    };
    m.ShowStatistics = [this, &table] {
        Tstatwar d(table, this);
        d.exec();
    };
    m.ShowCopyChoice = [this](kavro::layers::LayerCopyChoice& choice, bool markedPossible) {
        Tfrmcoko d(markedPossible, this);
        // The three content boxes start from the saved state, while MarkedOnly is not among the
        // saved ones.
        const LayerManager::CopyBoxes kept = manager_->ReadCopyBoxes();
        d.Objects->setChecked(kept.Objects);
        d.Points->setChecked(kept.Points);
        d.Texts->setChecked(kept.Texts);
        const bool accepted = d.exec() == QDialog::Accepted;
        // Saved before the result is tested, so the ticks are remembered after a cancel as well;
        // the caller's choice is then left untouched.
        manager_->SaveCopyBoxes({d.Objects->isChecked(), d.Points->isChecked(), d.Texts->isChecked()});
        if (!accepted) return false;
        choice = d.Choice();
        return true;
    };

    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* sort = new QPushButton("Sortuj", this);
    sort->setObjectName("Sortuj");
    sortMenu_ = new QMenu(this);
    QAction* byOrder = sortMenu_->addAction(QString::fromUtf8("W kolejności wyświelania na mapie"));
    QAction* byName = sortMenu_->addAction("Po nazwie warstwy");
    connect(sort, &QPushButton::clicked, this, [this, sort] { sortMenu_->popup(sort->mapToGlobal(QPoint(0, 27))); });
    connect(byOrder, &QAction::triggered, this, [this] { act([this] { manager_->SortByName(false); }); });
    connect(byName, &QAction::triggered, this, [this] { act([this] { manager_->SortByName(true); }); });
    bar->addWidget(sort);
    // Adds a button to the layout that bar points to at the time of the call, since bar is
    // captured by reference. The click runs f inside act. The object name is the caption without
    // its shortcut mark, so "&Dodaj" is found as "Dodaj".
    auto button = [&](const char* caption, const char* hint, auto&& f) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(caption).remove('&'));
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QPushButton::clicked, this, [this, f] { act(f); });
        bar->addWidget(b);
        return b;
    };
    button("Widoczna", nullptr, [this] { manager_->ToggleVisibleForAll(); });
    button("Wybieralna", nullptr, [this] { manager_->ToggleSelectableForAll(); });
    top->addLayout(bar);

    auto* middle = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName("ListBox1");
    list_->setItemDelegate(new RowDelegate(m, list_));
    list_->setMinimumWidth(579);
    // An item view receives its mouse events on the viewport, so the filter is installed there and
    // not on list_ itself.
    list_->viewport()->installEventFilter(this);
    middle->addWidget(list_, 1);
    auto* spin = new QVBoxLayout;
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    up_->setToolTip(QString::fromUtf8("Przesuń zadanie"));
    down_->setToolTip(QString::fromUtf8("Przesuń zadanie"));
    connect(up_, &QToolButton::clicked, this, [this] { act([this] { manager_->MoveUp(); }); });
    connect(down_, &QToolButton::clicked, this, [this] { act([this] { manager_->MoveDown(); }); });
    spin->addWidget(up_);
    spin->addWidget(down_);
    spin->addStretch();
    middle->addLayout(spin);
    top->addLayout(middle);

    auto* side = new QHBoxLayout;
    auto* kindBox = new QGroupBox("Typ warstwy", this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    const char* kinds[4] = {"Działki", "Użytki", "Budynki", "Inna"};
    for (int i = 0; i < 4; ++i) {
        kinds_[i] = new QRadioButton(QString::fromUtf8(kinds[i]), kindBox);
        kindLayout->addWidget(kinds_[i]);
        // The index passed to SetKind is the button's place in kinds; showSelected uses the same
        // order, so both have to change together.
        connect(kinds_[i], &QRadioButton::clicked, this, [this, i] {
            if (!settingControls_) act([this, i] { manager_->SetKind(i); });
        });
    }
    side->addWidget(kindBox);
    auto* printBox = new QGroupBox("Warstwa drukowalna:", this);
    auto* printLayout = new QVBoxLayout(printBox);
    printYes_ = new QRadioButton("Tak", printBox);
    printNo_ = new QRadioButton("Nie", printBox);
    printLayout->addWidget(printYes_);
    printLayout->addWidget(printNo_);
    connect(printYes_, &QRadioButton::clicked, this, [this] {
        if (!settingControls_) act([this] { manager_->SetPrinted(true); });
    });
    connect(printNo_, &QRadioButton::clicked, this, [this] {
        if (!settingControls_) act([this] { manager_->SetPrinted(false); });
    });
    side->addWidget(printBox);
    auto* setBox = new QGroupBox(QString::fromUtf8("Zbiór danych:"), this);
    auto* setLayout = new QVBoxLayout(setBox);
    pointSet_ = new QRadioButton(QString::fromUtf8("dla punktów"), setBox);
    objectSet_ = new QRadioButton(QString::fromUtf8("dla obiektów"), setBox);
    for (QRadioButton* b : {pointSet_, objectSet_}) {
        // With exclusivity off both buttons can be clear, which is how a layer without a data set
        // is shown. They are disabled because they only display.
        b->setAutoExclusive(false);
        b->setEnabled(false);
        setLayout->addWidget(b);
    }
    side->addWidget(setBox);
    top->addLayout(side);

    auto* actions = new QHBoxLayout;
    // From here on button fills the lower row, as it reads bar anew at each call.
    bar = actions;
    button("&Dodaj", "Dodanie nowej warstwy do mapy", [this] { manager_->Add(); });
    button("&Usuń", "Usunięcie wybranej warstwy z mapy", [this] { manager_->Delete(); });
    button("&Kopiuj", nullptr, [this] { manager_->Copy(); });
    button("&Edytuj", "Zmiana nazwy warstwy", [this] { manager_->Rename(); });
    button("&Czyść", "Usunięcie wszystkich obiektów z warstwy", [this] { manager_->Clear(); });
    button("&Statystyka", "Statystyka ", [this] {
        if (manager_->ShowStatistics) manager_->ShowStatistics();
    });
    // The empty command still passes through act; accept is connected second and therefore runs
    // after it.
    QPushButton* close = button("&Zamknij", nullptr, [] {});
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    top->addLayout(actions);
    status_ = new QLabel(this);
    top->addWidget(status_);

    // Only a change of row by the user reaches the manager. Clearing and refilling the list in
    // ShowRows emits the same signal, which the flag holds back.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (settingControls_) return;
        manager_->Select(row);
        showSelected();
    });
    // Comes last because it writes to the arrows, the status label and the radio buttons, which
    // all have to exist by now.
    ShowRows();
}

// Defined here, where LayerManager is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Tfrmwarstwy::~Tfrmwarstwy() = default;

bool Tfrmwarstwy::MapChanged() const { return manager_->MapChanged(); }

// Runs one command under the wait cursor and then refreshes everything, whether or not the command
// changed something. The template's body is in this file, so it can be used only from here.
template <class F> void Tfrmwarstwy::act(F&& f) {
    setCursor(Qt::WaitCursor);
    f();
    unsetCursor();
    ShowRows();
}

void Tfrmwarstwy::ShowRows() {
    // The flag must be up before clear, which already changes the current row and would otherwise
    // send a selection to the manager.
    settingControls_ = true;
    list_->clear();
    // The items must follow the order of Rows, because the delegate ignores their text and paints
    // by row number.
    for (const kavro::layers::LayerState& s : manager_->Rows()) list_->addItem(QString::fromStdString(s.Name));
    list_->setCurrentRow(manager_->Selected());
    settingControls_ = false;
    up_->setEnabled(manager_->CanMoveInOrder());
    down_->setEnabled(manager_->CanMoveInOrder());
    status_->setText(QString::fromStdString(manager_->StatusText()));
    showSelected();
}

// Brings the radio buttons in line with the selected layer; with none selected they keep their
// state. It lowers settingControls_ at its end, so ShowRows calls it only after its own filling is
// done.
void Tfrmwarstwy::showSelected() {
    const kavro::layers::LayerState* s = manager_->SelectedLayer();
    settingControls_ = true;
    if (s) {
        const int kind = s->Kind == 'd' ? 0 : s->Kind == 'u' ? 1 : s->Kind == 'b' ? 2 : s->Kind == 0 ? 3 : -1;
        for (int i = 0; i < 4; ++i) kinds_[i]->setChecked(i == kind);
        (s->NotPrinted ? printNo_ : printYes_)->setChecked(true);
        // PointDataSet counts only together with DataSet: at most one of the two is ticked, and
        // neither without a data set.
        pointSet_->setChecked(s->DataSet && s->PointDataSet);
        objectSet_->setChecked(s->DataSet && !s->PointDataSet);
    }
    settingControls_ = false;
    list_->viewport()->update();
}

// Here x is in viewport pixels, and the viewport's width goes along so that ColumnAt can allow for
// the stretched columns.
void Tfrmwarstwy::DoubleClickAt(int x) {
    act([&] { manager_->Activate(LayerManager::ColumnAt(x, list_->viewport()->width())); });
}

bool Tfrmwarstwy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int row = list_->indexAt(e->position().toPoint()).row();
        if (row >= 0) {
            // The row is selected first because Activate is given a column only and works on the
            // manager's selection.
            manager_->Select(row);
            DoubleClickAt(static_cast<int>(e->position().x()));
        }
        // The double click ends here even below the last row, so the list's own handling does not
        // see it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kavro::mapwindow
