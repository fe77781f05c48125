// One probe per module library for the coexistence test: how to open the
// module's dashboard through its facade alone, the namespace its internal
// classes live in, and checks of its own docks. A module adds a probe_<x>.cpp
// with one ZV_MODULE_PROBE(...) and lists it in this folder's CMakeLists.txt.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

struct ModuleProbe {
    QString library;   // "ZVOEEModule"
    QString ns;        // namespace of its internal classes, "zvoee"
    int docks = 0;     // dock widgets its dashboard window holds
    // Creates the facade (once per process or per round), shows the dashboard and returns
    // the new top-level window.
    std::function<QWidget*()> open;
    // Further checks of the module's own docks; empty when there are none.
    std::function<void(QWidget* window)> check;
    // Posts one pop-up notice through the facade (after open); empty when
    // the module posts none.
    std::function<void()> notice;
};

QList<ModuleProbe>& moduleProbes();

struct ModuleProbeRegistration {
    explicit ModuleProbeRegistration(const ModuleProbe& probe) { moduleProbes().append(probe); }
};

#define ZV_MODULE_PROBE_CAT2(a, b) a##b
#define ZV_MODULE_PROBE_CAT(a, b) ZV_MODULE_PROBE_CAT2(a, b)
#define ZV_MODULE_PROBE(...) \
    static const ModuleProbeRegistration ZV_MODULE_PROBE_CAT(zvModuleProbe, __LINE__)(ModuleProbe{__VA_ARGS__})

// The top-level widget that appeared while f ran.
QWidget* newTopLevelWindow(const std::function<void()>& f);
