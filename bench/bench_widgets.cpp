// The widget kit's hot paths, each against a plain baseline of the same size
// timed in the same run; the counter "x_baseline" is the ratio.
//   busy indicator: one animation tick plus a paint at 400 x 400, against a
//   QPainter fill of a 400 x 400 image (budget: 5 ms per frame);
//   calendar: one page turn (42 cells re-numbered and re-polished), against
//   setting 42 button texts (budget: 16 ms, one frame).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "zv_bench_main.h"
#include "zvdatetimewidget.h"
#include "zvprogressbar.h"

namespace {

// Mean wall time of one call of fn over n calls after one warm-up call, in
// nanoseconds.
double meanNs(int n, const std::function<void()>& fn)
{
    fn();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}

void reportRatio(benchmark::State& state, double subjectNs, double baselineNs)
{
    state.counters["x_baseline"] = baselineNs > 0 ? subjectNs / baselineNs : 0;
    state.counters["baseline_us"] = baselineNs / 1000.0;
}

QImage frame()
{
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void fill(QImage* image)
{
    QPainter painter(image);
    painter.fillRect(image->rect(), QColor(59, 182, 254));
}

void BM_PlainFill400(benchmark::State& state)
{
    QImage image = frame();
    for (auto _ : state) {
        fill(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PlainFill400)->Unit(benchmark::kMicrosecond);

void BM_BusyTickAndPaint400(benchmark::State& state)
{
    ZVProgressBar bar;
    bar.setText(QStringLiteral("登录到服务器 127.0.0.1"));
    QImage image = frame();
    auto step = [&] {
        bar.tick();
        image.fill(Qt::transparent);
        bar.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    };
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(image.constBits());
    }
    const double subject = meanNs(200, step);
    const double baseline = meanNs(200, [&] { fill(&image); });
    reportRatio(state, subject, baseline);
}
BENCHMARK(BM_BusyTickAndPaint400)->Unit(benchmark::kMicrosecond);

void BM_Set42Texts(benchmark::State& state)
{
    QWidget host;
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < 42; ++i)
        buttons.push_back(new QPushButton(&host));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 42; ++i)
            buttons[i]->setText(QString::number((i + round) % 31 + 1));
    }
}
BENCHMARK(BM_Set42Texts)->Unit(benchmark::kMicrosecond);

void BM_CalendarPageTurn(benchmark::State& state)
{
    ZVDateTimeWidget calendar;
    calendar.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    calendar.show();
    QApplication::processEvents();
    for (auto _ : state)
        calendar.showNextMonth();
    const double subject = meanNs(200, [&] { calendar.showNextMonth(); });
    QWidget host;
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < 42; ++i)
        buttons.push_back(new QPushButton(&host));
    int round = 0;
    const double baseline = meanNs(200, [&] {
        ++round;
        for (int i = 0; i < 42; ++i)
            buttons[i]->setText(QString::number((i + round) % 31 + 1));
    });
    reportRatio(state, subject, baseline);
}
BENCHMARK(BM_CalendarPageTurn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvBenchStartRuntime(argc, argv);
    const int rc = zvBenchRun(&argc, argv);
    zvapi_fini();
    return rc;
}
