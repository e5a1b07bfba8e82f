#pragma once
// The overview of a map window without its widget: the whole map drawn small
// into a picture of fixed size, with an inverted frame around what the main
// view shows. Dragging the frame moves the main view; drawing a new frame
// sets its centre and scale; a click centres it. The picture is kept as
// PODGLAD.BMP in the map folder between openings.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/canvas.h"

class QImage;
class Trysuj;

namespace kavro::mapwindow {

class MapController;

// A mouse event on the overview control: its pixel, the control's size
// (the picture is stretched over it) and whether Shift is held.
struct OverviewMouse {
    int X = 0, Y = 0;
    int ControlWidth = 1, ControlHeight = 1;
    bool Shift = false;
};

// The overview picture's file in a map folder: an existing one in any case
// of its name, else "PODGLAD.BMP".
std::string OverviewPicturePath(const std::string& mapFolder);

class Overview {
public:
    using Frame = std::array<kavro::gdi::Point, 4>;  // top-left, top-right, bottom-right, bottom-left

    // The overview of `map`'s table, a picture of `width` x `height` pixels
    // unless the map folder holds a saved picture, whose size it takes. It
    // follows the main view's redraws from then on.
    Overview(MapController& map, int width, int height);
    // Takes the frame off and saves the picture into the map folder, drawn
    // anew when the map's tables were written to since it was opened.
    ~Overview();
    Overview(const Overview&) = delete;
    Overview& operator=(const Overview&) = delete;

    // Draws the whole picture when no saved one was loaded, then the frame.
    // The picture follows the main view's background: a redraw of the main
    // view on another background draws it again.
    void FirstDraw();
    // "Odswież podgląd": the scale and origin from the map's present extent,
    // the whole picture drawn again, the frame.
    void Refresh();
    // The frame taken off and drawn for the main view as it is now.
    void UpdateFrame();
    // True when the picture pixel lies inside or on the frame.
    bool PointInFrame(kavro::gdi::Point p) const;

    void MouseDown(const OverviewMouse& e);
    void MouseMove(const OverviewMouse& e);
    void MouseUp(const OverviewMouse& e);

    const QImage& Picture() const;
    kavro::gdi::Canvas& Canvas() { return *canvas_; }
    Trysuj& Renderer() { return *renderer_; }
    double Scale() const { return scale_; }  // ground metres per picture pixel
    const Frame& CurrentFrame() const { return frame_; }
    bool FrameShown() const { return frameShown_; }
    bool Dragging() const { return dragging_; }
    bool LoadedFromFile() const { return loaded_; }
    // Called after the picture changed (the widget repaints).
    std::function<void()> OnChanged;

private:
    kavro::gdi::Point toPicture(const OverviewMouse& e) const;
    void placeFromExtent();
    // The whole picture drawn again on the main view's background.
    void drawPicture();
    void toggleFrame();
    void hideFrame();
    void showFrame();
    Frame mainViewFrame() const;
    void completeNewFrame(kavro::gdi::Point c2);
    void changed();

    MapController& map_;
    std::unique_ptr<QImage> picture_;
    std::unique_ptr<kavro::gdi::Canvas> canvas_;
    std::unique_ptr<Trysuj> renderer_;
    std::function<void()> previousOnRedrawn_;
    double scale_ = 1;
    bool loaded_ = false;
    Frame frame_{};
    bool frameShown_ = false;
    bool dragging_ = false, newFrame_ = false;
    kavro::gdi::Point dragStart_{-32768, -32768};
    // The latest write to the map's tables when the picture was taken on.
    std::filesystem::file_time_type tablesWritten_{};
};

}  // namespace kavro::mapwindow
