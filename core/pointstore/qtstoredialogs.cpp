/*
 * Builds and runs three modal Qt dialogs: the store question for a point number that already
 * exists, the entry of a new number, and the choice among points sharing one number. Each dialog
 * lives on the stack of its method, is filled from the arguments, runs its own event loop in exec,
 * and is read before it goes out of scope. None of them writes a point; the caller gets an answer
 * struct or an optional that is empty when the user backed out. In the store dialog every button
 * leads through press, which records the answer and ends the loop.
 */
#include "core/pointstore/qtstoredialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The NoValue mark 1e20 lies above the 1e14 limit and NaN is the only value unequal to itself, so
// both give a blank cell. With 2 decimals 12.5 becomes "12.50" and 1e20 becomes an empty text.
QString cellText(double v, int decimals) {
    if (v > 1e14 || v != v) return {};
    return QString::number(v, 'f', decimals);
}

// Enabled is the only flag left, so a cell can be neither edited nor selected but keeps its
// normal, ungreyed look. The table that receives the item by setItem owns it.
QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Keeps a reference to the view, not a copy, so the view must outlive the dialog. The result is
// read from answer once exec has returned.
class Tin_base : public QDialog {
public:
    // Override cursors stack up, so the loop below pops them all; a single restore could leave a
    // busy cursor over the dialog. They are not put back afterwards.
    Tin_base(const StoreDialogView& view, QWidget* parent) : QDialog(parent), view_(view) {
        setObjectName("in_base");
        setWindowTitle(QString::fromStdString(view.caption));
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();

        auto* table = new QTableWidget(4, 6, this);
        table->setObjectName("OvcTable1");
        table->setHorizontalHeaderLabels({"", "Numer", "Kod", "X", "Y", "H"});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        // The view's rows must hold at least four entries, in display order; index 1 is the new
        // point.
        for (int r = 0; r < 4; ++r) {
            const StoreDialogRow& row = view.rows[static_cast<std::size_t>(r)];
            const QString values[6] = {QString::fromStdString(row.label), QString::fromStdString(row.number),
                                       QString::fromStdString(row.code),  cellText(row.X, view.xyDecimals),
                                       cellText(row.Y, view.xyDecimals),  cellText(row.H, view.hDecimals)};
            for (int c = 0; c < 6; ++c) {
                QTableWidgetItem* item = readOnlyItem(values[c]);
                if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if (r == 1) {  // the new point, black on white
                    item->setForeground(Qt::black);
                    item->setBackground(Qt::white);
                } else {
                    item->setBackground(palette().color(QPalette::Button));
                }
                table->setItem(r, c, item);
            }
        }
        table->resizeColumnsToContents();

        xy_ = new QPushButton(this);
        xy_->setObjectName("sb_xy");
        xy_->setCheckable(true);
        xy_->setChecked(view.xyOnly);
        xy_->setToolTip("Zapisuj pełne współrzędne lub tylko XY");
        // The caption names the current state. It is set once by hand because setChecked ran
        // before the signal was connected.
        auto captionXY = [this] { xy_->setText(xy_->isChecked() ? "Zapisz tylko X, Y" : "Zapisz X, Y, H"); };
        captionXY();
        connect(xy_, &QPushButton::toggled, this, captionXY);

        auto* buttons = new QGridLayout;
        struct Spec {
            const char* name;
            const char* caption;
            const char* hint;
            StoreButton button;
        } specs[] = {
            {"BitBtn1", "  Zapisz &nowy", nullptr, StoreButton::StoreNew},
            {"BitBtn2", "Zostaw &istniejący", nullptr, StoreButton::KeepExisting},
            {"BitBtn3", "&Zapisz średnie ", "Zapisz średnie wartości współrzędnych", StoreButton::StoreAverages},
            {"BitBtn4", "Zapisz &wszystkie", "Nadpisz wszystkie powtarzające się punkty bez pytania",
             StoreButton::StoreAll},
            {"BitBtn5", "&Przerwij", nullptr, StoreButton::Stop},
            {"BitBtn6", "Z&mień numer", "Zmień numer nowego punktu", StoreButton::ChangeNumber},
            {"BitBtn7", "&Bez kontroli", "Nie kontroluj powtarzających się numerów", StoreButton::NoCheck},
        };
        int i = 0;
        for (const Spec& s : specs) {
            auto* b = new QPushButton(QString::fromUtf8(s.caption), this);
            b->setObjectName(s.name);
            if (s.hint) b->setToolTip(QString::fromUtf8(s.hint));
            // Enter therefore stores the new values unless another button has the focus.
            if (s.button == StoreButton::StoreNew) b->setDefault(true);
            if (s.button == StoreButton::Stop) stop_ = b;
            // Captured by value, since the specs array is gone when the constructor returns and
            // the clicks come later.
            const StoreButton which = s.button;
            connect(b, &QPushButton::clicked, this, [this, which] { press(which); });
            // Four buttons to a row: the seventh, i = 6, lands in row 1, column 2. That leaves row
            // 1, column 3 for the X, Y switch, so an eighth entry would collide with it.
            buttons->addWidget(b, i / 4, i % 4);
            ++i;
        }
        buttons->addWidget(xy_, 1, 3);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(table);
        layout->addLayout(buttons);
        resize(640, 260);
    }

    StoreDialogAnswer answer;

protected:
    // Escape is routed through the stop button, so it yields Stop with the current state of the
    // switch instead of QDialog's plain reject.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {  // the cancel button
            stop_->click();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // Closing the window counts as Closed, not Stop. The done_ test keeps an answer already
        // given by a button from being overwritten.
        if (!done_) answer = {StoreButton::Closed, xy_->isChecked(), {}};
        QDialog::closeEvent(e);
    }

private:
    // The answer and done_ must be set before accept, which ends the dialog. For ChangeNumber the
    // number is asked first; without a callback or a number, nothing is recorded and the user can
    // pick another button.
    void press(StoreButton which) {
        StoreDialogAnswer a{which, xy_->isChecked(), {}};
        if (which == StoreButton::ChangeNumber) {
            if (!view_.askNewNumber) return;
            const auto number = view_.askNewNumber();
            if (!number) return;  // cancelled: the dialog stays
            a.newNumber = *number;
        }
        answer = a;
        done_ = true;
        accept();
    }

    const StoreDialogView& view_;
    QPushButton* xy_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool done_ = false;
};

}  // namespace

StoreDialogAnswer QtStoreDialogs::ShowStoreDialog(const StoreDialogView& view) {
    Tin_base d(view, QApplication::activeWindow());
    // Preset so that an end without any button still reads as Closed, with the switch as the
    // caller passed it.
    d.answer = {StoreButton::Closed, view.xyOnly, {}};
    d.exec();
    return d.answer;
}

std::optional<std::string> QtStoreDialogs::ShowChangeNumber(const std::function<bool(const std::string&)>& isFree) {
    QDialog d(QApplication::activeWindow());
    d.setObjectName("baza3frm");
    d.setWindowTitle("Zmień numer punktu");
    auto* label = new QLabel("Nowy numer:", &d);
    auto* number = new QLineEdit(&d);
    number->setObjectName("numer");
    // The same limit as PointRecord::NumberLength.
    number->setMaxLength(15);
    auto* ok = new QPushButton("OK", &d);
    ok->setObjectName("OKBtn");
    // OK starts disabled because textChanged does not fire for the initial empty text. After that
    // isFree is asked on every change and alone decides, also for a text cleared again.
    ok->setEnabled(false);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Anuluj", &d);
    cancel->setObjectName("CancelBtn");
    QObject::connect(number, &QLineEdit::textChanged, &d,
                     [&](const QString& text) { ok->setEnabled(isFree(text.toStdString())); });
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(label);
    layout->addWidget(number);
    layout->addLayout(row);
    // Accepting is not enough: the last text must also have passed isFree.
    if (d.exec() != QDialog::Accepted || !ok->isEnabled()) return std::nullopt;
    return number->text().toStdString();
}

// The result is an index into rows. It can be taken straight from the grid because the rows are
// filled in order and sorting is not switched on.
std::optional<std::size_t> QtStoreDialogs::ChooseTwinPoint(const std::vector<TwinPointRow>& rows, int xyDecimals,
                                                           int hDecimals) {
    QDialog d(QApplication::activeWindow());
    d.setObjectName("wybierz_pkt_dlg");
    d.setWindowTitle("Znaleziono więcej niż jeden punkt o zadanym numerze. Wskaż właściwy");
    auto* grid = new QTableWidget(static_cast<int>(rows.size()), 6, &d);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Numer", "Kod", "X", "Y", "H", "Warstwa"});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TwinPointRow& r = rows[i];
        const int row = static_cast<int>(i);
        grid->setItem(row, 0, readOnlyItem(QString::fromStdString(r.number)));
        grid->setItem(row, 1, readOnlyItem(QString::fromStdString(r.code)));
        grid->setItem(row, 2, readOnlyItem(cellText(r.X, xyDecimals)));
        grid->setItem(row, 3, readOnlyItem(cellText(r.Y, xyDecimals)));
        grid->setItem(row, 4, readOnlyItem(cellText(r.H, hDecimals)));
        grid->setItem(row, 5, readOnlyItem(QString::fromStdString(r.layer)));
    }
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 2; c <= 4; ++c) grid->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Makes row 0 current, so OK without a click returns 0.
    if (!rows.empty()) grid->selectRow(0);
    auto* ok = new QPushButton("OK", &d);
    ok->setObjectName("Button2");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(grid);
    layout->addWidget(ok, 0, Qt::AlignRight);
    d.resize(560, 240);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // The current row is read rather than the selection, as the cells are not selectable. With no
    // rows it is -1 and the result is empty.
    const int current = grid->currentRow();
    if (current < 0 || current >= static_cast<int>(rows.size())) return std::nullopt;
    return static_cast<std::size_t>(current);
}
