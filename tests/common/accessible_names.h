// What a screen reader says for the controls of a window: the name Qt's
// accessibility layer gives each one (its text, accessible name or the
// label it is the buddy of), and the controls it has no word for at all.
#ifndef ACCESSIBLE_NAMES_H
#define ACCESSIBLE_NAMES_H

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace accessiblenames {

inline QString nameOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Object names of the controls shown in `root` that have neither a name
// nor a description (a tooltip) to read out. A line edit inside a combo
// or spin box is named by its box.
inline QStringList unnamedControls(QWidget* root)
{
    QStringList found;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w)
            || qobject_cast<QComboBox*>(w)
            || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())
                && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
        if (!control)
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || (iface->text(QAccessible::Name).trimmed().isEmpty()
                       && iface->text(QAccessible::Description).trimmed().isEmpty()))
            found << w->objectName();
    }
    return found;
}

} // namespace accessiblenames

#endif
