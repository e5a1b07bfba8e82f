/*
 * Computes the settlement rows of one parcel table, shows them in a grid and hands them to a
 * report. The constructor lays out the widgets, then builds the rows once under a cancellable
 * progress window; afterwards just the marks change. The rows vector is the single source: marks
 * are switched there, the grid is redrawn from it, and the report reads it too.
 * ShowLandUseSettlement surrounds the dialog with acquiring and releasing the table.
 */
#include "cadastre/window/Trozl_frm.h"
#include "cadastre/window/markmenu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

using kavro::cadastre::NoValue;

namespace {
// NoValue stands for a missing number. Values at or above it give an empty cell instead of being
// printed as a huge area.
QString settleCell(double v, int d) {
    return v < NoValue ? QString::fromStdString(kavro::cadastre::FormatFixed(v, d)) : QString();
}
}  // namespace

Trozl_frm::Trozl_frm(QWidget* owner, Ttabele& table, kavro::cadastre::SettlementMode mode,
                     const kavro::cadastre::CadastreEnv& env)
    : QDialog(owner), table_(table), env_(env) {
    setObjectName("rozl_frm");
    setWindowTitle(QStringLiteral("Rozliczenie użytków"));
    // Without options settings_ keeps its defaults. The kind 'd' and the default ParcelOptions
    // have no effect on the four values copied here, as EditorSettingsFrom takes those from the
    // options alone.
    if (env.Options) {
        const kavro::cadastre::ParcelEditorSettings s =
            kavro::cadastre::EditorSettingsFrom(*env.Options, 'd', kavro::cadastre::ParcelOptions{});
        settings_.XYDecimals = s.XYDecimals;
        settings_.AreaDecimals = s.AreaDecimals;
        settings_.AreaUnit = s.AreaUnit;
        settings_.Real = s.Real;
    }
    grid = new QTableWidget(this);
    grid->setObjectName("grid");
    grid->setColumnCount(7);
    grid->setHorizontalHeaderLabels({"Lp", "Numer", "Pow. dz.", "Pow. użytków", "Różnica", "Użytki", ""});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 6 is the last, untitled one with the "X"; clicks elsewhere leave the mark alone.
    connect(grid, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == 6) ToggleMark(r);
    });
    kavro::cadastre::InstallMarkMenu(this, grid, [this](int r) { ToggleMark(r); }, [this](int how) { SetAllMarks(how); });
    sf_uz = new QLineEdit(QStringLiteral("0.000000"), this);
    sf_uz->setObjectName("sf_uz");
    auto* print = new QPushButton(QStringLiteral("Drukuj"), this);
    print->setObjectName("druk_btn");
    auto* rap = new QPushButton(QStringLiteral("Raport"), this);
    rap->setObjectName("rap_btn");
    auto* close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName("BitBtn1");
    close->setDefault(true);
    // Printing closes the dialog, while "Raport" leaves it open, so further reports can be made
    // with other marks or another threshold.
    connect(print, &QPushButton::clicked, this, [this] {
        Report(false);
        accept();
    });
    connect(rap, &QPushButton::clicked, this, [this] { Report(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* b = new QHBoxLayout;
    b->addWidget(new QLabel(QStringLiteral("Nie drukuj pow. użytków mniejszych niż:"), this));
    b->addWidget(sf_uz);
    b->addWidget(print);
    b->addWidget(rap);
    b->addWidget(close);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addLayout(b);
    resize(760, 520);

    // The parent is the owner because this dialog is not visible yet. The range stays 0..0 until
    // the first callback brings the real total.
    QProgressDialog meter(QStringLiteral("Proszę czekać ..."), QStringLiteral("Anuluj"), 0, 0, owner);
    meter.setObjectName("meter_frm");
    meter.setWindowTitle(QStringLiteral("Proszę czekać ..."));
    meter.setMinimumDuration(500);
    // The callback's false result is how "Anuluj" reaches BuildSettlement. processEvents lets that
    // click be handled while the loop keeps the thread busy.
    const kavro::cadastre::SettlementResult res =
        kavro::cadastre::BuildSettlement(table_, mode, settings_, [&meter](int done, int total) {
            meter.setMaximum(total);
            meter.setValue(done);
            QApplication::processEvents();
            return !meter.wasCanceled();
        });
    // table_ refers to the caller's table, so this reset remains after the dialog is gone.
    table_.VertexCount = 0;
    if (!res.Message.empty()) kavro::ui::showInformation(res.Message);
    rows_ = res.Rows;
    showRows();
}

// Rewrites every cell from rows_. Grid row i must stay rows_[i], since ToggleMark uses the clicked
// row directly as an index; sorting the grid alone would mark the wrong parcel.
void Trozl_frm::showRows() {
    grid->setRowCount(static_cast<int>(rows_.size()));
    const int d = settings_.AreaDecimals;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const kavro::cadastre::LandUseSettlementRow& r = rows_[static_cast<std::size_t>(i)];
        QString uses = QString::fromStdString(r.LandUseText);
        // The text may hold several lines; trimmed() below drops a closing line break that would
        // leave an empty line in the cell.
        uses.replace("\r\n", "\n");
        const QString cells[7] = {QString::number(i + 1),      QString::fromStdString(r.Number), settleCell(r.ParcelArea, d),
                                  settleCell(r.LandUseSum, d), settleCell(r.Difference, d),      uses.trimmed(),
                                  r.Mark ? QStringLiteral("X") : QString()};
        for (int c = 0; c < 7; ++c) grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
}

void Trozl_frm::ToggleMark(int row) {
    // With three rows the valid values are 0 to 2; -1 or 3 changes nothing.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    rows_[static_cast<std::size_t>(row)].Mark = !rows_[static_cast<std::size_t>(row)].Mark;
    showRows();
}

void Trozl_frm::SetAllMarks(int how) {
    // A negative value inverts each mark, 1 sets them all, and 0 or another positive value clears
    // them all.
    for (kavro::cadastre::LandUseSettlementRow& r : rows_) r.Mark = how < 0 ? !r.Mark : how == 1;
    showRows();
}

void Trozl_frm::Report(bool file) {
    kavro::cadastre::SettlementReport rep;
    if (env_.Options) {
        rep.TitleHeight = env_.Options->ReportTitleHeight;
        rep.BodyHeight = env_.Options->ReportFontHeight;
    }
    QString t = sf_uz->text().trimmed();
    t.replace(',', '.');
    rep.Threshold = t.toDouble();
    kavro::cadastre::DeliverCadastreReport(env_, kavro::cadastre::SettlementReportLines(rows_, settings_, rep), file,
                                           table_.TableName());
}

void ShowLandUseSettlement(QWidget* owner, int mode, const std::string& tableName, const kavro::cadastre::CadastreEnv& env) {
    if (!env.Tables) return;
    std::shared_ptr<Ttabele> table = env.Tables->AcquireTable(tableName);
    if (!table) {
        kavro::ui::showInformation("Brak tabeli " + tableName);
        return;
    }
    {
        // The mode is clamped before the cast: -1 becomes 0 and 7 becomes 2. The inner block
        // destroys the dialog, which holds a reference to the table, before the table is released.
        Trozl_frm f(owner, *table, static_cast<kavro::cadastre::SettlementMode>(std::clamp(mode, 0, 2)), env);
        if (f.Loaded()) f.exec();
    }
    env.Tables->ReleaseTable(table.get());
}
