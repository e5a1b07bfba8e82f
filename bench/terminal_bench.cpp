// The serial terminal: 1 MB arriving at once through a pty into the shown
// terminal window, timed until every byte is in transm.log.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release terminal_bench && build-release/bench/terminal_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <string>
#include <thread>

#include "bench/bench_scratch.h"
#include "devices/window/Tterminal_dlg.h"

namespace {

// The instrument's side of a pseudo-terminal pair, raw.
struct Pty {
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        termios t{};
        tcgetattr(master, &t);
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
        if (const char* n = ptsname(master)) device = n;
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
    void send(const std::string& bytes) const {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    int master = -1;
    std::string device;
};

// GSI16 lines, about 1 MB.
std::string megabyte() {
    std::string out;
    for (long n = 1; out.size() < 1000000; ++n)
        out += "*110" + std::to_string(100000 + n) + "+00000000000" + std::to_string(100000 + n) +
               " 21.322+0000000039935260 22.322+0000000010000000 31..00+0000000000054321\r\n";
    return out;
}

void BM_MegabyteIntoTheShownTerminal(benchmark::State& state) {
    static BenchScratch scratch("terminal_bench");
    const std::string bytes = megabyte();
    for (auto _ : state) {
        state.PauseTiming();
        Pty peer;
        kavro::devices::TerminalInputs in;
        in.portName = peer.device;
        in.comIniPath = ProgramBinFile("com.INI");
        in.logPath = ProgramBinFile("transm.log");
        kavro::devices::Tterminal_dlg d(in);
        d.show();
        QApplication::processEvents();
        state.ResumeTiming();

        // The instrument writes it all at once; the pty hands it on as the
        // terminal reads.
        std::thread sender([&] { peer.send(bytes); });
        QDeadlineTimer deadline(30000);
        while (d.Captured() < bytes.size() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        sender.join();
        if (d.Captured() != bytes.size()) state.SkipWithError("not captured");
        d.accept();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MegabyteIntoTheShownTerminal)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
