// Helpers of the widget kit's tests: a modal seam that answers message boxes
// and modal runs without a nested loop and records what it was asked, and
// image comparison.
#ifndef WIDGET_TESTING_H
#define WIDGET_TESTING_H

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <functional>

#include "dkmodalseam.h"

namespace widgettest {

class AnsweringSeam : public DKModalSeam
{
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
        bool onGuiThread = false;
    };

    AnsweringSeam() { DKModalSeam::install(this); }
    ~AnsweringSeam() override { DKModalSeam::install(nullptr); }

    // The index the next boxes answer with (-1: closed without a button).
    int boxAnswer = 0;
    // Runs instead of the modal runs; the default answers 1 at once.
    std::function<int(QDialog*)> onProgress = [](QDialog*) { return 1; };
    std::function<int(QDialog*)> onBusy = [](QDialog*) { return 1; };
    // Called inside messageBox, before it answers.
    std::function<void(const Box&)> onBox;

    int messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget*,
                   QMessageBox::Icon) override
    {
        Box box{title, text, buttons, QThread::currentThread() == qApp->thread()};
        if (onBox)
            onBox(box);
        QMutexLocker lock(&m_mutex);
        m_boxes.append(box);
        return boxAnswer;
    }
    int runProgress(QDialog* dialog) override { return onProgress(dialog); }
    int runBusy(QDialog* dialog) override { return onBusy(dialog); }

    QList<Box> boxes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_boxes;
    }

private:
    mutable QMutex m_mutex;
    QList<Box> m_boxes;
};

// Both as 32-bit ARGB, so formats do not decide the comparison.
inline bool sameImage(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

inline bool iconShows(const QIcon& icon, const QString& resource, int side = 16)
{
    return sameImage(icon.pixmap(side, side).toImage(), QImage(resource));
}

} // namespace widgettest

#endif
