// Stand-in for the dashboard's machine table panel until its own page
// lands: it keeps what the main page hands it and shows the machines in a
// plain table over the top-machines model.
#pragma once

#include <QVariantList>
#include <QWidget>

class QTableView;

namespace zvworkshop {

class ZVTableModel;

class ZVWorkshopPlanTable : public QWidget
{
    Q_OBJECT

public:
    explicit ZVWorkshopPlanTable(QWidget* parent = nullptr);

    void setData(const QVariantList& planRows);
    void updateMacName(const QString& uuid, const QString& macName);
    void updateMacProcess(const QString& uuid, const QVariantList& values);

    // What the main page handed in, for tests.
    QVariantList planRows() const { return m_planRows; }
    QList<QPair<QString, QString>> renames() const { return m_renames; }
    QList<QPair<QString, QVariantList>> reports() const { return m_reports; }
    ZVTableModel* model() const { return m_model; }

private:
    QVariantList m_planRows;
    QList<QPair<QString, QString>> m_renames;
    QList<QPair<QString, QVariantList>> m_reports;
    ZVTableModel* m_model;
    QTableView* m_view;
};

} // namespace zvworkshop
