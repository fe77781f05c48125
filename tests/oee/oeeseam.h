// A modal seam for the OEE page tests: it records message boxes and busy
// runs, answers file choosers and page dialogs with scripted functions, and
// never opens a nested event loop of its own unless a test asks it to.
#pragma once

#include <QDialog>
#include <QTest>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "dkmodalseam.h"

namespace oeetest {

// Shows a dialog and waits, serving events, until something closes it, as
// its modal run would; 0 when nothing did in time.
inline int runShown(QDialog* dialog, int timeoutMs = 10000)
{
    dialog->setResult(0);
    dialog->show();
    if (!QTest::qWaitFor([&] { return !dialog->isVisible(); }, timeoutMs)) {
        dialog->hide();
        return 0;
    }
    return dialog->result();
}

class Seam : public DKModalSeam
{
public:
    struct Box {
        QString title;
        QString text;
        QStringList buttons;
    };

    Seam() { DKModalSeam::install(this); }
    ~Seam() override { DKModalSeam::install(nullptr); }

    int boxAnswer = 0;
    QList<Box> boxes;
    QStringList busyTitles; // progress dialog runs: the title label's text is not read, only counted
    int progressRuns = 0;
    std::function<int(QDialog*)> onProgress = [](QDialog*) { return 1; };
    std::function<int(QDialog*)> onBusy = [](QDialog*) { return 1; };
    std::function<int(QDialog*)> onDialog = [](QDialog*) { return 0; };
    // Runs while a message box would be up, as queued events then do.
    std::function<void()> whileBoxShown = [] {};
    QString saveAnswer;
    QString saveStart;
    QString saveFilter;
    QList<QUrl> opened;

    int messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget*,
                   QMessageBox::Icon) override
    {
        boxes.append(Box{title, text, buttons});
        whileBoxShown();
        return boxAnswer;
    }
    int runProgress(QDialog* dialog) override
    {
        ++progressRuns;
        return onProgress(dialog);
    }
    int runBusy(QDialog* dialog) override { return onBusy(dialog); }
    int runDialog(QDialog* dialog) override { return onDialog(dialog); }
    QString saveFileName(QWidget*, const QString&, const QString& dir, const QString& filter) override
    {
        saveStart = dir;
        saveFilter = filter;
        return saveAnswer;
    }
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out.append(b.text);
        return out;
    }
};

} // namespace oeetest
