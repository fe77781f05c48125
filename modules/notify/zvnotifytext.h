// How much of a notice's text a toast shows: the content is cut where the
// label's estimated capacity ends and closed with an ellipsis.
#pragma once

#include <QString>

namespace zvnotify {

// The content as a label of width x height shows it, textWidth and
// lineHeight being the content's one-line advance and the line height in
// the label's font. Capacity = (height / lineHeight) whole lines of
// floor(length * width / textWidth) characters; a content at least as long
// as the capacity keeps capacity - 1 UTF-16 units and gets U+2026. An empty
// content stays empty; a capacity of 0 or less (or a line height of 0)
// shows the ellipsis alone.
QString elideNoticeText(const QString& content, int width, int height, double textWidth, int lineHeight);

} // namespace zvnotify
