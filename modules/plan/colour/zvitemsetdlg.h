// ZVItemSetDlg: a small dialog listing named colour items, each row with
// its name, a "choose colour" button and a swatch of its colour. No window
// of the module opens it yet; its buttons choose nothing and itemColors()
// stays empty until a caller needs per-item colours.
#ifndef ZVITEMSETDLG_H
#define ZVITEMSETDLG_H

#include <QColor>
#include <QDialog>
#include <QMap>

class QLabel;

namespace zvplan {

namespace Ui {
class ZVItemSetDlg;
}

class ZVItemSetDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ZVItemSetDlg(QWidget* parent = nullptr);
    ~ZVItemSetDlg() override;

    // Appends one row per item, in name order.
    void setItemColors(const QMap<QString, QColor>& items);
    QMap<QString, QColor> itemColors() const { return m_itemColors; }

public slots:
    void setLabelColor(QLabel* label, QColor color);

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    Ui::ZVItemSetDlg* ui;
    QMap<QString, QColor> m_itemColors;
};

} // namespace zvplan

#endif
