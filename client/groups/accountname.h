// The rule for account and operator user names typed or imported here: a
// name with white space at either end, or with a control or invisible
// format character anywhere, is shown exactly like another name ("admin "
// as "admin") while the server stores it as a second account.
#ifndef ACCOUNTNAME_H
#define ACCOUNTNAME_H

#include <QChar>
#include <QString>

namespace accountname {

inline bool isLookAlike(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (name.front().isSpace() || name.back().isSpace())
        return true;
    for (const QChar c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

} // namespace accountname

#endif
