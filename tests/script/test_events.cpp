// Events offered to script handlers: the event table, outcomes, and the
// handler() escape back to QObject's own processing.
#include "bridge_fixture.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

using zvs::Value;

namespace {

class EventTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        probe = new Probe;
        st->set_global("probe", Value(st.get(), static_cast<QObject*>(probe)));
    }
    void TearDown() override
    {
        st.reset();
        delete probe;
        BridgeTest::TearDown();
    }
    // The fields the last handler call saw, as "name=value" sorted.
    std::string fields()
    {
        return run("local n = {} for k, v in pairs(seen) do if k ~= 'event' then n[#n + 1] = k .. '=' .. "
                   "(type(v) == 'number' and ('%d'):format(v) or type(v)) end end table.sort(n) "
                   "return table.concat(n, ',')")
            .value(0)
            .to_string()
            .constData();
    }
    Probe* probe = nullptr;
};

} // namespace

TEST_F(EventTest, MouseAndKeyEventsCarryTheirFields)
{
    run("function probe.MouseButtonPress(self, e) seen = e return true end "
        "function probe.KeyPress(self, e) seen = e return 0 end");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(30, 40), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_TRUE(probe->event(&press));
    EXPECT_EQ(fields(), "buttons=1,globalX=30,globalY=40,x=3,y=4");
    EXPECT_EQ(run("return type(seen.event)").value(0).to_string(), "userdata");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(probe->event(&key)); // 0 counts as handled
    EXPECT_EQ(fields(), "key=65");
}

TEST_F(EventTest, OnlyNamedTypesAreOffered)
{
    run("calls = 0 probe.Timer = function() calls = calls + 1 return true end "
        "function probe.Wheel(self, e) seen = e calls = calls + 1 return true end "
        "function probe.DragLeave(self, e) seen = e return false end");
    QTimerEvent timer(1);
    probe->event(&timer);
    EXPECT_EQ(run("return calls").value(0).to_number(), 0);
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(probe->event(&wheel));
    EXPECT_EQ(fields(), "");
    QDragLeaveEvent leave;
    EXPECT_FALSE(probe->event(&leave));
    EXPECT_EQ(fields(), "");
}

TEST_F(EventTest, DragEventsAndAcceptance)
{
    run("function probe.DragEnter(self, e) seen = e return false end");
    QMimeData mime;
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    EXPECT_FALSE(probe->event(&enter));
    EXPECT_TRUE(enter.isAccepted()); // accepted whatever the handler says
    EXPECT_EQ(fields(), "source=userdata,x=5,y=6");
    // A drag from elsewhere has no source object: a wrapper without object.
    EXPECT_EQ(str(run("return seen.source").value(0)), "(null)");
}

TEST_F(EventTest, HandlerErrorsEmptyResultsAndTheEscape)
{
    const QEvent::Type t = QEvent::MouseButtonRelease;
    QMouseEvent release(t, QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);

    run("function probe.MouseButtonRelease(self, e) error('bad handler') end");
    errors.clear();
    EXPECT_FALSE(probe->event(&release));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().contains("bad handler")) << errors.last().toStdString();

    run("function probe.MouseButtonRelease(self, e) end");
    EXPECT_FALSE(probe->event(&release));

    run("function probe.MouseButtonRelease(self, e) old = e return self:handler(e) end");
    EXPECT_FALSE(probe->event(&release)); // as without a handler: QObject ignores it

    // An event table kept from an earlier call is refused.
    EXPECT_EQ(failure("return probe:handler(old)"), "Object: handler() takes only the event being offered to this object.");

    // An object scripts never saw has no handler.
    Probe unseen;
    EXPECT_FALSE(unseen.event(&release));
}
