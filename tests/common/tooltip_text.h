// What a tooltip shows of the text it is given: Qt renders the text as rich
// text when Qt::mightBeRichText says so, and as it stands otherwise.
#pragma once

#include <QString>
#include <QTextDocument>

inline QString shownTooltipText(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}
