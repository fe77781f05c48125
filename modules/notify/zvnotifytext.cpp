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
    if (capacity <= double(content.size()))
        return content.left(int(capacity) - 1) + ellipsis;
    return content;
}

} // namespace zvnotify
