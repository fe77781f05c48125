// The installer's modal moments, one seam each: the question box, the plain
// message box and the folder dialog. Production uses the real dialogs; a
// test installs a handler that answers instead.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zvinstall {

using QuestionHandler = std::function<bool(QWidget* widget, const QString& title, const QString& text,
                                           const QString& acceptText, const QString& rejectText)>;
using MessageHandler = std::function<void(QWidget* widget, const QString& title, const QString& text)>;
using FolderHandler = std::function<QString(QWidget* parent, const QString& startFolder)>;

// An empty handler restores the real dialog.
void setQuestionHandler(QuestionHandler handler);
void setMessageHandler(MessageHandler handler);
void setFolderHandler(FolderHandler handler);

// A modal message with one "OK" button, centred on the screen of `widget`.
void showMessage(QWidget* widget, const QString& title, const QString& text);
// The system's folder dialog (folders only, links not resolved); empty when
// cancelled.
QString chooseFolder(QWidget* parent, const QString& startFolder);

} // namespace zvinstall

// A modal question centred on the screen of `widget`; true when the button
// with `acceptText` was clicked. An empty `rejectText` shows one button.
bool messageBoxAndResult(QWidget* widget, QString title, QString text, QString acceptText, QString rejectText);
