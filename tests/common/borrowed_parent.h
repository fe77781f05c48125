// Lends a test's own widget to another parent for one test and takes it
// back on the way out, so the borrowing parent never deletes it.
#pragma once

#include <QWidget>

class BorrowedParent
{
public:
    BorrowedParent(QWidget& widget, QWidget& parent)
        : m_widget(widget)
    {
        m_widget.setParent(&parent);
    }
    ~BorrowedParent() { m_widget.setParent(nullptr); }
    BorrowedParent(const BorrowedParent&) = delete;
    BorrowedParent& operator=(const BorrowedParent&) = delete;

private:
    QWidget& m_widget;
};
