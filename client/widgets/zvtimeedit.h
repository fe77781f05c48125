// ZVTimeEdit: a time-of-day field. The text is "HH:mm" (typed times such as
// "9:05" are accepted too); a press opens a pop-up with hour and minute
// wheels, a double-click leads to typing instead.
#ifndef ZVTIMEEDIT_H
#define ZVTIMEEDIT_H

#include <QTime>
#include <QWidget>

namespace Ui {
class ZVTimeEdit;
}

class QLineEdit;
class ZVTimeWidget;

class ZVTimeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit ZVTimeEdit(QWidget* parent = nullptr);
    ~ZVTimeEdit() override;

    // The text read as "HH:mm" or "H:mm"; invalid for an empty or unfinished text.
    QTime time() const;
    // Text = time as "HH:mm" (empty for an invalid time); the pop-up follows.
    void setTime(const QTime& time);
    void fixPopupHeight();

    // The text's parse, shared with tests: "HH:mm", else "H:mm".
    static QTime parseTime(const QString& text);

    QLineEdit* lineEdit() const;
    QWidget* popupFrame() const { return m_frame; }
    ZVTimeWidget* popupWidget() const { return m_widget; }

signals:
    void sTimeChanged(const QString& text);

public slots:
    void popup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::ZVTimeEdit* ui;
    QWidget* m_frame = nullptr;
    ZVTimeWidget* m_widget = nullptr;
};

// Where a pop-up of the given size opens for a field whose top-left is at
// global position `topLeft` and whose height is `fieldHeight`, on `screen`
// (global coordinates; an empty one limits nothing): 5 px below the field,
// or 5 px above it when below would pass the screen's bottom. When neither
// fits, as low as the screen lets it, over the field rather than cut at
// the screen's top; and moved left when it would pass the right edge.
QPoint zvPopupPosition(const QPoint& topLeft, int fieldHeight, const QSize& popup, const QRect& screen);
// The width of a field's pop-up: the field's own, or the least its content
// can be shown whole in when the field is narrower.
int zvPopupWidth(int fieldWidth, const QWidget* content);
// The screen for a pop-up of `field`: the one under the cursor, else the
// field's own; empty when there is none.
QRect zvPopupScreen(const QWidget* field);

#endif
