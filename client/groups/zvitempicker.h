// ZVItemPicker: the one door through which every opener (work area, files,
// logs, OEE, permissions, group management) lets the user pick machines,
// client users or operators in the shared selection dialogs. The default
// runs the dialog of the type modally; a test installs a picker of its own
// that records the request and answers with scripted keys.
#ifndef ZVITEMPICKER_H
#define ZVITEMPICKER_H

#include <QString>
#include <QStringList>

class ZVItemPicker
{
public:
    // How the dialog's selection kind is set before it runs.
    enum Kind { AllItems, OnlineOnly, KindUnchanged };

    struct Request {
        int type = 0;              // 0 machines, 1 client users, 2 operators
        Kind kind = KindUnchanged;
        bool clearFirst = false;   // start from an empty selection
        QString hiddenLv1;         // the group left out of the choice (the
        QString hiddenLv2;         // one the items are about to join)
    };

    // What the default picker needs of a dialog; ZVItemSelectDlg in the
    // program, a recording one in tests.
    class Target
    {
    public:
        virtual ~Target() = default;
        virtual void setOnlineOnlyMode() = 0;
        virtual void setAllItemsMode() = 0;
        virtual void clearSelection() = 0;
        virtual void setGroupHidden(const QString& lv1Name, const QString& lv2Name, bool hide) = 0;
        virtual bool run() = 0; // true when accepted
        virtual QStringList selectedItems() const = 0;
    };

    ZVItemPicker() = default;
    virtual ~ZVItemPicker() = default;
    ZVItemPicker(const ZVItemPicker&) = delete;
    ZVItemPicker& operator=(const ZVItemPicker&) = delete;

    // Lets the user pick; true when the dialog was accepted, the keys in
    // the picked tree's order in *keys (left empty otherwise).
    static bool pick(const Request& request, QStringList* keys);
    static bool pick(int type, Kind kind, bool clearFirst, QStringList* keys, const QString& hiddenLv1 = QString(),
                     const QString& hiddenLv2 = QString());

    // The picker in use (never null): the one installed last, else the
    // default. Install borrows; nullptr restores the default.
    static ZVItemPicker* current();
    static void install(ZVItemPicker* picker);

    // The default's steps on a dialog: kind, clearing, hiding the group,
    // the modal run, the keys, and showing the group again (with the
    // selection cleared) where one was hidden.
    static bool runSteps(Target& dialog, const Request& request, QStringList* keys);

protected:
    virtual bool answer(const Request& request, QStringList* keys);
};

#endif
