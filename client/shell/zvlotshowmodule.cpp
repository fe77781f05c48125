// The work area: its form, the page and window buttons, the dock titles
// that detach pages, and the retranslation chain of a language switch.
#include "zvlotshowmodule.h"

#include "oeeplanshutsettingpage.h"
#include "oeeplanworktimesettingpage.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVBoxLayout>

#include "dkfiledockpage.h"
#include "dkgroupmanagementdlg.h"
#include "dkremotepage.h"
#include "dockrules.h"
#include "qdealcenter.h"
#include "shellservices.h"
#include "zvcustomtreeview.h"
#include "zvdocktitle.h"
#include "zvframelesscore.h"
#include "zv_platform_window.h"
#include "zvitempicker.h"
#include "zvitemselectdlg.h"
#include "zvlogpage.h"
#include "zvmacdatapage.h"
#include "zvpermissionpage.h"
#include "zvstatisticpage.h"

// The translations compiled into the program; Q_INIT_RESOURCE must stand
// outside any namespace, and the static library keeps them only if called.
static void initLanguageResources()
{
    // The lambda runs once, when the first caller initialises the static, so the functions that
    // need the resources can call this freely.
    static const bool done = [] {
        Q_INIT_RESOURCE(dklangrc);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// The application's translator, shared by the menu and switchLanguage.
QTranslator* g_translator = nullptr;
// Qt's own catalogue: file choosers, standard buttons and edit menus.
QTranslator* g_qtTranslator = nullptr;

// Available geometry leaves out panels and taskbars, so a window fitted into one of these areas is
// not hidden behind them. Read afresh at each call, because monitors come and go.
QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// The name serves three purposes: it is the button's object name, its key in m_buttons and the
// middle part of its slot name, as in on_toolBtn_oee_clicked. Renaming a row without its slot
// leaves the button without effect, and renaming it without the lookups makes them return null.
// The text is the untranslated source, passed through tr() at each retranslation.
struct ButtonRow {
    const char* name;
    const char* text;
    const char* icon;
    bool checkable;
};

// The tool buttons from top to bottom; a spacer follows toolBtn_permission.
const ButtonRow kButtons[] = {
    {"toolBtn_MacPage", QT_TRANSLATE_NOOP("ZVloTShowModule", "数据统计"), "machineIcon.png", true},
    {"toolBtn_macsLogs", QT_TRANSLATE_NOOP("ZVloTShowModule", "日志统计"), "logQuery.png", true},
    {"toolBtn_fileManager", QT_TRANSLATE_NOOP("ZVloTShowModule", "文件管理"), "fileManager.png", true},
    {"toolBtn_sendFiletoMacs", QT_TRANSLATE_NOOP("ZVloTShowModule", "群发文件"), "fileForDownload.png", false},
    {"toolBtn_remotePage", QT_TRANSLATE_NOOP("ZVloTShowModule", "远程监控"), "remote.png", true},
    {"toolBtn_panelPage", QT_TRANSLATE_NOOP("ZVloTShowModule", "统计面板"), "panel.png", false},
    {"toolBtn_groupManagement", QT_TRANSLATE_NOOP("ZVloTShowModule", "分组管理"), "group.png", false},
    {"toolBtn_oee", QT_TRANSLATE_NOOP("ZVloTShowModule", "OEE"), "oee.png", false},
    {"toolBtn_plan", QT_TRANSLATE_NOOP("ZVloTShowModule", "车间管理"), "planLogo.png", false},
    {"toolBtn_permission", QT_TRANSLATE_NOOP("ZVloTShowModule", "设备权限"), "permission.png", false},
    {"toolBtn_upgrade", QT_TRANSLATE_NOOP("ZVloTShowModule", "获取更新"), "upgrade.png", false},
    {"toolBtn_changeLanguage", QT_TRANSLATE_NOOP("ZVloTShowModule", "切换语言"), "language.png", false},
    {"toolBtnLogOut", QT_TRANSLATE_NOOP("ZVloTShowModule", "注销"), "LogOff.png", false},
};

// One row per page, with the button that opens it. The row's position is the page number and also
// its index in the stack, in m_pages and in m_docks.
struct PageRow {
    const char* pageName;
    const char* dockName;
    const char* title;
    const char* button;
};

// The order must match contentsOf in setupUi() and kPageRights in pagePermitted(). Page 2, for
// example, is the file page, opened by toolBtn_fileManager and guarded by RightFiles; moving one
// row alone would pair a page with another page's right.
const PageRow kPages[] = {
    {"page0", "dockWidget_mac", QT_TRANSLATE_NOOP("ZVloTShowModule", "数据统计"), "toolBtn_MacPage"},
    {"page1", "dockWidget_log", QT_TRANSLATE_NOOP("ZVloTShowModule", "日志统计"), "toolBtn_macsLogs"},
    {"page2", "dockWidget_file", QT_TRANSLATE_NOOP("ZVloTShowModule", "文件管理"), "toolBtn_fileManager"},
    {"page3", "dockWidget_remote", QT_TRANSLATE_NOOP("ZVloTShowModule", "远程监控"), "toolBtn_remotePage"},
};

// Menu order and the code of each entry; the texts are never translated.
struct LanguageRow {
    const char* text;
    // An index into kLanguageFiles, not the menu position: "English" is the second entry but has
    // code 2, the third file name.
    int code;
};
const LanguageRow kLanguages[] = {
    {"简体中文", 0}, {"English", 2}, {"繁體中文", 1}, {"한국어", 4}, {"ViệtName", 5}, {"日本語", 3},
};

// Indexed by language code: 0 gives "chs", 2 gives "en" and 5 gives "vtn". A new language needs a
// name here, a row in kLanguages and a wider range check in languageFile().
const char* const kLanguageFiles[] = {"chs", "cht", "en", "jps", "kor", "vtn"};

const char kMenuStyle[] = "QMenu {background-color:white;border:1px solid #EEE;}"
                          "QMenu::item{background-color:transparent;padding:8px 32px;margin:0px 8px;}"
                          "QMenu::item::selected {background-color:#bbbec4;}";

// Tests one page's right in the permission bits. A number outside 0 to 3 is refused before the
// table is read, so callers may pass a stack index unchecked.
bool pagePermitted(int page, int permissionValue)
{
    static const int kPageRights[] = {ZVloTShowModule::RightMacData, ZVloTShowModule::RightLogs,
                                      ZVloTShowModule::RightFiles, ZVloTShowModule::RightRemote};
    return page >= 0 && page < 4 && (permissionValue & kPageRights[page]);
}

// A detached page is an ordinary top-level window (not a tool window), so
// that it gets its own taskbar entry; docked back it is a child again.
void setDetachedWindowFlags(QDockWidget* dock)
{
    Qt::WindowFlags flags = dock->windowFlags();
    // The window type is a value spread over several bits, not a single flag. Without clearing it
    // first, the old type's bits would mix with Qt::Window and could still describe a tool window
    // or a dialog.
    flags &= ~Qt::WindowType_Mask;
    flags |= Qt::Window | Qt::FramelessWindowHint;
    // Qt hides a widget when its window flags are set, so the caller has to show the dock again
    // afterwards.
    dock->setWindowFlags(flags);
}

// The window manager is told as well, where there is one to tell.
void showInTaskbar(QWidget* window)
{
    // Only on the xcb platform is winId() an X11 window id, so on other platforms the call is left
    // out.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        zvplatform::setTaskbarEntry(static_cast<unsigned long>(window->winId()), true);
}

} // namespace

ZVloTShowModule::ZVloTShowModule(QWidget* parent)
    : QWidget(parent)
    , m_oeeModule(nullptr)
    , m_workshopModule(nullptr)
{
    // Registered under these names so that queued calls and connections, which store their
    // arguments by type name, can carry them.
    qRegisterMetaType<double>("qreal");
    qRegisterMetaType<QMap<QString, int>>("QMap<QString, int>");
    qRegisterMetaType<QDockWidget*>("QDockWidget*");

    // Must come first: the tree, stack, splitter and buttons used below are created in it.
    setupUi();
    m_stack->setCurrentIndex(PageMacData);
    // Checking a button in code emits toggled but not clicked, so the page's slot does not run and
    // nothing is requested before a login.
    m_buttons.value(QStringLiteral("toolBtn_MacPage"))->setChecked(true);

    connect(m_tree, &ZVCustomTreeView::sCurrentItemChanged, this, &ZVloTShowModule::currentItemChanged);
    // Queued: the screens are read once the change has settled.
    connect(qApp, &QGuiApplication::screenRemoved, this, &ZVloTShowModule::keepDetachedPagesOnScreens,
            Qt::QueuedConnection);
    connect(m_buttons.value(QStringLiteral("toolBtnLogOut")), &QToolButton::clicked, this, &ZVloTShowModule::sLogout);
    m_buttons.value(QStringLiteral("toolBtn_upgrade"))->hide();
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 3);
    // The stretch applies to resizes only; the first layout gets the same
    // share, the tree at its minimum width.
    m_splitter->setSizes({350, 1050});
}

ZVloTShowModule::~ZVloTShowModule()
{
    // The statistics page and the group dialog are created without a parent, so they need deleting
    // here. Both may be null, since they are made at their first use.
    if (m_statisticPage)
        m_statisticPage->deleteLater();
    if (m_groupManagementDlg)
        m_groupManagementDlg->deleteLater();
    delete m_permissionPage;
    delete m_languageMenu;
    // Detached pages are top-level windows, not children any more.
    for (int i = 0; i < 4; ++i) {
        if (m_docks[i] && m_docks[i]->parent() != m_pages[i])
            delete m_docks[i];
    }
}

// Builds the button column, then the splitter with tree and page stack, then the four pages, each
// holding one dock. The order at the end matters: retranslateUi() writes to every button and dock,
// and connectSlotsByName() finds children by their object names.
void ZVloTShowModule::setupUi()
{
    // Stands before the buttons, whose icons are read from the program's resources.
    shell::initResources();
    setObjectName(QStringLiteral("ZVloTShowModule"));
    resize(1133, 747);

    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    m_toolWidget = new QWidget(this);
    m_toolWidget->setObjectName(QStringLiteral("toolWidget"));
    auto* verticalLayout = new QVBoxLayout(m_toolWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(0, 0, 0, 6);
    for (const ButtonRow& row : kButtons) {
        auto* button = new QToolButton(m_toolWidget);
        button->setObjectName(QLatin1String(row.name));
        button->setIcon(QIcon(QStringLiteral(":/image/images/%1").arg(QLatin1String(row.icon))));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        button->setCheckable(row.checkable);
        // Auto-exclusive buttons under one parent act as a group in which one stays checked. Only
        // the checkable page buttons join it; the others just start an action.
        button->setAutoExclusive(row.checkable);
        verticalLayout->addWidget(button);
        m_buttons.insert(QLatin1String(row.name), button);
        if (qstrcmp(row.name, "toolBtn_permission") == 0)
            verticalLayout->addItem(new QSpacerItem(20, 467, QSizePolicy::Minimum, QSizePolicy::Expanding));
    }
    horizontalLayout->addWidget(m_toolWidget);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_tree = new ZVCustomTreeView(m_splitter);
    m_tree->setObjectName(QStringLiteral("widget_mac"));
    m_tree->setMinimumWidth(350);
    m_tree->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_scrollArea = new QScrollArea(m_splitter);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* verticalLayout_6 = new QVBoxLayout(contents);
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout_6->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(contents);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    verticalLayout_6->addWidget(m_stack);
    m_scrollArea->setWidget(contents);
    // Both widgets already joined the splitter through their parent; adding them again moves each
    // to the end, which leaves the tree at index 0 and the scroll area at 1. The constructor's
    // stretch factors and sizes rely on that order.
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_scrollArea);
    horizontalLayout->addWidget(m_splitter);

    m_macPage = new ZVMacDataPage;
    m_macPage->setObjectName(QStringLiteral("page"));
    m_logPage = new ZVLogPage;
    m_logPage->setObjectName(QStringLiteral("pgLogTable"));
    m_filePage = new DKFileDockPage;
    m_filePage->setObjectName(QStringLiteral("pgFile"));
    m_remotePage = new DKRemotePage;
    m_remotePage->setObjectName(QStringLiteral("pgRemote"));
    QWidget* const contentsOf[4] = {m_macPage, m_logPage, m_filePage, m_remotePage};
    static const char* const kLayouts[] = {"verticalLayout_4", "verticalLayout_5", "verticalLayout_3",
                                           "verticalLayout_2"};
    for (int i = 0; i < 4; ++i) {
        QWidget* page = new QWidget;
        page->setObjectName(QLatin1String(kPages[i].pageName));
        auto* layout = new QVBoxLayout(page);
        layout->setObjectName(QLatin1String(kLayouts[i]));
        layout->setContentsMargins(0, 0, 0, 0);
        if (i == PageLogs)
            layout->setSpacing(6);
        auto* dock = new QDockWidget(page);
        dock->setObjectName(QLatin1String(kPages[i].dockName));
        if (i == PageMacData)
            dock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        if (i == PageFiles)
            dock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        if (i == PageRemote) {
            // Sets the features without DockWidgetClosable, which a dock has by default.
            dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
            dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        }
        dock->setWidget(contentsOf[i]);
        layout->addWidget(dock);
        m_stack->addWidget(page);
        m_pages[i] = page;
        m_docks[i] = dock;
    }
    // Shown when the user may see none of the four pages.
    auto* emptyPage = new QWidget;
    // Added after the four pages, so that their stack indexes stay 0 to 3.
    emptyPage->setObjectName(QStringLiteral("pageEmpty"));
    m_stack->addWidget(emptyPage);
    // A stack asks for the room of its widest page, shown or not: the log
    // page's minimum width would push the file page past the scroll area's
    // edge on a 1600 px screen. Only the page shown counts.
    auto sizeToCurrent = [this](int current) {
        for (int i = 0; i < m_stack->count(); ++i) {
            QWidget* page = m_stack->widget(i);
            page->setSizePolicy(i == current ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                             : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
        }
        // Makes the surrounding layout ask the stack for its size again; changing the pages'
        // policies alone concerns only the stack's inside.
        m_stack->updateGeometry();
    };
    connect(m_stack, &QStackedWidget::currentChanged, this, sizeToCurrent);
    // Called once by hand: the first page became current before the signal was connected.
    sizeToCurrent(m_stack->currentIndex());

    retranslateUi();
    // Connects each on_<object name>_<signal> slot to the child of that name, which is why the
    // page and tool buttons have no connect() of their own.
    QMetaObject::connectSlotsByName(this);
}

void ZVloTShowModule::retranslateUi()
{
    setWindowTitle(tr("Form"));
    // Translates from the source texts in the tables, never from what a button shows now, so
    // switching from one foreign language to another works as well as the first switch.
    for (const ButtonRow& row : kButtons)
        m_buttons.value(QLatin1String(row.name))->setText(tr(row.text));
    for (int i = 0; i < 4; ++i)
        m_docks[i]->setWindowTitle(tr(kPages[i].title));
}

QToolButton* ZVloTShowModule::button(const QString& objectName) const
{
    // An unknown name gives a null pointer, not a new entry.
    return m_buttons.value(objectName);
}

QDockWidget* ZVloTShowModule::dock(int page) const
{
    return page >= 0 && page < 4 ? m_docks[page] : nullptr;
}

ZVDockTitle* ZVloTShowModule::dockTitle(int page) const
{
    // Null for a page outside 0 to 3, and also before the first login, because installDockTitles()
    // has not run yet.
    return page >= 0 && page < 4 ? m_titles[page] : nullptr;
}

int ZVloTShowModule::currentPage() const
{
    return m_stack->currentIndex();
}

QToolButton* ZVloTShowModule::pageButton(int page) const
{
    // Null for the empty page, which has no button; callers test for that before checking it.
    return page >= 0 && page < 4 ? m_buttons.value(QLatin1String(kPages[page].button)) : nullptr;
}

// Keeps the current page if the new account may see it, otherwise takes the first permitted one.
// With page 0 current and only RightFiles set, pages 0 and 1 are refused and 2 is returned; with
// none of the four rights the result is PageEmpty.
int ZVloTShowModule::pageAfterLogin(int currentPage, int permissionValue)
{
    if (pagePermitted(currentPage, permissionValue))
        return currentPage;
    for (int page = PageMacData; page <= PageRemote; ++page) {
        if (pagePermitted(page, permissionValue))
            return page;
    }
    return PageEmpty;
}

// Fits the work area to the account that has just logged in. It runs again at each login on the
// same widgets, so every button is set to visible or hidden explicitly instead of relying on its
// initial state.
void ZVloTShowModule::initAfterLogin(int permissionValue, bool isAdmin, bool isSuper)
{
    m_permissionValue = permissionValue;
    m_tree->setShowMacInfo(true);
    m_tree->setShowUserRole(false);
    m_tree->setShowRemoveButton(false);
    m_tree->setShowStateIcon(true);
    installDockTitles();
    m_tree->setTreeModel(false, &QDealCenter::instance()->treeModel, false, 0);
    m_buttons.value(QStringLiteral("toolBtn_groupManagement"))->setVisible(isAdmin);

    m_isSuper = isSuper;
    // A super administrator may always edit the OEE settings.
    if (m_isSuper)
        m_permissionValue |= RightOeeEdit;
    m_isAdmin = isAdmin;
    // A dialog kept from an earlier session still holds that account's rights. One not yet created
    // gets its rights in its button's slot, from the members set here; the permission page below
    // works the same way.
    if (m_groupManagementDlg)
        m_groupManagementDlg->setLoginRights(m_isAdmin, m_isSuper);
    // Hands the remote page a snapshot of machine keys with their work states, and only to
    // accounts that may use the page. The records belong to QDealCenter; only the states are
    // copied.
    if (m_permissionValue & RightRemote) {
        QMap<QString, int> states;
        const QMap<QString, mac_record*>& macs = QDealCenter::instance()->macMap;
        for (auto it = macs.cbegin(); it != macs.cend(); ++it)
            states.insert(it.key(), it.value()->workState);
        m_remotePage->setRemoteMacs(states);
    }

    // Copied after RightOeeEdit may have been added, so everything below sees the final rights.
    const int bits = m_permissionValue;
    auto show = [this](const char* name, bool visible) { m_buttons.value(QLatin1String(name))->setVisible(visible); };
    show("toolBtn_MacPage", bits & RightMacData);
    show("toolBtn_panelPage", bits & RightMacData);
    show("toolBtn_macsLogs", bits & RightLogs);
    show("toolBtn_fileManager", bits & RightFiles);
    show("toolBtn_sendFiletoMacs", bits & RightFiles);
    show("toolBtn_remotePage", bits & RightRemote);
    show("toolBtn_oee", bits & RightOeeView);
    // The machine-permission right, which a super administrator always has.
    show("toolBtn_permission", (bits & RightPermissions) || m_isSuper);
    if (m_permissionPage)
        m_permissionPage->setLoginRights(bits, m_isSuper);

    // The page changes without its click slot, so no refresh is triggered here. If the old page is
    // still allowed, the index stays the same and the stack emits no signal.
    const int page = pageAfterLogin(m_stack->currentIndex(), bits);
    m_stack->setCurrentIndex(page);
    if (QToolButton* button = pageButton(page))
        button->setChecked(true);
}

void ZVloTShowModule::installDockTitles()
{
    // Made once: every later login keeps the titles it finds.
    if (m_titles[0])
        return;
    for (int i = 0; i < 4; ++i) {
        auto* title = new ZVDockTitle(nullptr);
        m_titles[i] = title;
        // The dock takes ownership of its title widget, so the title moves with the dock between
        // page and window and is deleted with it.
        m_docks[i]->setTitleBarWidget(title);
        DockRecord record;
        record.dock = m_docks[i];
        record.page = m_pages[i];
        m_dockTitles.insert(title, record);
        title->installEventFilter(this);
        // The title's filter handles dragging and double clicks; the dock's is there for the close
        // event, which the title does not receive.
        m_docks[i]->installEventFilter(this);
        // The title's signal is the single way to detach or dock back: the double click, the close
        // handling and restoreFloatingDocks() emit it too. The index is captured by value because
        // the loop variable is gone when the signal arrives.
        connect(title, &ZVDockTitle::sClicked, this, [this, i] { toggleDock(i); });
    }
}

// Switches a page between its place in the stack and a window of its own. isWindow() decides the
// direction, so two calls in a row cancel out; callers that want one direction only must test it
// first.
void ZVloTShowModule::toggleDock(int page)
{
    QDockWidget* dock = this->dock(page);
    ZVDockTitle* title = m_titles[page];
    QWidget* host = m_pages[page];
    if (!dock)
        return;
    if (!dock->isWindow()) {
        // The window opens where the page was.
        const QRect where(host->mapToGlobal(QPoint(0, 0)), host->size());
        // Losing its parent turns the dock into a top-level window and hides it, and it leaves the
        // host's layout. The host page stays in the stack, empty, to take it back later.
        dock->setParent(nullptr);
        dock->setWindowIcon(QIcon(QStringLiteral(":/image/images/DKManager.png")));
        if (title) {
            title->setTitle(dock->windowTitle());
            title->setTitleVisible(true);
            title->setFullScreen(true);
        }
        dock->setFloating(true);
        setDetachedWindowFlags(dock);
        // Set after the floating state and the flags, since both can change the native window and
        // its position.
        dock->setGeometry(where);
        dock->show();
        // Comes after show(), when the native window exists with its final flags.
        showInTaskbar(dock);
        return;
    }
    dock->setParent(host);
    dock->move(0, 0);
    if (title) {
        title->setTitleVisible(false);
        title->setFullScreen(false);
    }
    dock->setFloating(false);
    // Reparenting took the dock out of this layout, so it has to be added again; otherwise it
    // would no longer follow the page's size.
    if (QLayout* layout = host->layout())
        layout->addWidget(dock);
    // Gives the dock its full size at once instead of waiting for the layout's next pass.
    dock->resize(host->size());
    dock->show();
}

void ZVloTShowModule::keepDetachedPagesOnScreens()
{
    // We placed the detached pages; the platform does not bring a window
    // back from a monitor that was unplugged, so one left there would stand
    // out of reach. Maximised and full-screen ones follow their screen.
    const QList<QRect> areas = availableAreas();
    for (QDockWidget* dock : m_docks) {
        if (!dock || !dock->isWindow() || dock->isMaximized() || dock->isFullScreen())
            continue;
        const QScreen* now = dock->screen();
        const QRect kept =
            dockrules::restoredOnScreens(dock->geometry(), areas, now ? now->availableGeometry() : QRect());
        // Only a page that has to move is touched; one still within reach keeps its exact place.
        if (kept != dock->geometry())
            dock->setGeometry(kept);
    }
}

// Docks back every detached page. The isWindow() test is essential, because the same signal would
// detach a page that is docked.
void ZVloTShowModule::restoreFloatingDocks()
{
    for (int i = 0; i < 4; ++i) {
        if (m_docks[i] && m_docks[i]->isWindow() && m_titles[i])
            emit m_titles[i]->sClicked();
    }
}

void ZVloTShowModule::resizeEvent(QResizeEvent* event)
{
    // Docked pages are fitted to their host page by hand; detached ones are skipped, since their
    // size is their own and must not follow the main window.
    static const int kOrder[] = {PageFiles, PageMacData, PageLogs, PageRemote};
    for (int page : kOrder) {
        if (m_docks[page] && !m_docks[page]->isWindow())
            m_docks[page]->resize(m_pages[page]->size());
    }
    QWidget::resizeEvent(event);
}

// Serves two kinds of watched objects: docks, for their close event, and titles, for dragging,
// maximising and restoring. Title events handled in the switch are consumed by the final return
// true; the others, such as painting, go on to the title as usual.
bool ZVloTShowModule::eventFilter(QObject* watched, QEvent* event)
{
    // A detached page has no close of its own; the window manager's close
    // would hide it with no way back but a logout. It docks back instead,
    // as its title's button does. The move waits for the event loop: it
    // replaces the native window that is still handling the close.
    if (event->type() == QEvent::Close) {
        for (int i = 0; i < 4; ++i) {
            if (watched != m_docks[i] || !m_docks[i]->isWindow())
                continue;
            // Ignoring the event refuses the close, and returning true keeps the dock from
            // handling it itself; without both, the dock could still hide.
            event->ignore();
            QMetaObject::invokeMethod(
                this,
                [this, i] {
                    // Tested again, because the page may have been docked by a click or a logout
                    // before this queued call runs; the signal would then detach it once more.
                    if (m_docks[i]->isWindow() && m_titles[i])
                        emit m_titles[i]->sClicked();
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    auto* title = qobject_cast<ZVDockTitle*>(watched);
    auto it = title ? m_dockTitles.find(title) : m_dockTitles.end();
    if (it == m_dockTitles.end())
        return QWidget::eventFilter(watched, event);
    // A working copy, written back after the switch. A case that changes the record must therefore
    // leave by break, not by return, or its change is lost. The iterator stays valid because
    // nothing called here adds or removes titles.
    DockRecord record = it.value();
    QDockWidget* dock = record.dock;

    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!dock->isWindow()) {
            // On a docked page a double click detaches it; on a detached one, a left double click
            // on the title bar switches between maximised and normal.
            emit title->sClicked();
        } else if ((mouse->buttons() & Qt::LeftButton)
                   && dockrules::onTitleBar(mouse->pos(), title->height(), dock->frameGeometry().width())) {
            if (dock->isMaximized()) {
                // The monitor the page was maximised from may be gone.
                const QScreen* now = dock->screen();
                const QRect normal = dockrules::restoredOnScreens(record.normalGeometry, availableAreas(),
                                                                  now ? now->availableGeometry() : QRect());
                dock->showNormal();
                // Applied after showNormal(), so that the checked rectangle replaces the one the
                // window would restore by itself.
                dock->setGeometry(normal);
            } else {
                // Must be stored before maximising, when geometry() still gives the normal size.
                // Both ways back use it: the next double click and dragging the maximised window.
                record.normalGeometry = dock->geometry();
                dock->showMaximized();
            }
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The pointer's distance from the window's corner, kept constant during a drag. With the
        // pointer at (500, 300) and the corner at (420, 290) it is (80, 10); moving the pointer to
        // (510, 305) then puts the corner at (430, 295).
        record.dragOffset = mouse->globalPos() - dock->frameGeometry().topLeft();
        // Only a press on the title bar arms a drag; moves and resizes are ignored until the flag
        // is set.
        if (dockrules::onTitleBar(mouse->pos(), title->height(), dock->frameGeometry().width()))
            record.pressed = true;
        break;
    }
    case QEvent::MouseButtonRelease:
        record.pressed = false;
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton) || !record.pressed || !dock->isWindow())
            break;
        // The system's own window move is tried first, on every platform. The branches below move
        // the window by hand and run only when it is refused.
        if (zvStartSystemMove(dock)) {
            // The window manager now holds the pointer, so the release may never arrive here; a
            // flag left set would make later events look like part of a drag.
            record.pressed = false;
        } else if (dock->isMaximized()) {
            // Dragging a maximised window first brings it back to normal size under the pointer,
            // using both the pointer's global position and its position in the title.
            const QRect normal =
                dockrules::restoredUnderCursor(record.normalGeometry, mouse->globalPos(), mouse->pos(), title->width());
            dock->showNormal();
            dock->setGeometry(normal);
            // The corner has just moved, so the offset taken at the press no longer fits; with the
            // old one the window would jump at the next move.
            record.dragOffset = mouse->globalPos() - dock->frameGeometry().topLeft();
            record.normalGeometry = normal;
        } else {
            dock->move(mouse->globalPos() - record.dragOffset);
        }
        break;
    }
    case QEvent::Resize: {
        // Acts only during a drag by hand, for instance when the window reaches a smaller monitor.
        // Resizing at other times, such as by maximising, is left alone.
        if (!record.pressed)
            break;
        QScreen* screen = dock->screen();
        const QRect screenRect = screen ? screen->geometry() : QRect();
        if (screen && dockrules::exceedsScreen(dock->size(), screenRect))
            dock->resize(dockrules::halfScreen(screenRect));
        break;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
    // Keeps the pressed flag, offset and normal geometry for the next event, since a drag spans
    // several calls.
    it.value() = record;
    return true;
}

// Clears what the last account loaded while keeping the work area's widgets for the next login.
// Hiding the OEE, permission and workshop windows is left to closeSessionWindows().
void ZVloTShowModule::resetAfterLogout()
{
    m_workshopModule.endSession();
    m_macPage->resetPage();
    m_remotePage->clearScreen();
    m_filePage->resetPage();
    m_logPage->clearLogs();
    if (m_statisticPage) {
        if (!m_statisticPage->isHidden())
            m_statisticPage->hide();
        m_statisticPage->hidePanel();
        // Destroyed rather than cleared, and later rather than at once, in case one of its events
        // is still being handled. The pointer is reset right away, so the next click on the panel
        // button creates a new page.
        m_statisticPage->deleteLater();
        m_statisticPage = nullptr;
    }
    if (m_groupManagementDlg)
        m_groupManagementDlg->clearAll();
    if (m_permissionPage) {
        m_permissionPage->clearAll();
        // The permission page object survives the logout, so it is left without rights until
        // initAfterLogin() passes those of the next account.
        m_permissionPage->setLoginRights(0, false);
    }
    m_tree->clearItems();
    // Clearing the tree selects nothing, so the pages would keep the last
    // session's machine: the next account's first look at a page would ask
    // for that machine's data, files or logs.
    setPagesMachine(QString(), QString(), 0);
    m_macPage->refresh(); // no machine: the name goes, nothing is asked
    m_remotePage->refresh(); // no machine: its buttons go off
    for (int type : {1, 2, 0})
        ZVItemSelectDlg::instance(type)->clearTrees();
}

// Only hides the separate windows; their objects stay and can be shown again.
void ZVloTShowModule::closeSessionWindows()
{
    m_oeeModule.hide();
    if (m_permissionPage)
        m_permissionPage->hide();
    m_workshopModule.hide();
}

// ---- page buttons

void ZVloTShowModule::showPage(int page, QToolButton* button)
{
    m_stack->setCurrentIndex(page);
    // Needed when the page is opened by something other than its own button, as sending files
    // does. Checking it emits no clicked signal, so the page's slot is not entered from here.
    if (button && !button->isChecked())
        button->setChecked(true);
}

bool ZVloTShowModule::showPageAsNew(int page)
{
    // A detached page already follows every pick: asking again for what it
    // shows would, while the first answer is still on its way, add the
    // day's stops and alarms a second time.
    const bool wasOnShow = pageOnShow(page);
    // Must follow the question above: once it is current, a docked page counts as on show, and the
    // result would always be false.
    showPage(page, pageButton(page));
    return !wasOnShow;
}

void ZVloTShowModule::on_toolBtn_MacPage_clicked()
{
    // Clicking the button of the page already in the stack does nothing, so it does not serve as a
    // reload.
    if (m_stack->currentIndex() == PageMacData)
        return;
    if (showPageAsNew(PageMacData))
        m_macPage->refresh();
}

void ZVloTShowModule::on_toolBtn_macsLogs_clicked()
{
    if (m_stack->currentIndex() == PageLogs)
        return;
    // Only brings the page forward. Its logs are queried in currentItemChanged(), when a machine
    // is picked while the page is on show.
    showPage(PageLogs, pageButton(PageLogs));
}

void ZVloTShowModule::on_toolBtn_fileManager_clicked()
{
    if (m_stack->currentIndex() == PageFiles)
        return;
    if (showPageAsNew(PageFiles))
        m_filePage->refreshFiles();
}

void ZVloTShowModule::on_toolBtn_remotePage_clicked()
{
    if (m_stack->currentIndex() == PageRemote)
        return;
    if (showPageAsNew(PageRemote))
        m_remotePage->refresh();
}

void ZVloTShowModule::on_toolBtn_sendFiletoMacs_clicked()
{
    // The switch happens before the picker opens, so the user stays on the file page even when the
    // pick is cancelled.
    if (m_stack->currentIndex() != PageFiles)
        showPage(PageFiles, pageButton(PageFiles));
    QStringList uuids;
    if (!ZVItemPicker::pick(0, ZVItemPicker::OnlineOnly, false, &uuids))
        return;
    // A confirmed choice can still be empty; no transfer is started then.
    if (!uuids.isEmpty())
        m_filePage->transferFiles(true, uuids);
}

void ZVloTShowModule::on_toolBtn_panelPage_clicked()
{
    // Null at the first click and again after each logout, so every session gets a page of its
    // own.
    if (!m_statisticPage)
        m_statisticPage = new ZVStatisticPage(nullptr);
    m_statisticPage->showMaximized();
    // Left open behind the main window, it would stay there at the click.
    m_statisticPage->raise();
    m_statisticPage->activateWindow();
}

void ZVloTShowModule::on_toolBtn_groupManagement_clicked()
{
    if (!m_groupManagementDlg) {
        m_groupManagementDlg = new DKGroupManagementDlg(nullptr);
        // Rights reach a new dialog here and an existing one in initAfterLogin(), so it never
        // opens with those of an earlier login.
        m_groupManagementDlg->setLoginRights(m_isAdmin, m_isSuper);
    }
    m_groupManagementDlg->exec();
}

void ZVloTShowModule::on_toolBtn_oee_clicked()
{
    // Passed at every click, so the module follows the current account even if it was opened in an
    // earlier session.
    m_oeeModule.setEditable(m_permissionValue & RightOeeEdit);
    m_oeeModule.show();
}

void ZVloTShowModule::on_toolBtn_plan_clicked()
{
    // The dashboard opens the same planned-stop and work-time pages as the
    // OEE module: they follow the OEE edit right from either button.
    const bool oeeEdit = m_permissionValue & RightOeeEdit;
    OEEPlanShutSettingPage::setEditableRight(oeeEdit);
    OEEPlanWorkTimeSettingPage::setEditableRight(oeeEdit);
    m_workshopModule.show();
}

void ZVloTShowModule::on_toolBtn_permission_clicked()
{
    if (!m_permissionPage) {
        m_permissionPage = new ZVPermissionPage(nullptr);
        m_permissionPage->setLoginRights(m_permissionValue, m_isSuper);
    }
    // A page left open behind other windows is brought forward; showMaximized() then runs in both
    // cases.
    if (!m_permissionPage->isHidden())
        m_permissionPage->activateWindow();
    m_permissionPage->showMaximized();
}

void ZVloTShowModule::on_toolBtn_upgrade_clicked() {}

void ZVloTShowModule::currentItemChanged(const QString& uuid, const QString& macName, int state, const QString&,
                                         const QString&)
{
    // Every page learns the new machine first, including hidden ones, and only those on show load
    // its data. With the data page in the stack and the file page detached, pages 0 and 2 refresh
    // now; the remote page refreshes when its button opens it.
    setPagesMachine(uuid, macName, state);
    for (int page = PageMacData; page <= PageRemote; ++page) {
        if (!pageOnShow(page))
            continue;
        switch (page) {
        case PageMacData:
            m_macPage->refresh();
            break;
        case PageLogs:
            m_logPage->queryLogs(QStringList{uuid});
            break;
        case PageFiles:
            m_filePage->refreshFiles();
            break;
        case PageRemote:
            m_remotePage->refresh();
            break;
        default:
            break;
        }
    }
}

bool ZVloTShowModule::pageOnShow(int page) const
{
    // A detached page stays on screen beside whatever the stack shows. Left
    // alone it would keep the last machine's counters, files or mode while
    // already working on the new one: a push of the new machine would add
    // to the old one's day, a delete would name the old list's files.
    const QDockWidget* dock = m_docks[page];
    // For a detached page its own window decides, not the stack, whose host page is empty. The
    // right is tested too, because a window left open could otherwise go on loading for an account
    // that may not see the page.
    if (dock && dock->isWindow())
        return dock->isVisible() && pagePermitted(page, m_permissionValue);
    return m_stack->currentIndex() == page;
}

// Only stores the choice in the pages; loading is a separate step. An empty uuid stands for no
// machine, as at logout.
void ZVloTShowModule::setPagesMachine(const QString& uuid, const QString& macName, int state)
{
    m_macPage->setCurrentMac(uuid, macName);
    m_logPage->setCurrentMac(uuid);
    m_filePage->setCurrentMac(uuid, state);
    m_remotePage->setCurrentMac(uuid);
}

// ---- language

bool ZVloTShowModule::loadLanguage(QTranslator& translator, int lang, const QString& folder)
{
    // Code 2 gives "en.qm". The installed folder comes first, so a file there takes precedence
    // over the one built into the program.
    const QString file = QStringLiteral("%1.qm").arg(languageFile(lang));
    if (translator.load(file, folder))
        return true;
    // A copy installed without langrc/ (the installer's package leaves .qm
    // files out) has the same files inside the program.
    initLanguageResources();
    // False means that neither place has a file that loads.
    return translator.load(file, QStringLiteral(":/langrc"));
}

QString ZVloTShowModule::languageFile(int lang)
{
    // A code outside 0 to 5 falls back to "chs", so callers always get a usable file name.
    return QLatin1String(lang >= 0 && lang <= 5 ? kLanguageFiles[lang] : "chs");
}

void ZVloTShowModule::installQtCatalogue(int lang)
{
    if (g_qtTranslator) {
        // The old catalogue must go even when the new language needs none: translators add up, so
        // a switch to English would otherwise keep Chinese button texts in Qt's dialogs.
        QCoreApplication::removeTranslator(g_qtTranslator);
        g_qtTranslator->deleteLater();
        g_qtTranslator = nullptr;
    }
    // Qt's texts are English already; every other language shows our
    // texts in one of the two Chinese forms.
    const QString file = languageFile(lang);
    if (file == QLatin1String("en"))
        return;
    g_qtTranslator = new QTranslator;
    // A missing catalogue leaves Qt's English texts.
    const QString name = file == QLatin1String("cht") ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
    // Code 1 loads qtbase_zh_TW; codes 0, 3, 4 and 5 load qtbase_zh_CN. If loading fails, the
    // translator is not installed but stays in g_qtTranslator, and the next switch deletes it.
    if (g_qtTranslator->load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(g_qtTranslator);
}

QStringList ZVloTShowModule::languageMenuTexts()
{
    QStringList texts;
    for (const LanguageRow& row : kLanguages)
        texts << QString::fromUtf8(row.text);
    return texts;
}

// Maps a chosen entry back to its code by exact text, which works because the entries are not
// translated. "English" gives 2; an unknown text gives -1, the same value as a dismissed menu.
int ZVloTShowModule::languageCode(const QString& menuText)
{
    for (const LanguageRow& row : kLanguages) {
        if (menuText == QString::fromUtf8(row.text))
            return row.code;
    }
    return -1;
}

bool ZVloTShowModule::languageShips(int lang, const QString& folder)
{
    const QString file = QStringLiteral("%1.qm").arg(languageFile(lang));
    // Simplified Chinese counts as present without a file, because the source texts are in that
    // language. The other languages are looked for in the same two places as in loadLanguage(), so
    // the two functions must change together.
    if (file == QLatin1String("chs.qm") || QFileInfo::exists(QDir(folder).filePath(file)))
        return true;
    initLanguageResources();
    return QFileInfo::exists(QStringLiteral(":/langrc/") + file);
}

void ZVloTShowModule::setUpLanguageMenu(QMenu* menu, const QString& folder)
{
    if (menu->actions().isEmpty()) {
        menu->setStyleSheet(QLatin1String(kMenuStyle));
        // Qt menus do not show their actions' tool tips by default, and the reason for a disabled
        // entry is given only there.
        menu->setToolTipsVisible(true);
        for (int i = 0; i < int(std::size(kLanguages)); ++i)
            menu->addAction(new QAction(menu));
    }
    // Runs at each opening, not just the first: files may have appeared or gone, and the tool tip
    // has to be in the current language. The double bound guards against a menu that arrives with
    // a different number of entries.
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size() && i < int(std::size(kLanguages)); ++i) {
        QAction* action = actions.at(i);
        action->setText(QString::fromUtf8(kLanguages[i].text));
        const bool ships = languageShips(kLanguages[i].code, folder);
        action->setEnabled(ships);
        action->setToolTip(ships ? QString() : tr("尚未翻译成这种语言"));
    }
}

int ZVloTShowModule::runLanguageMenu()
{
    if (!m_languageMenu)
        m_languageMenu = new QMenu(this);
    setUpLanguageMenu(m_languageMenu, QCoreApplication::applicationDirPath() + QStringLiteral("/langrc"));
    // exec() blocks until the menu closes and returns null when nothing was chosen, which becomes
    // -1 here.
    QAction* chosen = m_languageMenu->exec(QCursor::pos());
    return chosen ? languageCode(chosen->text()) : -1;
}

void ZVloTShowModule::on_toolBtn_changeLanguage_clicked()
{
    const int lang = runLanguageMenu();
    if (lang < 0)
        return;
    // Dropping the old translator makes switchLanguage() create a new one; otherwise it would load
    // into the one still installed. A dismissed menu has already returned, so the current language
    // stays untouched.
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        g_translator->deleteLater();
        g_translator = nullptr;
    }
    switchLanguage(lang);
}

void ZVloTShowModule::switchLanguage(int lang)
{
    if (!g_translator)
        g_translator = new QTranslator;
    // A missing file leaves the translator empty: the source texts show.
    loadLanguage(*g_translator, lang, QCoreApplication::applicationDirPath() + QStringLiteral("/langrc"));
    // Both catalogues are installed before anything is retranslated, because tr() looks texts up
    // at the moment of the call. The dashboard window in ZVWorkshopManage has no call here: it
    // follows the language change event that comes with a translator change.
    QCoreApplication::installTranslator(g_translator);
    installQtCatalogue(lang);
    emit sRetranslateUi(lang);
    m_language = lang;

    m_tree->retranslate();
    m_macPage->retranslate();
    m_logPage->retranslate(lang);
    m_remotePage->retranslate();
    m_filePage->retranslate();
    // Gives the docks their new titles, so it has to stand before the loop that copies them into
    // the detached captions.
    retranslateUi();
    // A detached page's caption follows its dock's new title.
    for (int i = 0; i < 4; ++i) {
        if (m_titles[i] && m_docks[i]->isWindow())
            m_titles[i]->setTitle(m_docks[i]->windowTitle());
    }
    // Windows opened on demand are retranslated only if they exist; one created later takes its
    // texts from the translators already installed.
    if (m_groupManagementDlg)
        m_groupManagementDlg->retranslate();
    if (m_statisticPage)
        m_statisticPage->retranslate();
    m_oeeModule.retranslate(lang);
    ZVItemSelectDlg::instance(0)->retranslate();
    m_tree->retranslate();
}
