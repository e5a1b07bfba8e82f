// The form-sheet editor's picture redrawn after a change of its text, as the
// window does at the end of the typing pause: the memo's 2,000 items (lines,
// texts, work fields) parsed again and the whole sheet drawn into a 1100 x 700
// view. The target is under 50 ms.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release druczek_bench && QT_QPA_PLATFORM=offscreen build-release/bench/druczek_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "tools/druczek/formsheeteditor.h"

namespace {

std::string sheetOf2000Items() {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        const int x = 10 + (i * 7) % 570, y = 10 + (i * 13) % 800;
        switch (i % 4) {
        case 0: text += "LINIA " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 10) + " " +
                        std::to_string(y + 20) + " 1 " + std::to_string(i % 3) + " 0.3\n";
            break;
        case 1: text += "TEKST " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 5) + " " +
                        std::to_string(y + 30) + " " + std::to_string(i % 9) + " 1 " + std::to_string(i % 32) +
                        " 3.5 Napis nr " + std::to_string(i) + "\n";
            break;
        case 2: text += "POLE_ROBOCZE " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 8) +
                        " " + std::to_string(y + 12) + "\n";
            break;
        default: text += "TEKST " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 4) + " " +
                         std::to_string(y + 9) + " 4 4 2 2.5 Żółw\n";
        }
    }
    return text;
}

void redrawAfterTextChange(benchmark::State& state) {
    kavro::druczek::FormSheetEditor editor;
    editor.SetViewSize(1100, 700);
    editor.FitSheet();
    std::string text = sheetOf2000Items();
    QImage picture(1100, 700, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        // One character typed at the end.
        text += static_cast<char>('a' + n++ % 26);
        editor.SetText(text);
        QPainter p(&picture);
        editor.DrawSheet(p);
        p.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["items"] = static_cast<double>(editor.Items().size());
}
BENCHMARK(redrawAfterTextChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
