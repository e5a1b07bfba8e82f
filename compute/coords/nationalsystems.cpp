#include "compute/coords/nationalsystems.h"

#include <algorithm>
#include <cmath>

#include "compute/coords/TPrzeliczenia.h"

namespace kavro::coords {
namespace {

double deg(double d) { return d * M_PI / 180; }

struct Zone1965 {
    double X0, Y0, phi0, lambda0, m0;
};

const Zone1965 Zones1965[5] = {
    {5467000, 4637000, 0.8835729338221293, 0.3679735839621378, 0.9998},
    {5806000, 4603000, 0.9250584405146723, 0.3752942705468918, 0.9998},
    {5999000, 3501000, 0.935205590860295, 0.29685141694336886, 0.9998},
    {5627000, 3703000, 0.9018261689159034, 0.2909851714019435, 0.9998},
    {-4700000, 237000, NoValue, 0.33088533735725834, 0.999983},
};

}  // namespace

std::unique_ptr<TPrzeliczenia> CreateSystem(int systemType, int index) {
    std::unique_ptr<TPrzeliczenia> s;
    switch (systemType) {
        case System1942: {
            // Rows 3-8 lead the easting: index 0-3 rows 5-8 (3° zones), 4-5 rows 3-4 (6° zones).
            if (index < 0 || index > 5) return nullptr;
            const int row = index < 4 ? index + 5 : index - 1;
            const int meridian = row >= 5 ? 3 * row : (row == 3 ? 15 : 21);
            s = std::make_unique<TPrzeliczenia>(false, 0.0, row * 1e6 + 500000, NoValue, deg(meridian), 1.0, false, 0);
            break;
        }
        case System1965: {
            if (index < 0 || index > 4) return nullptr;
            const Zone1965& z = Zones1965[index];
            s = std::make_unique<TPrzeliczenia>(false, z.X0, z.Y0, z.phi0, z.lambda0, z.m0, false, 0);
            break;
        }
        case System1992:
            s = std::make_unique<TPrzeliczenia>(true, -5300000.0, 500000.0, NoValue, 0.33161255787892263, 0.9993,
                                                false, 0);
            break;
        case System2000: {
            // Zone n (5-9) has its central meridian at 3n degrees and easting n·10^6 + 500000.
            if (index < 0 || index > 4) return nullptr;
            const int n = index + 5;
            s = std::make_unique<TPrzeliczenia>(true, 0.0, n * 1e6 + 500000, NoValue, deg(3 * n), 0.999923, false, 0);
            break;
        }
        case SystemGeographic:
            if (index < 0 || index > 3) return nullptr;
            s = std::make_unique<TPrzeliczenia>(index % 2 == 0, NoValue, NoValue, NoValue, NoValue, NoValue,
                                                index < 2, index < 2 ? 5 : 6);
            break;
        default:
            return nullptr;
    }
    s->SystemType = systemType;
    s->ZoneIndex = index;
    return s;
}

const std::vector<std::string>& SystemListLabels() {
    static const std::vector<std::string> labels{"układ „ 1942 ”", "układ „ 1965 ”", "układ „ 1992 ”",
                                                 "układ „ 2000 ”", "geograficzny/kartezjanski"};
    return labels;
}

const std::vector<std::string>& ZoneListLabels(int systemType) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> z1942{"południk 15°", "południk 18°",    "południk 21°",
                                                "południk 24°", "południk 15°(6)", "południk 21°(6)"};
    static const std::vector<std::string> z1965{"1 - Strefa", "2 - Strefa", "3 - Strefa", "4 - Strefa",
                                                "5 - Strefa"};
    static const std::vector<std::string> z2000{"południk 15°", "południk 18°", "południk 21°", "południk 24°",
                                                "południk 27°"};
    static const std::vector<std::string> geo{"blh (e. GRS-80)", "blh (e. Krasowskiego)", "xyz (e. GRS-80)",
                                              "xyz (e. Krasowskiego)"};
    switch (systemType) {
        case System1942: return z1942;
        case System1965: return z1965;
        case System2000: return z2000;
        case SystemGeographic: return geo;
        default: return none;
    }
}

int GuessSystemCode(double X1, double Y1, double X2, double Y2) {
    const double xMin = std::min(X1, X2), xMax = std::max(X1, X2);
    const double yMin = std::min(Y1, Y2), yMax = std::max(Y1, Y2);
    auto inside = [&](double a, double b, double c, double d) {
        return xMin > a && xMax < b && yMin > c && yMax < d;
    };
    int r = 0;
    if (inside(5429000, 6097000, 5100000, 9900000)) {
        const double xa = 5429000, xb = 6097000;
        if (inside(xa, xb, 5100000, 5900000)) r = 19;
        if (inside(xa, xb, 6100000, 6900000)) r = 35;
        if (inside(xa, xb, 7100000, 7900000)) r = 51;
        if (inside(xa, xb, 8100000, 8900000)) r = 67;
        if (inside(xa, xb, 9100000, 9900000)) r = 83;
    }
    if (inside(129000, 797000, 100000, 900000)) r = 3;
    if (inside(729000, 1397000, 0, 474000)) r = r == 0 ? 82 : 0;
    if (inside(5017000, 6256000, 4153000, 5087000)) {
        int t = 0;
        if (inside(5017000, 5767000, 4187000, 5087000)) t = 16;
        if (inside(5580000, 6256000, 4303000, 5053000)) t = t == 0 ? 32 : 0;
        r = t + 2;
    }
    if (inside(5177000, 6449000, 3051000, 4153000)) {
        int t = 0;
        if (inside(5699000, 6449000, 3051000, 3951000)) t = 48;
        if (inside(5177000, 5927000, 3253000, 4153000)) t = t == 0 ? 64 : 0;
        r = t + 2;
    }
    return r;
}

}  // namespace kavro::coords
