// ZVLogPage: the log page of the work area (page 1). It holds the query page
// (index 0) and the older log page (index 1), switches between them on their
// buttons (the page that becomes visible queries the selected machine), and
// forwards the work area's selection, queries, logout reset and language
// switch to the page they concern. It paints its own rounded, tinted
// background while the query page is shown; the rounded mask follows the
// page's size.
#ifndef ZVLOGPAGE_H
#define ZVLOGPAGE_H

#include <QStringList>
#include <QWidget>

namespace Ui {
class ZVLogPage;
}
class ZVQueryPage;
class DKLogTable;

class ZVLogPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVLogPage(QWidget* parent = nullptr);
    ~ZVLogPage() override;

    void setCurrentMac(const QString& uuid);
    void queryLogs(const QStringList& uuids);
    void clearLogs();
    void retranslate(int lang);

    ZVQueryPage* queryPage() const;
    DKLogTable* oldPage() const;
    int currentIndex() const;
    // Queries the work area handed to this page (for its tests).
    int queryCount() const { return m_queryCount; }

public slots:
    void switchPage(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();
    void fitShownPage();

    Ui::ZVLogPage* ui;
    int m_queryCount = 0;
};

#endif
