/*
 * Paints two formulas as stacked fractions on a card, from texts that come either straight from
 * the source or through the translator. Both text getters walk one table of literals with a
 * different conversion, so their results line up index by index and can be compared with ==. The
 * drawing takes its size from the caller, and the image function gives it a canvas of the standard
 * size.
 */
#include "zvoeeformulas.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

struct Formula {
    const char* name;
    const char* over;
    const char* under;
};

// QT_TRANSLATE_NOOP only marks the literals for extraction; the lookup comes later and finds them
// only under the same context, "OEETableWidget".
const Formula kFormulas[2] = {
    {QT_TRANSLATE_NOOP("OEETableWidget", "设备可用率 ="),
        QT_TRANSLATE_NOOP("OEETableWidget", "计划上班时间 - 计划停机时间 - 非计划停机时间"),
        QT_TRANSLATE_NOOP("OEETableWidget", "计划上班时间 - 计划停机时间")},
    {QT_TRANSLATE_NOOP("OEETableWidget", "设备性能效率 ="), QT_TRANSLATE_NOOP("OEETableWidget", "实际加工用时"),
        QT_TRANSLATE_NOOP("OEETableWidget", "计划上班时间 - 计划停机时间 - 非计划停机时间")},
};

template <typename Text>
ZVOeeFormulaTexts textsThrough(Text text)
{
    ZVOeeFormulaTexts texts;
    for (int i = 0; i < 2; ++i) {
        texts.name[i] = text(kFormulas[i].name);
        texts.over[i] = text(kFormulas[i].over);
        texts.under[i] = text(kFormulas[i].under);
    }
    return texts;
}

} // namespace

bool ZVOeeFormulaTexts::operator==(const ZVOeeFormulaTexts& other) const
{
    for (int i = 0; i < 2; ++i) {
        if (name[i] != other.name[i] || over[i] != other.over[i] || under[i] != other.under[i])
            return false;
    }
    return true;
}

ZVOeeFormulaTexts zvOeeFormulaSourceTexts()
{
    return textsThrough([](const char* text) { return QString::fromUtf8(text); });
}

ZVOeeFormulaTexts zvOeeFormulaTranslatedTexts()
{
    return textsThrough([](const char* text) { return QCoreApplication::translate("OEETableWidget", text); });
}

void zvDrawOeeFormulas(QPainter& p, int w, int h, const ZVOeeFormulaTexts& texts)
{
    p.fillRect(0, 0, w, h, QColor(0xFF, 0xFD, 0xE8));
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    // A one-pixel pen draws one pixel beyond the given width and height, hence the - 1.
    p.drawRect(0, 0, w - 1, h - 1);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Qt::black);
    const int rowHeight = h / 2;
    for (int i = 0; i < 2; ++i) {
        const int top = i * rowHeight;
        const QRect nameBox(8, top, 104, rowHeight);
        p.drawText(nameBox, Qt::AlignVCenter | Qt::AlignRight, texts.name[i]);
        // With h = 134 a row is 67 high and the first fraction spans y 6 to 60, so mid is 33:
        // numerator 6 to 30, line at 33, denominator 35 to 59.
        const QRect fraction(118, top + 6, 330, rowHeight - 12);
        const int mid = fraction.center().y();
        p.drawText(QRect(fraction.left(), fraction.top(), fraction.width(), mid - fraction.top() - 2),
                   Qt::AlignCenter, texts.over[i]);
        p.drawLine(fraction.left(), mid, fraction.right(), mid);
        p.drawText(QRect(fraction.left(), mid + 2, fraction.width(), fraction.bottom() - mid - 2), Qt::AlignCenter,
                   texts.under[i]);
        // fraction.right() is 447, so at w = 540 this box starts at 453 and is 81 wide, leaving a
        // small right margin.
        p.drawText(QRect(fraction.right() + 6, top, w - fraction.right() - 12, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("× 100%"));
    }
}

QImage zvOeeFormulaImage(const ZVOeeFormulaTexts& texts)
{
    QImage image(kZVOeeFormulaWidth, kZVOeeFormulaHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    zvDrawOeeFormulas(painter, image.width(), image.height(), texts);
    return image;
}
