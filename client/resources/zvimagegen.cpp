// zvimagegen <folder>: draws every image of the table into <folder> and
// writes <folder>/dkresources.qrc listing them under the prefix "/image".
// Exit status 1 when a file cannot be written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

#include "zvimagetable.h"

namespace {

// Renders each row of the image table to a PNG below the output folder and collects the matching
// resource entries in a string. main() stops at the first failure, so the resource list is written
// only after every image has been saved. writeFileIfChanged() leaves a list with the same bytes
// untouched, so its modification time moves only when the content does.
bool writeFileIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    existing.close();
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs Qt's font system, so the application object has to exist before the first
    // row is drawn.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zvimagegen <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/image\">\n";
    for (const ZVImageRow& row : zvImageTable()) {
        const QString path = QString::fromLatin1(row.path);
        const QString file = out.filePath(path);
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
            std::fprintf(stderr, "zvimagegen: cannot create the folder of %s\n", qPrintable(file));
            return 1;
        }
        QImage image(row.width, row.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block destroys the painter, which ends painting on the image before save()
            // reads it.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            row.draw(painter, row.width, row.height);
        }
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "zvimagegen: cannot write %s\n", qPrintable(file));
            return 1;
        }
        list << "    <file alias=\"" << path << "\">" << path << "</file>\n";
        if (row.bareAlias) {
            QString bare = path;
            // Cuts the four characters of ".png": "images/close_hover.png" gets the second alias
            // "images/close_hover" for the same file.
            bare.chop(4);
            list << "    <file alias=\"" << bare << "\">" << path << "</file>\n";
        }
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();
    if (!writeFileIfChanged(out.filePath(QStringLiteral("dkresources.qrc")), qrc.toUtf8())) {
        std::fprintf(stderr, "zvimagegen: cannot write the resource list\n");
        return 1;
    }
    return 0;
}
