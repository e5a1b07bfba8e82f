/*
 * Keeps a small picture of the map with a frame showing where the main view lies, and steers the
 * main view by dragging that frame. The picture is loaded from the map folder or drawn by a
 * renderer of its own, and is saved back on closing. The frame is inverted into the picture's own
 * pixels, so it must be hidden before frame_ changes and before the picture is saved. Each redraw
 * of the main map moves the frame through the OnRedrawn hook; releasing the mouse sends the new
 * centre, and for a new frame also the scale, to the map.
 */
#include "map/control/overview.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/store/Ttabele.h"
#include "map/render/trysuj.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

namespace {

using kavro::gdi::Point;

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

int roundToInt(double v) { return static_cast<int>(std::lround(v)); }

// The size test comes first because the unsigned subtraction would wrap for a name shorter than
// the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The latest write to the map's tables: the table files of the map folder
// and the point table's, with their journals.
std::filesystem::file_time_type lastTableWrite(const MapController& map) {
    // The smallest time stands for "no table found", so any file that can be read replaces it.
    std::filesystem::file_time_type newest = std::filesystem::file_time_type::min();
    std::error_code ec;
    const auto take = [&](const std::filesystem::path& p) {
        const std::string name = lower(p.filename().string());
        if (!endsWith(name, ".db") && !endsWith(name, ".db-wal") && !endsWith(name, ".db-journal")) return;
        const auto t = std::filesystem::last_write_time(p, ec);
        if (!ec && t > newest) newest = t;
    };
    for (const auto& e : std::filesystem::directory_iterator(map.MapFolder(), ec))
        if (e.is_regular_file(ec)) take(e.path());
    // The point table may lie in another folder. If it is in the map folder it is looked at twice,
    // which does not alter a maximum.
    const std::filesystem::path points = std::filesystem::path(map.TableDir()) / (map.TableName() + ".db");
    // A write can rest in a journal while the .db file keeps its older time.
    for (const char* tail : {"", "-wal", "-journal"}) {
        const std::filesystem::path p = points.string() + tail;
        if (std::filesystem::is_regular_file(p, ec)) take(p);
    }
    return newest;
}

}  // namespace

std::string OverviewPicturePath(const std::string& mapFolder) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(mapFolder, ec)) {
        const std::string name = e.path().filename().string();
        // Compared without regard to case, so an existing picture is found and later overwritten
        // under its own spelling rather than joined by a second file.
        if (lower(name) == "podglad.bmp" && e.is_regular_file(ec)) return e.path().string();
    }
    return (std::filesystem::path(mapFolder) / "PODGLAD.BMP").string();
}

Overview::Overview(MapController& map, int width, int height) : map_(map) {
    const MapWindowOptions& o = map_.Options();
    picture_ = std::make_unique<QImage>();
    const std::string saved = OverviewPicturePath(map_.MapFolder());
    std::error_code ec;
    if (std::filesystem::is_regular_file(saved, ec) && picture_->load(QString::fromStdString(saved), "BMP") &&
        !picture_->isNull()) {
        *picture_ = picture_->convertToFormat(QImage::Format_RGB32);
        // Tells FirstDraw to keep this picture and add only the frame.
        loaded_ = true;
    } else {
        *picture_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
        picture_->fill(kavro::gdi::toQRgb(static_cast<kavro::gdi::Colour>(map_.Renderer().BackgroundColour)));
    }
    // 96 pixels per inch give 96 / 0.0254 = 3779.5, rounded to 3780.
    const int dotsPerMetre = roundToInt(o.PixelsPerInch / 0.0254);
    picture_->setDotsPerMeterX(dotsPerMetre);
    picture_->setDotsPerMeterY(dotsPerMetre);
    // The canvas draws into the image held by picture_, so the image's size and format must be
    // settled before this.
    canvas_ = kavro::gdi::Canvas::forImage(picture_.get());
    renderer_ = std::make_unique<Trysuj>(canvas_.get(), &map_.Table(), o.PixelsPerInch, o.PixelsPerInch, 0, o.Renderer);
    renderer_->BackgroundColour = map_.Renderer().BackgroundColour;
    renderer_->DotForCodeless = false;
    renderer_->LabelsOn = false;
    renderer_->SquareGridOn = false;
    renderer_->GridLines = false;
    placeFromExtent();
    // The destructor redraws the picture only for writes newer than this.
    tablesWritten_ = lastTableWrite(map_);
    // The earlier handler is kept, called after the frame is updated, and put back by the
    // destructor, because the new one captures `this`.
    previousOnRedrawn_ = map_.OnRedrawn;
    map_.OnRedrawn = [this] {
        // Edits alone do not redraw the picture; a changed background does.
        if (renderer_->BackgroundColour != map_.Renderer().BackgroundColour) drawPicture();
        UpdateFrame();
        if (previousOnRedrawn_) previousOnRedrawn_();
    };
}

Overview::~Overview() {
    map_.OnRedrawn = previousOnRedrawn_;
    // Taken off first, or the inverted frame would be saved as part of the picture.
    hideFrame();
    // The map changed while it was open: the saved picture shows it as it is.
    try {
        if (lastTableWrite(map_) > tablesWritten_) {
            placeFromExtent();
            drawPicture();
        }
    } catch (const std::exception&) {
        // The picture as it was.
    }
    picture_->save(QString::fromStdString(OverviewPicturePath(map_.MapFolder())), "BMP");
}

const QImage& Overview::Picture() const { return *picture_; }

void Overview::placeFromExtent() {
    const MapExtent e = map_.Table().GetMapExtent();
    const double w = picture_->width(), h = picture_->height();
    // Map X runs along the picture's height and Y along its width. With 1000 m in X, 600 m in Y
    // and a picture 200 wide and 100 high, the larger of 10 and 3 counts, and the tenth added for
    // a margin gives 11 metres per pixel.
    scale_ = 1.1 * std::max((e.MaxX - e.MinX) / h, (e.MaxY - e.MinY) / w);
    // Written as a negation so that NaN is caught as well as zero.
    if (!(scale_ > 0) || !std::isfinite(scale_)) {
        // An empty map or a single point: the map's standard scale.
        const double s = map_.Table().MapScale > 0 ? map_.Table().MapScale : 500;
        scale_ = s / map_.ScreenPixelsPerMetre();
    }
    Trysuj& r = *renderer_;
    // The picture is never turned; a turned main view shows as a turned frame.
    r.Rotation = 0;
    r.SetRotation(0);
    r.NominalScale = map_.Table().MapScale;
    r.SetScale(scale_ * r.PixelsPerMetreX);
    // Centres the extent. X falls down the picture, so its half height is added: for X from 0 to
    // 1000 at 11 metres per pixel and 100 rows, the top is 1050 and the bottom -50.
    r.OriginX = (e.MinX + e.MaxX + h * scale_) / 2;
    r.OriginY = (e.MinY + e.MaxY - w * scale_) / 2;
}

void Overview::FirstDraw() {
    if (!loaded_) {
        frameShown_ = false;
        renderer_->DrawMap({0, 0, picture_->width(), picture_->height()});
    }
    dragging_ = false;
    UpdateFrame();
}

void Overview::Refresh() {
    // Read before drawing, so a write that arrives during the drawing still counts as newer on
    // closing.
    tablesWritten_ = lastTableWrite(map_);
    placeFromExtent();
    drawPicture();
    UpdateFrame();
}

void Overview::drawPicture() {
    renderer_->BackgroundColour = map_.Renderer().BackgroundColour;
    // Were the flag left set, the next hideFrame would invert a frame into the fresh picture
    // instead of removing one.
    frameShown_ = false;  // the redraw takes it off
    renderer_->DrawMap({0, 0, picture_->width(), picture_->height()});
    loaded_ = false;
}

// Inverting twice restores the pixels, provided frame_ is the same both times. Call it through
// hideFrame and showFrame, whose flag keeps the calls paired.
void Overview::toggleFrame() {
    kavro::gdi::Canvas& c = *canvas_;
    c.save();
    c.setPen(kavro::gdi::Pen{kavro::gdi::kBlack, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Not});
    c.setBrush(kavro::gdi::Brush::solid(kavro::gdi::kBlack));
    c.polygon(frame_);
    c.restore(-1);
}

void Overview::hideFrame() {
    if (!frameShown_) return;
    toggleFrame();
    frameShown_ = false;
}

void Overview::showFrame() {
    if (frameShown_) return;
    toggleFrame();
    frameShown_ = true;
}

void Overview::changed() {
    if (OnChanged) OnChanged();
}

Overview::Frame Overview::mainViewFrame() const {
    const ViewGeometry& g = map_.Geometry();
    const int w = g.ClientWidth, h = g.ClientHeight;
    // The order runs round the view from the top left, so 0 and 2 are opposite corners, as the
    // mouse methods expect.
    const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Frame f;
    for (int i = 0; i < 4; ++i) f[static_cast<std::size_t>(i)] =
        renderer_->MapToPixel(map_.PixelToMap(corners[i].x, corners[i].y));
    return f;
}

void Overview::UpdateFrame() {
    hideFrame();
    frame_ = mainViewFrame();
    showFrame();
    changed();
}

// Inside means that the four cross products share a sign, for then the sum of their magnitudes
// equals the magnitude of their sum. In a square from (0, 0) to (10, 10), the point (5, 5) gives
// 200 and 200, while (15, 5) gives 300 and 200. A product of zero does not break the equality, so
// the edge belongs to the frame.
bool Overview::PointInFrame(Point p) const {
    const auto cross = [&](Point a, Point b) {
        return static_cast<double>(a.x - p.x) * (b.y - p.y) - static_cast<double>(a.y - p.y) * (b.x - p.x);
    };
    const double h = cross(frame_[3], frame_[0]);
    const double f = cross(frame_[2], frame_[3]);
    const double l = cross(frame_[1], frame_[2]);
    const double e = cross(frame_[0], frame_[1]);
    return std::abs(h) + std::abs(f) + std::abs(l) + std::abs(e) == std::abs(h + f + l + e);
}

Point Overview::toPicture(const OverviewMouse& e) const {
    // The control may show the picture stretched: X 150 in a control 300 wide is column 100 of a
    // picture 200 wide. The lower bound of 1 prevents a division by zero.
    const int cw = std::max(1, e.ControlWidth), ch = std::max(1, e.ControlHeight);
    return {static_cast<std::int32_t>(static_cast<long long>(e.X) * picture_->width() / cw),
            static_cast<std::int32_t>(static_cast<long long>(e.Y) * picture_->height() / ch)};
}

void Overview::completeNewFrame(Point c2) {
    // The new frame follows the main view's axes.
    const double t = map_.Rotation();
    Point& c0 = frame_[0];
    frame_[2] = c2;
    // Projects the diagonal onto the direction of the view's top edge to find corner 1; corner 3
    // completes the parallelogram. Without rotation, (10, 10) and (50, 40) give d = 40, corner 1
    // at (50, 10) and corner 3 at (10, 40).
    const double d = std::cos(t) * (c2.x - c0.x) + std::sin(t) * (c2.y - c0.y);
    frame_[1] = {c0.x + roundToInt(d * std::cos(t)), c0.y + roundToInt(d * std::sin(t))};
    frame_[3] = {c0.x + c2.x - frame_[1].x, c2.y - roundToInt(d * std::sin(t))};
}

void Overview::MouseDown(const OverviewMouse& e) {
    const Point p = toPicture(e);
    newFrame_ = e.Shift || !PointInFrame(p);
    dragStart_ = p;
    dragging_ = true;
    if (newFrame_) {
        hideFrame();
        // Corner 0 stays here as the anchor while the drag pulls corner 2.
        frame_.fill(p);
        showFrame();
        changed();
    }
}

void Overview::MouseMove(const OverviewMouse& e) {
    if (!dragging_) return;
    const Point p = toPicture(e);
    hideFrame();
    if (newFrame_) {
        dragStart_ = p;
        completeNewFrame(p);
    } else {
        for (Point& c : frame_) {
            c.x += p.x - dragStart_.x;
            c.y += p.y - dragStart_.y;
        }
        // The frame moves by the step since the last event, so the start has to follow the mouse.
        dragStart_ = p;
    }
    showFrame();
    changed();
}

void Overview::MouseUp(const OverviewMouse& e) {
    if (!dragging_) return;
    const Point p = toPicture(e);
    const bool wasNew = newFrame_;
    const Point start = dragStart_;
    dragging_ = false;
    newFrame_ = false;
    dragStart_ = {-32768, -32768};
    if (wasNew) {
        hideFrame();
        completeNewFrame(p);
        showFrame();
        const Point c0 = frame_[0], c2 = frame_[2];
        const double cx = (c0.x + c2.x) / 2, cy = (c0.y + c2.y) / 2;
        const double centreX = renderer_->MapX(cx, cy), centreY = renderer_->MapY(cx, cy);
        double scale = map_.ViewScale();
        // A frame of at most 4 pixels both ways counts as a click: the view is centred there and
        // keeps its scale.
        if (std::abs(c0.x - c2.x) > 4 || std::abs(c0.y - c2.y) > 4) {
            const MapPoint a{renderer_->MapX(c0.x, c0.y), renderer_->MapY(c0.x, c0.y)};
            const MapPoint b{renderer_->MapX(c2.x, c2.y), renderer_->MapY(c2.x, c2.y)};
            Trysuj& m = map_.Renderer();
            // The frame is measured in pixels of the main view, along that view's own axes. If it
            // covers 400 of 800 columns and 150 of 600 rows, the larger ratio, 0.5, halves the
            // metres per pixel and the frame still fits.
            const double columns = std::abs(m.ScreenXF(a.X, a.Y) - m.ScreenXF(b.X, b.Y));
            const double rows = std::abs(m.ScreenYF(a.X, a.Y) - m.ScreenYF(b.X, b.Y));
            const ViewGeometry& g = map_.Geometry();
            const double width = std::max(1, g.ClientWidth);
            const double height = std::max(1, g.ClientHeight - g.TopBarHeight);
            scale *= std::max(columns / width, rows / height);
        }
        map_.ShowAt(scale, centreX, centreY);
    } else {
        // MouseMove has already carried the frame to `start`, so only the remaining step is added:
        // a last move at 60 and a release at 63 add 3.
        const double cx = p.x - start.x + (frame_[0].x + frame_[2].x) / 2;
        const double cy = p.y - start.y + (frame_[0].y + frame_[2].y) / 2;
        map_.CentreOn(renderer_->MapX(cx, cy), renderer_->MapY(cx, cy));
    }
    changed();
}

}  // namespace kavro::mapwindow
