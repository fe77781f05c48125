// DKUiBridge: the one way the connection layer shows something modal (busy
// dialog, message box) or asks the user-interface service for its data
// folder. The default forwards by name, always queued (a result method that
// runs on the GUI thread must not open a modal loop inside itself), to the
// `Utils` service that the shell registers with setUtilsObject(); without
// one, the dialogs are skipped. Tests install a bridge of their own.
#ifndef DKUIBRIDGE_H
#define DKUIBRIDGE_H

#include <QString>

class QObject;

class DKUiBridge
{
public:
    DKUiBridge() = default;
    virtual ~DKUiBridge() = default;
    DKUiBridge(const DKUiBridge&) = delete;
    DKUiBridge& operator=(const DKUiBridge&) = delete;

    // The bridge in use (never null): the one installed last, else the
    // default. Safe from any thread.
    static DKUiBridge* current();
    // Installs a bridge (borrowed: the caller keeps it alive while it is
    // installed); nullptr restores the default.
    static void install(DKUiBridge* bridge);
    // The object whose invokables startProBar(QString,QString), endProBar()
    // and messageBoxAndResult(QString,QString,QString) the default bridge
    // calls. Borrowed; forgotten when it is destroyed.
    static void setUtilsObject(QObject* utils);

    // Each returns at once; the dialog runs later in the GUI thread.
    virtual void startProBar(const QString& title, const QString& content);
    virtual void endProBar();
    virtual void messageBoxAndResult(const QString& title, const QString& content, const QString& button);
    // The program's data folder: "<documents>/<application name>" (the
    // default bridge answers programDataPath()).
    virtual QString dataPath() const;

    // The one definition of the data folder, shared with the Utils service.
    static QString programDataPath();
};

#endif
