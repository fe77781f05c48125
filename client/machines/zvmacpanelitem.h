// ZVMacPanelItem: one machine as a stand-alone tile in one of two styles:
// style 0 the state picture with the output count across it and the name
// below; style 1 the count in large type over "日产量" and the name, on a
// background coloured by the state. Its owner feeds it everything.
#ifndef ZVMACPANELITEM_H
#define ZVMACPANELITEM_H

#include <QPixmap>
#include <QWidget>

class QLabel;
namespace Ui {
class ZVMacPanelItem;
}

class ZVMacPanelItem : public QWidget
{
    Q_OBJECT

public:
    explicit ZVMacPanelItem(const QString& uuid, QWidget* parent = nullptr);
    ~ZVMacPanelItem() override;

    void setTileStyle(int style);
    void setMacName(const QString& name, int width);
    void setWorkState(int state, const QPixmap& pixmap);
    void setProcessCount(int count);

    // Fits text into at most two lines of about width pixels in the label's
    // font: the first line, and "..." with as much of the end as fits.
    static void setElidedText(QLabel* label, int width, QString text);
    // The lines setElidedText would set, for a font's metrics.
    static QStringList elidedLines(const QFontMetrics& metrics, int width, const QString& text);
    // The background colour of style 1 for a work state.
    static QString stateColour(int state);

    QString uuid;
    QString macName;
    int processCount = 0;
    QPixmap statePixmap;

private:
    Ui::ZVMacPanelItem* ui;
};

#endif
