// What a platform input method asks of a widget before it composes into it,
// and what it sends when a composition is committed.
#ifndef INPUT_METHOD_H
#define INPUT_METHOD_H

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QWidget>

namespace inputmethod {

// The question the platform puts to the focused widget: a widget that does
// not answer takes no input method.
inline bool acceptsInputMethod(QWidget* widget)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

inline void commitText(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace inputmethod

#endif // INPUT_METHOD_H
