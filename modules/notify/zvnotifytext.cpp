#include "zvnotifytext.h"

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
        // A cut between the two halves of a character outside the basic
        // plane (an emoji in a machine name) would show a broken glyph.
        if (keep > 0 && content.at(keep - 1).isHighSurrogate())
            --keep;
        return content.left(keep) + ellipsis;
    }
    return content;
}

} // namespace zvnotify
