// The licence-agreement page: a frameless window whose accept button is
// enabled only after a five-second countdown shown in its caption.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace Ui {
class dkWidget;
}

class dkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit dkWidget(QWidget* parent = nullptr);
    ~dkWidget() override;

    void showAt(int x, int y, int width, int height);
    void retranslate();

    // For tests and screenshots: the form's widgets.
    QWidget* acceptButton() const;
    QWidget* rejectButton() const;

signals:
    void sAccept();
    void sReject();

public slots:
    void on_btn_accept_clicked();
    void on_btn_reject_clicked();
    void updateBtn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString buttonStyle(int r, int g, int b) const;

    Ui::dkWidget* ui;
    int m_countdown = 5;
    QTimer m_timer;
    QString m_buttonStyle;
};
