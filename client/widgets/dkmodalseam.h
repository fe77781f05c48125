// DKModalSeam: the one door through which the client runs anything modal or
// hands something to the desktop: message boxes, the progress dialog's and
// the busy indicator's modal runs, file choosers and opening a URL. The
// default does the real thing; a test installs a seam of its own to answer
// them without a nested event loop. Production code never asks whether it
// runs in a test.
#ifndef DKMODALSEAM_H
#define DKMODALSEAM_H

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QWidget;

class DKModalSeam
{
public:
    DKModalSeam() = default;
    virtual ~DKModalSeam() = default;
    DKModalSeam(const DKModalSeam&) = delete;
    DKModalSeam& operator=(const DKModalSeam&) = delete;

    // The seam in use (never null): the one installed last, else the default.
    static DKModalSeam* current();
    // Installs a seam (borrowed: the caller keeps it alive while installed);
    // nullptr restores the default.
    static void install(DKModalSeam* seam);

    // A message box with the given buttons (all in the action role), in
    // order. Returns the index of the clicked button, -1 when the box was
    // closed without one. Texts are shown as plain text.
    virtual int messageBox(const QString& title, const QString& text, const QStringList& buttons,
                           QWidget* parent = nullptr, QMessageBox::Icon icon = QMessageBox::NoIcon);
    // The width the default box keeps at least, so that a window manager's
    // title bar shows its title whole beside the window's buttons.
    static int messageBoxTitleRoom(const QString& title, const QFont& font);
    // The modal run of the progress dialog (DKProgressBar) and of the busy
    // indicator (ZVProgressBar): QDialog::exec() by default; returns its result.
    virtual int runProgress(QDialog* dialog);
    virtual int runBusy(QDialog* dialog);
    // A page's own modal dialog (an edit dialog, a column chooser):
    // QDialog::exec() by default; returns its result.
    virtual int runDialog(QDialog* dialog);
    // File choosers; an empty text (or list) when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter);
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir);
    // Hands a URL (a web page, a folder) to the desktop; false when nothing took it.
    virtual bool openUrl(const QUrl& url);

    // Where a real chooser starts for `dir`: an absolute path as it is; a
    // bare file name, a relative path or nothing inside the user's documents
    // folder (the home folder when there is none). A relative start would
    // otherwise name the working folder, and a file saved there can be lost
    // with the program's folder.
    static QString dialogStart(const QString& dir);
};

#endif
