#include "zvnotifytext.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace zvnotify {

QString elideNoticeText(const QString& content, int width, int height, double textWidth, int lineHeight)
{
    if (content.isEmpty())
        return QString();
    const QChar ellipsis(0x2026);
    if (lineHeight <= 0 || textWidth <= 0.0)
        return QString(ellipsis);
    const qint64 lines = height / lineHeight;
    const double perLine = std::floor(double(content.size()) * double(width) / textWidth);
    const double capacity = double(lines) * perLine;
    if (capacity <= 0.0)
        return QString(ellipsis);
    if (capacity <= double(content.size())) {
        int keep = int(capacity) - 1;
        // The cut falls before a character the reader sees as one: between
        // the halves of an emoji it would show a broken glyph, and before a
        // combining accent or a skin tone it would show another letter
        // ("e…" for "é…") or another emoji.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, content);
        graphemes.setPosition(keep);
        if (!graphemes.isAtBoundary())
            keep = qMax(0, graphemes.toPreviousBoundary());
        return content.left(keep) + ellipsis;
    }
    return content;
}

} // namespace zvnotify
