// ZVCustomTitle: a ready-made title bar (logo, title, cloud-sync, minimise,
// maximise and close buttons) to hand to a frameless window's
// setTitleBarButtons().
#ifndef ZVCUSTOMTITLE_H
#define ZVCUSTOMTITLE_H

#include <QWidget>

class QPushButton;

namespace Ui {
class ZVCustomTitle;
}

class ZVCustomTitle : public QWidget
{
    Q_OBJECT

public:
    // A parent window becomes frameless (its flags are replaced).
    explicit ZVCustomTitle(QWidget* parent = nullptr);
    ~ZVCustomTitle() override;

    void setTitle(const QString& text);
    void setLogoVisible(bool visible);
    void setButtonsVisible(bool visible);
    void setCloudSyncVisible(bool visible);
    void setMinimizeVisible(bool visible);
    void setMaximizeVisible(bool visible);
    void setCloseVisible(bool visible);
    QPushButton* cloudSyncButton() const;
    QPushButton* minimizeButton() const;
    QPushButton* maximizeButton() const;
    QPushButton* closeButton() const;

private:
    Ui::ZVCustomTitle* ui;
};

#endif
