#pragma once
// The vector tools on the draw box widget: the select-and-move tool as the
// default action, the reshape tool's popup menu and vertex window, and the
// measuring tool's balloon at the box.
#include <QObject>
#include <functional>

#include "rastereditor/surface/drawboxwidget.h"

namespace kavro::rvector {

class TSGVectorToolsHost : public QObject {
    Q_OBJECT
public:
    // Installs the default tool on the widget's box; lives as the widget's child.
    explicit TSGVectorToolsHost(rsurface::TSGDrawBoxWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Started(rsurface::TSGBaseAction* action);
    void ShowMenu(const QPoint& global);
    rsurface::TSGDrawBoxWidget* widget_;
    std::function<void(rsurface::TSGBaseAction*)> chained_;
};

}  // namespace kavro::rvector
