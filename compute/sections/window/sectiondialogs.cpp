/*
 * Two input dialogs for the cross-section window: one takes the two points of a line to project
 * onto and which layers to project, the other the thickness, source layer, target layer and number
 * suffix for a new layer. They collect input and leave the work on the layers to their caller. In
 * the first, each cell edit goes straight into the two point records in line_; in the second, the
 * values stay in the controls. Both share the same button row.
 */
#include "compute/sections/window/sectiondialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "compute/sections/sectiondata.h"
#include "core/services/textformat.h"

namespace {

// Index 0 is layer 1, so a combo box index plus 1 is the layer number.
const char* const kLayerNames[kavro::sections::LayerCount] = {"I",  "II", "III",  "IV",  "V",  "VI",  "VII", "VIII",
                                                              "IX", "X",  "XI",   "XII", "XIII", "XIV", "XV"};

// The box belongs to the dialog `d`, which frees it. OK is the default button, so Enter accepts.
QDialogButtonBox* okCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(d);
    QPushButton* ok = b->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    b->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole)->setObjectName("anuluj_btn");
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

}  // namespace

Tprze4_dlg::Tprze4_dlg(std::array<PointRecord, 2> line, std::function<bool(PointRecord&)> fetch, int xy, int hd,
                       QWidget* parent)
    : QDialog(parent), line_(std::move(line)), fetch_(std::move(fetch)), xy_(xy), hd_(hd) {
    setWindowTitle(QStringLiteral("Rzutowanie"));
    auto* box = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Rzutowanie punktów przekroju na prostą"), this);
    auto* g = new QVBoxLayout(group);
    auto* which = new QGroupBox(QStringLiteral("Zrzutuj:"), group);
    auto* w = new QVBoxLayout(which);
    RadioButton1 = new QRadioButton(QStringLiteral("bieżącą warstwę"), which);
    RadioButton2 = new QRadioButton(QStringLiteral("wszystkie warstwy"), which);
    RadioButton1->setChecked(true);
    w->addWidget(RadioButton1);
    w->addWidget(RadioButton2);
    g->addWidget(which);
    auto* lineBox = new QGroupBox(QStringLiteral("Prosta:"), group);
    auto* l = new QVBoxLayout(lineBox);
    tab = new QTableWidget(2, 4, lineBox);
    tab->setObjectName("tab");
    tab->setHorizontalHeaderLabels({QStringLiteral("Numer"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("H")});
    l->addWidget(tab);
    g->addWidget(lineBox);
    box->addWidget(group);
    box->addWidget(okCancel(this));
    // Both rows are filled before cellChanged is connected, so the given points do not pass
    // through `edited`.
    show(0);
    show(1);
    connect(tab, &QTableWidget::cellChanged, this, &Tprze4_dlg::edited);
}

// The two buttons share a group box and exclude each other, so testing one is enough.
bool Tprze4_dlg::AllLayers() const { return RadioButton2->isChecked(); }

// Rewrites one table row from its record. setItem emits cellChanged at once; without filling_ the
// number cell would call `edited`, which calls this again, without end.
void Tprze4_dlg::show(int row) {
    filling_ = true;
    const PointRecord& p = line_[static_cast<std::size_t>(row)];
    const QString cells[4] = {QString::fromStdString(p.number), QString::fromStdString(FloatToText(xy_, p.X)),
                              QString::fromStdString(FloatToText(xy_, p.Y)), QString::fromStdString(FloatToText(hd_, p.H))};
    for (int c = 0; c < 4; ++c) tab->setItem(row, c, new QTableWidgetItem(cells[c]));
    filling_ = false;
}

void Tprze4_dlg::edited(int row, int column) {
    // Ignores the table's own refills and keeps the index within the two records of line_.
    if (filling_ || row < 0 || row > 1) return;
    PointRecord& p = line_[static_cast<std::size_t>(row)];
    const std::string text = tab->item(row, column)->text().trimmed().toStdString();
    // 1e20 stands for a coordinate that is not given, so clearing a cell does not turn it into 0.
    const double v = text.empty() ? 1e20 : kavro::sections::ParseTaskNumber(text, 1e20);
    switch (column) {
    case 0:
        // Keeps the first 10 bytes: "ABC1234567890" becomes "ABC1234567". The fetch callback gets
        // the record by reference and may fill in its coordinates; its result is not used. The row
        // is then shown again, whatever the callback did, and after the first point the cursor
        // moves on to the second.
        p.number = text.substr(0, 10);
        if (fetch_ && !p.number.empty()) fetch_(p);
        show(row);
        if (row == 0) tab->setCurrentCell(1, 0);
        break;
    case 1: p.X = v; break;
    case 2: p.Y = v; break;
    default: p.H = v; break;
    }
}

Tprze5_dlg::Tprze5_dlg(int shownLayer, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Nowa warstwa - zwiększenie miąższości"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ovc_m = new QDoubleSpinBox(this);
    ovc_m->setObjectName("ovc_m");
    ovc_m->setDecimals(3);
    // Negative values are allowed, so a layer can also be made lower.
    ovc_m->setRange(-10000, 10000);
    cb_w = new QComboBox(this);
    cb_w->setObjectName("cb_w");
    cb_d = new QComboBox(this);
    cb_d->setObjectName("cb_d");
    for (const char* n : kLayerNames) {
        cb_w->addItem(QString::fromLatin1(n));
        cb_d->addItem(QString::fromLatin1(n));
    }
    // The target defaults to the layer after the source: shown layer 3 gives III and IV. For 15
    // there is no next layer and the target stays at I; for 0 both stay at I.
    if (shownLayer >= 1 && shownLayer <= kavro::sections::LayerCount) cb_w->setCurrentIndex(shownLayer - 1);
    if (shownLayer >= 1 && shownLayer < kavro::sections::LayerCount) cb_d->setCurrentIndex(shownLayer);
    ed_nr = new QLineEdit(this);
    ed_nr->setObjectName("ed_nr");
    ed_nr->setMaxLength(10);
    form->addRow(QStringLiteral("Miąższość:"), ovc_m);
    form->addRow(QStringLiteral("Warstwa wyściowa:"), cb_w);
    form->addRow(QStringLiteral("Warstwa docelowa:"), cb_d);
    form->addRow(QStringLiteral("Przyrostek dla nowych nr-ów:"), ed_nr);
    box->addLayout(form);
    box->addWidget(okCancel(this));
}
