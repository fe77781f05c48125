// A test-only library with global classes of the names the module libraries
// use inside their namespaces, exported with default visibility. Loaded
// beside the modules, it must change nothing in their dashboards.
#pragma once

#include <QDockWidget>
#include <QWidget>

#define ZVTEST_GLOBALDOCK_EXPORT __attribute__((visibility("default")))

class ZVTEST_GLOBALDOCK_EXPORT ZVOEEDockTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZVOEEDockTitleBar(QWidget* parent = nullptr);
    int titleFontSize() const;
};

class ZVTEST_GLOBALDOCK_EXPORT ZVDockTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZVDockTitleBar(QWidget* parent = nullptr);
};

class ZVTEST_GLOBALDOCK_EXPORT ZVDockWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit ZVDockWidget(QWidget* parent = nullptr);
    ~ZVDockWidget() override;
    void setTitle(const QString& text);
    int titleFontSize() const;
    void setTitleFontSize(int size);
};
