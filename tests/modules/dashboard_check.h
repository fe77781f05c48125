// What a user would see wrong on a dashboard window: a name or figure cut
// to "…" (or drawn in less room than it needs), text items drawn over each
// other, and text of the other language. Reads the widgets, not pixels:
// labels, buttons and the cells of item views, which hold every machine
// name, IP and figure the dashboards show as text.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <memory>

namespace dashboardcheck {

struct TextItem {
    QString text;
    QRect rect;    // in the window's coordinates
    int needed;    // pixels the whole text takes
    QString where; // object name or class, for the failure message
};

inline QString nameOf(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// Every visible text item of the window: labels, buttons and the cells of
// item views within their viewport (a cell scrolled out of sight is not
// shown, so not cut).
inline QList<TextItem> textItems(QWidget* window)
{
    QList<TextItem> items;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const QPoint origin = w->mapTo(window, QPoint(0, 0));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty() && !label->wordWrap())
                items.append({label->text(), QRect(origin, w->size()),
                    w->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin(), nameOf(w)});
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().isEmpty())
                items.append({button->text(), QRect(origin, w->size()), w->fontMetrics().horizontalAdvance(button->text()),
                    nameOf(w)});
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            const QRect seen = view->viewport()->rect();
            const QPoint at = view->viewport()->mapTo(window, QPoint(0, 0));
            QList<QModelIndex> parents{QModelIndex()};
            while (!parents.isEmpty()) {
                const QModelIndex parent = parents.takeLast();
                for (int r = 0; r < model->rowCount(parent); ++r) {
                    for (int c = 0; c < model->columnCount(parent); ++c) {
                        const QModelIndex i = model->index(r, c, parent);
                        const QRect cell = view->visualRect(i);
                        const QString text = i.data(Qt::DisplayRole).toString();
                        if (text.isEmpty() || !cell.intersects(seen))
                            continue;
                        const QVariant f = i.data(Qt::FontRole);
                        const QFont font = f.isValid() ? qvariant_cast<QFont>(f).resolve(view->font()) : view->font();
                        items.append({text, cell.translated(at), QFontMetrics(font).horizontalAdvance(text) + margin,
                            nameOf(view)});
                    }
                    if (model->hasChildren(model->index(r, 0, parent)))
                        parents.append(model->index(r, 0, parent));
                }
            }
        }
    }
    return items;
}

// Items shown shortened: an ellipsis in the shown text, or less room than
// the text takes.
inline QStringList elided(const QList<TextItem>& items)
{
    QStringList out;
    for (const TextItem& t : items)
        if (t.text.contains(QChar(0x2026)) || t.rect.width() < t.needed)
            out << QStringLiteral("%1 \"%2\" in %3 of %4 px").arg(t.where, t.text).arg(t.rect.width()).arg(t.needed);
    return out;
}

// Labels and buttons drawn over each other (cells of one view never are).
inline QStringList overlapping(const QList<TextItem>& items)
{
    QStringList out;
    for (int i = 0; i < items.size(); ++i)
        for (int j = i + 1; j < items.size(); ++j)
            if (items.at(i).where != items.at(j).where && items.at(i).rect.intersects(items.at(j).rect)
                && !items.at(i).rect.contains(items.at(j).rect) && !items.at(j).rect.contains(items.at(i).rect))
                out << QStringLiteral("\"%1\" over \"%2\"").arg(items.at(i).text, items.at(j).text);
    return out;
}

// Texts of the other language: Chinese in an English window; English words
// (four letters or more) in a Chinese one. Data (machine, group, order and
// file names) and the given words of both languages do not count.
inline QStringList otherLanguage(const QStringList& texts, bool english, const QStringList& data,
    const QStringList& bothLanguages = {QStringLiteral("OEE")})
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{4,}"));
    QStringList out;
    for (QString text : texts) {
        for (const QString& d : data)
            text.remove(d);
        for (const QString& w : bothLanguages)
            text.remove(w);
        if (english ? text.contains(chinese) : text.contains(word))
            out << text;
    }
    return out;
}

inline QStringList textsOf(const QList<TextItem>& items)
{
    QStringList out;
    for (const TextItem& t : items)
        out << t.text;
    return out;
}

// The window `open` builds for a screen size, looked at in Chinese and in
// English (the client's translations in the folder `langrc`) on a 1366x768
// and a 1920x1080 screen: nothing elided, nothing over each other, nothing
// in the other language beyond `data`. `more` adds the window's painted
// texts (titles, captions) and checks of its own.
inline void lookInBothLanguagesAndSizes(const QString& langrc, const QStringList& data,
    const std::function<std::unique_ptr<QWidget>(const QSize&)>& open,
    const std::function<QStringList(QWidget&)>& more = {})
{
    for (const bool english : {false, true}) {
        QTranslator translator;
        if (english) {
            ASSERT_TRUE(translator.load(QStringLiteral("en.qm"), langrc));
            QCoreApplication::installTranslator(&translator);
        }
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(english ? "en" : "zh").arg(size.width()).arg(size.height()).toStdString());
            const std::unique_ptr<QWidget> window = open(size);
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            const QList<TextItem> items = textItems(window.get());
            EXPECT_FALSE(items.isEmpty());
            EXPECT_EQ(elided(items).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(overlapping(items).join(QLatin1Char('\n')).toStdString(), "");
            QStringList texts = textsOf(items);
            texts << window->windowTitle();
            if (more)
                texts << more(*window);
            EXPECT_EQ(otherLanguage(texts, english, data).join(QLatin1Char('|')).toStdString(), "");
        }
        if (english)
            QCoreApplication::removeTranslator(&translator);
    }
}

// Shows a window at a screen's size, as the dashboards open.
inline bool showAt(QWidget& window, const QSize& size)
{
    window.resize(size);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

} // namespace dashboardcheck
