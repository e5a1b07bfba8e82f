/*
 * Lets the user set, for each layer, whether it is drawn and at what scales, and stores the choice
 * in the SectionTask passed in by reference. The grid works with scale denominators, the task with
 * their reciprocals: the constructor inverts the stored factors for display and Confirm inverts
 * them back. Until Confirm has accepted all rows the task is only read, so Anuluj or a rejected
 * entry leaves it as it was.
 */
#include "compute/sections/window/Tfrmskalaprze.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/textformat.h"
#include "platform/ui/ui.h"

namespace kavro::sections {

namespace {
// A missing cell counts as 0, which Confirm rejects because it demands more than 0.
double scaleCellValue(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? ParseTaskNumber(it->text().trimmed().toStdString(), 0) : 0;
}
// Confirm parses this text again, so a stored factor carries only the precision shown in the cell.
QString scaleDenominator(double v) { return QString::fromStdString(FloatToReportText(2, v)); }
}  // namespace

Tfrmskalaprze::Tfrmskalaprze(SectionTask& task, double pv, double ph, QWidget* parent) : QDialog(parent), task_(task) {
    setWindowTitle("Skale przekrojów");
    setObjectName("frmskalaprze");
    auto* box = new QVBoxLayout(this);
    auto* g = new QGroupBox("Skale przekrojów 1:", this);
    auto* gl = new QVBoxLayout(g);
    grid = new QTableWidget(LayerCount, 4, g);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Lp", "X", "Sk. pionowa", "Sk. pozioma"});
    grid->verticalHeader()->setVisible(false);
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = task.layer(L);
        double hor = ph, ver = pv;
        // Stored pion 0.01 and poz 0.002 show as 100 and 500. A pion of NoValue means no scale was
        // set yet and both proposals are used; a 0, as Confirm leaves for an unticked layer, falls
        // back to its proposal too, which also avoids dividing by zero.
        if (l.pion != NoValue) {
            hor = l.poz != 0 && l.poz < NoValue ? 1 / l.poz : ph;
            ver = l.pion != 0 ? 1 / l.pion : pv;
        }
        // With no vertical proposal (pv 0) the horizontal denominator serves for both.
        if (ver == 0) ver = hor;
        const bool has = l.count != 0;
        auto* lp = new QTableWidgetItem(QString::number(L));
        lp->setFlags(Qt::ItemIsEnabled);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(has ? Qt::Checked : Qt::Unchecked);
        grid->setItem(L - 1, 0, lp);
        grid->setItem(L - 1, 1, tick);
        grid->setItem(L - 1, 2, new QTableWidgetItem(scaleDenominator(ver)));
        grid->setItem(L - 1, 3, new QTableWidgetItem(scaleDenominator(hor)));
        // The grey is only a hint: the scale cells stay editable and are validated like the
        // others.
        if (!has)
            for (int c = 0; c < 4; ++c) grid->item(L - 1, c)->setBackground(palette().color(QPalette::Button));
    }
    gl->addWidget(grid);
    SpeedButton1 = new QToolButton(g);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("Ustaw skalę");
    SpeedButton1->setToolTip("Ustaw skalę dla przekrojów 2-15 taką jak wpisana dla przekroju 1");
    gl->addWidget(SpeedButton1);
    box->addWidget(g);
    auto* ng = new QGroupBox("Nazwa przekroju", this);
    auto* nl = new QHBoxLayout(ng);
    edit = new QLineEdit(QString::fromStdString(task.mapa), ng);
    edit->setObjectName("edit");
    edit->setMaxLength(8);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9_]*"), edit));
    nl->addWidget(edit);
    box->addWidget(ng);
    auto* bl = new QHBoxLayout;
    okbtn = new QToolButton(this);
    okbtn->setObjectName("okbtn");
    okbtn->setText("&OK");
    btncancel = new QToolButton(this);
    btncancel->setObjectName("btncancel");
    btncancel->setText("Anuluj");
    bl->addStretch(1);
    bl->addWidget(okbtn);
    bl->addWidget(btncancel);
    box->addLayout(bl);
    // Copies only the two scale columns as text; the ticks stay, and a bad value is caught later
    // by Confirm.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        grid->setUpdatesEnabled(false);
        for (int r = 1; r < LayerCount; ++r)
            for (int c : {2, 3}) grid->item(r, c)->setText(grid->item(0, c)->text());
        grid->setUpdatesEnabled(true);
    });
    connect(okbtn, &QToolButton::clicked, this, [this] {
        if (Confirm()) accept();
    });
    connect(btncancel, &QToolButton::clicked, this, &QDialog::reject);
}

bool Tfrmskalaprze::Confirm() {
    // Takes the focus from an open cell editor so that its text reaches the cell before the cells
    // are read.
    if (QWidget* ed = grid->focusWidget(); ed && ed != grid) grid->setFocus();
    // Checks unticked rows as well, and before the first write, so a failure cannot leave the task
    // half updated.
    for (int r = 0; r < LayerCount; ++r)
        if (!(scaleCellValue(grid, r, 2) > 0) || !(scaleCellValue(grid, r, 3) > 0)) {
            kavro::ui::showError("Nieprawidłowa skala.");
            return false;
        }
    const QString name = edit->text().trimmed();
    task_.mapa = name.isEmpty() ? "P_PION" : name.toUpper().left(8).toStdString();
    // Ticked with 100 and 500 gives pion 0.01 and poz 0.002; unticked gives 0 for both.
    for (int r = 0; r < LayerCount; ++r) {
        SectionLayer& l = task_.layer(r + 1);
        double ver = scaleCellValue(grid, r, 2);
        const double hor = scaleCellValue(grid, r, 3);
        if (ver == 0) ver = hor;
        const bool on = grid->item(r, 1)->checkState() == Qt::Checked;
        l.pion = on ? 1 / ver : 0;
        l.poz = on ? 1 / hor : 0;
    }
    return true;
}

}  // namespace kavro::sections
