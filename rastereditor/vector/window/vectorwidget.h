#pragma once
// The vector tools on the draw box widget: the select-and-move tool as the
// default action, the reshape tool's popup menu and vertex window, and the
// measuring tool's balloon at the box.
#include <QObject>
#include <QWidget>
#include <functional>

#include "rastereditor/surface/drawboxwidget.h"

namespace kavro::rvector {

// The current tool's feedback over the picture: each outline and handle
// drawn inverting what lies under it.
class TSGFeedbackOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TSGFeedbackOverlay(rsurface::TSGDrawBoxWidget* box);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    rsurface::TSGDrawBoxWidget* box_;
};

class TSGVectorToolsHost : public QObject {
    Q_OBJECT
public:
    // Installs the default tool on the widget's box; lives as the widget's child.
    explicit TSGVectorToolsHost(rsurface::TSGDrawBoxWidget* widget);
    TSGFeedbackOverlay* Overlay() const { return overlay_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Started(rsurface::TSGBaseAction* action);
    void ShowMenu(const QPoint& global);
    rsurface::TSGDrawBoxWidget* widget_;
    std::function<void(rsurface::TSGBaseAction*)> chained_;
    TSGFeedbackOverlay* overlay_;
};

}  // namespace kavro::rvector
