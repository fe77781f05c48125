// A modal seam that answers message boxes at once and records each as
// "title/text". Installed for its lifetime.
#ifndef BOXSEAM_H
#define BOXSEAM_H

#include <QStringList>

#include "dkmodalseam.h"

struct BoxSeam : DKModalSeam {
    BoxSeam() { install(this); }
    ~BoxSeam() override { install(nullptr); }
    int messageBox(const QString& title, const QString& text, const QStringList& buttons, QWidget*,
                   QMessageBox::Icon) override
    {
        boxes << title + QLatin1Char('/') + text;
        return buttons.size() > 1 ? answer : 0;
    }
    QStringList boxes;
    int answer = 0; // of a two-button box: 0 the first
};

#endif
