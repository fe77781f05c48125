// Draws the plan module's images into a folder (by hand:
// planimagegen modules/plan/images). The menu button's icon: three
// rounded bars, dark grey on a transparent ground.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: planimagegen <folder>\n");
        return 2;
    }
    QImage menu(32, 32, QImage::Format_ARGB32);
    menu.fill(Qt::transparent);
    {
        QPainter p(&menu);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 80, 80));
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(4, 6 + i * 8, 24, 4), 2, 2);
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("menu.png"));
    if (!menu.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
