// A State with the zv library and the test classes registered, a published
// Calc object, and a QString converter that a test can install for its own
// duration (the library brings none).
#pragma once

#include <QPointer>

#include "script_fixture.h"
#include "test_classes.h"
#include "zvs_metaobjecttable.h"
#include "zvs_metavalue.h"
#include "zvs_objectwrapper.h"

class QStringConvert : public zvs::MetaType<QString> {
public:
    QStringConvert() : zvs::MetaType<QString>(QMetaType::QString) {}
    zvs::Value qt2lua(zvs::State* st, const QString* s) override { return zvs::Value(st, *s); }
    bool lua2qt(QString* s, const zvs::ValueBase& v) override
    {
        *s = v.to_qstring();
        return true;
    }
};

class BridgeTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        st->register_meta("Calc", &Calc::staticMetaObject, nullptr);
        st->register_meta("Point", &Point::staticMetaObject, nullptr);
        st->register_meta("Point3", &Point3::staticMetaObject, nullptr);
        st->register_meta("Probe", &Probe::staticMetaObject, nullptr);
        calc = new Calc;
        st->set_global("calc", zvs::Value(st.get(), static_cast<QObject*>(calc)));
    }
    void TearDown() override
    {
        st.reset();
        delete calc.data();
    }
    double num(const char* expr) { return run(expr).value(0).to_number(); }

    QPointer<Calc> calc;
};
