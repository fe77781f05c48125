// ZVPermissionPage: the per-machine user rights window (设备权限). For now a
// placeholder window.
#ifndef ZVPERMISSIONPAGE_H
#define ZVPERMISSIONPAGE_H

#include <QWidget>

class QLabel;

class ZVPermissionPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVPermissionPage(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_label;
};

#endif
