// Helpers of the file and remote page tests: a modal seam that records
// message boxes, file choosers and busy runs and answers them from a
// script, and waiting with a deadline.
#ifndef FILES_TESTING_H
#define FILES_TESTING_H

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

#include "dkmodalseam.h"

namespace filestest {

inline bool waitUntil(const std::function<bool()>& pred, int ms = 5000)
{
    return QTest::qWaitFor(pred, ms);
}

class FileSeam : public DKModalSeam
{
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
    };

    FileSeam() { DKModalSeam::install(this); }
    ~FileSeam() override { DKModalSeam::install(nullptr); }

    int messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget*,
                   QMessageBox::Icon) override
    {
        boxes.append(Box{title, text, buttons});
        // Runs once, as something arriving while the box is open would.
        if (std::function<void()> f = std::exchange(duringBox, nullptr))
            f();
        return boxAnswer;
    }
    // A busy run: the script runs inside it (as an answer would arrive in
    // the dialog's loop); with waitForEnd the run then lasts until the
    // dialog is ended or the deadline passes, else it ends at once as a
    // cancel would.
    int runProgress(QDialog* dialog) override
    {
        QStringList texts;
        for (const char* name : {"label_title", "label_content"})
            if (const QLabel* label = dialog->findChild<QLabel*>(QLatin1String(name)))
                if (!label->text().isEmpty())
                    texts << label->text();
        busyTexts.append(texts);
        bool ended = false;
        QMetaObject::Connection c = QObject::connect(dialog, &QDialog::finished, [&ended] { ended = true; });
        if (duringBusy)
            duringBusy();
        if (waitForEnd && !ended)
            ended = QTest::qWaitFor([&] { return ended; }, 10000);
        QObject::disconnect(c);
        return ended ? 1 : 0;
    }
    QString existingDirectory(QWidget*, const QString& caption, const QString&) override
    {
        captions << caption;
        // Runs once, as something arriving while the chooser is open would.
        if (std::function<void()> f = std::exchange(duringChooser, nullptr))
            f();
        return folder;
    }
    QStringList openFileNames(QWidget*, const QString& caption, const QString&, const QString& filter) override
    {
        captions << caption;
        filters << filter;
        return chosenFiles;
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        captions << caption;
        filters << filter;
        saveDirs << dir;
        return savedName;
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const Box& b : boxes)
            texts << b.text;
        return texts;
    }

    QList<Box> boxes;
    int boxAnswer = 0;
    QList<QStringList> busyTexts;
    std::function<void()> duringBusy;
    std::function<void()> duringBox;
    std::function<void()> duringChooser;
    bool waitForEnd = false;
    QString folder;
    QStringList chosenFiles;
    QString savedName;
    QStringList captions;
    QStringList filters;
    QStringList saveDirs;
};

} // namespace filestest

#endif
