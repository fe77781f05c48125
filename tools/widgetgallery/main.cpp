// widgetgallery [folder]: draws every widget of the kit with fixed data and
// writes one PNG each into folder (default "gallery"). Exit status 1 when a
// PNG cannot be written. Translucent parts come out black on a display
// server without a compositor.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstdio>

#include "dkprogressbar.h"
#include "dkswitchbtn.h"
#include "zvcustomtitle.h"
#include "zvdatetimeedit.h"
#include "zvdatetimewidget.h"
#include "zvdocktitle.h"
#include "zvframelesswidget.h"
#include "zvprogressbar.h"
#include "zvtimeedit.h"
#include "zvtimewidget.h"

namespace {

// Set once in main, after the folder exists and before the first drawing; save() builds each path
// from it.
QDir g_out;
// Counted rather than acted on at once, so one unwritable PNG doesn't stop the remaining pictures;
// main turns a nonzero count into exit status 1.
int g_failures = 0;

// Shows the widget and leaves it visible, so a caller that reuses one widget for several pictures
// must hide it itself where it needs a fresh show.
void save(QWidget* widget, const QString& name)
{
    widget->show();
    // Delivers the pending show, resize and layout events, so that the grab sees the widget laid
    // out.
    QApplication::processEvents();
    const QString path = g_out.filePath(name + QStringLiteral(".png"));
    // The format follows from the .png suffix, and an existing file of that name is overwritten.
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "widgetgallery: cannot write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void busyIndicator()
{
    ZVProgressBar bar;
    bar.setText(QStringLiteral("登录到服务器 192.168.1.20"));
    // Steps the animation by hand to a fixed point; the count is repeated in the picture's name,
    // so change both together.
    for (int i = 0; i < 18; ++i)
        bar.tick();
    save(&bar, QStringLiteral("busy_indicator_18_ticks"));
}

void progressDialog()
{
    DKProgressBar dialog;
    dialog.setTexts(QStringLiteral("查询日志信息"), QStringLiteral("请稍候"));
    for (int i = 0; i < 12; ++i)
        dialog.scrollState();
    save(&dialog, QStringLiteral("progress_dialog"));
}

void switches()
{
    const struct {
        DKSwitchBtn::ButtonStyle style;
        const char* name;
    } styles[] = {
        {DKSwitchBtn::ButtonStyleRect, "rect"},
        {DKSwitchBtn::ButtonStyleCircleIn, "circle_in"},
        {DKSwitchBtn::ButtonStyleCircleOut, "circle_out"},
        {DKSwitchBtn::ButtonStyleImage, "image"},
    };
    // Four styles in two states give eight files, from switch_rect_off.png to switch_image_on.png.
    for (const auto& s : styles) {
        for (bool on : {false, true}) {
            DKSwitchBtn sw;
            sw.resize(90, 36);
            sw.setButtonStyle(s.style);
            sw.setText(QStringLiteral("关"), QStringLiteral("开"));
            sw.setImage(QStringLiteral(":/image/images/minimize.png"), QStringLiteral(":/image/images/maximize.png"));
            sw.setChecked(on);
            // Runs the slide to its end before the picture is taken; the limit of 100 steps keeps
            // a switch that never settles from hanging the run.
            for (int i = 0; i < 100 && sw.isSliding(); ++i)
                sw.updateValue();
            save(&sw, QStringLiteral("switch_%1_%2").arg(QLatin1String(s.name), on ? QStringLiteral("on")
                                                                                     : QStringLiteral("off")));
        }
    }
}

void calendar()
{
    ZVDateTimeWidget w;
    w.setMinimumSize(404, 391);
    w.resize(404, 391);
    w.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    save(&w, QStringLiteral("calendar_day_page"));
    // Found by object name: findChild returns null when no QPushButton child is called that, so
    // renaming the button in the widget means changing it here too.
    w.findChild<QPushButton*>(QStringLiteral("btnMonth"))->click();
    save(&w, QStringLiteral("calendar_month_page"));
    w.hide();
    w.show();
    w.findChild<QPushButton*>(QStringLiteral("btnYear"))->click();
    save(&w, QStringLiteral("calendar_year_page"));
    w.hide();
    w.setTimeVisible(false);
    save(&w, QStringLiteral("calendar_date_mode"));
}

void timePopup()
{
    ZVTimeWidget w;
    w.setMinimumSize(155, 261);
    w.resize(155, 261);
    w.setTime(QTime(8, 5));
    save(&w, QStringLiteral("time_popup_0805"));
}

void fields()
{
    QWidget host;
    host.resize(420, 150);
    auto* layout = new QVBoxLayout(&host);
    auto* date = new ZVDateTimeEdit(&host);
    date->setBlackBorder();
    date->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    auto* time = new ZVTimeEdit(&host);
    time->setTime(QTime(8, 5));
    // Gets no time, so the picture also shows a field nobody has filled.
    auto* empty = new ZVTimeEdit(&host);
    layout->addWidget(date);
    layout->addWidget(time);
    layout->addWidget(empty);
    save(&host, QStringLiteral("date_and_time_fields"));
}

void titles()
{
    ZVDockTitle dock;
    dock.resize(600, 24);
    dock.setTitle(QStringLiteral("设备状态"));
    save(&dock, QStringLiteral("dock_title"));

    ZVFramelessWidget window;
    window.setMinimumSize(500, 300);
    window.resize(500, 300);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    // Created without a parent; addWidget below hands it to the window that owns the layout, which
    // then deletes it.
    auto* title = new ZVCustomTitle(nullptr);
    title->setTitle(QStringLiteral("设备管理"));
    title->setLogoVisible(false);
    layout->addWidget(title);
    // Takes up the spare height, so the title stays at the top edge.
    layout->addStretch();
    window.setTitleBarButtons(title, title->closeButton(), title->maximizeButton(), title->minimizeButton());
    window.setCloudSyncButton(title->cloudSyncButton());
    save(&window, QStringLiteral("frameless_window_custom_title"));
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any widget is made. It also removes Qt's own options from argc and argv,
    // so with "-platform offscreen out" the folder read next is "out".
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    // Succeeds as well when the folder is already there; missing parent folders are created too.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "widgetgallery: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    g_out = QDir(folder);
    busyIndicator();
    progressDialog();
    switches();
    calendar();
    timePopup();
    fields();
    titles();
    return g_failures ? 1 : 0;
}
