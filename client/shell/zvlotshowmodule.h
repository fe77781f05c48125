// ZVloTShowModule: the work area that fills the main window once a user has
// logged in: a column of tool buttons, the machine tree, and a stack of four
// pages (machine data, logs, files, remote screen), each inside a dock whose
// title can detach the page into a window of its own and back. The other
// buttons open the statistics window, group management, OEE, the workshop
// dashboard, machine permissions, a group file send, the language menu and
// logout. The user's permission bits decide what is shown. GUI thread only.
#ifndef ZVLOTSHOWMODULE_H
#define ZVLOTSHOWMODULE_H

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "zvoeewidgetmodule.h"
#include "zvworkshopmanagemodule.h"

class DKFileDockPage;
class DKGroupManagementDlg;
class DKRemotePage;
class QDockWidget;
class QTranslator;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QToolButton;
class ZVCustomTreeView;
class ZVDockTitle;
class ZVLogPage;
class ZVMacDataPage;
class ZVPermissionPage;
class ZVStatisticPage;

class ZVloTShowModule : public QWidget
{
    Q_OBJECT

public:
    // Permission bits of a client user.
    enum Right {
        RightMacData = 1 << 2,
        RightLogs = 1 << 3,
        RightFiles = 1 << 4,
        RightRemote = 1 << 5,
        RightOeeEdit = 1 << 6,
        RightOeeView = 1 << 7,
        RightPermissions = 1 << 8,
    };
    // The stack's pages; the empty page shows when no page is permitted.
    enum Page { PageMacData = 0, PageLogs = 1, PageFiles = 2, PageRemote = 3, PageEmpty = 4 };

    explicit ZVloTShowModule(QWidget* parent = nullptr);
    ~ZVloTShowModule() override;

    void initAfterLogin(int permissionValue, bool isAdmin, bool isSuper);
    void resetAfterLogout();
    void switchLanguage(int lang);
    // Puts every detached page back into its place.
    void restoreFloatingDocks();
    // Closes the windows a session opened from here: the OEE and
    // permission windows, the workshop dashboard. Its modal dialogs are the
    // main window's to reject (they include ones with no parent here).
    void closeSessionWindows();

    // The page a login shows: the current one when permitted, else the
    // first permitted from the start; PageEmpty when none is.
    static int pageAfterLogin(int currentPage, int permissionValue);
    // The translation file of a language code ("chs" outside 0 to 5).
    static QString languageFile(int lang);
    // Loads that file from folder, else the copy built into the program.
    static bool loadLanguage(QTranslator& translator, int lang, const QString& folder);
    // Installs Qt's own catalogue for the language in place of the last
    // one; none for English.
    static void installQtCatalogue(int lang);
    // The language menu: texts in menu order and their codes.
    static QStringList languageMenuTexts();
    static int languageCode(const QString& menuText);
    // Whether the program has the language's translation (in folder, or
    // built in); the source language always.
    static bool languageShips(int lang, const QString& folder);
    // Gives menu its entries, in menu order, once, and sets their texts;
    // a language without a translation is shown disabled with a tip
    // saying so, as choosing it would change nothing.
    static void setUpLanguageMenu(QMenu* menu, const QString& folder);

    int permissionValue() const { return m_permissionValue; }
    int language() const { return m_language; }
    bool isSuperUser() const { return m_isSuper; }
    int currentPage() const;
    QToolButton* button(const QString& objectName) const;
    ZVCustomTreeView* machineTree() const { return m_tree; }
    QDockWidget* dock(int page) const;
    ZVDockTitle* dockTitle(int page) const;
    int dockTitleCount() const { return m_dockTitles.size(); }
    ZVMacDataPage* macDataPage() const { return m_macPage; }
    ZVLogPage* logPage() const { return m_logPage; }
    DKFileDockPage* filePage() const { return m_filePage; }
    DKRemotePage* remotePage() const { return m_remotePage; }
    ZVStatisticPage* statisticPage() const { return m_statisticPage; }
    DKGroupManagementDlg* groupManagementDialog() const { return m_groupManagementDlg; }
    ZVPermissionPage* permissionPage() const { return m_permissionPage; }
    ZVOEEWidgetModule* oeeModule() { return &m_oeeModule; }
    ZVWorkshopManageModule* workshopModule() { return &m_workshopModule; }
    QMenu* languageMenu() const { return m_languageMenu; }
    // Detaches a docked page or docks a detached one back.
    void toggleDock(int page);
    // Brings detached pages left on a monitor that has gone back within
    // reach on one that remains.
    void keepDetachedPagesOnScreens();

signals:
    void sLogout();
    void sRetranslateUi(int lang);

public slots:
    void currentItemChanged(const QString& uuid, const QString& macName, int state, const QString& lv1Name,
                            const QString& lv2Name);
    void on_toolBtn_MacPage_clicked();
    void on_toolBtn_macsLogs_clicked();
    void on_toolBtn_fileManager_clicked();
    void on_toolBtn_sendFiletoMacs_clicked();
    void on_toolBtn_remotePage_clicked();
    void on_toolBtn_panelPage_clicked();
    void on_toolBtn_groupManagement_clicked();
    void on_toolBtn_changeLanguage_clicked();
    void on_toolBtn_upgrade_clicked();
    void on_toolBtn_oee_clicked();
    void on_toolBtn_permission_clicked();
    void on_toolBtn_plan_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct DockRecord {
        bool pressed = false;
        QPoint dragOffset;
        QRect normalGeometry;
        QDockWidget* dock = nullptr;
        QWidget* page = nullptr;
    };

    void setupUi();
    void retranslateUi();
    void installDockTitles();
    void showPage(int page, QToolButton* button);
    // Shows the page from its button; true when it was not on show before
    // (it has to show the current machine now).
    bool showPageAsNew(int page);
    QToolButton* pageButton(int page) const;
    // The machine the data, log, file and remote pages work on.
    void setPagesMachine(const QString& uuid, const QString& macName, int state);
    // Whether the page is on screen: the stack's page, or a detached one.
    bool pageOnShow(int page) const;
    // The language chosen in the menu, or -1 when it was dismissed.
    int runLanguageMenu();

    ZVStatisticPage* m_statisticPage = nullptr;
    DKGroupManagementDlg* m_groupManagementDlg = nullptr;
    bool m_isSuper = false;
    bool m_isAdmin = false;
    ZVPermissionPage* m_permissionPage = nullptr;
    ZVOEEWidgetModule m_oeeModule;
    ZVWorkshopManageModule m_workshopModule;
    int m_permissionValue = 0;
    QMap<ZVDockTitle*, DockRecord> m_dockTitles;
    int m_language = 0;

    // The form.
    QWidget* m_toolWidget = nullptr;
    QMap<QString, QToolButton*> m_buttons;
    QSplitter* m_splitter = nullptr;
    ZVCustomTreeView* m_tree = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_pages[4] = {};
    QDockWidget* m_docks[4] = {};
    ZVDockTitle* m_titles[4] = {};
    ZVMacDataPage* m_macPage = nullptr;
    ZVLogPage* m_logPage = nullptr;
    DKFileDockPage* m_filePage = nullptr;
    DKRemotePage* m_remotePage = nullptr;
    QMenu* m_languageMenu = nullptr;
};

#endif
