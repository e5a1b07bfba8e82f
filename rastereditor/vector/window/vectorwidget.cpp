/*
 * Joins the vector tools to the Qt widget that shows the draw box. The host installs the default
 * tool, hooks the start of actions to give the reshape and measuring tools their callbacks, and
 * filters the widget's events to refresh the overlay and open the reshape menu. The overlay keeps
 * no picture of its own: at each paint it reads the shapes held by the current action and draws
 * them anew.
 */
#include "rastereditor/vector/window/vectorwidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>

#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/reshape.h"
#include "rastereditor/vector/selecttool.h"
#include "rastereditor/vector/vectoraction.h"
#include "rastereditor/vector/window/balloonwindow.h"
#include "rastereditor/vector/window/editvertex.h"

namespace kavro::rvector {

namespace vectorwidget_detail {

void AddItems(QMenu* menu, const std::vector<ReshapeMenuItem>& items) {
    for (const ReshapeMenuItem& it : items) {
        if (it.Caption == "-") {
            menu->addSeparator();
            continue;
        }
        if (!it.Items.empty()) {
            QMenu* sub = menu->addMenu(QString::fromStdString(it.Caption));
            sub->setEnabled(it.Enabled);
            // Submenus are filled by the same function, to whatever depth the items are nested.
            AddItems(sub, it.Items);
            continue;
        }
        QAction* a = menu->addAction(QString::fromStdString(it.Caption));
        a->setEnabled(it.Enabled);
        // The slot keeps its own copy of the callable, so it does not depend on the item list it
        // was built from. An empty one makes the entry do nothing.
        auto run = it.Run;
        QObject::connect(a, &QAction::triggered, menu, [run] {
            if (run) run();
        });
    }
}

}  // namespace vectorwidget_detail

using namespace vectorwidget_detail;

TSGFeedbackOverlay::TSGFeedbackOverlay(rsurface::TSGDrawBoxWidget* box) : QWidget(box), box_(box) {
    // The overlay covers the whole box and would otherwise take the mouse events meant for the
    // tools.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(box->rect());
}

void TSGFeedbackOverlay::paintEvent(QPaintEvent*) {
    // Null when there is no current action or it is not a vector tool; nothing is painted then.
    const auto* action = dynamic_cast<const TSGVectorAction*>(box_->Box().CurrentAction());
    if (!action) return;
    QPainter p(this);
    // White in this mode inverts what lies below: a channel of 200 becomes 55. The lines thus stay
    // visible on light and dark pictures.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.setPen(QPen(Qt::white, 1));
    for (const XorKey& key : action->Xor.Shapes()) {
        const XorFigure f = FigureOf(key, box_->Box().Transformer);
        QPolygon outline;
        for (const gdi::Point& q : f.Outline) outline << QPoint(q.x, q.y);
        // A polyline of one point draws nothing, so a lone point is drawn as such.
        if (outline.size() == 1) p.drawPoint(outline[0]);
        else p.drawPolyline(outline);
        // With the one-pixel pen the square reaches from 3 pixels before the handle's point to 3
        // after it.
        for (const gdi::Point& q : f.Handles) p.drawRect(q.x - 3, q.y - 3, 6, 6);
    }
}

TSGVectorToolsHost::TSGVectorToolsHost(rsurface::TSGDrawBoxWidget* widget)
    : QObject(widget), widget_(widget), overlay_(new TSGFeedbackOverlay(widget)) {
    InstallBalloonWindows();
    auto& box = widget->Box();
    box.SetDefaultAction(std::make_unique<TSGDefaultAction>(&box));
    // A handler set earlier is kept and called after Started, so it finds the tool's callbacks in
    // place.
    chained_ = box.OnAfterStartAction;
    box.OnAfterStartAction = [this](rsurface::TSGBaseAction* a) {
        Started(a);
        if (chained_) chained_(a);
    };
    widget->installEventFilter(this);
}

// The callbacks belong to the action object, so they are set at each start; other kinds of action
// pass through untouched.
void TSGVectorToolsHost::Started(rsurface::TSGBaseAction* action) {
    if (auto* r = dynamic_cast<TSGReshapeElementAction*>(action)) {
        r->OnEditVertex = [this](int element, int vertex) {
            TfrmEditVertex dialog(widget_->window());
            dialog.Execute(widget_->Box(), element, vertex);
        };
    } else if (auto* m = dynamic_cast<TSGMeasuresAction*>(action)) {
        // The callback is stored in the tool and may be called later, so it holds a guarded
        // pointer and returns a default rectangle once the widget is gone.
        QPointer<rsurface::TSGDrawBoxWidget> w = widget_;
        m->BoxScreenRect = [w] {
            if (!w) return BalloonRect{};
            const QPoint o = w->mapToGlobal(QPoint(0, 0));
            return BalloonRect{o.x(), o.y(), w->width(), w->height()};
        };
    }
}

void TSGVectorToolsHost::ShowMenu(const QPoint& global) {
    auto* r = dynamic_cast<TSGReshapeElementAction*>(widget_->Box().CurrentAction());
    if (!r) return;
    QMenu menu(widget_);
    AddItems(&menu, r->Menu());
    // Blocks until the menu closes, which lets the menu live on the stack; a chosen entry has run
    // by the time the widget is updated.
    menu.exec(global);
    widget_->update();
}

bool TSGVectorToolsHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        switch (event->type()) {
            case QEvent::Resize: overlay_->setGeometry(widget_->rect()); break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            // The filter sees the event before the widget does, but update only queues a paint, so
            // the overlay is drawn after the tool has handled the event.
            case QEvent::KeyPress: overlay_->update(); break;
            default: break;
        }
    }
    if (watched == widget_ && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (dynamic_cast<TSGReshapeElementAction*>(widget_->Box().CurrentAction())) {
            ShowMenu(e->globalPos());
            // The menu event is consumed only for the reshape tool; with another tool it goes on
            // to the widget.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kavro::rvector
