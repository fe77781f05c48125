// ZVDateTimeEdit: the shared date or date-time field: a read-only text
// ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm") that opens a calendar pop-up just
// below itself when pressed. Confirm in the pop-up writes the text; cancel
// leaves it. sDateTimeChanged follows every change of the text.
#ifndef ZVDATETIMEEDIT_H
#define ZVDATETIMEEDIT_H

#include <QDateTime>
#include <QWidget>

namespace Ui {
class ZVDateTimeEdit;
}

class QFrame;
class QLineEdit;
class ZVDateTimeWidget;

class ZVDateTimeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit ZVDateTimeEdit(QWidget* parent = nullptr);
    ~ZVDateTimeEdit() override;

    // Text = the value in its form (empty when invalid); the pop-up follows
    // a valid value and keeps its own otherwise.
    void setDate(const QDate& date);
    void setDateTime(const QDateTime& dateTime);
    QString text() const;
    // The date of the text ("yyyy-MM-dd", or the date of "yyyy-MM-dd HH:mm");
    // empty / invalid when the text holds none.
    QString dateText() const;
    QDate date() const;
    // The text read as "yyyy-MM-dd HH:mm" (invalid for a date-only text).
    QDateTime dateTime() const;
    void setTimeVisible(bool visible);
    bool isTimeVisible() const;
    void setBlackBorder();
    void setWhiteBorder();
    void fixPopupHeight();

    QLineEdit* lineEdit() const;
    QFrame* popupFrame() const { return m_frame; }
    ZVDateTimeWidget* popupWidget() const { return m_widget; }

signals:
    void sDateTimeChanged(const QString& text);

public slots:
    void popup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::ZVDateTimeEdit* ui;
    QFrame* m_frame = nullptr;
    ZVDateTimeWidget* m_widget = nullptr;
};

#endif
