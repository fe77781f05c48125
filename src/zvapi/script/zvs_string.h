/* zvs::String: the byte string of the script host. It holds UTF-8 text;
 * every message of the host is one, with '%' placeholders that arg() fills
 * from left to right. Messages travel as thrown String objects. */
#ifndef ZVS_STRING_H
#define ZVS_STRING_H

#include <QByteArray>
#include <QString>

#include "zv_type.h"

namespace zvs {

class ZVAPI_EXPORT String : public QByteArray {
public:
    String() = default;
    String(const char* s) : QByteArray(s) {}
    String(const char* s, int size) : QByteArray(s, size) {}
    String(const QByteArray& b) : QByteArray(b) {}
    String(const QString& s) : QByteArray(s.toUtf8()) {}

    /* All the bytes, zero bytes included: Qt's QByteArray overload stops at
     * the first zero byte, which would cut script text short (and let a
     * plug-in name drop its suffix). */
    QString to_qstring() const { return isNull() ? QString() : QString::fromUtf8(constData(), size()); }
    operator const char*() const { return constData(); }

    /* Replaces the first '%' by x; without a '%' the string is unchanged. */
    String& arg(const QByteArray& x);
    String& arg(const char* x) { return arg(QByteArray(x)); }
    String& arg(const String& x) { return arg(static_cast<const QByteArray&>(x)); }
    String& arg(const QString& x) { return arg(x.toUtf8()); }
    String& arg(int x) { return arg(QByteArray::number(x)); }
};

} // namespace zvs

#endif
