/*
 * Shows a triangle model in plan, lets the user edit it and prints it. DrawTinModel serves both
 * screen and paper: the canvas calls it on each paint with a unit of 1, and Print calls it with a
 * larger unit. Mouse and key input goes to the shared TinDrawing, which holds the tool, the view
 * and the unfinished connection, and a repaint of the canvas follows. Painting and mouse handling
 * both take their field from CanvasRect, so a click meets what is drawn under it.
 */
#include "compute/terrain/window/Trys_frm_model_tr.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <memory>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/services/window/Trys_frm.h"
#include "platform/gdi/fontmap.h"
#include "platform/ui/ui.h"

using namespace kavro::terrain;

// Draws in layers: field, edges, vertices with their numbers, then the unfinished connection on
// top. The painter's pen and brush are restored at the end, and its font is used as the caller set
// it.
void DrawTinModel(QPainter& p, const TinDrawing& d, const ScreenRect& r, int unit) {
    unit = std::max(1, unit);
    p.save();
    const auto pen = [unit](const QColor& c) {
        QPen q(c);
        // Width 0 is Qt's cosmetic pen, one device pixel wide whatever the transformation.
        q.setWidth(unit == 1 ? 0 : unit);
        return q;
    };
    p.setPen(pen(Qt::black));
    p.setBrush(Qt::white);
    // The frame lies one unit outside the field. With r from 4 to 295 and a unit of 1 it runs from
    // 3 to 296.
    p.drawRect(r.Left - unit, r.Top - unit, r.Right - r.Left + 2 * unit, r.Bottom - r.Top + 2 * unit);
    p.setBrush(Qt::NoBrush);
    const TinBuilder& m = d.Model;
    static const QColor colours[4] = {Qt::black, QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
    for (std::size_t k = 0; k < m.Edges.size(); ++k) {
        // The low two bits of the flag choose the colour, which keeps the index within the four
        // entries: a flag of 6 gives 2, blue. An edge without a flag is drawn black.
        const std::uint32_t kind = k < m.Flags.size() ? m.Flags[k] & 3u : 0u;
        p.setPen(pen(colours[kind]));
        const TinVertex& a = m.Vertices[static_cast<std::size_t>(m.Edges[k].V1)];
        const TinVertex& b = m.Vertices[static_cast<std::size_t>(m.Edges[k].V2)];
        const auto [ax, ay] = d.ToScreen(r, a.X, a.Y);
        const auto [bx, by] = d.ToScreen(r, b.X, b.Y);
        p.drawLine(ax, ay, bx, by);
    }
    p.setPen(pen(Qt::black));
    for (std::size_t i = 0; i < m.Vertices.size(); ++i) {
        const auto [x, y] = d.ToScreen(r, m.Vertices[i].X, m.Vertices[i].Y);
        // The square is three units wide and starts one unit before the point, so it is centred on
        // it: x = 50 with a unit of 1 covers 49 to 51.
        p.fillRect(x - unit, y - unit, 3 * unit, 3 * unit, Qt::black);
        if (d.ShowNumbers && i < m.Numbers.size()) {
            const QString text = QString::fromStdString(m.Numbers[i]);
            // Measured with the painter's font on its own device, so the box fits the text on a
            // printer too. Its white fill keeps the edges from running through the number.
            const QFontMetrics fm(p.font(), p.device());
            const QRect box(QPoint(x + 5 * unit, y), fm.size(0, text));
            p.fillRect(box, Qt::white);
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    if (d.PendingStart >= 0) {
        p.setPen(pen(QColor(255, 0, 0)));
        const TinVertex& s = m.Vertices[static_cast<std::size_t>(d.PendingStart)];
        const auto [sx, sy] = d.ToScreen(r, s.X, s.Y);
        // The free end is kept in model coordinates, so it is converted again on each paint and
        // follows a change of the view.
        const auto [fx, fy] = d.ToScreen(r, d.FarX, d.FarY);
        p.drawLine(sx, sy, fx, fy);
    }
    p.restore();
}

namespace {

class TinCanvas : public QWidget {
public:
    TinCanvas(Trys_frm_model_tr& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
        setObjectName("canvas");
        // Without tracking, move events would come only while a button is held, but the unfinished
        // connection has to follow the pointer between clicks.
        setMouseTracking(true);
        setMinimumSize(300, 300);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        DrawTinModel(p, owner_.Drawing(), owner_.CanvasRect());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const QPoint at = e->position().toPoint();
        if (owner_.Drawing().Click(owner_.CanvasRect(), at.x(), at.y())) update();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        TinDrawing& d = owner_.Drawing();
        // A negative start means that no connection is being drawn, so plain pointer moves cause
        // no repaint.
        if (d.PendingStart < 0) return;
        const QPoint at = e->position().toPoint();
        const auto [x, y] = d.ToModel(owner_.CanvasRect(), at.x(), at.y());
        d.FarX = x;
        d.FarY = y;
        update();
    }

private:
    Trys_frm_model_tr& owner_;
};

}  // namespace

Trys_frm_model_tr::Trys_frm_model_tr(TinBuilder& model, QWidget* parent) : QDialog(parent), drawing_(model) {
    setObjectName("rys_frm_model_tr");
    setWindowTitle("Rysunek");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    box->addWidget(bar);
    canvas_ = new TinCanvas(*this, this);
    box->addWidget(canvas_, 1);
    const auto add = [&](const char* name, const char* text) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(name);
        return a;
    };
    SpeedButton1 = add("SpeedButton1", "Numery punktów");
    SpeedButton1->setCheckable(true);
    connect(SpeedButton1, &QAction::toggled, this, [this](bool on) {
        drawing_.ShowNumbers = on;
        canvas_->update();
    });
    SpeedButton2 = add("SpeedButton2", "Drukowanie rysunku");
    connect(SpeedButton2, &QAction::triggered, this, [this] { Print(); });
    exit_btn = add("exit_btn", "Koniec");
    connect(exit_btn, &QAction::triggered, this, &QDialog::accept);
    SpeedButton4 = add("SpeedButton4", "Pokaż całość");
    connect(SpeedButton4, &QAction::triggered, this, [this] {
        drawing_.ShowAll();
        canvas_->update();
    });
    auto* tools = new QActionGroup(this);
    // This table, names and texts are read with the same index, so their order must agree. The
    // entries point to the members themselves, which lets the loop fill them in.
    const std::pair<QAction**, TinDrawing::Tool> toolButtons[] = {
        {&unzoombtn, TinDrawing::Tool::ZoomOut}, {&zoombtn, TinDrawing::Tool::ZoomIn},
        {&wyborbtn, TinDrawing::Tool::Select}, {&liniabtn, TinDrawing::Tool::Line}};
    const char* names[] = {"unzoombtn", "zoombtn", "wyborbtn", "liniabtn"};
    const char* texts[] = {"Pomniejsz", "Powiększ", "Wybór", "Wstaw połączenie"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = add(names[i], texts[i]);
        a->setCheckable(true);
        tools->addAction(a);
        *toolButtons[i].first = a;
        // Copied for the lambda, as the table is local to the constructor.
        const TinDrawing::Tool t = toolButtons[i].second;
        connect(a, &QAction::triggered, this, [this, t] {
            drawing_.SetTool(t);
            canvas_->update();
        });
    }
    // Only marks the button: setChecked does not emit triggered, so SetTool is not called and the
    // drawing keeps the tool it starts with.
    wyborbtn->setChecked(true);
    optymbtn = add("optymbtn", "Odśwież model");
    connect(optymbtn, &QAction::triggered, this, [this] {
        drawing_.Refresh();
        canvas_->update();
    });
    // The flip factor in hundredths; hidden, as the factor is rarely changed.
    TrackBar1 = new QSlider(Qt::Vertical, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 100);
    // Rounded, because a product such as 0.29 * 100 comes out just under 29 and a plain cast would
    // give 28. The value is set before the signal is connected, so rounding or limiting it to the
    // range does not write back to the model.
    TrackBar1->setValue(static_cast<int>(std::lround(model.D * 100)));
    TrackBar1->setFocusPolicy(Qt::NoFocus);
    TrackBar1->setVisible(false);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) { drawing_.Model.D = position / 100.0; });
    box->addWidget(TrackBar1);
    printOptions_ = kavro::sketch::ReadPrintOptions();
    QFont f(QString::fromStdString(kavro::gdi::drawingFamily("MS Sans Serif")));
    f.setPointSize(6);
    canvas_->setFont(f);
    resize(700, 560);
}

// Each refusal on the way returns false: the options dialog, the choice of printer and the start
// of the painter. Only the last one shows a message here.
bool Trys_frm_model_tr::Print() {
    if (!ShowSketchPrintDialog(printOptions_, this)) return false;
    std::unique_ptr<QPrinter> printer = SketchPrintTarget()(this, QStringLiteral("Rysunek"));
    if (!printer) return false;
    printer->setDocName(QStringLiteral("Rysunek"));
    QPainter p;
    if (!p.begin(printer.get())) {
        kavro::ui::showError("Nie można drukować.");
        return false;
    }
    // Set after begin, which resets the painter's state; DrawTinModel measures and draws the
    // numbers with this font.
    QFont f(QString::fromStdString(kavro::gdi::drawingFamily("Arial CE")));
    f.setPointSize(8);
    p.setFont(f);
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // The whole printable page, inside the frame drawn around it; lines and
    // marks as wide as a screen's pixel.
    const int unit = std::max(1, printer->resolution() / 96);
    // At 600 dpi the unit is 6, so on a page 4800 pixels wide the field runs from 6 to 4793, and
    // its frame from 0 to 4799, the last pixel.
    DrawTinModel(p, drawing_, {unit, unit, page.width() - 1 - unit, page.height() - 1 - unit}, unit);
    return p.end();
}

// Leaves room for the frame and a margin of three pixels on each side: a canvas 300 wide gives 4
// to 295, with the frame at 3 and 296.
ScreenRect Trys_frm_model_tr::CanvasRect() const {
    return {4, 4, canvas_->width() - 5, canvas_->height() - 5};
}

void Trys_frm_model_tr::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Left: drawing_.Key(TinDrawing::Arrow::Left); break;
        case Qt::Key_Up: drawing_.Key(TinDrawing::Arrow::Up); break;
        case Qt::Key_Right: drawing_.Key(TinDrawing::Arrow::Right); break;
        case Qt::Key_Down: drawing_.Key(TinDrawing::Arrow::Down); break;
        // Other keys keep their usual meaning in a dialog, such as Escape closing it.
        default: QDialog::keyPressEvent(e); break;
    }
    canvas_->update();
}
