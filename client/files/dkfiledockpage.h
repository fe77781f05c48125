// DKFileDockPage: page 2 of the work area. It lists the files of one type
// that the selected machine holds and renames, executes and deletes them;
// it sends, fetches, exchanges and exports files through transfer tasks of
// the server, shows those tasks in three tables (current, finished, failed)
// with pause, resume, delete and retry, re-queues failed transfers by
// itself, and opens the browser of the server's shared files.
//
// GUI thread only. Requests go to the dispatcher; its answers arrive queued.
// A wait for a machine's answer runs the shared busy dialog; only the answer
// to the page's own pending request ends it, and a cancel drops the request.
#ifndef DKFILEDOCKPAGE_H
#define DKFILEDOCKPAGE_H

#include <QHash>
#include <QIcon>
#include <QVector>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include "tsftaskinfo.h"

class DKSharedFileBrowser;
class QAbstractButton;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class Ui_DKFileDockPage;

class DKFileDockPage : public QWidget
{
    Q_OBJECT

public:
    explicit DKFileDockPage(QWidget* parent = nullptr);
    ~DKFileDockPage() override;

    void setCurrentMac(const QString& uuid, int state);
    void refreshFiles();
    void resetPage();
    void retranslate();
    // Sends chosen local files to every machine of macUuids (send true), or
    // fetches the selected files of the list from the current machine.
    void transferFiles(bool send, const QStringList& macUuids);

    static QString formatSize(double bytes, int unit);
    static int findTaskRow(QTableWidget* table, uint handle);
    static void setCellItem(QTableWidget* table, int row, int col, const QString& text, const QString& toolTip);

    // What the page shows and holds, for the work area and tests.
    Ui_DKFileDockPage* form() const { return ui; }
    QString currentUuid() const { return curUuid; }
    int currentState() const { return curState; }
    const QMap<uint, TsfTaskInfo*>& tasks() const { return taskMap; }
    const QList<TsfFailInfo*>& failures() const { return tsfFailList; }
    QStringList listedFiles() const;
    QString uploadFolder() const { return uploadPath; }
    QString downloadFolder() const { return downloadPath; }
    QString exportFolder() const { return macFileExportPath; }
    DKSharedFileBrowser* sharedBrowser() const;
    // At a session's end: hides the shared file browser, emptied.
    void closeSharedBrowser();
    // The request the page waits for (0 none, 1 file list, 2 rename,
    // 3 execute, 4 delete).
    int pendingRequest() const { return int(m_pending); }
    // True while a delete of many rows still has rows to remove.
    bool deletingRows() const { return !pendingDeletes.isEmpty(); }
    // The page's own context menu, made at its first use; its entries
    // follow the file type shown.
    QMenu* contextMenu();
    // Runs the context menu's choice without the menu (0 delete, 1 rename,
    // 2 execute), as a click on its entry would.
    void runMenuEntry(int entry);

public slots:
    void addTsfTask(bool operate, const QString& uuid, const QString& macName, uint handle, const QString& taskName,
                    const QString& locPath, const QString& macPath);
    void beginTransfer(uint handle, uint fileLength, uint fileSize);
    void updatePercentToShowM(uint fileHandle, int filePos, uint fileSize);
    void endFileTransfer(uint fileHandle, const QString& uuid, bool result);
    void tsfSpeed(uint taskHandle, int curTsfSize, int lastTsfSize);
    void renameFile(QTableWidgetItem* changedItem);
    void executeResult(bool result);
    void deleteResult(bool result);
    void renameResult(bool result);
    void loadSharedFileResult(const QString& relativePath, const QStringList& dirs, const QStringList& files);
    void on_cbx_FileType_currentIndexChanged(int index);
    void loadFile(int idx);
    void updateBtnText(bool isEmptySelection);
    void on_listWidFileList_customContextMenuRequested(const QPoint& pos);
    bool checkMacOnline();
    void on_btn_FileUpload_clicked();
    void on_btn_FileDownload_clicked();
    void on_btn_rename_clicked();
    void on_btn_execute_clicked();
    void on_btn_delete_clicked();
    void on_btn_export_clicked();
    void on_btn_exchangeFile_clicked();
    void on_btn_start_clicked();
    void startOrPauseClicked(bool isStart);
    void on_btn_pause_clicked();
    void on_btn_cancel_clicked();
    void on_btn_transferSharedFile_clicked();

public:
    void updateTabTitle(QTableWidget* table);
    void removeTaskRow(QTableWidget* table, uint handle);
    void addTaskRow(QTableWidget* table, uint handle, const QString& uuid, const QString& macName, bool tsfType,
                    const QString& taskName, const QString& locPath, int status, qint64 tsfPos, qint64 fileSize);
    void retryFailedTasks();
    // Why a task failed (TsfFailCause) and the bytes it really moved (-1:
    // as last reported), noted for its failed row; an end without a cause
    // of the dispatcher's takes what the page knows of the machine.
    void noteFailure(uint handle, int cause, int heldBytes);
    // The buttons of a row's operations widget, for the all-buttons and tests.
    QPushButton* rowButton(QTableWidget* table, int row, const char* objectName) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Pending { PendingNone = 0, PendingList = 1, PendingRename = 2, PendingExecute = 3, PendingDelete = 4 };

    void reloadFileList(bool showBusy);
    void addFileItem(const QString& fileName);
    void clearFileList();
    void loadFileListResult(const QString& uuid, int fileType, const QStringList& files);
    void updateMacState(const QString& uuid, int workState, const QString& macName, const QString& ipAddr);
    // Lets go of the machine when the dispatcher no longer knows it.
    void onMachineMayBeGone();
    void loadFilePageCfgResult(const QString& uploadPath, const QString& downloadPath, const QString& macFileExportPath);

    // Opens the busy dialog for a request just posted and waits; when the
    // wait ends without the answer (a cancel), the request is dropped.
    // listReplaced: the list already changed since the request was chosen.
    void waitFor(Pending kind, const QString& title, const QString& content, bool listReplaced = false);
    // Ends the busy dialog when the page waits for kind (any, for PendingNone).
    bool settle(Pending kind);
    QString typeDir(int type) const;
    int currentType() const;
    QList<int> selectedFileRows() const;
    // The one file rename and execute act on: the current item while it is
    // selected, else the first selected one; null with nothing selected.
    QTableWidgetItem* pickedFile() const;
    void selectionChangedIn(QTableWidget* table);
    void currentTabChanged(int index);
    void stopOrStartClicked(QPushButton* button);
    void deleteClicked(QTableWidget* table, QPushButton* button);
    // Deletes the row of handle in table as its delete button does; false
    // when the table has no such row or the row no delete button.
    bool deleteTaskRow(QTableWidget* table, uint handle);
    // Works through pendingDeletes for one bounded turn of the event loop
    // and queues the next turn while rows are left.
    void deletePendingRows();
    void retryClicked(QPushButton* button, uint handle);
    void countFailure(const TsfTaskInfo& task, int setTo);
    void freeTask(uint handle);
    void requestTransfer(bool send, const QString& uuid, const QString& locPath, const QString& macPath,
                         bool isExchange = false, const QStringList& exchangeUuids = QStringList());
    void saveSetting(const char* key, const QString& value);
    // Asks once before fetched files replace local ones; returns the paths
    // that may be written.
    QStringList confirmOverwrite(const QStringList& paths);
    void refuseName(const QString& name);
    void setStopButton(QPushButton* button, bool running);
    // A current row's size text and bar from the bytes held now.
    void showHeld(int row, TsfTaskInfo* info, qint64 held, qint64 fileSize);
    void showBar(QProgressBar* bar, const TsfTaskInfo& info);
    // A failed row's cause under its size, and in its tool tips.
    void showFailCause(QTableWidget* table, int row);
public:
    // What the failed table says for a TsfFailCause; empty for none.
    static QString failCauseText(int cause);
private:
    static QString directionText(bool send);
    void retranslateTaskRows(QTableWidget* table);
    // Least widths of the task tables' columns for the language shown, and
    // their spread over a table's width.
    void fitTaskColumns();
    void spreadTaskColumns(QTableWidget* table);
    // The task tables beside the controls when their columns fit there,
    // else below them.
    void placeTaskTables();
    QTableWidget* tableOfTab(int index, int* opsColumn) const;

    Ui_DKFileDockPage* ui;
    QMap<uint, TsfTaskInfo*> taskMap;
    QString curUuid;
    int curState = 0;
    QString uploadPath;
    QString downloadPath;
    QString macFileExportPath;
    QStringList fileTypeDirs;
    QStringList fileTypeSuffixes;
    QString oldFileName;
    QString newFileName;
    QStringList sizeUnits;
    QIcon pauseIcon;
    QIcon startIcon;
    QIcon retryIcon;
    QList<TsfFailInfo*> tsfFailList;
    QWidget* sharedFileDlg = nullptr;
    QMenu* fileMenu = nullptr;
    QHash<const QTableWidget*, QVector<int>> columnMins;

    // Rows a delete of many rows still has to remove, oldest click first.
    QList<QPair<QTableWidget*, uint>> pendingDeletes;
    bool deleteTurnQueued = false;

    Pending m_pending = PendingNone;
    // Answers still owed to renames and deletes whose wait the user ended,
    // by kind. An answer does not name its request; the server answers in
    // the order asked, so until the list asked for after the cancel comes,
    // a rename or delete answer is the cancelled request's, not the one
    // waiting now. The list's arrival settles that debt.
    int m_cancelledAnswers[PendingDelete + 1] = {};
    // The file list was replaced while a rename or delete waited: its
    // answer no longer matches the rows (or the selection) it would patch.
    bool m_listReplacedWhileWaiting = false;
    quint64 m_listGeneration = 0; // counts the emptyings of the list
    bool takeCancelledAnswer(Pending kind);
    QString m_renameTarget; // the list item's text the pending rename wrote
};

#endif
