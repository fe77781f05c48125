// The option page: install folder, language and licence agreement, and the
// install run behind them (running copies, staging extraction, the move
// into place, finishing). Slow work runs on the global thread pool; the page
// only reacts to its results, so the window never waits.
#pragma once

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

#include "dkwidget.h"
#include "zvinstallnames.h"
#include "zvinstallsteps.h"

namespace Ui {
class ZVOptionWidget;
}

class ZVOptionWidget : public QWidget
{
    Q_OBJECT
public:
    // `appDir` is the installer's folder; empty means the application's own.
    explicit ZVOptionWidget(QWidget* parent = nullptr, const QString& appDir = QString());
    ~ZVOptionWidget() override;

    void applyLanguage();
    void showAgreement();

    // True while an install step is running (copying phase).
    bool isInstalling() const { return m_busy; }
    // Stops a running install at the current entry; `stopped` runs once the
    // staging folder is gone (at once when nothing runs).
    void stopInstall(std::function<void()> stopped);
    // What ends the program after a finished install (tests replace it).
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    // The delay before that quit; 1000 ms.
    void setQuitDelay(int ms) { m_quitDelay = ms; }
    // The program left in the install folder as its uninstaller: this
    // installer by default (tests give a small one).
    void setUninstallerSource(const QString& program) { m_uninstallerSource = program; }
    // The system libraries checked before the program starts: the client's
    // list by default (tests name one that is missing).
    void setSystemLibraries(const QList<zvinstall::SystemLibrary>& libraries) { m_systemLibraries = libraries; }

    // State seen by the main window and tests.
    QString kind() const { return zvinstall::kindText(m_kind); }
    QString packagePath() const { return m_packagePath; }
    QString productName() const { return m_product; }
    QString version() const { return m_version; }
    QString oldInstallPath() const { return m_oldInstallPath; }
    int languageIndex() const { return m_languageIndex; }
    bool installRequested() const { return m_installRequested; }
    bool folderNameValid() const { return m_folderValid; }
    dkWidget* agreementPage() { return &m_agreement; }
    QStringList finishFailures() const { return m_finishFailures; }

signals:
    void sExtracFile();
    void sExtracFileSuc();
    void sExtracFileMaxValue(int count);
    void sBeginInstall(bool flag);
    void sUpdateTitleText(QString titleText);
    // After the finishing steps: what failed (empty when all went well).
    void sFinishReport(QStringList failures);
    // An install that failed or was refused is over and the options are back.
    void sInstallAbandoned(QString reason);

public slots:
    void on_checkBox_clicked();
    void on_btn_browse_clicked();
    void on_btn_install_clicked();
    void initLang();
    void on_comboBox_currentIndexChanged(int index);
    void onAgreementRejected();
    void onAgreementAccepted();
    void finishInstall();

private:
    void initOptionPage();
    void updateAgreementLabel();
    void checkRunningProgram();
    void killPrograms(const QList<QPair<int, QString>>& processes);
    void startExtract();
    void abandon(const QString& message);
    void cleanUpAndThen(std::function<void()> next);
    // `changed`: the failure came after files in the target (or the old
    // installation) were already replaced or removed.
    QString messageFor(const QString& reason, bool changed = false) const;
    QStringList runningFolders() const;

    Ui::ZVOptionWidget* ui;
    dkWidget m_agreement;
    zvinstall::Kind m_kind = zvinstall::Kind::Client;
    QString m_packagePath;
    QString m_packError; // why start-up made no package
    QString m_product;
    QString m_version;
    bool m_installRequested = false;
    std::unique_ptr<QSettings> m_kindSettings;
    std::unique_ptr<QSettings> m_rootSettings;
    QString m_oldInstallPath;
    QString m_oldInstallApp;
    QPointer<QTranslator> m_translator;
    int m_languageIndex = 0;
    QString m_appDir;
    bool m_folderValid = false;

    // The install run in progress.
    bool m_busy = false;
    QString m_target;
    QString m_staging;
    QStringList m_createdParents;
    int m_madeParents = 0; // folders above the target this run made (kept once it succeeded)
    int m_entryCount = 0;
    int m_reported = 0; // sExtracFile signals sent in this run
    qint64 m_estimatedSize = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::function<void()> m_stopped;
    std::function<void()> m_quit;
    int m_quitDelay = 1000;
    QString m_uninstallerSource;
    QList<zvinstall::SystemLibrary> m_systemLibraries = zvinstall::systemLibraries();
    QStringList m_entries; // the package's entry names, for the manifest
    QStringList m_finishFailures;
};
