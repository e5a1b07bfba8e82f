// Typed texts of the style windows' boxes as any bytes: a number is taken
// only when it reads back as itself, a size is refused or whole, and a text
// element takes the controls or stays as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/transformer.h"
#include "rastereditor/stylewin/stylelogic.h"

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    if (const std::optional<double> v = stylewin::ParseNumber(typed)) {
        if (!std::isfinite(*v)) std::abort();
        if (stylewin::ParseNumber(stylewin::ShortestDecimal(*v)) != *v) std::abort();
        const int item = stylewin::WidthItemOf(*v);
        if (item < 0 || item >= stylewin::kWidthItems) std::abort();
    }
    const std::optional<int> points = stylewin::SizeInPoints(typed);
    if (points && !stylewin::ParseNumber(typed)) std::abort();

    rdraw::TSGImageGraphicsTransformer t(false);
    t.SetDeviceRect(0, 0, 99, 99);
    t.SetWorldWindow(0, 100, 0, 100);
    rdraw::TSGText text(rdraw::TSGPoint{1, 1}, t.PointsToWorld(10), 5, 5, "stary");
    stylewin::TextControls c = stylewin::ReadTextControls(text, t);
    c.Size = std::string(typed);
    c.Text = std::string(typed);
    c.Face = std::string(typed.substr(0, 40));
    const bool taken = stylewin::ApplyTextControls(text, c, t);
    if (taken != points.has_value()) std::abort();
    if (!taken && text.Text != "stary") std::abort();
    if (taken && (text.Text.size() > typed.size() || (!text.Text.empty() && (text.Text.back() == '\n' || text.Text.back() == '\r'))))
        std::abort();
    return 0;
}
