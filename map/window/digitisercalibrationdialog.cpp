/*
 * Shows the fitting points as an editable grid over calibration_, which holds the real data while
 * the cells only mirror it. A typed cell goes through CellTyped into a row and the row is painted
 * back; a tablet reading goes from the port through ReadTablet into a row and is painted the same
 * way. The flags painting_ and placing_ tell the grid's signal handlers that the dialog itself
 * wrote a cell or moved the cursor. The port follows the dialog's showing and activation. "Ok"
 * closes the dialog after a successful fit, and then ShowDigitizerCalibration hands the
 * coefficients to its caller.
 */
#include "map/window/digitisercalibrationdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pointstore/pointstore.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::digitiser::CalibrationRow;
using kavro::digitiser::CalibrationRowCount;
using kavro::transform::NoValue;
using kavro::transform::present;

// An absent value gives an empty cell, which coordinateOf reads back as NoValue. The text is
// rounded to `decimals`, but the row keeps the full value until the cell is typed anew.
QString coordinateText(double v, int decimals) {
    return present(v) ? QString::fromStdString(FloatToText(decimals, v)) : QString();
}

// A typed coordinate: a decimal point or comma; empty or unreadable is absent.
double coordinateOf(const QString& text) {
    QString t = text.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && present(v) ? v : NoValue;
}

}  // namespace

// Builds the widgets, connects them and paints the empty calibration. The port is only configured
// here; showEvent or the activation opens it.
Tkal_dig::Tkal_dig(QWidget* owner, const DigitiserCalibrationOptions& options) : QDialog(owner), options_(options) {
    setObjectName("Tkal_dig");
    setWindowTitle("Kalibracja Dig");
    setModal(true);

    auto* bar = new QHBoxLayout;
    auto tool = [&](const char* name, const char* caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(caption));
        bar->addWidget(b);
        return b;
    };
    helm_btn = tool("helm_btn", "Transformacja Helmerta");
    afi_btn = tool("afi_btn", "Transformacja afiniczna");
    helm_btn->setCheckable(true);
    afi_btn->setCheckable(true);
    auto* kinds = new QButtonGroup(this);
    // Exclusive, so checking one kind unchecks the other, and the toggled signal of helm_btn alone
    // is enough to keep calibration_.Helmert right.
    kinds->setExclusive(true);
    kinds->addButton(helm_btn);
    kinds->addButton(afi_btn);
    helm_btn->setChecked(true);
    newbtn = tool("newbtn", "Nowe dane");
    openbtn = tool("openbtn", "Wczytaj punkty wpasowania");
    savebtn = tool("savebtn", "Zapisz punkty wpasowania");
    bar->addStretch();

    // Columns 0 to 2 are the terrain side and 3 to 5 the tablet side; repaintRow and CellTyped
    // rely on this same order.
    tabela = new QTableWidget(CalibrationRowCount, 6, this);
    tabela->setObjectName("tabela");
    tabela->setHorizontalHeaderLabels(
        {"Numer", "X terenowe", "Y terenowe", "Numer", "X digitizera", "Y digitizera"});
    QStringList rows;
    for (int i = 1; i <= CalibrationRowCount; ++i) rows << QString::number(i);
    tabela->setVerticalHeaderLabels(rows);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);

    auto* buttons = new QHBoxLayout;
    auto push = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // click one of them; here Enter belongs to the grid.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BitBtn4 = push("BitBtn4", "Licz");
    buttons->addStretch();
    BitBtn1 = push("BitBtn1", "Ok");
    BitBtn2 = push("BitBtn2", "&Anuluj");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(tabela, 1);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);

    connect(helm_btn, &QToolButton::toggled, this, [this](bool on) { calibration_.Helmert = on; });
    connect(newbtn, &QToolButton::clicked, this, &Tkal_dig::newbtnClick);
    connect(openbtn, &QToolButton::clicked, this, &Tkal_dig::openbtnClick);
    connect(savebtn, &QToolButton::clicked, this, &Tkal_dig::savebtnClick);
    connect(BitBtn4, &QPushButton::clicked, this, &Tkal_dig::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tkal_dig::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(tabela, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // setText in repaintRow also emits cellChanged. Without this guard painting a row would
        // come back as typing, and CellTyped would paint the row again.
        if (painting_) return;
        const QTableWidgetItem* item = tabela->item(row, column);
        CellTyped(row, column, item ? item->text() : QString());
    });
    // Enter ends an edit and goes on to the next cell, as Tab does; the jump
    // after a fetched terrain number redirects the next move out of its X.
    tabela->installEventFilter(this);
    // The delegate commits the text before it closes the editor, so CellTyped has already run, and
    // may have called cursor_.Fetched(), by the time the cursor moves on.
    connect(tabela->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) moveToNextCell();
            });
    connect(tabela, &QTableWidget::currentCellChanged, this, [this](int row, int column, int fromRow, int fromColumn) {
        // A negative row means there was no current cell before, or there is none now; such
        // changes are no move of the user's and do not reach cursor_.
        if (placing_ || fromRow < 0 || row < 0) return;
        const std::pair<int, int> to = cursor_.Moved(fromRow, fromColumn, {row, column});
        if (to != std::pair<int, int>{row, column}) placeCursor(to.first, to.second);
    });

    // The base table is optional: with no path, no file or a failed open, base_ stays null and the
    // dialog still works. The lookup in CellTyped passes that null on to FindPoint with the work
    // table.
    if (!options_.baseTablePath.empty()) {
        try {
            if (kavro::db::tableExists(options_.baseTablePath))
                base_ = std::make_unique<kavro::db::Table>(
                    kavro::db::Table::open(options_.baseTablePath, kavro::db::OpenMode::ReadOnly));
        } catch (const std::exception&) {
            base_.reset();
        }
    }
    port_.Configure(options_.port);
    port_.DataAvailable = [this] { tabletData(); };
    Repaint();
}

Tkal_dig::~Tkal_dig() {
    // The handler goes first, so nothing the port reports while closing can call into a dialog
    // that is being destroyed.
    port_.DataAvailable = nullptr;
    port_.Close();
}

bool Tkal_dig::event(QEvent* e) {
    // The port is open exactly while the dialog is active.
    if (e->type() == QEvent::WindowActivate && !port_.IsOpen()) port_.Open();
    // A file dialog or message box that takes the activation closes the port too; it is opened
    // again when this dialog gets the activation back.
    if (e->type() == QEvent::WindowDeactivate) port_.Close();
    return QDialog::event(e);
}

// Sees Enter only while the grid itself has the focus; in an open cell editor the key goes to the
// editor and comes back as closeEditor. Returning true keeps the key from the table and from the
// dialog behind it.
bool Tkal_dig::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tabela && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            moveToNextCell();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tkal_dig::moveToNextCell() {
    const int row = tabela->currentRow(), column = tabela->currentColumn();
    if (row < 0 || column < 0) return;
    const std::pair<int, int> next = kavro::digitiser::CalibrationCursor::NextCell(row, column);
    // placing_ is left unset on purpose of the flow: currentCellChanged then asks cursor_.Moved,
    // which may send the cursor elsewhere after a fetched number.
    tabela->setCurrentCell(next.first, next.second);
}

// Moves the cursor without asking cursor_ again. The signal is delivered inside setCurrentCell, so
// the flag needs to be up only around that call.
void Tkal_dig::placeCursor(int row, int column) {
    placing_ = true;
    tabela->setCurrentCell(row, column);
    placing_ = false;
}

void Tkal_dig::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Activation may come before or after showing; the IsOpen check here and in event() lets
    // whichever is first open the port.
    if (!port_.IsOpen()) port_.Open();
}

void Tkal_dig::hideEvent(QHideEvent* e) {
    port_.Close();
    QDialog::hideEvent(e);
}

// Runs on data from the port. A negative row means no row was filled, and neither grid nor cursor
// changes. Otherwise the cursor goes to column 0, where the terrain number of the point just read
// can be typed.
void Tkal_dig::tabletData() {
    const int row = calibration_.ReadTablet(port_, options_.tabletType);
    if (row < 0) return;
    repaintRow(row);
    placeCursor(row, 0);
}

// `row` must lie in 0 to CalibrationRowCount - 1; it is not checked here.
void Tkal_dig::repaintRow(int row) {
    const CalibrationRow& r = calibration_.Rows[static_cast<std::size_t>(row)];
    const int d = options_.xyDecimals;
    const QString cells[6] = {QString::fromStdString(r.NumberT), coordinateText(r.Xt, d), coordinateText(r.Yt, d),
                              QString::fromStdString(r.NumberD), coordinateText(r.Xd, d), coordinateText(r.Yd, d)};
    painting_ = true;
    for (int c = 0; c < 6; ++c) {
        QTableWidgetItem* item = tabela->item(row, c);
        // Cells have no item until the first paint, which creates it and gives it to the table;
        // later paints reuse it.
        if (!item) tabela->setItem(row, c, item = new QTableWidgetItem);
        item->setText(cells[c]);
    }
    painting_ = false;
}

void Tkal_dig::Repaint() {
    for (int i = 0; i < CalibrationRowCount; ++i) repaintRow(i);
    // Both calls are needed. The checked button of an exclusive group ignores setChecked(false),
    // so for the affine kind it is the second call that switches the pair.
    helm_btn->setChecked(calibration_.Helmert);
    afi_btn->setChecked(!calibration_.Helmert);
}

// Stores the typed text in the row and paints the row back, so the grid shows what was kept: an
// unreadable coordinate turns empty and a number that is too long appears cut.
void Tkal_dig::CellTyped(int row, int column, const QString& text) {
    if (row < 0 || row >= CalibrationRowCount) return;
    CalibrationRow& r = calibration_.Rows[static_cast<std::size_t>(row)];
    const std::string s = text.trimmed().toStdString();
    switch (column) {
    case 0: {
        // Gives FetchTerrain the point's X and Y by number, or nothing when FindPoint does not
        // know the number.
        const auto lookup = [this](const std::string& number) -> std::optional<std::array<double, 2>> {
            PointRecord record;
            record.number = number;
            if (!FindPoint(record, base_.get(), options_.workTable)) return std::nullopt;
            return std::array<double, 2>{record.X, record.Y};
        };
        // A fetched number arms cursor_ for the jump on the next move. A number that is not
        // fetched is still kept, cut to NumberTLength, so the coordinates can be typed by hand.
        if (calibration_.FetchTerrain(row, s, lookup))
            cursor_.Fetched();
        else
            r.NumberT = kavro::text::leftChars(s, kavro::digitiser::NumberTLength);
        break;
    }
    case 1: r.Xt = coordinateOf(text); break;
    case 2: r.Yt = coordinateOf(text); break;
    case 3: r.NumberD = kavro::text::leftChars(s, kavro::digitiser::NumberDLength); break;
    case 4: r.Xd = coordinateOf(text); break;
    case 5: r.Yd = coordinateOf(text); break;
    default: return;
    }
    repaintRow(row);
}

// Shows the memo whatever the outcome of the calculation, and leaves the dialog open.
void Tkal_dig::BitBtn4Click() {
    calibration_.Calculate();
    Memo1->setPlainText(QString::fromStdString(calibration_.MemoText()));
}

// Fits again by itself, so "Licz" need not come first. When the fit fails the dialog stays open,
// and therefore an accepted dialog always has coefficients from a successful fit.
void Tkal_dig::BitBtn1Click() {
    if (!calibration_.oblicz_wsp()) return;
    Memo1->setPlainText(QString::fromStdString(calibration_.MemoText()));
    accept();
}

void Tkal_dig::newbtnClick() {
    // Every row and the kind of transformation may differ after this, so the whole grid and both
    // buttons are refreshed.
    calibration_.zeruj();
    Repaint();
}

std::optional<std::string> Tkal_dig::chooseFile(bool save) {
    // The callback's answer is taken as it is, with no extension added; nullopt means that the
    // user gave up.
    if (ChooseFile) return ChooseFile(save);
    const QString folder = QString::fromStdString(options_.projectFolder);
    const QString filter = "Kalibracja (*.kal)";
    QString name = save ? QFileDialog::getSaveFileName(this, QString(), folder, filter)
                        : QFileDialog::getOpenFileName(this, QString(), folder, filter);
    if (name.isEmpty()) return std::nullopt;
    if (save && !name.contains('.')) name += ".kal";
    return name.toStdString();
}

void Tkal_dig::openbtnClick() {
    const std::optional<std::string> path = chooseFile(false);
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = calibration_.Load(*path);
    // The wait cursor is taken off before showError, which waits for the user.
    QApplication::restoreOverrideCursor();
    if (!ok) kavro::ui::showError("Nie można odczytać pliku " + *path);
    // Also after a failed load, so the grid agrees with whatever the rows hold now.
    Repaint();
}

void Tkal_dig::savebtnClick() {
    const std::optional<std::string> path = chooseFile(true);
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Saving leaves the rows alone, so no repaint follows.
    const bool ok = calibration_.Save(*path, options_.xyDecimals);
    QApplication::restoreOverrideCursor();
    if (!ok) kavro::ui::showError("Nie można zapisać pliku " + *path);
}

// `coefficients` is written only on acceptance; after a cancel the caller's value is untouched.
bool ShowDigitizerCalibration(QWidget* owner, const DigitiserCalibrationOptions& options,
                              kavro::digitiser::DigitizerCoefficients& coefficients) {
    Tkal_dig dialog(owner, options);
    if (dialog.exec() != QDialog::Accepted) return false;
    coefficients = dialog.Calibration().Coefficients();
    return true;
}

}  // namespace kavro::mapwindow
