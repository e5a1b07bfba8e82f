/*
 * Collects the screen and printer resolutions from Qt, leaving the starting values of Resolutions
 * in place where Qt has no answer.
 */
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>

#include "rastereditor/drawing/transformer.h"

namespace kavro::rdraw {

bool PrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

Resolutions SystemResolutions() {
    Resolutions r;
    // QScreen data needs a running QGuiApplication, and even then there may be no primary screen.
    if (QGuiApplication::instance()) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            r.screenDpiX = static_cast<int>(s->logicalDotsPerInchX());
            r.screenDpiY = static_cast<int>(s->logicalDotsPerInchY());
            r.screenWidth = s->geometry().width();
        }
    }
    if (PrinterInstalled()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            // The default resolution the driver offers; 300 when it names none.
            const QList<int> dpis = info.supportedResolutions();
            // The first listed resolution is used for both directions; an empty list or a value of
            // 0 changes nothing.
            if (!dpis.isEmpty() && dpis.front() > 0) r.printerDpiX = r.printerDpiY = dpis.front();
        }
    }
    return r;
}

}  // namespace kavro::rdraw
