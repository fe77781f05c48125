// ZVDockTitle: the title bar the work area puts on each page's dock: a
// caption at the left and a flat full-screen toggle at the right. A click
// flips the title's own flag, swaps the icon and emits sClicked(); what full
// screen means is the work area's business.
#ifndef ZVDOCKTITLE_H
#define ZVDOCKTITLE_H

#include <QWidget>

namespace Ui {
class ZVDockTitle;
}

class ZVDockTitle : public QWidget
{
    Q_OBJECT

public:
    explicit ZVDockTitle(QWidget* parent = nullptr);
    ~ZVDockTitle() override;

    void setTitle(const QString& text);
    void setTitleVisible(bool visible);
    bool isFullScreen() const { return m_fullScreen; }
    // Puts flag and icon in the state a click that ended in it would give,
    // without emitting: for a page detached or docked other than by the
    // button (a double-click on the title, the logout), so the button keeps
    // offering the way back.
    void setFullScreen(bool fullScreen);

signals:
    void sClicked();

public slots:
    void btnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::ZVDockTitle* ui;
    bool m_fullScreen = false;
};

#endif
