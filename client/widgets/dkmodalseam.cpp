#include "dkmodalseam.h"

#include <QAtomicPointer>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {

QAtomicPointer<DKModalSeam> g_installed;

DKModalSeam* defaultSeam()
{
    static DKModalSeam seam;
    return &seam;
}

} // namespace

DKModalSeam* DKModalSeam::current()
{
    DKModalSeam* seam = g_installed.loadAcquire();
    return seam ? seam : defaultSeam();
}

void DKModalSeam::install(DKModalSeam* seam)
{
    g_installed.storeRelease(seam);
}

int DKModalSeam::messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget* parent,
                            QMessageBox::Icon icon)
{
    QMessageBox box(parent);
    box.setIcon(icon);
    box.setWindowTitle(title);
    // Names of machines, files and users reach these texts; never rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added.append(box.addButton(caption, QMessageBox::ActionRole));
    // The box is as wide as its text asks, and a short text ("输入不能为空")
    // leaves a window manager too little title bar for the title and its
    // buttons: the title is shortened. A strut in the box's grid keeps it
    // wide enough (the box fixes its own size from its layout when shown).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(messageBoxTitleRoom(title, box.font()), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    return added.indexOf(box.clickedButton());
}

int DKModalSeam::messageBoxTitleRoom(const QString& title, const QFont& font)
{
    // Title bars draw in a bold face, often a little larger; beside the
    // title stand the window's icon and three buttons.
    QFont bold = font;
    bold.setBold(true);
    return int(QFontMetrics(bold).horizontalAdvance(title) * 1.25) + 160;
}

int DKModalSeam::runProgress(QDialog* dialog)
{
    return dialog->exec();
}

int DKModalSeam::runDialog(QDialog* dialog)
{
    return dialog->exec();
}

int DKModalSeam::runBusy(QDialog* dialog)
{
    return dialog->exec();
}

QString DKModalSeam::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dialogStart(dir), filter);
}

QStringList DKModalSeam::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dialogStart(dir), filter);
}

QString DKModalSeam::saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dialogStart(dir), filter);
}

QString DKModalSeam::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dialogStart(dir));
}

QString DKModalSeam::dialogStart(const QString& dir)
{
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir))
        return dir;
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::homePath();
    return dir.isEmpty() ? base : base + QLatin1Char('/') + dir;
}

bool DKModalSeam::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
