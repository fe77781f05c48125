// Stand-in for the group bar chart until its own page lands: it keeps the
// rows [group, ordered, produced] it is handed and lists them.
#pragma once

#include <QVariantList>
#include <QWidget>

namespace zvworkshop {

class ZVWorkshopVerticalBarchart : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopVerticalBarchart(QWidget* parent = nullptr);

    void setData(const QVariantList& rows);
    QVariantList data() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantList m_rows;
};

} // namespace zvworkshop
