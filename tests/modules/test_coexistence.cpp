// Every module library in one process, beside a library of global classes
// with the modules' internal names: each dashboard's docks and title bars
// are its own library's classes (namespaced meta-objects and type
// information) and behave as that library builds them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QPoint>
#include <QSet>

#include <typeinfo>

#include "globaldock.h"
#include "module_probe.h"

QList<ModuleProbe>& moduleProbes()
{
    static QList<ModuleProbe> probes;
    return probes;
}

// The top-level widgets on screen now.
static QSet<QWidget*> shownTopLevels()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->isHidden())
            shown.insert(w);
    return shown;
}

// The window f() shows: a new one, or one an earlier test opened and hid,
// since the probes keep their module for the whole run.
QWidget* newTopLevelWindow(const std::function<void()>& f)
{
    const QSet<QWidget*> before = shownTopLevels();
    f();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isWindow() && !w->isHidden())
            return w;
    return nullptr;
}

TEST(ModuleCoexistence, EveryModuleOpensItsOwnDocks)
{
    ASSERT_FALSE(moduleProbes().isEmpty());
    // The global classes are in use too.
    ZVDockWidget global;
    global.setTitle(QStringLiteral("x"));
    ASSERT_STREQ(global.metaObject()->className(), "ZVDockWidget");

    QSet<QString> seenTypes;
    for (const ModuleProbe& probe : moduleProbes()) {
        SCOPED_TRACE(probe.library.toStdString());
        QWidget* window = probe.open();
        ASSERT_NE(window, nullptr);
        const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
        EXPECT_EQ(docks.size(), probe.docks);
        const QString prefix = probe.ns + QStringLiteral("::");
        for (QDockWidget* dock : docks) {
            SCOPED_TRACE(dock->objectName().toStdString());
            const QString cls = QLatin1String(dock->metaObject()->className());
            EXPECT_TRUE(cls.startsWith(prefix)) << cls.toStdString();
            EXPECT_TRUE(QString::fromLatin1(typeid(*dock).name()).contains(probe.ns)) << typeid(*dock).name();
            EXPECT_FALSE(dock->property("zvtestGlobal").isValid());
            QWidget* bar = dock->titleBarWidget();
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(QLatin1String(bar->metaObject()->className()).startsWith(prefix))
                << bar->metaObject()->className();
            EXPECT_FALSE(bar->property("zvtestGlobal").isValid());
            seenTypes.insert(QLatin1String(typeid(*dock).name()));
        }
        if (probe.check)
            probe.check(window);
        window->hide();
    }
    EXPECT_FALSE(seenTypes.contains(QLatin1String(typeid(ZVDockWidget).name())));
}

// Each module library that posts notices has its own toast manager: the
// toasts are distinct classes (one copy per library) and each stands in
// the lowest place of its own stack.
TEST(ModuleCoexistence, EachModuleStacksItsOwnNotices)
{
    QList<const QMetaObject*> toastClasses;
    QList<QPoint> places;
    int posting = 0;
    for (const ModuleProbe& probe : moduleProbes()) {
        if (!probe.notice)
            continue;
        SCOPED_TRACE(probe.library.toStdString());
        ++posting;
        QWidget* window = probe.open();
        const QSet<QWidget*> before = shownTopLevels();
        probe.notice();
        QCoreApplication::processEvents();
        int mine = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || qstrcmp(w->metaObject()->className(), "zvnotify::ZVNotifyWidget") != 0)
                continue;
            ++mine;
            EXPECT_FALSE(toastClasses.contains(w->metaObject()));
            toastClasses << w->metaObject();
            places << w->pos();
        }
        EXPECT_EQ(mine, 1);
        if (window)
            window->hide();
    }
    if (posting < 2)
        GTEST_SKIP() << "fewer than two modules post notices";
    ASSERT_EQ(places.size(), posting);
    for (const QPoint& p : places)
        EXPECT_EQ(p, places.first());
}
