#include "shell/mainwindow/measureform.h"

#include <QPointer>

#include "devices/serial/serialport.h"
#include "map/window/Tpomiary_frm.h"
#include "shell/mainwindow/calcform.h"

namespace kavro::mainwindow {

namespace {

QPointer<Tpomiary_frm>& measureWindowHolder() {
    static QPointer<Tpomiary_frm> window;
    return window;
}

}  // namespace

Tpomiary_frm* MapMeasureWindow() { return measureWindowHolder().data(); }

Tpomiary_frm* ShowMapMeasureWindow(QWidget* owner) {
    QPointer<Tpomiary_frm>& w = measureWindowHolder();
    if (!w) {
        w = new Tpomiary_frm(CalcEnvironmentNow(), kavro::devices::ListSerialDevices(), owner);
        kavro::tachy::MapMeasureFrame& c = w->Controller();
        c.RedrawMap = [&c] { RedrawMapsOf(c.TableName()); };
    }
    w->show();
    w->raise();
    return w.data();
}

}  // namespace kavro::mainwindow
