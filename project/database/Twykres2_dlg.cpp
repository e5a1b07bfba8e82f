/*
 * Turns a chart request into series once and then draws them page by page into a single QChart
 * that stays in the view. make_wykres fills data_ and the value range shared by the pages,
 * showPage replaces the series and axes for page_, and applySwitches puts the state of the toggle
 * buttons on whatever showPage has just created. The depth faces are a separate item that reads
 * the chart's current series when it paints, using the same bar geometry that BarRect reports.
 * Printing renders the view as it stands, so it gives the page on the screen.
 */
#include "project/database/Twykres2_dlg.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPainter>
#include <QPolygonF>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/services/window/Trys_frm.h"
#include "platform/ui/ui.h"
#include "project/database/qtext.h"

namespace kavro::database {

using kavro::datasets::ChartPoint;
using kavro::datasets::ChartSeries;

namespace twykres2_detail {

QToolButton* AddButton(QToolBar* bar, const char* name, const char* text, const char* hint, bool checkable,
                       bool down) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(q(text));
    b->setToolTip(q(hint));
    // Has to come before setChecked, because Qt ignores a check on a button that is not checkable.
    b->setCheckable(checkable);
    b->setChecked(down);
    bar->addWidget(b);
    return b;
}

// Bars' fronts in chart coordinates, by set and index.
std::vector<std::vector<QRectF>> BarFronts(QChart* chart, QBarSeries* bars) {
    std::vector<std::vector<QRectF>> out;
    const QList<QBarSet*> sets = bars->barSets();
    if (sets.isEmpty()) return out;
    // The sets share the width of one category equally, as Qt lays out grouped bars.
    const double width = bars->barWidth() / static_cast<double>(sets.size());
    for (int k = 0; k < sets.size(); ++k) {
        auto& fronts = out.emplace_back();
        for (int i = 0; i < sets[k]->count(); ++i) {
            // Category i is centred on x = i. With two sets and a bar width of 0.7 each bar is
            // 0.35 wide, so at index 1 set 0 spans 0.65 to 1.0 and set 1 spans 1.0 to 1.35.
            const double left = i - bars->barWidth() / 2 + k * width;
            const QPointF a = chart->mapToPosition(QPointF(left, 0), bars);
            const QPointF b = chart->mapToPosition(QPointF(left + width, sets[k]->at(i)), bars);
            // y grows downwards in chart coordinates, so a positive value puts b above a and the
            // raw rectangle has a negative height; normalized() makes topLeft and the other
            // corners mean what they say.
            fronts.push_back(QRectF(a, b).normalized());
        }
    }
    return out;
}

// The "3D" look: behind each bar a top and a side face in darker shades of
// its set's colour, offset up and right; behind each line a ribbon. Drawn
// from the series' values mapped anew at every paint, so that it follows
// resizing, pages and printing.
class DepthItem : public QGraphicsItem {
public:
    // Being a child of the chart, the item is deleted with it and paints in the chart's own
    // coordinates, which are the ones mapToPosition returns.
    explicit DepthItem(QChart* chart) : QGraphicsItem(chart), chart_(chart) {
        // Above the plot's background and grid, below the series.
        setZValue(3.5);
    }
    QRectF boundingRect() const override { return chart_->boundingRect(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->save();
        // The clip is the plot area widened upwards and to the right by the greatest depth, so the
        // faces of the tallest and the last bar are not cut off, while anything drawn further out
        // is.
        p->setClipRect(chart_->plotArea().adjusted(0, -kMaxDepth, kMaxDepth, 0));
        p->setPen(Qt::NoPen);
        for (QAbstractSeries* s : chart_->series()) {
            if (auto* bars = qobject_cast<QBarSeries*>(s)) {
                const auto fronts = BarFronts(chart_, bars);
                const QList<QBarSet*> sets = bars->barSets();
                for (std::size_t k = 0; k < fronts.size(); ++k) {
                    // fronts has one entry for each set in the order of barSets(), so k indexes
                    // both.
                    const QColor c = sets[static_cast<int>(k)]->color();
                    for (const QRectF& r : fronts[k]) {
                        // Half the bar's width, at most kMaxDepth: a bar 20 wide gets a depth of
                        // 10, one 40 wide gets 14.
                        const double d = std::min(kMaxDepth, r.width() * 0.5);
                        const QPointF up(d, -d);
                        p->setBrush(c.darker(130));
                        p->drawPolygon(QPolygonF({r.topLeft(), r.topRight(), r.topRight() + up, r.topLeft() + up}));
                        p->setBrush(c.darker(170));
                        p->drawPolygon(
                            QPolygonF({r.topRight(), r.bottomRight(), r.bottomRight() + up, r.topRight() + up}));
                    }
                }
            } else if (auto* line = qobject_cast<QLineSeries*>(s)) {
                const QPointF up(kLineDepth, -kLineDepth);
                p->setBrush(line->color().darker(150));
                const QList<QPointF> points = line->points();
                // Each pair of neighbouring points gives one ribbon piece; a line with no points
                // or one point gives none.
                for (qsizetype i = 0; i + 1 < points.size(); ++i) {
                    const QPointF a = chart_->mapToPosition(points[i], line);
                    const QPointF b = chart_->mapToPosition(points[i + 1], line);
                    p->drawPolygon(QPolygonF({a, b, b + up, a + up}));
                }
            }
        }
        p->restore();
    }

    // The clip in paint allows for kMaxDepth only, so kLineDepth has to stay within it.
    static constexpr double kMaxDepth = 14;
    static constexpr double kLineDepth = 10;

private:
    QChart* chart_;
};

}  // namespace twykres2_detail

using namespace twykres2_detail;

// The view, the depth item and the buttons must all exist before make_wykres runs at the end,
// because showPage uses every one of them.
Twykres2_dlg::Twykres2_dlg(const kavro::datasets::ChartRequest& request, const std::string& setPath, QWidget* parent)
    : QDialog(parent), request_(request), setPath_(setPath) {
    setObjectName("wykres2_dlg");
    setWindowTitle(q("Wykres"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    SpeedButton1 = AddButton(bar, "SpeedButton1", "Drukuj", "Drukuj wykres", false, false);
    btn_3d = AddButton(bar, "btn_3d", "3D", "3D", true, true);
    SpeedButton3 = AddButton(bar, "SpeedButton3", "<", "Poprzednie dane", false, false);
    SpeedButton4 = AddButton(bar, "SpeedButton4", ">", "Następne dane", false, false);
    btn_tlo = AddButton(bar, "btn_tlo", "Tło", "Tło", true, true);
    btn_siatka = AddButton(bar, "btn_siatka", "Siatka", "Tło", true, true);
    btn_labelki = AddButton(bar, "btn_labelki", "Opisy", "Opisy słupków", true, true);
    SpeedButton2 = AddButton(bar, "SpeedButton2", "Zamknij", "Zamknij", false, false);
    layout->addWidget(bar);
    view_ = new QChartView(new QChart, this);
    view_->setObjectName("Chart1");
    view_->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view_, 1);
    depth_ = new DepthItem(Chart());
    // The item starts visible and btn_3d starts checked, so the two agree without a first signal.
    connect(btn_3d, &QToolButton::toggled, this, [this](bool on) { depth_->setVisible(on); });
    // A resize of the plot moves the bars without touching this item, so it has to be told to
    // repaint.
    connect(Chart(), &QChart::plotAreaChanged, this, [this] { depth_->update(); });

    QString title = q(request_.Title);
    if (!request_.Object.empty()) title += q("\nObiekt: ") + q(request_.Object);
    Chart()->setTitle(title);
    Chart()->legend()->setVisible(true);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        // An empty pointer means there is no printer to print to, and the click then does nothing.
        std::unique_ptr<QPrinter> printer = SketchPrintTarget()(this, windowTitle());
        if (printer) PrintTo(*printer);
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        if (page_ > 0) {
            --page_;
            showPage();
        }
    });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        if (page_ + 1 < Pages()) {
            ++page_;
            showPage();
        }
    });
    // These switches only restyle what is shown; the page and the data stay as they are.
    for (QToolButton* b : {btn_tlo, btn_siatka, btn_labelki})
        connect(b, &QToolButton::toggled, this, [this] { applySwitches(); });
    connect(SpeedButton2, &QToolButton::clicked, this, &QDialog::accept);
    resize(800, 560);
    make_wykres();
}

Twykres2_dlg::~Twykres2_dlg() = default;

QChart* Twykres2_dlg::Chart() const { return view_->chart(); }

// A chart of one object is never split, and neither is an empty one. Otherwise the length of the
// first series decides the number of pages.
int Twykres2_dlg::Pages() const {
    if (!request_.Object.empty() || data_.Series.empty()) return 1;
    return kavro::datasets::ChartPages(static_cast<int>(data_.Series.front().Points.size()), request_.RowsPerPage);
}

void Twykres2_dlg::make_wykres() {
    // Cleared first, so that after a failed open or build the message is followed by an empty
    // chart and not by old data.
    data_ = {};
    try {
        kavro::db::Table set = kavro::db::Table::open(setPath_, kavro::db::OpenMode::ReadOnly);
        data_ = kavro::datasets::BuildChart(set, request_);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    // One scale for every page.
    low_ = 0;
    // Both limits start at 0, so the axis includes zero: values 5 and 12 give 0 to 12, values -3
    // and -1 give -3 to 0.
    high_ = 0;
    for (const ChartSeries& s : data_.Series)
        for (const ChartPoint& p : s.Points) {
            low_ = std::min(low_, p.Value);
            high_ = std::max(high_, p.Value);
        }
    // When all values are zero, or there are none, the range becomes 0 to 1 and does not collapse
    // to a point.
    if (high_ <= low_) high_ = low_ + 1;
    page_ = 0;
    showPage();
}

void Twykres2_dlg::showPage() {
    QChart* chart = Chart();
    chart->removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller, so
    // each one is deleted here. axes() returns a list of its own, which makes removal inside the
    // loop possible.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    auto* values = new QValueAxis;
    values->setRange(low_, high_);
    values->setTitleText(q(request_.VerticalTitle));
    chart->addAxis(values, Qt::AlignLeft);
    if (data_.Series.empty()) {
        applySwitches();
        return;
    }
    // The first series sets the count for all; the bar branch indexes every series with it, so
    // they need at least as many points.
    const std::size_t count = data_.Series.front().Points.size();
    std::size_t from = 0, to = count;
    if (request_.Object.empty()) {
        // At least one row a page. With 45 points, 20 rows a page and page_ 2, the page runs from
        // 40 up to but not including 45.
        const std::size_t rows = static_cast<std::size_t>(std::max(1, request_.RowsPerPage));
        from = std::min(count, static_cast<std::size_t>(page_) * rows);
        to = std::min(count, from + rows);
    }
    // Lines are drawn only for a single object; a request without an object gets bars.
    if (!request_.Object.empty() && request_.Line) {
        auto* along = new QValueAxis;
        along->setTitleText(q(request_.HorizontalTitle));
        double last = 0;
        for (const ChartSeries& s : data_.Series) {
            auto* line = new QLineSeries;
            line->setName(q(s.Name));
            for (std::size_t i = 0; i < s.Points.size(); ++i) {
                // Points stand at their distance S when the data has distances, otherwise at 1, 2,
                // 3 and so on.
                const double x = data_.Distances ? s.Points[i].S : static_cast<double>(i + 1);
                line->append(x, s.Points[i].Value);
                last = std::max(last, x);
            }
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            chart->addSeries(line);
            line->attachAxis(values);
        }
        // The lower bound of 1 keeps the axis from having no length when there are no points or
        // the only one lies at 0.
        along->setRange(0, std::max(1.0, last));
        chart->addAxis(along, Qt::AlignBottom);
        // A series can be attached only to an axis the chart already holds, so this follows
        // addAxis.
        for (QAbstractSeries* s : chart->series()) s->attachAxis(along);
    } else {
        auto* bars = new QBarSeries;
        bars->setBarWidth(0.7);
        for (const ChartSeries& s : data_.Series) {
            auto* set = new QBarSet(q(s.Name));
            for (std::size_t i = from; i < to; ++i) set->append(s.Points[i].Value);
            bars->append(set);
        }
        auto* categories = new QBarCategoryAxis;
        categories->setTitleText(q(request_.HorizontalTitle));
        // QBarCategoryAxis leaves out a category it already has, which would put later labels
        // under the wrong bars. Three rows labelled "A" become "A", "A" with one zero-width mark
        // and "A" with two.
        QStringList labels;
        for (std::size_t i = from; i < to; ++i) {
            // Categories must differ: equal labels get invisible marks.
            QString label = q(data_.Series.front().Points[i].Label);
            while (labels.contains(label)) label += QChar(0x200B);
            labels << label;
        }
        categories->append(labels);
        chart->addSeries(bars);
        chart->addAxis(categories, Qt::AlignBottom);
        bars->attachAxis(categories);
        bars->attachAxis(values);
    }
    SpeedButton3->setEnabled(page_ > 0);
    SpeedButton4->setEnabled(page_ + 1 < Pages());
    // The new axes and series carry Qt's defaults, so the switches have to be applied after each
    // rebuild.
    applySwitches();
    depth_->update();
}

// The index counts from the first bar of the shown page. A set or index out of range, or a chart
// without bars, gives an empty rectangle.
QRectF Twykres2_dlg::BarRect(int set, int index) const {
    for (QAbstractSeries* s : Chart()->series())
        if (auto* bars = qobject_cast<QBarSeries*>(s)) {
            const auto fronts = BarFronts(Chart(), bars);
            // The negative tests stand before the casts to size_t, and set is checked before it is
            // used to look up the length for index.
            if (set < 0 || static_cast<std::size_t>(set) >= fronts.size() || index < 0 ||
                static_cast<std::size_t>(index) >= fronts[static_cast<std::size_t>(set)].size())
                return {};
            const QRectF r = fronts[static_cast<std::size_t>(set)][static_cast<std::size_t>(index)];
            // Goes from chart to scene to view coordinates; the view returns a polygon, hence the
            // bounding rectangle.
            return view_->mapFromScene(Chart()->mapToScene(r)).boundingRect();
        }
    return {};
}

void Twykres2_dlg::applySwitches() {
    QChart* chart = Chart();
    if (btn_tlo->isChecked()) {
        QLinearGradient g(0, 0, 0, 1);
        // Coordinates from 0 to 1 then span the filled shape itself, so the gradient fits at any
        // size.
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, QColor(192, 192, 192));
        g.setColorAt(1, Qt::white);
        chart->setBackgroundBrush(g);
    } else {
        chart->setBackgroundBrush(Qt::white);
    }
    for (QAbstractAxis* a : chart->axes()) a->setGridLineVisible(btn_siatka->isChecked());
    const bool labels = btn_labelki->isChecked();
    for (QAbstractSeries* s : chart->series()) {
        if (auto* b = qobject_cast<QBarSeries*>(s)) {
            b->setLabelsVisible(labels);
            b->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        } else if (auto* l = qobject_cast<QLineSeries*>(s)) {
            l->setPointLabelsVisible(labels);
        }
    }
}

void Twykres2_dlg::PrintTo(QPrinter& printer) {
    const QPageLayout::Orientation was = printer.pageLayout().orientation();
    // Set before begin(), so that the page is already landscape when its rectangle is read below.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    QPainter p;
    if (p.begin(&printer)) {
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        // Margins of 5 per cent on every side.
        const QRect target = page.adjusted(page.width() / 20, page.height() / 20, -page.width() / 20, -page.height() / 20);
        // The painter's origin is the corner of the printable area, while target is measured from
        // the sheet. For an area of 3000 by 2000 at (50, 50), target starts at (200, 150) and is
        // moved to (150, 100). render() keeps the proportions of the view.
        view_->render(&p, QRectF(target.translated(-page.topLeft())), view_->rect());
        p.end();
    }
    // Stands outside the if, so the orientation comes back even when painting could not begin.
    printer.setPageOrientation(was);
}

}  // namespace kavro::database
