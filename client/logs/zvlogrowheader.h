// ZVLogRowHeader: the row numbers down the left of a log table. Qt's own
// header sizes itself by asking the style about its first and last hundred
// sections after every reset, which on a styled table of 100 000 rows costs
// the first paint tens of milliseconds; the numbers here are plain digits
// in one font, so measuring their texts finds the widest, and the style is
// asked about that one and the first alone.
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
    // The section whose number takes the most room, among those Qt's own
    // header would look at.
    int widestSampledSection() const;

    mutable QSize m_hint;
    mutable int m_hintCount = -1;
};

#endif
