/*
 * Connects the tablet's port and DigitiserInput to one map window. The constructor fills the
 * input's callbacks with actions on the window's widgets; data then runs from the port into the
 * input, and from there back through these callbacks. SwitchDigitizer turns the tablet on by way
 * of a calibration, and DigitizerActivation closes or reopens the port as the window loses or
 * gains activation.
 */
#include "map/window/digitiserwindow.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <exception>

#include "compute/digitiser/serialport.h"
#include "core/store/Ttabele.h"
#include "map/window/Tmapa.h"
#include "map/control/digitiserinput.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

MapDigitiser::MapDigitiser(Tmapa& map)
    : map_(map),
      input_(std::make_unique<DigitiserInput>(map.Controller())),
      port_(std::make_unique<kavro::digitiser::TabletPort>()) {
    DigitiserInput& d = *input_;
    port_->DataAvailable = [this] {
        // No exception leaves the port's event.
        try {
            input_->DigitizerDataAvailable(*port_, options_.tabletType);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    };
    d.PopupAt = [this](int px, int py) {
        if (QMenu* popup = map_.PopupMenu()) popup->popup(map_.Im()->mapToGlobal(QPoint(px, py)));
    };
    d.ShowCoordinates = [this] { emit map_.Im()->changed(); };
    d.Changed = [this] {
        map_.Im()->Redrawn();
        emit map_.Im()->changed();
    };
    // On the top bar: the button of a shown panel under the cursor is clicked.
    d.ClickToolbarUnderMouse = [this] {
        QWidget* top = map_.Panel1();
        if (!top || !top->isVisible() || !top->rect().contains(top->mapFromGlobal(QCursor::pos()))) return false;
        // The cursor may be over the panel but over no button; the answer is still true, since the
        // position belongs to the top bar and not to the map.
        for (QToolBar* bar : {map_.Panel2(), map_.Panel3(), map_.Panel4()}) {
            if (!bar || !bar->isVisible()) continue;
            const QPoint at = bar->mapFromGlobal(QCursor::pos());
            if (!bar->rect().contains(at)) continue;
            if (auto* button = qobject_cast<QToolButton*>(bar->childAt(at))) button->click();
        }
        return true;
    };
    d.MoveMouseTo = [this](int px, int py) {
        const QWidget* im = map_.Im();
        const QPoint c = im->mapFromGlobal(QCursor::pos());
        const int L = im->x(), T = im->y(), W = map_.width(), H = map_.height();
        // The map widget may be larger than the window and shifted under it. With im->x() at -200
        // and a window 800 wide, the visible x run from 201 to 999.
        const auto shown = [&](int x, int y) { return -L < x && x < W - L && -T < y && y < H - T; };
        // Both the present cursor position and the target must be visible; otherwise the cursor
        // stays where it is.
        if (!shown(c.x(), c.y()) || !shown(px, py)) return false;
        QCursor::setPos(im->mapToGlobal(QPoint(px, py)));
        return true;
    };
}

MapDigitiser::~MapDigitiser() {
    port_->DataAvailable = nullptr;
    port_->Close();
}

bool MapDigitiser::SwitchDigitizer(bool off) {
    // Closed before the calibration, because the dialog opens a port of its own with the same
    // settings.
    port_->Close();
    if (off) {
        input_->SwitchOff();
        return false;
    }
    // A copy, so that only this calibration gets the controller's table; options_ stays as the
    // last activation left it.
    DigitiserCalibrationOptions options = options_;
    options.workTable = &map_.Controller().Table();
    kavro::digitiser::DigitizerCoefficients c{};
    const bool confirmed = Calibrate ? Calibrate(options, c)
                                     : ShowDigitizerCalibration(QApplication::activeWindow(), options, c);
    if (!confirmed) {
        input_->SwitchOff();
        return false;
    }
    // The coefficients are in place before the port opens and the first data can arrive.
    input_->SwitchOn(c);
    port_->Configure(options_.port);
    port_->Open();
    return true;
}

void MapDigitiser::DigitizerActivation(bool active, const DigitiserCalibrationOptions& options) {
    if (!active) {
        port_->Close();
        return;
    }
    // Kept even while the tablet is off, since the next SwitchDigitizer calibrates and opens the
    // port with them.
    options_ = options;
    if (!input_->DigitizerOn) return;
    port_->Configure(options.port);
    port_->Open();
}

}  // namespace kavro::mapwindow
