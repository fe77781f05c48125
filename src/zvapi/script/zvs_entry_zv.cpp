// The zv library: the 28 function objects under zv, zv.ui, zv.ui.menu and
// zv.dialog, and the default dialog seam. Everything here touches widgets
// or shows modal dialogs, so it runs on the GUI thread.
#include "zvs_entry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QDockWidget>
#include <QInputDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include "zvs_dialogs.h"
#include "zvs_metaobjectwrapper.h"

namespace zvs {

// ---------------------------------------------------------------- dialog seam

namespace {

// The pointer's initial value is the address of a static object, a constant, so get() already
// works while other files' static objects are being constructed.
DialogSeam default_seam;
DialogSeam* current_seam = &default_seam;

} // namespace

DialogSeam::~DialogSeam() = default;

// The result is non-null: current_seam starts at default_seam, and install() swaps a null for it.
// Callers below use the result without a test. They ask again for each dialog, so a newly
// installed seam answers the next call.
DialogSeam* DialogSeam::get()
{
    return current_seam;
}

// Returns null, not &default_seam, when Qt's own dialogs were in use, so the result can be handed
// straight back to install() to undo the change. For example, install(A) gives null, install(B)
// then gives A, and install(A) gives B. The pointer is kept as it is, so a seam must stay alive
// until another one has replaced it.
DialogSeam* DialogSeam::install(DialogSeam* seam)
{
    DialogSeam* old = current_seam;
    current_seam = seam ? seam : &default_seam;
    return old == &default_seam ? nullptr : old;
}

// Qt answers a cancelled dialog with a null string. There is no ok flag here as there is for the
// input dialogs, so an implementation of the seam has to report a cancel the same way.
QString DialogSeam::existing_directory(QWidget* parent, const QString& caption, const QString& dir,
                                       QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}

QString DialogSeam::open_filename(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                  QFileDialog::Options options)
{
    // The null is Qt's selectedFilter argument, so the filter the user picked is not reported. The
    // same holds for the other two file name dialogs.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, nullptr, options);
}

QStringList DialogSeam::open_filenames(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter, QFileDialog::Options options)
{
    // A cancelled dialog yields an empty list, which the script sees as an empty table.
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, nullptr, options);
}

// This asks for a name and creates nothing on disk. Qt's dialog itself asks before an existing
// file is chosen, unless DontConfirmOverwrite is among the options.
QString DialogSeam::save_filename(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                  QFileDialog::Options options)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, options);
}

// Cancelling gives an invalid QColor, which zv.dialog.get_color tests for. An implementation that
// returns some valid colour on cancel would be taken as a choice. The empty title leaves Qt's
// default one.
QColor DialogSeam::color(const QColor& initial, QWidget* parent)
{
    return QColorDialog::getColor(initial, parent, QString());
}

// Qt hands back the initial value when the user cancels, so *ok is what tells a cancel from an
// accepted value. The library functions set their flag to false beforehand; an override must set
// it to true for its answer to reach the script.
double DialogSeam::get_double(QWidget* parent, const QString& title, const QString& label, double value, double min,
                              double max, int decimals, bool* ok)
{
    return QInputDialog::getDouble(parent, title, label, value, min, max, decimals, ok);
}

int DialogSeam::get_int(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
                        int step, bool* ok)
{
    return QInputDialog::getInt(parent, title, label, value, min, max, step, ok);
}

QString DialogSeam::get_text(QWidget* parent, const QString& title, const QString& label, const QString& text, bool* ok)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
}

// As with get_double, the returned text alone does not show a cancel: Qt then returns the item
// that was current at the start, and *ok is false.
QString DialogSeam::get_item(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                             int current, bool editable, bool* ok)
{
    return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
}

void DialogSeam::about(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::about(parent, title, text);
}

// Buttons travel as plain ints because scripts pass them as numbers; they are turned back into
// Qt's flag types here. The result is the StandardButton value of the button that closed the box,
// e.g. 16384 for QMessageBox::Yes.
int DialogSeam::message(MessageKind kind, QWidget* parent, const QString& title, const QString& text, int buttons,
                        int default_button)
{
    const QMessageBox::StandardButtons b(buttons);
    const QMessageBox::StandardButton d = (QMessageBox::StandardButton)default_button;
    switch (kind) {
    case Critical:
        return QMessageBox::critical(parent, title, text, b, d);
    case Information:
        return QMessageBox::information(parent, title, text, b, d);
    case Question:
        return QMessageBox::question(parent, title, text, b, d);
    // Shares its branch with default, so a kind outside the enum still shows a box and each path
    // returns a value.
    case Warning:
    default:
        return QMessageBox::warning(parent, title, text, b, d);
    }
}

// ---------------------------------------------------------------- helpers

namespace {

typedef ValueBase::List List;

// The active window is null when none of the application's windows has the focus; the dialog then
// opens without a parent. When a script runs from within a modal dialog, that dialog is the active
// window, so the new one is stacked on it.
QWidget* dialog_parent()
{
    return QApplication::activeWindow();
}

// Objects the library makes: scripts may parent them, and while they have
// no parent they go with their wrapper.
Value made(State* st, QObject* obj)
{
    return Value(st, obj, true, true);
}

// Asks the object's own meta object, so error texts name the real class, such as QPushButton,
// rather than the QObject the pointer is typed as.
const char* class_of(const QObject* o)
{
    return o->metaObject()->className();
}

template <class T>
T* as(QObject* o)
{
    return qobject_cast<T*>(o);
}

// A missing argument becomes a null QString, which Qt's dialogs take as no text given. The text is
// thereby optional; where it is required, the bodies call get_arg without a default, which throws.
QString text_arg(const List& args, int i)
{
    return Function::get_arg<QString>(args, i, QString());
}

// The default stands in just for an argument beyond the end of the list. A nil passed in the
// middle counts as present and goes through the conversion to int instead, so a script can't use
// nil to ask for the default.
int int_arg(const List& args, int i, int def)
{
    return Function::get_arg<int>(args, i, def);
}

double double_arg(const List& args, int i, double def)
{
    return Function::get_arg<double>(args, i, def);
}

// One result that is nil. This differs from an empty List, which returns no results at all: the
// caller pushes as many values on the Lua stack as the list holds.
List nil(State* st)
{
    return List(Value(st));
}

// Shared body of the four message boxes. Scripts give the text first because it is required, then
// the optional title, while the seam takes title before text as Qt does. The parameter buttons is
// the default set for the kind, used when the script names none. A default button of 0 is
// QMessageBox::NoButton, which leaves the choice to Qt.
List message(State* st, const List& args, DialogSeam::MessageKind kind, int buttons)
{
    const QString text = Function::get_arg<QString>(args, 0);
    const QString title = text_arg(args, 1);
    const int b = int_arg(args, 2, buttons);
    const int d = int_arg(args, 3, 0);
    return List(Value(st, DialogSeam::get()->message(kind, dialog_parent(), title, text, b, d)));
}

} // namespace

// ---------------------------------------------------------------- bodies

#define ZVS_LIB_FUNCTION(cls, desc, help)                                                                              \
    String cls::get_description() const { return desc; }                                                               \
    String cls::get_help() const { return help; }                                                                      \
    ValueBase::List cls::meta_call(State* st, const ValueBase::List& args)

ZVS_LIB_FUNCTION(__Function_registerMeta, "register a meta table to system.",
                 "usage: zv.registerMeta({super, name, {signals}, creator})\n")
{
    // Checked first because args.at(0) below does no range handling of its own.
    meta_call_check_args(args, 1, 1, ValueBase::TTable);
    return List(MetaObjectWrapper::register_meta(st, args.at(0)));
}

ZVS_LIB_FUNCTION(__Function_new, "Dynamically create a new Object or Gadget.",
                 "usage: new( zv.meta.ClassName, [ Constructor arguments ] )\n")
{
    // The whole list is passed on, so create_wrapper sees the meta object itself at index 0 and
    // the constructor arguments from index 1. A call without arguments throws in get_arg_ud.
    return List(get_arg_ud<MetaObjectWrapper>(args, 0)->create_wrapper(st, args));
}

ZVS_LIB_FUNCTION(__Function_toTable, "To a new Table.", "usage: toTable( zv.meta.ClassName )\n")
{
    return List(get_arg_ud<MetaObjectWrapper>(args, 0)->to_table(st));
}

ZVS_LIB_FUNCTION(__Function_connectSlotsByName, "Invoke the QMetaObject::connectSlotsByName function.",
                 "usage: zv.connectSlotsByName(qobjectwrapper)\n")
{
    // Qt looks for slots called on_<objectName>_<signal> and connects them to the children with
    // those object names. The children must exist and be named before this call; ones added or
    // renamed later are not picked up.
    QMetaObject::connectSlotsByName(get_arg_qobject<QObject>(args, 0));
    return nil(st);
}

ZVS_LIB_FUNCTION(__Function_metaType,
                 "Translate between a registered Qt type numeric handle and associated type name.",
                 "usage: zv.metaType(\"QTypeName\")\n"
                 "       zv.metaType(type_handle)\n")
{
    // Just the number of arguments is settled here. A number and a string are both valid, so the
    // switch decides on the type. The two directions mirror each other: zv.metaType("int") gives
    // 2, and zv.metaType(2) gives "int".
    meta_call_check_args(args, 1, 1, -1);
    const Value& a = args.at(0);
    switch (a.type()) {
    case ValueBase::TNumber: {
        const int handle = (int)a;
        const char* name = QMetaType::typeName(handle);
        // Qt returns null for a handle nobody registered, so the name has to be tested before a
        // Value is made from it.
        if (!name)
            throw String("zv.metaType: Unable to resolve Qt meta type handle `%'.").arg(handle);
        return List(Value(st, name));
    }
    case ValueBase::TString: {
        // Held in a local so that the characters constData() points to live through the lookup and
        // can be used in the error text.
        const String name = a.to_string();
        const int handle = QMetaType::type(name.constData());
        if (handle == QMetaType::UnknownType)
            throw String("zv.metaType: Unable to resolve Qt meta type `%'.").arg(name);
        return List(Value(st, handle));
    }
    // Reached by arguments of other types, nil and booleans among them.
    default:
        throw String("zv.metaType: Bad argument type, string or number expected.");
    }
}

// Picks the Qt call from the classes of both objects. A main window sorts by the class of the
// part; the other containers take any widget. Each match returns nil, and a pair that matches
// nothing ends in an error naming both classes.
ZVS_LIB_FUNCTION(__Function_ui_attach, "Invoke setWidget or addWidget like functions on various widgets.",
                 "usage: zv.ui.attach( container, part, [ attributes ] )\n")
{
    QObject* container = get_arg_qobject<QObject>(args, 0);
    QObject* part = get_arg_qobject<QObject>(args, 1);
    // Every row below makes part a descendant of container. A part that is
    // the container or one of its ancestors would close a loop of parents,
    // on which Qt's widget code spins for ever.
    for (QObject* o = container; o; o = o->parent())
        if (o == part)
            throw String("zv.ui.attach: Can not attach a `%' to a `%' object.").arg(class_of(part)).arg(class_of(container));
    // Null when the part is not a widget, which rules out the generic main window case and the
    // whole block of containers further down.
    QWidget* w = as<QWidget>(part);
    // The specific classes come before the plain widget case because menu bars, status bars, tool
    // bars and dock widgets are widgets too; tested later, they would end up as the central
    // widget. The third script argument counts for dock widgets alone, as a Qt::DockWidgetArea
    // number: 1 is left, the default, and 2 is right. This branch either returns or throws, so a
    // main window does not reach the tests below.
    if (QMainWindow* mw = as<QMainWindow>(container)) {
        if (QMenuBar* mb = as<QMenuBar>(part))
            mw->setMenuBar(mb);
        else if (QStatusBar* sb = as<QStatusBar>(part))
            mw->setStatusBar(sb);
        else if (QToolBar* tb = as<QToolBar>(part))
            mw->addToolBar(tb);
        else if (QDockWidget* dw = as<QDockWidget>(part))
            mw->addDockWidget((Qt::DockWidgetArea)int_arg(args, 2, Qt::LeftDockWidgetArea), dw);
        else if (w)
            mw->setCentralWidget(w);
        else
            throw String("zv.ui.attach: Can not attach a `%' to a `%' object.").arg(class_of(part)).arg(class_of(container));
        return nil(st);
    }
    // None of the container classes tested here derives from another one in the list, so the order
    // of the tests does not matter. A new class that derives from one of them would have to go
    // before its base.
    if (w) {
        if (QDockWidget* dw = as<QDockWidget>(container)) {
            // Shows one widget at a time: a second attach takes the place of the first, unlike
            // addWidget on a stack, tool bar or splitter, which appends.
            dw->setWidget(w);
            return nil(st);
        }
        if (QStackedWidget* sw = as<QStackedWidget>(container)) {
            sw->addWidget(w);
            return nil(st);
        }
        if (QToolBar* tb = as<QToolBar>(container)) {
            // The tool bar wraps the widget in an action of its own. That action is not returned
            // to the script.
            tb->addWidget(w);
            return nil(st);
        }
        if (QScrollArea* sa = as<QScrollArea>(container)) {
            // A scroll area owns its widget and deletes the earlier one when a new one is set, so
            // a script must not go on using the widget it replaced.
            sa->setWidget(w);
            return nil(st);
        }
        if (QSplitter* sp = as<QSplitter>(container)) {
            sp->addWidget(w);
            return nil(st);
        }
        if (QMdiArea* ma = as<QMdiArea>(container)) {
            // Qt puts a widget that is not already a QMdiSubWindow into a new one. The part's
            // parent is then that sub-window, with the area further up the chain.
            ma->addSubWindow(w);
            return nil(st);
        }
    }
    throw String("zv.ui.attach: Can not attach a `%' to a `%' object.").arg(class_of(part)).arg(class_of(container));
}

ZVS_LIB_FUNCTION(__Function_add_menu, "Add a new QMenu to a QMenu or QMenuBar.",
                 "usage: zv.ui.menu.add_menu( menu|menubar, \"text\", [ \"object_name\" ] )\n")
{
    // At least two arguments are required, so at(0) and at(1) exist below; the third is tested by
    // size before it is read.
    meta_call_check_args(args, 2, 3, ValueBase::TUserData, ValueBase::TString, ValueBase::TString);
    QObject* c = args.at(0).to_qobject();
    const QString text = args.at(1).to_qstring();
    // Set by each branch that does not throw. Qt creates the menu as a child of the container, so
    // it has a parent from the start and does not depend on its wrapper for its life.
    QMenu* menu;
    if (QMenu* m = as<QMenu>(c))
        menu = m->addMenu(text);
    else if (QMenuBar* mb = as<QMenuBar>(c))
        menu = mb->addMenu(text);
    else
        throw String("zv.ui.menu.add_menu: Bad object type.");
    // The object name is what findChild and zv.connectSlotsByName go by; without the argument it
    // stays empty.
    if (args.size() > 2)
        menu->setObjectName(args.at(2).to_qstring());
    return List(made(st, menu));
}

ZVS_LIB_FUNCTION(__Function_add_separator, "Add a separator QAction to a QMenu or QToolBar.",
                 "usage: zv.ui.menu.add_separator( menu|toolbar, [ \"name\" ] )\n")
{
    // Takes a menu or a tool bar. A menu bar is refused with the bad type error, though add_menu
    // and add_action accept one.
    meta_call_check_args(args, 1, 2, ValueBase::TUserData, ValueBase::TString);
    QObject* c = args.at(0).to_qobject();
    QAction* a;
    if (QMenu* m = as<QMenu>(c))
        a = m->addSeparator();
    else if (QToolBar* tb = as<QToolBar>(c))
        a = tb->addSeparator();
    else
        throw String("zv.ui.menu.add_separator: Bad object type.");
    if (args.size() > 1)
        a->setObjectName(args.at(1).to_qstring());
    return List(made(st, a));
}

ZVS_LIB_FUNCTION(__Function_add_action, "Add a QAction to a QMenuBar, QMenu or QActionGroup.",
                 "usage: zv.ui.menu.add_action( menu|menubar|... , \"text\", [ \"name\" ] )\n")
{
    // The text is given as -1 rather than as a string type, the same value with which zv.metaType
    // lets both numbers and strings through. The body turns whatever comes into a string.
    meta_call_check_args(args, 2, 3, ValueBase::TUserData, -1, ValueBase::TString);
    QObject* c = args.at(0).to_qobject();
    const QString text = args.at(1).to_qstring();
    QAction* a;
    // In each case Qt creates the action with the container as its parent. In an action group the
    // new action is merely a member: it shows up nowhere until it is also attached to a menu or
    // tool bar.
    if (QMenu* m = as<QMenu>(c))
        a = m->addAction(text);
    else if (QMenuBar* mb = as<QMenuBar>(c))
        a = mb->addAction(text);
    else if (QActionGroup* g = as<QActionGroup>(c))
        a = g->addAction(text);
    else if (QToolBar* tb = as<QToolBar>(c))
        a = tb->addAction(text);
    else
        throw String("zv.ui.menu.add_action: Bad object type.");
    if (args.size() > 2)
        a->setObjectName(args.at(2).to_qstring());
    return List(made(st, a));
}

// Puts existing objects together, where the add_ functions create new ones. A known part in a
// container that does not suit it, such as a menu in a tool bar, falls through to the error at the
// end.
ZVS_LIB_FUNCTION(__Function_menu_attach, "Attach QAction, QActionGroup, QMenu, QMenuBar and QToolBar together.",
                 "usage: zv.ui.menu.attach( container, part )\n")
{
    QObject* c = get_arg_qobject<QObject>(args, 0);
    QObject* part = get_arg_qobject<QObject>(args, 1);
    if (QAction* a = as<QAction>(part)) {
        if (as<QMenu>(c) || as<QMenuBar>(c)) {
            // The cast is valid because c has just been found to be a QMenu or a QMenuBar, both
            // widgets; going through the base class lets one call serve both. QWidget::addAction
            // does not take ownership, so the action keeps the parent it had, and it may be
            // attached to several containers.
            static_cast<QWidget*>(c)->addAction(a);
            return nil(st);
        }
        if (QActionGroup* g = as<QActionGroup>(c)) {
            // An action belongs to one group at a time, so Qt takes it out of its former group
            // here.
            g->addAction(a);
            return nil(st);
        }
        if (QToolBar* tb = as<QToolBar>(c)) {
            tb->addAction(a);
            return nil(st);
        }
    } else if (QMenu* m = as<QMenu>(part)) {
        if (as<QMenu>(c) || as<QMenuBar>(c)) {
            // A menu appears in another menu or a bar through its menuAction. The menu object
            // itself is not given a new parent by this.
            static_cast<QWidget*>(c)->addAction(m->menuAction());
            return nil(st);
        }
    }
    throw String("zv.ui.menu.attach: Can not attach a `%' object to a `%' object.").arg(class_of(part)).arg(class_of(c));
}

ZVS_LIB_FUNCTION(__Function_new_action_group, "Create a new QActionGroup and add passed actions.",
                 "usage: zv.ui.menu.new_action_group( action [, action ...] )\n")
{
    // All arguments are converted before the group is created, so a conversion that throws leaves
    // no group behind. A call without arguments gives an empty group.
    QList<QAction*> actions;
    for (const Value& v : args)
        actions.append(v.to_qobject_cast<QAction>());
    // Made without a parent, so the group's life hangs on its wrapper until a script gives it one.
    // Joining the group does not change the parents of the actions.
    QActionGroup* g = new QActionGroup(nullptr);
    for (QAction* a : actions)
        g->addAction(a);
    return List(made(st, g));
}

ZVS_LIB_FUNCTION(__Function_new_action, "Create a new QAction.", "usage: zv.ui.menu.new_action( parent )\n")
{
    // The parent argument must be present. It owns the action but, being a mere parent, does not
    // display it; zv.ui.menu.attach does that. If the parent is a QActionGroup, Qt also makes the
    // action a member of it.
    return List(made(st, new QAction(get_arg_qobject<QObject>(args, 0))));
}

ZVS_LIB_FUNCTION(__Function_new_menu, "Create a new QMenu.", "usage: zv.ui.menu.new_menu( parent )\n")
{
    // The parent must be a widget. As with new_action, the menu becomes its child but is not an
    // entry in it until attached.
    return List(made(st, new QMenu(get_arg_qobject<QWidget>(args, 0))));
}

// Takes the entry out of its container without deleting the action or menu, so it can be attached
// again elsewhere. A menu is removed by way of its menuAction, the counterpart of how
// zv.ui.menu.attach inserts it.
ZVS_LIB_FUNCTION(__Function_remove, "Remove a QAction or QMenu action from a QWidget or QActionGroup.",
                 "usage: zv.ui.menu.remove( qaction|qmenu [, qwidget|qactiongroup ] )\n")
{
    meta_call_check_args(args, 1, 2, ValueBase::TUserData, ValueBase::TUserData);
    QObject* item = args.at(0).to_qobject();
    QAction* a = as<QAction>(item);
    if (!a) {
        QMenu* m = as<QMenu>(item);
        if (!m)
            throw String("zv.ui.menu.remove: Bad object type.");
        a = m->menuAction();
    }
    // Without a second argument the item's parent is taken as the container. That fits objects
    // from add_menu and add_action: for a menu added to a bar, the parent is the bar, and the bar
    // loses the menu's action. An item shown somewhere other than in its parent needs the
    // container named. The parent is asked of item, not of a, since for a menu the two are
    // different objects. With no parent c is null, both casts fail and the error is thrown.
    QObject* c = args.size() > 1 ? args.at(1).to_qobject() : item->parent();
    if (QWidget* w = as<QWidget>(c))
        w->removeAction(a);
    else if (QActionGroup* g = as<QActionGroup>(c))
        g->removeAction(a);
    else
        throw String("zv.ui.menu.remove: Bad QWidget object type.");
    return nil(st);
}

ZVS_LIB_FUNCTION(__Function_get_existing_directory, "Wrap QFileDialog::getExistingDirectory function.",
                 "usage: zv.dialog.get_existing_directory( [ \"caption\", \"directory\", QFileDialog::Option ] )\n")
{
    const QString caption = text_arg(args, 0);
    const QString dir = text_arg(args, 1);
    // A number from the script replaces the default instead of adding to it: 2,
    // DontResolveSymlinks, drops ShowDirsOnly, and 3 keeps both.
    const int options = int_arg(args, 2, QFileDialog::ShowDirsOnly);
    return List(Value(st, DialogSeam::get()->existing_directory(dialog_parent(), caption, dir,
                                                                 QFileDialog::Options(options))));
}

ZVS_LIB_FUNCTION(__Function_get_open_filename, "Wrap QFileDialog::getOpenFileName function.",
                 "usage: zv.dialog.get_open_filename( [ \"caption\", \"directory\", \"filter\", QFileDialog::Option ] )\n")
{
    const QString caption = text_arg(args, 0);
    const QString dir = text_arg(args, 1);
    // Qt's filter syntax separates entries with two semicolons, as in "Images (*.png);;Text
    // (*.txt)". With no filter, all files are shown.
    const QString filter = text_arg(args, 2);
    const int options = int_arg(args, 3, 0);
    return List(Value(st, DialogSeam::get()->open_filename(dialog_parent(), caption, dir, filter,
                                                            QFileDialog::Options(options))));
}

ZVS_LIB_FUNCTION(__Function_get_open_filenames, "Wrap QFileDialog::getOpenFileNames function.",
                 "usage: zv.dialog.get_open_filenames( [ \"caption\", \"directory\", \"filter\", QFileDialog::Option ] )\n")
{
    const QString caption = text_arg(args, 0);
    const QString dir = text_arg(args, 1);
    const QString filter = text_arg(args, 2);
    const int options = int_arg(args, 3, 0);
    const QStringList files =
        DialogSeam::get()->open_filenames(dialog_parent(), caption, dir, filter, QFileDialog::Options(options));
    // Lua sequences start at 1 while the Qt list starts at 0, so files.at(0) is stored under key
    // 1. A cancelled dialog leaves the table empty, and the script still gets a table, not nil.
    Value t = Value::new_table(st);
    for (int i = 0; i < files.size(); i++)
        t[Value(st, i + 1)] = Value(st, files.at(i));
    return List(t);
}

ZVS_LIB_FUNCTION(__Function_get_save_filename, "Wrap QFileDialog::getSaveFileName function.",
                 "usage: zv.dialog.get_save_filename( [ \"caption\", \"directory\", \"filter\", QFileDialog::Option] )\n")
{
    const QString caption = text_arg(args, 0);
    const QString dir = text_arg(args, 1);
    const QString filter = text_arg(args, 2);
    const int options = int_arg(args, 3, 0);
    return List(Value(st, DialogSeam::get()->save_filename(dialog_parent(), caption, dir, filter,
                                                            QFileDialog::Options(options))));
}

ZVS_LIB_FUNCTION(__Function_get_color,
                 "Wrap QColorDialog::getColor function, returns rgb triplet in [0, 255] range.",
                 "usage: zv.dialog.get_color( [ init_red, init_green, init_blue ] )\n")
{
    // The starting colour is taken from the script if all three components are given; with one or
    // two arguments they are ignored and it stays white. The 255 makes the colour opaque.
    QColor initial(Qt::white);
    if (args.size() >= 3)
        initial = QColor(int_arg(args, 0, 0), int_arg(args, 1, 0), int_arg(args, 2, 0), 255);
    const QColor c = DialogSeam::get()->color(initial, dialog_parent());
    // A cancel returns no values at all, where the input dialogs return one nil. In an assignment
    // such as local r, g, b = ... all three still become nil.
    if (!c.isValid())
        return List();
    return List(Value(st, c.red()), Value(st, c.green()), Value(st, c.blue()));
}

ZVS_LIB_FUNCTION(__Function_get_double, "Wrap QInputDialog::getDouble function.",
                 "usage: zv.dialog.get_double( [ \"title\", \"label\", value, min, max, decimals ] )\n")
{
    const QString title = text_arg(args, 0);
    const QString label = text_arg(args, 1);
    const double value = double_arg(args, 2, 0);
    // The range matches the defaults of Qt's own function and is symmetric around 0. Both limits
    // are exact as doubles.
    const double min = double_arg(args, 3, -2147483647);
    const double max = double_arg(args, 4, 2147483647);
    const int decimals = int_arg(args, 5, 1);
    bool ok = false;
    const double r = DialogSeam::get()->get_double(dialog_parent(), title, label, value, min, max, decimals, &ok);
    // A cancel is reported as nil, so a script can tell it from an accepted 0.
    return ok ? List(Value(st, r)) : nil(st);
}

ZVS_LIB_FUNCTION(__Function_get_integer, "Wrap QInputDialog::getInteger function.",
                 "usage: zv.dialog.get_integer( [ \"title\", \"label\", value, min, max, step ] )\n")
{
    const QString title = text_arg(args, 0);
    const QString label = text_arg(args, 1);
    const int value = int_arg(args, 2, 0);
    // One above the smallest int, the same lower limit as Qt's default.
    const int min = int_arg(args, 3, -2147483647);
    const int max = int_arg(args, 4, 2147483647);
    const int step = int_arg(args, 5, 1);
    bool ok = false;
    const int r = DialogSeam::get()->get_int(dialog_parent(), title, label, value, min, max, step, &ok);
    return ok ? List(Value(st, r)) : nil(st);
}

ZVS_LIB_FUNCTION(__Function_get_text, "Wrap QInputDialog::getText function.",
                 "usage: zv.dialog.get_text( [ \"title\", \"label\", \"init_text\" ] )\n")
{
    const QString title = text_arg(args, 0);
    const QString label = text_arg(args, 1);
    const QString text = text_arg(args, 2);
    bool ok = false;
    const QString r = DialogSeam::get()->get_text(dialog_parent(), title, label, text, &ok);
    return ok ? List(Value(st, r)) : nil(st);
}

ZVS_LIB_FUNCTION(__Function_get_item, "Wrap QInputDialog::getItem function.",
                 "usage: zv.dialog.get_item( { \"item\", \"item\", ... }, [ default, editable, \"title\", \"label\" ] )\n")
{
    // The item list is required and comes first, with title and label at the end, unlike the other
    // input dialogs, which start with the title.
    const QStringList items(get_arg<QList<QString>>(args, 0));
    // Passed to Qt as it is, so it counts from 0 although the script's table counts from 1: for {
    // "a", "b" } a 1 preselects "b".
    const int current = int_arg(args, 1, 0);
    // When true the user may type a text of their own, so the result need not be one of the items.
    const bool editable = get_arg<bool>(args, 2, false);
    const QString title = text_arg(args, 3);
    const QString label = text_arg(args, 4);
    bool ok = false;
    const QString r = DialogSeam::get()->get_item(dialog_parent(), title, label, items, current, editable, &ok);
    return ok ? List(Value(st, r)) : nil(st);
}

ZVS_LIB_FUNCTION(__Function_msg_about, "Wrap QMessageBox::about function.",
                 "usage: zv.dialog.msg_about( \"text\" [ , \"title\" ] )\n")
{
    // The text has no default, so a call without arguments throws before a dialog is shown.
    const QString text = get_arg<QString>(args, 0);
    const QString title = text_arg(args, 1);
    DialogSeam::get()->about(dialog_parent(), title, text);
    return nil(st);
}

ZVS_LIB_FUNCTION(__Function_msg_critical, "Wrap QMessageBox::critical function.",
                 "usage: zv.dialog.msg_critical( \"text\" [ , \"title\", buttons, default_button ] )\n")
{
    return message(st, args, DialogSeam::Critical, QMessageBox::Ok);
}

ZVS_LIB_FUNCTION(__Function_msg_information, "Wrap QMessageBox::information function.",
                 "usage: zv.dialog.msg_information( \"text\" [ , \"title\", buttons, default_button ] )\n")
{
    return message(st, args, DialogSeam::Information, QMessageBox::Ok);
}

ZVS_LIB_FUNCTION(__Function_msg_question, "Wrap QMessageBox::question function.",
                 "usage: zv.dialog.msg_question( \"text\" [ , \"title\", buttons, default_button ] )\n")
{
    // A question offers Yes and No where the other kinds offer Ok. The script gets the number of
    // the chosen button: 16384 for Yes, 65536 for No.
    return message(st, args, DialogSeam::Question, QMessageBox::Yes | QMessageBox::No);
}

ZVS_LIB_FUNCTION(__Function_msg_warning, "Wrap QMessageBox::warning function.",
                 "usage: zv.dialog.msg_warning( \"text\" [ , \"title\", buttons, default_button ] )\n")
{
    return message(st, args, DialogSeam::Warning, QMessageBox::Ok);
}

// ---------------------------------------------------------------- registration

namespace {

// One object per function for the whole process, made on first use in
// list order and destroyed at exit in reverse order.
struct ZvLibrary {
    // These members use the default constructors, which register nothing. The objects thus belong
    // to no particular State, and zvs_register_base can publish them in several.
    __Function_registerMeta registerMeta;
    __Function_new new_;
    __Function_toTable toTable;
    __Function_connectSlotsByName connectSlotsByName;
    __Function_metaType metaType;
    __Function_ui_attach ui_attach;
    __Function_add_menu add_menu;
    __Function_add_separator add_separator;
    __Function_add_action add_action;
    __Function_menu_attach menu_attach;
    __Function_new_action_group new_action_group;
    __Function_new_action new_action;
    __Function_new_menu new_menu;
    __Function_remove remove;
    __Function_get_existing_directory get_existing_directory;
    __Function_get_open_filename get_open_filename;
    __Function_get_open_filenames get_open_filenames;
    __Function_get_save_filename get_save_filename;
    __Function_get_color get_color;
    __Function_get_double get_double;
    __Function_get_integer get_integer;
    __Function_get_text get_text;
    __Function_get_item get_item;
    __Function_msg_about msg_about;
    __Function_msg_critical msg_critical;
    __Function_msg_information msg_information;
    __Function_msg_question msg_question;
    __Function_msg_warning msg_warning;
};

} // namespace

// May be called for each State: the objects are made on the first call, and later calls just
// register the same ones again. They belong to the static object, so a State must not delete them.
void zvs_register_base(State* ls)
{
    static ZvLibrary lib;
    // Ties each object to the path scripts use, which can differ from the member's name:
    // menu_attach is zv.ui.menu.attach. A new function needs its declaration, a body, a member in
    // ZvLibrary and a row here; without the row it compiles but scripts can't reach it.
    const struct {
        const char* path;
        Function* f;
    } entries[] = {
        {"zv.registerMeta", &lib.registerMeta},
        {"zv.new", &lib.new_},
        {"zv.toTable", &lib.toTable},
        {"zv.connectSlotsByName", &lib.connectSlotsByName},
        {"zv.metaType", &lib.metaType},
        {"zv.ui.attach", &lib.ui_attach},
        {"zv.ui.menu.add_menu", &lib.add_menu},
        {"zv.ui.menu.add_separator", &lib.add_separator},
        {"zv.ui.menu.add_action", &lib.add_action},
        {"zv.ui.menu.attach", &lib.menu_attach},
        {"zv.ui.menu.new_action_group", &lib.new_action_group},
        {"zv.ui.menu.new_action", &lib.new_action},
        {"zv.ui.menu.new_menu", &lib.new_menu},
        {"zv.ui.menu.remove", &lib.remove},
        {"zv.dialog.get_existing_directory", &lib.get_existing_directory},
        {"zv.dialog.get_open_filename", &lib.get_open_filename},
        {"zv.dialog.get_open_filenames", &lib.get_open_filenames},
        {"zv.dialog.get_save_filename", &lib.get_save_filename},
        {"zv.dialog.get_color", &lib.get_color},
        {"zv.dialog.get_double", &lib.get_double},
        {"zv.dialog.get_integer", &lib.get_integer},
        {"zv.dialog.get_text", &lib.get_text},
        {"zv.dialog.get_item", &lib.get_item},
        {"zv.dialog.msg_about", &lib.msg_about},
        {"zv.dialog.msg_critical", &lib.msg_critical},
        {"zv.dialog.msg_information", &lib.msg_information},
        {"zv.dialog.msg_question", &lib.msg_question},
        {"zv.dialog.msg_warning", &lib.msg_warning},
    };
    // register_ creates the tables in the middle of a dotted path, so zv.ui and zv.ui.menu need no
    // rows of their own.
    for (const auto& e : entries)
        e.f->register_(ls, e.path);
}

} // namespace zvs
