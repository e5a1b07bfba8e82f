/*
 * Draws a cross section either as height lines or as deviation bars, with buttons that switch its
 * look and print it. The deviations button calls makeChart(), which discards the old series and
 * axes and builds new ones from entries_. The background, grid and label buttons only call
 * applyLook(), which restyles what is there. makeChart() ends with applyLook(), since new axes and
 * series do not know the button states. Both methods read the buttons, so these must exist before
 * the first makeChart().
 */
#include "compute/route/window/crosssectiondialog.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

Tluki_wyk_dlg::Tluki_wyk_dlg(std::vector<kavro::route::ChartEntry> entries, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries)) {
    setWindowTitle("Wykres");
    resize(900, 600);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    chart_ = new QChart;
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(2, 2, 2, 2));
    chart_->setTitle(QString::fromStdString(kavro::route::CrossSectionTitle(entries_)));
    // The chart view takes ownership of the chart, and the dialog owns the view, so neither is
    // deleted by hand.
    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    box->addWidget(view_, 1);

    auto* panel = new QHBoxLayout;
    box->addLayout(panel);
    const auto button = [&](const char* name, const char* text, const char* hint, bool checkable, bool down) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        // setChecked() has no effect on a button that is not checkable, so this comes first. Both
        // run before the toggled signals are connected, so setting the start states draws nothing.
        b->setCheckable(checkable);
        b->setChecked(down);
        panel->addWidget(b);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", "Drukuj", nullptr, false, false);
    btn_3d = button("btn_3d", "3D", "Wykres płaski: bez widoku 3D", true, false);
    btn_3d->setEnabled(false);
    btn_tlo = button("btn_tlo", "Tło", "Tło", true, true);
    btn_siatka = button("btn_siatka", "Siatka", "Tło", true, true);
    btn_labelki = button("btn_labelki", "Opisy słupków", "Opisy słupków", true, true);
    o_btn = button("o_btn", "Odchyłki", "Odchyłki", true, false);
    panel->addStretch(1);
    SpeedButton2 = button("SpeedButton2", "Zamknij", "Zamknij", false, false);

    connect(btn_tlo, &QToolButton::toggled, this, [this] { applyLook(); });
    connect(btn_siatka, &QToolButton::toggled, this, [this] { applyLook(); });
    connect(btn_labelki, &QToolButton::toggled, this, [this] { applyLook(); });
    connect(o_btn, &QToolButton::toggled, this, [this] { makeChart(); });
    connect(SpeedButton2, &QToolButton::clicked, this, &QDialog::accept);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) PrintChart(printer);
    });
    makeChart();
}

void Tluki_wyk_dlg::makeChart() {
    // This also deletes the series, while removeAxis() hands the axis back to the caller, hence
    // the delete below. axes() returns its list by value, so removing axes does not disturb the
    // loop.
    chart_->removeAllSeries();
    for (QAbstractAxis* a : chart_->axes()) {
        chart_->removeAxis(a);
        delete a;
    }
    const bool deviations = o_btn->isChecked();
    const std::vector<kavro::route::ChartSeriesData> data = kavro::route::CrossSectionSeries(entries_, deviations);
    auto* y = new QValueAxis;
    y->setTitleText(deviations ? "Ochyłka" : "Wysokość");
    y->setLabelFormat("%.3f");
    chart_->addAxis(y, Qt::AlignLeft);
    if (deviations) {
        auto* bars = new QBarSeries;
        auto* set = new QBarSet(QString::fromStdString(data[0].title));
        auto* x = new QBarCategoryAxis;
        x->setTitleText("Domiar");
        x->setLabelsAngle(-90);
        // Starting at 0 keeps the zero line in the range. Deviations of 0.012 and 0.034 leave lo
        // at 0 and raise hi to 0.034, so the axis runs from -0.010 to 0.044.
        double lo = 0, hi = 0;
        for (std::size_t i = 0; i < data[0].points.size(); ++i) {
            *set << data[0].points[i].second;
            // Categories must differ: a repeated offset gets a trailing space.
            QString label = QString::fromStdString(data[0].labels[i]);
            while (x->categories().contains(label)) label += ' ';
            // A third bar at 2.50 gets two trailing spaces. The axis takes no duplicate, so
            // without this there would be fewer categories than bars and the later labels would
            // shift.
            x->append(label);
            lo = std::min(lo, data[0].points[i].second);
            hi = std::max(hi, data[0].points[i].second);
        }
        bars->append(set);
        bars->setLabelsVisible(true);
        chart_->addSeries(bars);
        // A series can be attached to an axis only when both already belong to the chart, so the
        // adding comes first.
        chart_->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        bars->attachAxis(y);
        y->setRange(lo - 0.01, hi + 0.01);
    } else {
        auto* x = new QValueAxis;
        x->setTitleText("Domiar");
        x->setLabelFormat("%.2f");
        x->setLabelsAngle(-90);
        chart_->addAxis(x, Qt::AlignBottom);
        // The limits start inverted, so the first point replaces all four. If they are still
        // inverted after the loop there were no points, and the axes keep their default range.
        double xlo = 1e300, xhi = -1e300, ylo = 1e300, yhi = -1e300;
        for (const kavro::route::ChartSeriesData& s : data) {
            auto* line = new QLineSeries;
            line->setName(QString::fromStdString(s.title));
            for (const auto& [px, py] : s.points) {
                line->append(px, py);
                xlo = std::min(xlo, px);
                xhi = std::max(xhi, px);
                ylo = std::min(ylo, py);
                yhi = std::max(yhi, py);
            }
            line->setPointsVisible(true);
            // The label at a point is its offset, not its height; the height is read from the left
            // axis.
            line->setPointLabelsFormat("@xPoint");
            line->setPointLabelsVisible(true);
            chart_->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
        }
        if (xlo <= xhi) {
            // The margin also gives a single point a range with some width: an offset of 2.00 is
            // shown from 1.50 to 2.50.
            x->setRange(xlo - 0.5, xhi + 0.5);
            y->setRange(ylo - 0.01, yhi + 0.01);
        }
    }
    applyLook();
}

void Tluki_wyk_dlg::applyLook() {
    if (btn_tlo->isChecked()) {
        QLinearGradient g(0, 0, 0, 1);
        // The gradient's coordinates are fractions of the painted shape, so 0 to 1 spans the
        // background from top to bottom at whatever size the chart has.
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(220, 230, 245));
        chart_->setBackgroundBrush(g);
    } else {
        chart_->setBackgroundBrush(Qt::white);
    }
    for (QAbstractAxis* a : chart_->axes()) a->setGridLineVisible(btn_siatka->isChecked());
    for (QAbstractSeries* s : chart_->series()) {
        // The casts give null for the other kind of series, so one loop serves both charts.
        if (auto* l = qobject_cast<QLineSeries*>(s)) l->setPointLabelsVisible(btn_labelki->isChecked());
        if (auto* b = qobject_cast<QBarSeries*>(s)) b->setLabelsVisible(btn_labelki->isChecked());
    }
}

void Tluki_wyk_dlg::PrintChart(QPrinter& printer) {
    // Set before the painter starts, because the page layout must be fixed by then. It also
    // replaces an orientation picked in the print dialog.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPainter p(&printer);
    // Scales the view's visible content to the page and keeps its proportions. The painter ends,
    // and with it the print job, when p goes out of scope.
    view_->render(&p);
}
