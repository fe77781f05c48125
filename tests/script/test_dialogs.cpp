// Widgets from scripts: zv.ui.attach, the menu functions, and the dialog
// functions answered through the dialog seam (plus one real dialog).
#include "bridge_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QDockWidget>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "zvs_dialogs.h"

using zvs::DialogSeam;
using zvs::Value;

namespace {

// Answers every dialog from its fields and remembers the last call.
class FakeSeam : public DialogSeam {
public:
    // When false, the file, text and item dialogs look cancelled: the filename and directory
    // methods return an empty string, open_filenames an empty list, color an invalid QColor, and
    // the input methods clear *ok. about() and message() don't consult it.
    bool accept = true;
    QString answer = "answer";
    QStringList answers;
    QColor color_answer;
    // Returned by message() when its bit is in the offered set; otherwise the box reports Escape,
    // as if it had been dismissed.
    int button = QMessageBox::Yes;

    // From here down are the recorded arguments. note() overwrites the first four together on each
    // call, so a test must check them before the script opens another dialog.
    QString call;
    QWidget* parent = nullptr;
    QStringList texts;
    QList<double> numbers;
    // Written by color() alone, because a QColor fits neither texts nor numbers. It keeps its
    // value through calls of the other dialogs.
    QColor initial;

    QString existing_directory(QWidget* p, const QString& c, const QString& d, QFileDialog::Options o) override
    {
        // Flags and integers are stored as doubles so that one list type can hold them next to
        // real limits such as those of get_double.
        note("dir", p, {c, d}, {(double)o});
        return accept ? answer : QString();
    }
    QString open_filename(QWidget* p, const QString& c, const QString& d, const QString& f,
                          QFileDialog::Options o) override
    {
        note("open", p, {c, d, f}, {(double)o});
        return accept ? answer : QString();
    }
    QStringList open_filenames(QWidget* p, const QString& c, const QString& d, const QString& f,
                               QFileDialog::Options o) override
    {
        note("opens", p, {c, d, f}, {(double)o});
        return accept ? answers : QStringList();
    }
    QString save_filename(QWidget* p, const QString& c, const QString& d, const QString& f,
                          QFileDialog::Options o) override
    {
        note("save", p, {c, d, f}, {(double)o});
        return accept ? answer : QString();
    }
    QColor color(const QColor& init, QWidget* p) override
    {
        note("color", p, {}, {});
        initial = init;
        return accept ? color_answer : QColor();
    }
    double get_double(QWidget* p, const QString& t, const QString& l, double v, double mn, double mx, int dec,
                      bool* ok) override
    {
        note("double", p, {t, l}, {v, mn, mx, (double)dec});
        *ok = accept;
        // The value comes back even when *ok is false. A binding that ignored ok would hand 2.5 to
        // the script, where the cancel tests expect nil.
        return 2.5;
    }
    int get_int(QWidget* p, const QString& t, const QString& l, int v, int mn, int mx, int step, bool* ok) override
    {
        note("int", p, {t, l}, {(double)v, (double)mn, (double)mx, (double)step});
        *ok = accept;
        return 42;
    }
    QString get_text(QWidget* p, const QString& t, const QString& l, const QString& text, bool* ok) override
    {
        note("text", p, {t, l, text}, {});
        *ok = accept;
        return answer;
    }
    QString get_item(QWidget* p, const QString& t, const QString& l, const QStringList& items, int cur, bool ed,
                     bool* ok) override
    {
        // The items follow title and label in the same list, so get_item({'a'}) with default texts
        // is recorded as "", "", "a".
        note("item", p, QStringList{t, l} + items, {(double)cur, (double)ed});
        *ok = accept;
        // value() yields an empty string for an index outside the list instead of asserting.
        return items.value(cur);
    }
    void about(QWidget* p, const QString& t, const QString& text) override { note("about", p, {t, text}, {}); }
    int message(MessageKind k, QWidget* p, const QString& t, const QString& text, int b, int d) override
    {
        note("message", p, {t, text}, {(double)k, (double)b, (double)d});
        // b is a bit mask of the offered buttons. With b = 1024 (Ok) and button = Yes, the AND is
        // 0 and Escape is returned, so a test must pick a button that the box offers.
        return (b & button) ? button : QMessageBox::Escape;
    }

private:
    void note(const char* c, QWidget* p, const QStringList& t, const QList<double>& n)
    {
        call = c;
        parent = p;
        texts = t;
        numbers = n;
    }
};

// Runs the bridge tests with the fake in place of the real dialogs, so no call blocks waiting for
// a user. Tests that need Qt's own dialog use BridgeTest directly.
class DialogTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        DialogSeam::install(&seam);
    }
    void TearDown() override
    {
        // The seam is a member of this fixture and dies with it. Uninstalling it first keeps later
        // tests, some of which use BridgeTest, from reaching a destroyed object.
        DialogSeam::install(nullptr);
        BridgeTest::TearDown();
    }
    FakeSeam seam;
};

} // namespace

TEST_F(BridgeTest, AttachPlacesPartsInContainers)
{
    QMainWindow mw;
    // The docks and the central label start without a parent. Attaching them to mw hands them
    // over, and mw then deletes them when it goes out of scope.
    QDockWidget* left = new QDockWidget;
    QDockWidget* bottom = new QDockWidget;
    QLabel* central = new QLabel;
    QLabel* a = new QLabel(&mw);
    st->set_global("mw", Value(st.get(), &mw));
    st->set_global("left", Value(st.get(), static_cast<QObject*>(left)));
    st->set_global("bottom", Value(st.get(), static_cast<QObject*>(bottom)));
    st->set_global("central", Value(st.get(), static_cast<QObject*>(central)));
    st->set_global("a", Value(st.get(), static_cast<QObject*>(a)));
    // The optional third argument is a Qt::DockWidgetArea value: 8 is the bottom area, and leaving
    // it out puts the dock on the left.
    run("zv.ui.attach(mw, left) zv.ui.attach(mw, bottom, 8) zv.ui.attach(mw, central)");
    EXPECT_EQ(mw.dockWidgetArea(left), Qt::LeftDockWidgetArea);
    EXPECT_EQ(mw.dockWidgetArea(bottom), Qt::BottomDockWidgetArea);
    EXPECT_EQ(mw.centralWidget(), central);
    // A label cannot hold parts, so the call is refused. The message names the part (second
    // argument) first and the container (first argument) last.
    EXPECT_EQ(failure("zv.ui.attach(a, a)"), "zv.ui.attach: Can not attach a `QLabel' to a `QLabel' object.");
}

TEST_F(BridgeTest, AttachRefusesToPutAWidgetInsideItself)
{
    // Each case would make a widget its own ancestor, on which Qt's widget
    // code loops for ever; the call must fail and leave the tree as it was.
    QWidget top;
    // The tree is top > outer > inner, top > split > nested > scroll, and top > dock. This gives
    // the cases below a widget itself, its parent and its grandparent to try as the part.
    QMainWindow* outer = new QMainWindow(&top);
    QMainWindow* inner = new QMainWindow(outer);
    QSplitter* split = new QSplitter(&top);
    QSplitter* nested = new QSplitter(split);
    QDockWidget* dock = new QDockWidget(&top);
    QScrollArea* scroll = new QScrollArea(nested);
    for (auto [name, obj] : {std::pair<const char*, QObject*>{"outer", outer}, {"inner", inner}, {"split", split},
                             {"nested", nested}, {"dock", dock}, {"scroll", scroll}})
        st->set_global(name, Value(st.get(), obj));
    // The pairs cover a widget attached to itself, to its child (nested, split), and to its
    // grandchild (scroll, split), so a check of the direct parent alone would not be enough.
    const struct {
        const char* text;
        const char* msg;
    } cases[] = {
        {"zv.ui.attach(dock, dock)", "zv.ui.attach: Can not attach a `QDockWidget' to a `QDockWidget' object."},
        {"zv.ui.attach(split, split)", "zv.ui.attach: Can not attach a `QSplitter' to a `QSplitter' object."},
        {"zv.ui.attach(nested, split)", "zv.ui.attach: Can not attach a `QSplitter' to a `QSplitter' object."},
        {"zv.ui.attach(scroll, split)", "zv.ui.attach: Can not attach a `QSplitter' to a `QScrollArea' object."},
        {"zv.ui.attach(outer, outer)", "zv.ui.attach: Can not attach a `QMainWindow' to a `QMainWindow' object."},
        {"zv.ui.attach(inner, outer)", "zv.ui.attach: Can not attach a `QMainWindow' to a `QMainWindow' object."},
    };
    // The cases share one tree, so a refused call that still moved something would show in the
    // parent checks after the loop.
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.text), c.msg) << c.text;
    EXPECT_EQ(split->parent(), &top);
    EXPECT_EQ(outer->parent(), &top);
    EXPECT_EQ(dock->widget(), nullptr);

    // A descendant still moves up into an ancestor.
    run("zv.ui.attach(split, scroll)");
    // scroll leaves nested and becomes a direct child of split, which shows that the refusal
    // depends on direction and not on the two being related.
    EXPECT_EQ(scroll->parent(), split);
}

TEST_F(BridgeTest, MenuFunctionsBuildAndRefuse)
{
    QMainWindow mw;
    // mw owns the bar, the toolbar and the button, so they need no cleanup of their own.
    QMenuBar* bar = new QMenuBar(&mw);
    QToolBar* tools = new QToolBar(&mw);
    QPushButton* button = new QPushButton(&mw);
    st->set_global("bar", Value(st.get(), static_cast<QObject*>(bar)));
    st->set_global("tools", Value(st.get(), static_cast<QObject*>(tools)));
    st->set_global("button", Value(st.get(), static_cast<QObject*>(button)));
    // This action has no parent. remove(quit) and remove(file) work below without naming a
    // container, while remove(loose) is refused.
    QAction loose("loose");
    st->set_global("loose", Value(st.get(), static_cast<QObject*>(&loose)));

    // The second argument is the visible text and the third the object name, by which findChild
    // locates the menu. The number 3 is accepted as a text and becomes "3".
    run("file = zv.ui.menu.add_menu(bar, 'File', 'fileMenu') "
        "quit = zv.ui.menu.add_action(file, 'Quit', 'quitAction') "
        "sep = zv.ui.menu.add_separator(file, 'sep1') "
        "three = zv.ui.menu.add_action(tools, 3)");
    QMenu* file = bar->findChild<QMenu*>("fileMenu");
    // The pointer is dereferenced from here on, so the test has to stop if the menu was not found.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "File");
    ASSERT_EQ(file->actions().size(), 2);
    EXPECT_EQ(file->actions().at(0)->objectName(), "quitAction");
    EXPECT_TRUE(file->actions().at(1)->isSeparator());
    ASSERT_EQ(tools->actions().size(), 1);
    EXPECT_EQ(tools->actions().at(0)->text(), "3");

    // Each row passes an object of the wrong kind. In the new_action_group row quit is a proper
    // action and file is a menu, so the failure comes from converting the second argument, hence
    // the ValueBase prefix.
    const struct {
        const char* text;
        const char* msg;
    } errors[] = {
        {"zv.ui.menu.add_menu(button, 'x')", "zv.ui.menu.add_menu: Bad object type."},
        {"zv.ui.menu.add_separator(bar)", "zv.ui.menu.add_separator: Bad object type."},
        {"zv.ui.menu.add_action(button, 'x')", "zv.ui.menu.add_action: Bad object type."},
        {"zv.ui.menu.attach(bar, zv.ui.menu.new_action_group())",
         "zv.ui.menu.attach: Can not attach a `QActionGroup' object to a `QMenuBar' object."},
        {"zv.ui.menu.new_action_group(quit, file)", "ValueBase: Can not cast this Object to the `QAction' class."},
        {"zv.ui.menu.remove(loose)", "zv.ui.menu.remove: Bad QWidget object type."},
    };
    for (const auto& e : errors)
        EXPECT_EQ(failure(e.text), e.msg) << e.text;
    // The wording is left open here; what matters is the failure, and that the toolbar still has
    // its single action afterwards.
    EXPECT_NE(failure("zv.ui.menu.add_action(tools, {})"), "");
    EXPECT_EQ(tools->actions().size(), 1);
    EXPECT_EQ(button->findChildren<QMenu*>().size(), 0);

    // Groups, attaching and removing.
    run("g = zv.ui.menu.new_action_group(quit) zv.ui.menu.attach(tools, quit) "
        "sub = zv.ui.menu.new_menu(button) zv.ui.menu.attach(bar, sub)");
    EXPECT_EQ(file->actions().at(0)->actionGroup()->actions().size(), 1);
    // An action can sit in several widgets at once: quit joins "3" in the toolbar and remains in
    // the File menu.
    EXPECT_EQ(tools->actions().size(), 2);
    EXPECT_EQ(bar->actions().size(), 2);
    // sub was created with button as its parent, so the bar to remove it from is named explicitly.
    // The bar goes from two entries to none, the File menu from two to one.
    run("zv.ui.menu.remove(quit) zv.ui.menu.remove(sub, bar) zv.ui.menu.remove(file)");
    EXPECT_EQ(file->actions().size(), 1); // the separator stays
    EXPECT_EQ(bar->actions().size(), 0);
}

TEST_F(DialogTest, FileDialogsPassArgumentsAndCancel)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    run("r = zv.dialog.get_open_filename('Open', '/tmp', '*.lua')");
    EXPECT_EQ(seam.call, "open");
    // The dialog's parent is compared with what Qt reports as active, not with &window, so the
    // check also holds where the platform does not activate the window.
    EXPECT_EQ(seam.parent, QApplication::activeWindow());
    EXPECT_EQ(seam.texts, (QStringList{"Open", "/tmp", "*.lua"}));
    EXPECT_EQ(seam.numbers, QList<double>{0});
    EXPECT_EQ(str(st->get_global("r")), "answer");
    run("zv.dialog.get_existing_directory()");
    // The directory dialog has a default option of its own, unlike get_open_filename, which passes
    // 0.
    EXPECT_EQ(seam.numbers, QList<double>{QFileDialog::ShowDirsOnly});

    seam.accept = false;
    EXPECT_EQ(str(run("return zv.dialog.get_open_filename()").value(0)), "");
    EXPECT_EQ(str(run("return zv.dialog.get_save_filename()").value(0)), "");
    // A cancelled multiple selection must still give something that # can measure, so scripts can
    // loop over it without testing for nil.
    EXPECT_EQ(run("return #zv.dialog.get_open_filenames()").value(0).to_number(), 0);
    seam.accept = true;
    seam.answers = QStringList{"a", "b"};
    EXPECT_EQ(run("local t = zv.dialog.get_open_filenames() return t[1] .. t[2]").value(0).to_string(), "ab");
}

TEST_F(DialogTest, ColorNumberTextAndItemDialogs)
{
    seam.color_answer = QColor(1, 2, 3);
    EXPECT_EQ(run("return zv.dialog.get_color(10, 20)").size(), 3);
    // Two components are not enough for a colour, so the dialog starts from white. With three, as
    // in the next call, alpha is filled in as 255.
    EXPECT_EQ(seam.initial, QColor(Qt::white));
    EXPECT_EQ(run("return zv.dialog.get_color(10, 20, 30)").value(2).to_number(), 3);
    EXPECT_EQ(seam.initial, QColor(10, 20, 30, 255));
    seam.accept = false;
    // size() is checked instead of is_nil() because it tells an empty result list from a list
    // holding one nil.
    EXPECT_EQ(run("return zv.dialog.get_color()").size(), 0); // no value at all

    // The numbers follow the order in which the fake notes them: value, minimum, maximum, then
    // decimals for get_double or step for get_integer. The string '5' arrives as the number 5.
    const struct {
        const char* text;
        const char* call;
        QList<double> numbers;
    } defaults[] = {
        {"return zv.dialog.get_double()", "double", {0, -2147483647, 2147483647, 1}},
        {"return zv.dialog.get_integer('t', 'l', '5')", "int", {5, -2147483647, 2147483647, 1}},
    };
    for (const auto& d : defaults) {
        seam.accept = false;
        // Cancelling gives nil even though the fake returned 2.5 or 42, so the binding must look
        // at ok.
        EXPECT_TRUE(run(d.text).value(0).is_nil()) << d.text;
        EXPECT_EQ(seam.call, d.call);
        EXPECT_EQ(seam.numbers, d.numbers) << d.text;
    }
    seam.accept = true;
    EXPECT_EQ(run("return zv.dialog.get_double()").value(0).to_number(), 2.5);
    EXPECT_EQ(run("return zv.dialog.get_integer()").value(0).to_number(), 42);
    EXPECT_EQ(str(run("return zv.dialog.get_text('t', 'l', 'init')").value(0)), "answer");
    EXPECT_EQ(seam.texts, (QStringList{"t", "l", "init"}));
    EXPECT_NE(failure("zv.dialog.get_text(nil)"), "");

    // Items stop at the first nil; the index is 0-based.
    EXPECT_EQ(str(run("return zv.dialog.get_item({'a', nil, 'c'})").value(0)), "a");
    EXPECT_EQ(seam.texts, (QStringList{"", "", "a"}));
    // Index 1 selects the second item, 'b'. Title and label come after the index and the editable
    // flag, and the flag true is recorded as 1.
    EXPECT_EQ(str(run("return zv.dialog.get_item({'a', 'b'}, 1, true, 'T', 'L')").value(0)), "b");
    EXPECT_EQ(seam.numbers, (QList<double>{1, 1}));
    // The list of items has no default, and the message counts arguments from 0.
    EXPECT_EQ(failure("zv.dialog.get_item()"),
              "Function: The argument 0 is missing, an argument of type `QList<QString>' is expected.");
}

TEST_F(DialogTest, MessageBoxesReturnTheButton)
{
    EXPECT_EQ(run("return zv.dialog.msg_question('sure?')").value(0).to_number(), QMessageBox::Yes);
    // 81920 is 16384 + 65536, the Yes and No buttons, and the final 0 means that no default button
    // is set.
    EXPECT_EQ(seam.numbers, (QList<double>{DialogSeam::Question, 81920, 0}));
    seam.button = QMessageBox::No;
    EXPECT_EQ(run("return zv.dialog.msg_question('sure?')").value(0).to_number(), QMessageBox::No);
    // The warning box offers Ok alone (1024). If button were still No, the fake would answer
    // Escape.
    seam.button = QMessageBox::Ok;
    EXPECT_EQ(run("return zv.dialog.msg_warning('w', 'T')").value(0).to_number(), QMessageBox::Ok);
    EXPECT_EQ(seam.numbers, (QList<double>{DialogSeam::Warning, 1024, 0}));
    EXPECT_TRUE(run("return zv.dialog.msg_about('text')").value(0).is_nil());
    // Scripts give the text first and the title second, while the seam receives the title first. A
    // missing title becomes an empty string.
    EXPECT_EQ(seam.texts, (QStringList{"", "text"}));
    EXPECT_EQ(failure("zv.dialog.msg_critical()"),
              "Function: The argument 0 is missing, an argument of type `QString' is expected.");
}

TEST_F(BridgeTest, RealInputDialogIsAcceptedOffscreen)
{
    // Qt's own dialog, accepted by a timer once it shows.
    QTimer timer;
    // run() blocks inside the dialog's own event loop, and the timer fires in that loop. Without
    // it the test would never return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (QInputDialog* d = qobject_cast<QInputDialog*>(w))
                if (d->isVisible()) {
                    // 7 differs from the initial 1 and lies within 0 to 10, so the spin box does
                    // not clamp it and the result must come from this edit.
                    d->setIntValue(7);
                    d->accept();
                }
    });
    // The timer repeats, so a tick that comes before the dialog is visible does no harm; a later
    // one accepts it.
    timer.start(20);
    EXPECT_EQ(run("return zv.dialog.get_integer('T', 'L', 1, 0, 10)").value(0).to_number(), 7);
}

TEST_F(BridgeTest, SampleMainWindowFromAScript)
{
    // As the console does: widget classes with factories and a QString
    // converter of the host's own.
    QStringConvert conv;
    // The factories return void*, which loses the type. Casting to QObject* first fixes the
    // address that the pointer stands for, so it can be turned back into a QObject* correctly.
    st->register_meta("QMainWindow", &QMainWindow::staticMetaObject, [] { return (void*)static_cast<QObject*>(new QMainWindow); });
    st->register_meta("QMenuBar", &QMenuBar::staticMetaObject, [] { return (void*)static_cast<QObject*>(new QMenuBar); });
    st->register_meta("QToolBar", &QToolBar::staticMetaObject, [] { return (void*)static_cast<QObject*>(new QToolBar); });
    st->register_meta("QDockWidget", &QDockWidget::staticMetaObject, [] { return (void*)static_cast<QObject*>(new QDockWidget); });
    st->register_meta("QStatusBar", &QStatusBar::staticMetaObject, [] { return (void*)static_cast<QObject*>(new QStatusBar); });
    st->register_meta("QLabel", &QLabel::staticMetaObject, [] { return (void*)static_cast<QObject*>(new QLabel); });
    QFile f(ZVS_TEST_DATA_DIR "/mainwindow.lua");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    st->exec_chunk(f);
    QMainWindow* mw = qobject_cast<QMainWindow*>(st->get_global("window").to_qobject());
    ASSERT_NE(mw, nullptr);
    EXPECT_EQ(mw->windowTitle(), "Script host sample");
    ASSERT_NE(mw->menuBar()->findChild<QMenu*>("fileMenu"), nullptr);
    EXPECT_EQ(mw->findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(mw->findChildren<QDockWidget*>().size(), 1);
    EXPECT_EQ(mw->statusBar()->currentMessage(), "Ready");
    QLabel* central = qobject_cast<QLabel*>(mw->centralWidget());
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(central->text(), "Hello from Lua");
    EXPECT_TRUE(mw->isVisible());
    // The dock's title is shown whole: the text, with the style's indents
    // on both sides, fits left of the dock's buttons.
    QDockWidget* dock = mw->findChild<QDockWidget*>();
    // Forces pending layout work, so that the positions read below are final.
    mw->layout()->activate();
    // Starts at the right edge and moves left to the leftmost visible button; without visible
    // buttons the full width counts.
    int buttonsLeft = dock->width();
    for (QAbstractButton* b : dock->findChildren<QAbstractButton*>())
        if (b->isVisible())
            buttonsLeft = std::min(buttonsLeft, b->x());
    const int margin = dock->style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, dock);
    const QFontMetrics fm = dock->fontMetrics();
    // With buttons starting at 200, a margin of 2 and a descent of 3, the title may take 200 - 4 -
    // 8 = 188 pixels.
    EXPECT_GE(buttonsLeft - 2 * margin - 2 * (fm.descent() + 1), fm.horizontalAdvance(dock->windowTitle()));
    // File > Quit closes the window through a Lua slot.
    mw->menuBar()->findChild<QMenu*>("fileMenu")->actions().at(0)->trigger();
    // With the variable set, the window closed by Quit is shown again and saved as an image, so
    // the check that it is hidden runs only in the other branch.
    if (qEnvironmentVariableIsSet("ZVS_SAMPLE_PNG")) {
        mw->show();
        QApplication::processEvents();
        mw->grab().save(qEnvironmentVariable("ZVS_SAMPLE_PNG"));
    } else {
        EXPECT_FALSE(mw->isVisible());
    }
}
