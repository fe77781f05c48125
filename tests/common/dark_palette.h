// A dark desktop colour scheme for widget tests, and a measure of whether
// text can still be told from what it is drawn on.
//
// People run dark desktop themes: the application palette then carries light
// text on dark backgrounds. A widget that sets only one of the two colours
// itself keeps the desktop's other one, and its text can vanish.
#pragma once

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QWidget>

// Sets a dark application palette for the life of the object, then puts the
// previous one back.
class DarkPaletteScope
{
public:
    DarkPaletteScope() : m_saved(QApplication::palette())
    {
        QPalette dark;
        const QColor window(0x30, 0x2f, 0x2e);
        const QColor base(0x22, 0x20, 0x20);
        const QColor text(Qt::white);
        dark.setColor(QPalette::Window, window);
        dark.setColor(QPalette::WindowText, text);
        dark.setColor(QPalette::Base, base);
        dark.setColor(QPalette::AlternateBase, window);
        dark.setColor(QPalette::Text, text);
        dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
        dark.setColor(QPalette::ButtonText, text);
        dark.setColor(QPalette::ToolTipBase, base);
        dark.setColor(QPalette::ToolTipText, text);
        dark.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
        dark.setColor(QPalette::HighlightedText, text);
        QApplication::setPalette(dark);
    }
    ~DarkPaletteScope() { QApplication::setPalette(m_saved); }
    DarkPaletteScope(const DarkPaletteScope&) = delete;
    DarkPaletteScope& operator=(const DarkPaletteScope&) = delete;

private:
    QPalette m_saved;
};

// The difference between the lightest and the darkest pixel of an image
// (0 to 255): near 0 when the text is drawn in its background's colour.
inline int lightnessSpread(const QImage& image)
{
    int lo = 255;
    int hi = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            lo = qMin(lo, grey);
            hi = qMax(hi, grey);
        }
    }
    return hi < lo ? 0 : hi - lo;
}

// The same for a widget as it paints itself, or for part of it.
inline int lightnessSpread(QWidget* widget, const QRect& area = QRect())
{
    return lightnessSpread(widget->grab(area.isNull() ? QRect(QPoint(0, 0), widget->size()) : area).toImage());
}

// The same for one header section, inside its border.
inline int lightnessSpread(QHeaderView* header, int section)
{
    const int at = header->sectionViewportPosition(section);
    const int size = header->sectionSize(section);
    const QRect area = header->orientation() == Qt::Horizontal ? QRect(at, 0, size, header->height())
                                                               : QRect(0, at, header->width(), size);
    return lightnessSpread(header->viewport(), area.adjusted(3, 3, -3, -3));
}
