// A machine/user picker for page tests: records what the page asked the
// shared selection dialog for and answers with scripted keys (none: the
// user cancelled). Installed for its lifetime.
#ifndef SCRIPTED_PICKER_H
#define SCRIPTED_PICKER_H

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

#include "zvitempicker.h"

class ScriptedPicker : public ZVItemPicker
{
public:
    ScriptedPicker() { install(this); }
    ~ScriptedPicker() override { install(nullptr); }

    QList<Request> requests;
    QStringList keys;
    // Runs once, as something arriving while the dialog is open would.
    std::function<void()> during;

protected:
    bool answer(const Request& request, QStringList* out) override
    {
        requests << request;
        if (std::function<void()> f = std::exchange(during, nullptr))
            f();
        *out = keys;
        return !keys.isEmpty();
    }
};

#endif
