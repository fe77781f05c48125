// A test plug-in: each load registers fresh "add" and "hello" members, and
// a "fail" option in the environment makes it fail after the first member.
#include <QObject>

#include "zvs_entry.h"
#include "zvs_plugin.h"

namespace {

class Add : public zvs::Function {
public:
    zvs::String get_description() const override { return "Adds two numbers."; }

protected:
    zvs::ValueBase::List meta_call(zvs::State* st, const zvs::ValueBase::List& args) override
    {
        return zvs::ValueBase::List(zvs::Value(st, get_arg<double>(args, 0, 0) + get_arg<double>(args, 1, 0)));
    }
};

class Hello : public zvs::Function {
protected:
    zvs::ValueBase::List meta_call(zvs::State* st, const zvs::ValueBase::List&) override
    {
        return zvs::ValueBase::List(zvs::Value(st, "hello"));
    }
};

} // namespace

class TestPlugin : public QObject, public zvs::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zvs.PluginInterface/2.0")
    Q_INTERFACES(zvs::PluginInterface)
public:
    void register_members(zvs::Plugin& plugin) override
    {
        (new Add)->register_(plugin, "add");
        if (qEnvironmentVariableIsSet("ZVS_TEST_PLUGIN_FAIL"))
            throw zvs::String("TestPlugin: Told to fail.");
        (new Hello)->register_(plugin, "hello");
    }
};

#include "zvstestplugin.moc"
