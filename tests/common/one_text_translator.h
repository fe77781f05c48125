// A translator that knows one text of one context: stands in for a
// catalogue where a test needs to see a text follow the language.
#ifndef ONE_TEXT_TRANSLATOR_H
#define ONE_TEXT_TRANSLATOR_H

#include <QString>
#include <QTranslator>

#include <utility>

class OneTextTranslator : public QTranslator
{
public:
    OneTextTranslator(const char* context, QString source, QString translation)
        : m_context(context)
        , m_source(std::move(source))
        , m_translation(std::move(translation))
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, m_context) == 0 && QString::fromUtf8(source) == m_source)
            return m_translation;
        return {};
    }

private:
    const char* m_context;
    QString m_source;
    QString m_translation;
};

#endif
