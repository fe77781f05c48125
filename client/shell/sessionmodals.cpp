#include "sessionmodals.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace sessionmodals {

namespace {

bool ownedBy(const QWidget* widget, const QWidget* keep)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == keep)
            return true;
    }
    return false;
}

} // namespace

int closeAll(const QWidget* keep)
{
    int closed = 0;
    // Pop-ups first: a context menu may stand over one of the dialogs. A
    // pop-up that refuses to close is left (bounded, so it cannot loop).
    for (int i = 0; i < 16; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || ownedBy(popup, keep) || !popup->close())
            break;
        ++closed;
    }
    // Guarded: a dialog made to delete itself on close goes while others
    // are still to be rejected.
    QList<QPointer<QDialog>> open;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog && dialog->isVisible() && dialog->isModal() && !ownedBy(dialog, keep))
            open.append(dialog);
    }
    for (const QPointer<QDialog>& dialog : open) {
        if (!dialog || !dialog->isVisible())
            continue;
        dialog->reject();
        ++closed;
    }
    return closed;
}

} // namespace sessionmodals
