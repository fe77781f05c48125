// ZVOEEWidgetModule: the adapter between the work area and the OEE display.
// For now a placeholder window that keeps the adapter's interface.
#ifndef ZVOEEWIDGETMODULE_H
#define ZVOEEWIDGETMODULE_H

#include <QObject>

class QLabel;

class ZVOEEWidgetModule : public QObject
{
    Q_OBJECT

public:
    explicit ZVOEEWidgetModule(QObject* parent = nullptr);
    ~ZVOEEWidgetModule() override;

    void setEditable(bool editable);
    void show();
    // Hides the OEE window (logout).
    void hide();
    void retranslate(int lang);

    bool isEditable() const { return m_editable; }
    // The OEE window, null until the first show. Borrowed.
    QWidget* window() const { return m_window; }

private:
    bool m_editable = false;
    QWidget* m_window = nullptr;
    QLabel* m_label = nullptr;
};

#endif
