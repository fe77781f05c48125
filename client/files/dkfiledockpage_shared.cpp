// The file page's door to the shared file browser.
#include "dkfiledockpage.h"

#include <QPushButton>
#include <QTableWidget>

#include "dkfiledockpageform.h"
#include "dksharedfilebrowser.h"

DKSharedFileBrowser* DKFileDockPage::sharedBrowser() const
{
    return qobject_cast<DKSharedFileBrowser*>(sharedFileDlg);
}

void DKFileDockPage::on_btn_transferSharedFile_clicked()
{
    if (!sharedFileDlg) {
        sharedFileDlg = new DKSharedFileBrowser(nullptr);
        sharedFileDlg->resize(ui->listWidFileList->size().expandedTo(QSize(360, 420)));
    }
    emit sharedBrowser()->refreshButton()->clicked();
    // A minimized window counts as shown: show() alone would leave it in
    // the task bar, and one behind the main window would stay behind it.
    sharedFileDlg->setWindowState(sharedFileDlg->windowState() & ~Qt::WindowMinimized);
    sharedFileDlg->show();
    sharedFileDlg->raise();
    sharedFileDlg->activateWindow();
}

void DKFileDockPage::closeSharedBrowser()
{
    // The shared files listed are the ended session's: the window closes
    // and the next session's opening starts at the top folder.
    if (DKSharedFileBrowser* browser = sharedBrowser()) {
        browser->hide();
        browser->showListing(QString(), {}, {});
    }
}

void DKFileDockPage::loadSharedFileResult(const QString& relativePath, const QStringList& dirs,
                                          const QStringList& files)
{
    if (DKSharedFileBrowser* browser = sharedBrowser())
        browser->showListing(relativePath, dirs, files);
}
