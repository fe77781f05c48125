// A rounded progress bar with a translucent gradient over the filled part.
#pragma once

#include <QProgressBar>

class ZVProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ZVProgressBar(QWidget* parent = nullptr);

    void setProgressValue(int value);
    void setProgressRange(int maximum);
    int progressValue() const { return m_value; }
    int progressMaximum() const { return m_maximum; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
    int m_maximum = 100;
};
