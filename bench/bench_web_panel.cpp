// The web panel's share of the main thread: the layout of bench_main_thread (1,140 blinkers on
// the simulated devices, the run control running, the main window shown), once without the web
// panel and once with it and 5 browsers connected over WebSocket on loopback. The browsers live
// on a thread of their own, so that the main thread's processor time holds only the program's
// side: the panel's batches (snapshot refresh, group states, JSON) and the sockets' writes.
// Goal: the panel's share (mode:1 minus mode:0 of main_thread_cpu_percent) under 3 % of a core.
// The measurement lasts KORVELL_SOAK_SECONDS (default 5) seconds of real time.
//   mode:0  without the web panel
//   mode:1  the web panel with 5 connected browsers (counters: messages and bytes each browser
//           received per second, and the lights those messages carried)

#include "BlinkingProgram.h"
#include "support/EventWait.h"
#include "webpanel/WebPanel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

using namespace kv;

namespace {

constexpr int kBrowsers = 5;

// What the browsers received, counted on their own thread.
struct BrowserCounts {
    std::atomic<int> Connected{0};
    std::atomic<int> FullStates{0};
    std::atomic<std::uint64_t> Messages{0};
    std::atomic<std::uint64_t> Bytes{0};
    std::atomic<std::uint64_t> Lights{0};
};

// kBrowsers WebSocket clients on a thread of their own; each counts what arrives.
class Browsers {
public:
    Browsers(quint16 aPort, BrowserCounts& aCounts)
    {
        anchor_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &anchor_,
            [this, aPort, &aCounts] {
                for (int i = 0; i < kBrowsers; ++i) {
                    auto* s = new QWebSocket;
                    sockets_.push_back(s);
                    QObject::connect(s, &QWebSocket::connected, [&aCounts] { ++aCounts.Connected; });
                    QObject::connect(s, &QWebSocket::textMessageReceived, [&aCounts](const QString& aText) {
                        ++aCounts.Messages;
                        aCounts.Bytes += static_cast<std::uint64_t>(aText.size());
                        const QJsonObject m = QJsonDocument::fromJson(aText.toUtf8()).object();
                        if (m.value(QLatin1String("t")).toString() == QLatin1String("state"))
                            ++aCounts.FullStates;
                        aCounts.Lights +=
                            static_cast<std::uint64_t>(m.value(QLatin1String("lights")).toArray().size());
                    });
                    s->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(aPort)));
                }
            },
            Qt::BlockingQueuedConnection);
    }
    ~Browsers()
    {
        QThread* main = QThread::currentThread();
        QMetaObject::invokeMethod(
            &anchor_,
            [this, main] {
                for (QWebSocket* s : sockets_) {
                    s->abort();
                    delete s;
                }
                sockets_.clear();
                anchor_.moveToThread(main);
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    Browsers(const Browsers&) = delete;
    Browsers& operator=(const Browsers&) = delete;

private:
    QThread thread_;
    QObject anchor_;
    std::vector<QWebSocket*> sockets_;
};

void BM_WebPanelShare(benchmark::State& state)
{
    const int seconds = bench::SoakSeconds();
    bench::BlinkingProgram program;
    if (const std::string failed = program.Start(); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    std::unique_ptr<TWebPanel> panel;
    std::unique_ptr<Browsers> browsers;
    BrowserCounts counts;
    if (state.range(0) == 1) {
        panel = std::make_unique<TWebPanel>(program.Control(), program.Layout(), TWebPanel::TPictureSource{},
                                            TWebPanelConfig{});
        if (!panel->Listening()) {
            state.SkipWithError("the web panel did not listen");
            return;
        }
        browsers = std::make_unique<Browsers>(panel->Port(), counts);
        test::ProcessEventsUntil([&] { return counts.FullStates.load() >= kBrowsers; }, 10'000);
        if (counts.FullStates.load() < kBrowsers) {
            state.SkipWithError("not every browser got the state");
            return;
        }
    }
    bench::RunEventsFor(1000);

    for (auto _ : state) {
        const std::uint64_t messagesBefore = counts.Messages, bytesBefore = counts.Bytes, lightsBefore = counts.Lights;
        const double mainBefore = bench::ThreadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();

        bench::RunEventsFor(seconds * 1000);

        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.SetIterationTime(wall);
        state.counters["main_thread_cpu_percent"] = 100.0 * (bench::ThreadCpuSeconds() - mainBefore) / wall;
        state.counters["browsers"] = state.range(0) == 1 ? kBrowsers : 0;
        state.counters["messages_per_s_each"] = static_cast<double>(counts.Messages - messagesBefore) / wall / kBrowsers;
        state.counters["kbytes_per_s_each"] =
            static_cast<double>(counts.Bytes - bytesBefore) / wall / kBrowsers / 1024.0;
        state.counters["lights_per_s_each"] = static_cast<double>(counts.Lights - lightsBefore) / wall / kBrowsers;
    }
    browsers.reset();
    panel.reset();
}

} // namespace

BENCHMARK(BM_WebPanelShare)->ArgName("mode")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
