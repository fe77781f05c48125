// Classes that the bridge tests publish to scripts: a QObject with every
// kind of member, a gadget, an object that forwards events, and a worker
// whose signal comes from another thread.
#pragma once

#include <QObject>
#include <QString>

#include "zvs_object.h"

// A type Qt has never been told about, so its pointer has no type id.
struct Opaque {
    int n = 0;
};

class Calc : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue RESET resetValue NOTIFY valueChanged)
    Q_PROPERTY(bool flag MEMBER m_flag)
    Q_PROPERTY(QString text MEMBER m_text)
    Q_PROPERTY(int ro READ ro)
    Q_PROPERTY(double ratio MEMBER m_ratio)
    Q_PROPERTY(uint big MEMBER m_big)
    Q_PROPERTY(QObject* peer MEMBER m_peer)
public:
    // Broken is negative, and a lookup on the class itself answers -1 for a missing key, so
    // Calc.Broken reads as nil in scripts while Calc.Mode.Broken still gives -2.
    enum Mode { Off = 0, On = 1, Broken = -2 };
    Q_ENUM(Mode)

    Q_INVOKABLE explicit Calc(QObject* parent = nullptr) : QObject(parent) { ++alive; }
    Q_INVOKABLE Calc(int a, int b) : m_value(a + b) { ++alive; }
    // Multiplies where the int overload adds, so the value tells which constructor ran: 2 and 3
    // give 6 here and 5 there. The cast drops the fraction.
    Q_INVOKABLE Calc(double a, double b) : m_value((int)(a * b)) { ++alive; }
    ~Calc() override { --alive; }

    int value() const { return m_value; }
    // Stores before it emits, so a handler that reads the property sees the new value. Writing an
    // equal value emits again.
    void setValue(int v)
    {
        m_value = v;
        emit valueChanged(v);
    }
    // Goes through setValue, so a reset also emits valueChanged, with -1. That differs from the
    // initial 0, which makes a reset visible.
    void resetValue() { setValue(-1); }
    int ro() const { return 7; }
    void setWo(int v) { m_wo = v; }

    Q_INVOKABLE int twice(int a) const { return 2 * a; }
    // With the object as the first value, nine arguments fill the ten values a Lua call can pass.
    Q_INVOKABLE int nine(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9) const
    {
        return a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9;
    }
    Q_INVOKABLE int eleven(int, int, int, int, int, int, int, int, int, int, int) const { return 11; }

    static int alive;
    int m_value = 0;
    // Starts true so that writing nil, which converts to false, shows as a change.
    bool m_flag = true;
    QString m_text = "text";
    int m_wo = 0;
    double m_ratio = 0.5;
    uint m_big = 0;
    QObject* m_peer = nullptr;
    int pings = 0;
    QString last;
    Opaque* opaque = nullptr;
    int opaque_calls = 0;
    Opaque own_opaque;
    QList<QObject*> taken;

public slots:
    int sum(int a, int b) const { return a + b; }
    void ping() { ++pings; }
    int pick(int a) { return a; }
    // The factor 100 shows the overload and the argument order: 1 and 2 give 102, swapped they
    // would give 201.
    int pick(int a, int b) { return a * 100 + b; }
    QString name() const { return "calc"; }
    void take_text(const QString& s) { last = s; }
    uint echo_uint(uint v) const { return v; }
    ushort echo_ushort(ushort v) const { return v; }
    uchar echo_uchar(uchar v) const { return v; }
    // Where char is signed, 200 comes back as 200 - 256 = -56.
    char echo_char(char v) const { return v; }
    short echo_short(short v) const { return v; }
    bool echo_bool(bool v) const { return v; }
    int echo_int(int v) const { return v; }
    qlonglong echo_ll(qlonglong v) const { return v; }
    qulonglong echo_ull(qulonglong v) const { return v; }
    float echo_float(float v) const { return v; }
    int echo_mode(Mode m) const { return (int)m; }
    QObject* echo_object(QObject* o) const { return o; }
    void take_opaque(Opaque* p) { opaque = p; ++opaque_calls; }
    // Forwards to take_opaque, so opaque_calls counts calls of both slots.
    void take_const_opaque(Opaque* const p) { take_opaque(p); }
    void take_calc(Calc* c) { taken.append(c); }
    // Points into this object: valid only while the Calc lives, and not to be deleted by the
    // receiver.
    Opaque* give_opaque() { return &own_opaque; }

signals:
    void fired();
    void valueChanged(int v);
    void pair(int a, int b);
    void clicked(bool on);
    void handed(Calc** slot);
};

// A value type for scripts; counts its instances.
class Point : public zvs::Gadget {
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)
    Q_PROPERTY(int y MEMBER y)
public:
    Q_INVOKABLE Point() { ++alive; }
    Q_INVOKABLE Point(int px, int py) : x(px), y(py) { ++alive; }
    ~Point() override { --alive; }
    // Q_GADGET adds no virtual metaObject, so each derived gadget overrides this too; otherwise a
    // Point3 would report itself as a Point.
    const QMetaObject* metaObject() const override { return &staticMetaObject; }
    Q_INVOKABLE int sum() const { return x + y; }
    Q_INVOKABLE int scaled(int f) const { return (x + y) * f; }

    int x = 0;
    int y = 0;
    static int alive;
};

// A gadget whose base also declares methods.
class Point3 : public Point {
    Q_GADGET
    Q_PROPERTY(int z MEMBER z)
public:
    // Runs Point's default constructor, which counts the instance in alive; x and y start at 0, so
    // volume is 0 until they are set.
    Q_INVOKABLE Point3() = default;
    const QMetaObject* metaObject() const override { return &staticMetaObject; }
    Q_INVOKABLE int volume() const { return x * y * z; }
    int z = 1;
};

// Offers its events to scripts.
class Probe : public zvs::Object {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Probe(QObject* parent = nullptr) : zvs::Object(parent) {}
    using zvs::Object::event;
};
