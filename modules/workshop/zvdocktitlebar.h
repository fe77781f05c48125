// The title area of a dashboard dock: the upper half of the dock's rounded
// outline and its title, centred.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QSpacerItem;

namespace zvworkshop {

class ZVDockTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit ZVDockTitleBar(QWidget* parent = nullptr);
    ~ZVDockTitleBar() override;

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setTitleFontSize(int points);
    int margin() const { return m_margin; }
    // The dock lays its title area out by the size hint: tall enough for the
    // title, so the contents start under it (the full minimum height on all
    // six docks would not fit the dashboard on a 1080-line screen).
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Form {
        QHBoxLayout* horizontalLayout = nullptr;
        QSpacerItem* spacer = nullptr;
    };
    Form* m_form;
    int m_margin = 10;
    double m_cornerSize = 80.0;
    QString m_title;
    int m_titleFontSize = 20;
};

} // namespace zvworkshop
