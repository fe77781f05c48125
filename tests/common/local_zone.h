// Puts the process in another local time zone for the life of the object,
// so a test can step over a daylight-saving change; the zone the process
// had comes back afterwards.
#pragma once

#include <QByteArray>

#include <ctime>

class LocalZone
{
public:
    explicit LocalZone(const char* zone)
        : m_saved(qgetenv("TZ"))
    {
        set(zone);
    }
    ~LocalZone()
    {
        if (m_saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

    void set(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    QByteArray m_saved;
};
