#include "compute/transform/window/maptransformdialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/services/textformat.h"
#include "core/store/Ttabele.h"

using kavro::transform::MapAdjustmentRow;
using kavro::transform::MapAdjustmentRows;
using kavro::transform::MapFitKind;
using kavro::transform::NoValue;

namespace {

QString coordinateText(double v, int decimals) {
    return kavro::transform::present(v) ? QString::fromStdString(FloatToText(decimals, v)) : QString();
}

// A typed coordinate: a decimal point or comma; empty or unreadable is absent.
double coordinateOf(const QString& text) {
    QString t = text.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && kavro::transform::present(v) ? v : NoValue;
}

}  // namespace

Tfrmtransf::Tfrmtransf(QWidget* owner, Ttabele& table, bool rotateTexts)
    : QDialog(owner), controller_(std::make_unique<kavro::transform::MapTransformController>(table, rotateTexts)) {
    setObjectName("Tfrmtransf");
    setWindowTitle("Transformacja mapy");
    decimals_ = table.Options.XYDecimals;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    auto* pageLayout = new QVBoxLayout(page);

    Panel1 = new QWidget(page);
    Panel1->setObjectName("Panel1");
    auto* panel = new QHBoxLayout(Panel1);
    auto tool = [&](const char* name, const char* caption) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(caption));
        panel->addWidget(b);
        return b;
    };
    helmertabtn = tool("helmertabtn", "Transformacja Helmerta");
    afinicznabtn = tool("afinicznabtn", "Transformacja afiniczna");
    helmertabtn->setCheckable(true);
    afinicznabtn->setCheckable(true);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(helmertabtn);
    group->addButton(afinicznabtn);
    helmertabtn->setChecked(true);
    SpeedButton1 = tool("SpeedButton1", "Pokaż współ. transformacji");
    SpeedButton1->setToolTip(QString::fromUtf8("Oblicz i pokaż spółczynniki transformacji"));
    SpeedButton4 = tool("SpeedButton4", "Nowe dane");
    panel->addStretch();
    pageLayout->addWidget(Panel1);

    tabela = new QTableWidget(MapAdjustmentRows, 7, page);
    tabela->setObjectName("tabela");
    tabela->setHorizontalHeaderLabels({"Lp", "Numer", "X p", "Y p", "Numer", "X w", "Y w"});
    tabela->verticalHeader()->hide();
    pageLayout->addWidget(new QLabel(QString::fromUtf8("Punkty dostosowania (p - układ pierwotny; w - układ wtórny)"), page));
    pageLayout->addWidget(tabela);
    PageControl1->addTab(page, "Standardowa");

    OKBtn = new QPushButton("&Transformuj", this);
    OKBtn->setObjectName("OKBtn");
    CancelBtn = new QPushButton("&Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    auto kind = [this] {
        controller_->Kind = afinicznabtn->isChecked() ? MapFitKind::Affine : MapFitKind::Helmert;
    };
    connect(helmertabtn, &QToolButton::toggled, this, kind);
    connect(afinicznabtn, &QToolButton::toggled, this, kind);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { controller_->ShowParameters(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        controller_->NewData();
        Repaint();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { controller_->Transform(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(tabela, &QTableWidget::cellChanged, this, &Tfrmtransf::cellChanged);

    controller_->NewData();
    Repaint();
    tabela->setCurrentCell(0, 1);
}

Tfrmtransf::~Tfrmtransf() = default;

void Tfrmtransf::CreateForTable(QWidget* owner, Ttabele& table, bool rotateTexts) {
    Tfrmtransf dialog(owner, table, rotateTexts);
    dialog.exec();
}

void Tfrmtransf::Repaint() {
    for (int r = 0; r < MapAdjustmentRows; ++r) repaintRow(r);
}

void Tfrmtransf::repaintRow(int row) {
    painting_ = true;
    const MapAdjustmentRow& r = controller_->Rows[static_cast<std::size_t>(row)];
    auto set = [&](int column, const QString& text, bool editable) {
        QTableWidgetItem* item = tabela->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tabela->setItem(row, column, item);
        }
        item->setText(text);
    };
    set(0, QString::number(row + 1), false);
    set(1, QString::fromStdString(r.NumberP), true);
    set(2, coordinateText(r.Xp, decimals_), true);
    set(3, coordinateText(r.Yp, decimals_), true);
    set(4, QString::fromStdString(r.NumberW), true);
    set(5, coordinateText(r.Xw, decimals_), true);
    set(6, coordinateText(r.Yw, decimals_), true);
    painting_ = false;
}

void Tfrmtransf::cellChanged(int row, int column) {
    if (painting_ || row < 0 || row >= MapAdjustmentRows) return;
    MapAdjustmentRow& r = controller_->Rows[static_cast<std::size_t>(row)];
    const QString text = tabela->item(row, column)->text();
    switch (column) {
        case 1: {
            const std::string number = text.trimmed().left(11).toStdString();
            r.NumberP = number;
            // A number found in the point table brings its coordinates.
            if (controller_->FetchPrimary(row, number)) tabela->setCurrentCell(row, 4);
            break;
        }
        case 2: r.Xp = coordinateOf(text); break;
        case 3: r.Yp = coordinateOf(text); break;
        case 4: r.NumberW = text.trimmed().left(7).toStdString(); break;
        case 5: r.Xw = coordinateOf(text); break;
        case 6: r.Yw = coordinateOf(text); break;
        default: break;
    }
    repaintRow(row);
}
