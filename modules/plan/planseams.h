// The plan module's modal seams: message boxes, dialog runs and the menu's
// exec each pass through one replaceable function, so tests can answer
// them without a modal loop. Notices go through a notifier (by default the
// shared toasts) that tests can capture.
#ifndef PLANSEAMS_H
#define PLANSEAMS_H

#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QDialog;
class QMenu;

namespace zvplan {

// A question or notice: window title, text, the confirming button and an
// optional second one. True only when btn1 was clicked.
using MessageBoxRunner = std::function<bool(const QString& title, const QString& content, const QString& btn1,
    const QString& btn2)>;
// Runs a dialog modally; returns its result code (QDialog::Accepted ...).
using DialogRunner = std::function<int(QDialog& dialog)>;
// Runs a menu at a point; returns the action chosen (null when none).
using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& at)>;
// Posts one pop-up notice.
using Notifier = std::function<void(const QString& title, const QString& content)>;

// An empty function restores the real one.
void setMessageBoxRunner(MessageBoxRunner runner);
void setDialogRunner(DialogRunner runner);
void setMenuRunner(MenuRunner runner);
void setNotifier(Notifier notifier);

bool runMessageBox(const QString& title, const QString& content, const QString& btn1, const QString& btn2 = QString());
int runDialog(QDialog& dialog);
QAction* runMenu(QMenu& menu, const QPoint& at);
void postNotice(const QString& title, const QString& content);

} // namespace zvplan

#endif
