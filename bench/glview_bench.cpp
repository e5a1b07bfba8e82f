// The OpenGL model window: frames of a triangle model of 100,352 triangles
// (each drawn both ways, filled and outlined) on the software renderer. Needs
// a display with GL; run it by hand under Xvfb:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 bench/glview_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>

#include "compute/terrain/view3d/viewmodel.h"
#include "compute/terrain/window/TGLVisir_frm.h"

using namespace kavro::terrain::view3d;

static void BM_GlViewFrame100kTriangles(benchmark::State& state) {
    auto* w = new TGLVisir_frm(99);
    const int n = 224;  // 224 x 224 cells, two triangles each
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            w->Model().Vertices.push_back(
                {6500000.0 + 2.0 * j, 5500000.0 + 2.0 * i, 100 + 8 * std::sin(i * 0.05) * std::cos(j * 0.07), 0});
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int a = (i - 1) * (n + 1) + j - 1, b = a + 1, c = i * (n + 1) + j, d = c - 1;
            const std::uint32_t colour = HeightRampColor((i + j) / (2.0 * n));
            w->Model().Faces.push_back({{a, b, c, 0}, 3, colour});
            w->Model().Faces.push_back({{a, c, d, 0}, 3, colour});
        }
    w->InitScene();
    w->resize(1000, 750);
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) {
        state.SkipWithError("no window");
        return;
    }
    (void)w->View()->grabFramebuffer();
    for (auto _ : state) {
        w->Scene().ApplyAction(1, 2.0);
        w->Redraw();
        benchmark::DoNotOptimize(w->View()->grabFramebuffer());
    }
    state.counters["triangles"] = static_cast<double>(w->Model().Faces.size());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    delete w;
}
BENCHMARK(BM_GlViewFrame100kTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
