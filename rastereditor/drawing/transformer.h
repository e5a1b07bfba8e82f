#pragma once
// The world-to-device mapping of every draw box, bitmap and printer page.
// World Y grows downwards like device Y. The image variant keeps its window
// on whole world units and zooms in whole steps above one pixel per unit.
#include <functional>
#include <string>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/geometry.h"

namespace kavro::rdraw {

// Resolutions the transformer answers; passed in so that nothing depends
// on the machine it runs on. SystemResolutions() asks the screen and the
// installed printer (300 dpi without one).
struct Resolutions {
    int screenDpiX = 96;
    int screenDpiY = 96;
    int printerDpiX = 300;
    int printerDpiY = 300;
    int screenWidth = 1920;  // pixels across the screen
};
Resolutions SystemResolutions();
// "A printer is installed".
bool PrinterInstalled();

class TSGGraphicsTransformer {
public:
    explicit TSGGraphicsTransformer(bool printing, const Resolutions& res = {});
    virtual ~TSGGraphicsTransformer() = default;

    double DeviceLeft = 0, DeviceTop = 0, DeviceRight = 0, DeviceBottom = 0;
    double HomeX1 = 0, HomeY1 = 0, HomeX2 = 0, HomeY2 = 0;
    double HomeCentreX = 0, HomeCentreY = 0, HomeScale = 1;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double CentreX = 0, CentreY = 0, Scale = 1;
    int ScreenDpiX, ScreenDpiY, PrinterDpiX, PrinterDpiY, ScreenWidth;
    bool Printing;
    std::string UnitName = "Pixels";
    double UnitsPerPixel = 1.0;
    int Decimals = 2;
    std::function<void()> OnChange;

    virtual void SetWorldWindow(double xa, double xb, double ya, double yb) = 0;
    virtual void Zoom(double factor) = 0;
    virtual void ZoomToRect(const TSGRect& r) = 0;

    void SetDeviceRect(double left, double top, double right, double bottom);
    double DeviceWidth() const;
    double DeviceHeight() const;
    int DpiX() const { return Printing ? PrinterDpiX : ScreenDpiX; }
    int DpiY() const { return Printing ? PrinterDpiY : ScreenDpiY; }
    TSGRect World() const { return TSGRect{X1, Y1, X2, Y2}; }

    TSGPoint DeviceToWorld(gdi::Point p) const;
    gdi::Point WorldToDevice(const TSGPoint& p) const;
    TSGRect DeviceRectToWorld(const gdi::Rect& r) const;
    gdi::Rect WorldRectToDevice(const TSGRect& r) const;
    int WorldLengthToPixelsX(double l) const;
    int WorldLengthToPixelsY(double l) const;
    double PixelsToWorldX(double n) const;
    double PixelsToWorldY(double n) const;
    double WorldToPoints(double l) const;
    double PointsToWorld(double p) const;
    double ResolveSize(double s) const;
    void AssignView(const TSGGraphicsTransformer& source);

protected:
    void Changed();
    void SetCurrentFromHome();
};

class TSGStylishGraphicsTransformer : public TSGGraphicsTransformer {
public:
    using TSGGraphicsTransformer::TSGGraphicsTransformer;
    void SetWorldWindow(double xa, double xb, double ya, double yb) override;
    void Zoom(double factor) override;
    void ZoomToRect(const TSGRect& r) override;
};

class TSGImageGraphicsTransformer : public TSGGraphicsTransformer {
public:
    using TSGGraphicsTransformer::TSGGraphicsTransformer;
    void SetWorldWindow(double xa, double xb, double ya, double yb) override;
    void Zoom(double factor) override;
    void ZoomToRect(const TSGRect& r) override;
};

}  // namespace kavro::rdraw
