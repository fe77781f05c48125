// ZVLogRowHeader: the row numbers down the left of a log table. Qt's own
// header sizes itself by asking the style about its first and last hundred
// sections after every reset, which on a styled table of 100 000 rows costs
// the first paint tens of milliseconds; the numbers here are plain digits
// in one font, so the widest one (the last) gives the width alone.
#ifndef ZVLOGROWHEADER_H
#define ZVLOGROWHEADER_H

#include <QHeaderView>

class ZVLogRowHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit ZVLogRowHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Puts a row header in place of the table's own, keeping its visibility
    // and section settings. Does nothing when the table already has one.
    static ZVLogRowHeader* install(QTableView* table);

protected:
    bool event(QEvent* e) override;

private:
    mutable QSize m_hint;
    mutable int m_hintCount = -1;
};

#endif
