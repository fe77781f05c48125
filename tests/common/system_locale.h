// Runs a scope as if the user's system locale were another one: Qt's
// QLocale::system() (which Qt takes from LC_ALL / LANG, with its own locale
// data, so any name works) and, when the C library has that locale
// installed, the C library's formatting too. What the process had comes back
// afterwards. Needs Qt's private include folder (QSystemLocale).
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QtCore/private/qlocale_p.h>

#include <clocale>
#include <memory>
#include <string>

class SystemLocale
{
public:
    explicit SystemLocale(const char* name)
        : m_savedEnv(qgetenv("LC_ALL"))
    {
        const char* c = std::setlocale(LC_ALL, nullptr);
        m_savedC = c ? c : "C";
        qputenv("LC_ALL", name);
        m_cLibrary = std::setlocale(LC_ALL, name) != nullptr;
        // A new QSystemLocale makes Qt read the environment again on the
        // next use; dropping it (after the environment is back) does the
        // same for the locale the process had.
        m_reread.reset(new QSystemLocale);
    }
    ~SystemLocale()
    {
        if (m_savedEnv.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", m_savedEnv);
        std::setlocale(LC_ALL, m_savedC.c_str());
        m_reread.reset();
        QLocale::system();
    }
    SystemLocale(const SystemLocale&) = delete;
    SystemLocale& operator=(const SystemLocale&) = delete;

    // Whether the C library knows the locale (printf and strtod follow it).
    bool cLibrary() const { return m_cLibrary; }

private:
    QByteArray m_savedEnv;
    std::string m_savedC;
    bool m_cLibrary = false;
    std::unique_ptr<QSystemLocale> m_reread;
};
