// A Qt plug-in whose root object does not implement the script plug-in
// interface.
#include <QObject>

class NotAScriptPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zvs.test.Other/1.0")
};

#include "zvstestbadplugin.moc"
