// The form of the plan-order page: date selector, group boxes, query line
// and grouping combo boxes in a grid, the four buttons, and the table.
// Written by hand in the shape of a generated form, so it stays in this
// library's namespace.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zvworkshop {

// Builds the widgets of a page that the caller hands in as a QWidget. setupUi creates and places
// them, has retranslateUi fill in the texts, and connects slots by object name at the end, which
// is why button, check and combo name each widget as they create it. retranslateUi can run again
// for a new language, but not before setupUi, because the pointers have no value until then. The
// class deletes nothing: the widgets are children of the page and go with it.
class Ui_ZVTableViewPlanPage
{
public:
    QVBoxLayout* verticalLayout;
    QGridLayout* gridLayout;
    QPushButton* pushButton;
    QCheckBox* checkBox_plan;
    QCheckBox* checkBox_file;
    QCheckBox* checkBox_mac;
    QCheckBox* checkBox_fuzzyMatch;
    // Holds three entries in a fixed order. The index, not the text, stays the same when the
    // language changes.
    QComboBox* comboBox_filterType;
    QPushButton* btnQuery;
    QPushButton* pushButton_prev;
    QDateEdit* dateEdit;
    QPushButton* pushButton_next;
    // These three get no entries in this class, so the code that uses the form has to fill them
    // and translate what it puts in.
    QComboBox* comboBox_idx1;
    QComboBox* comboBox_idx2;
    QComboBox* comboBox_idx3;
    QLineEdit* lineEdit_filter;
    QHBoxLayout* horizontalLayout;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDel;
    QPushButton* btnExport;
    QTableView* tableView;

    // Meant to run once for a page. A second call would create another set of widgets and
    // overwrite the pointers to the first, while the page kept its first layout.
    void setupUi(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("ZVTableViewPlanPage"));
        page->resize(952, 540);
        QFont f16;
        f16.setPointSize(16);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Made without a parent: it belongs to no one until verticalLayout takes it in near the
        // end. The widgets put into it are children of the page from the start.
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        pushButton = button(page, "pushButton");
        pushButton->setFlat(true);
        // Spans columns 0 to 2, the same three that the previous button, the date and the next
        // button fill in row 1, so it stands as a heading over the date selector.
        gridLayout->addWidget(pushButton, 0, 0, 1, 3);
        checkBox_plan = check(page, "checkBox_plan", f16);
        gridLayout->addWidget(checkBox_plan, 0, 3);
        checkBox_file = check(page, "checkBox_file", f16);
        gridLayout->addWidget(checkBox_file, 0, 4);
        checkBox_mac = check(page, "checkBox_mac", f16);
        gridLayout->addWidget(checkBox_mac, 0, 5);
        checkBox_fuzzyMatch = check(page, "checkBox_fuzzyMatch", f16);
        gridLayout->addWidget(checkBox_fuzzyMatch, 0, 6);
        comboBox_filterType = combo(page, "comboBox_filterType");
        // Empty entries that only make room: retranslateUi sets the texts by index, and
        // setItemText does nothing for an index that does not exist. A fourth entry needs a line
        // in both places.
        comboBox_filterType->addItem(QString());
        comboBox_filterType->addItem(QString());
        comboBox_filterType->addItem(QString());
        comboBox_filterType->setMinimumWidth(130);
        comboBox_filterType->setFont(f16);
        gridLayout->addWidget(comboBox_filterType, 0, 7);
        btnQuery = button(page, "btnQuery");
        btnQuery->setFont(f16);
        gridLayout->addWidget(btnQuery, 0, 8);
        pushButton_prev = button(page, "pushButton_prev");
        pushButton_prev->setMaximumWidth(40);
        // A push button normally keeps a fixed height. Preferred lets the arrow grow to the height
        // of its row, which the larger font of the query line sets higher.
        pushButton_prev->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        gridLayout->addWidget(pushButton_prev, 1, 0);
        dateEdit = new QDateEdit(page);
        dateEdit->setObjectName(QStringLiteral("dateEdit"));
        dateEdit->setMinimumWidth(120);
        QFont f12;
        f12.setPointSize(12);
        dateEdit->setFont(f12);
        // The date takes the keyboard focus by a click only, not by the Tab key or the mouse
        // wheel.
        dateEdit->setFocusPolicy(Qt::ClickFocus);
        dateEdit->setFrame(false);
        dateEdit->setAlignment(Qt::AlignCenter);
        dateEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        dateEdit->setCurrentSection(QDateTimeEdit::YearSection);
        dateEdit->setCalendarPopup(true);
        // A fixed starting value, not the current day. Nothing else in this class changes it, so
        // the day to show has to be set from outside.
        dateEdit->setDate(QDate(2023, 1, 1));
        gridLayout->addWidget(dateEdit, 1, 1);
        pushButton_next = button(page, "pushButton_next");
        pushButton_next->setMaximumWidth(40);
        pushButton_next->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        gridLayout->addWidget(pushButton_next, 1, 2);
        // The three grouping boxes take columns 3 to 5 of row 1, each right below one of the first
        // three check boxes of row 0.
        comboBox_idx1 = combo(page, "comboBox_idx1");
        gridLayout->addWidget(comboBox_idx1, 1, 3);
        comboBox_idx2 = combo(page, "comboBox_idx2");
        gridLayout->addWidget(comboBox_idx2, 1, 4);
        comboBox_idx3 = combo(page, "comboBox_idx3");
        gridLayout->addWidget(comboBox_idx3, 1, 5);
        lineEdit_filter = new QLineEdit(page);
        lineEdit_filter->setObjectName(QStringLiteral("lineEdit_filter"));
        lineEdit_filter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        lineEdit_filter->setFont(f16);
        // Covers columns 6 to 8, below the fuzzy-match box, the filter type and the query button,
        // and ends at the right edge of the grid. Its Expanding policy draws spare width to these
        // columns.
        gridLayout->addWidget(lineEdit_filter, 1, 6, 1, 3);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        btnAdd = button(page, "btnAdd");
        btnEdit = button(page, "btnEdit");
        btnDel = button(page, "btnDel");
        btnExport = button(page, "btnExport");
        // The order of this list is also the order of the buttons from left to right.
        for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnExport}) {
            b->setFont(f16);
            horizontalLayout->addWidget(b);
        }
        gridLayout->addLayout(horizontalLayout, 2, 0, 1, 9);
        verticalLayout->addLayout(gridLayout);
        tableView = new QTableView(page);
        tableView->setObjectName(QStringLiteral("tableView"));
        tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tableView->setSelectionMode(QAbstractItemView::SingleSelection);
        tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Whole rows are selected, and a selected row touches every column, so with highlighting
        // on all column titles would change their look at each selection.
        tableView->horizontalHeader()->setHighlightSections(false);
        tableView->verticalHeader()->setHighlightSections(false);
        verticalLayout->addWidget(tableView);

        // Has to come after the combo box entries exist, since it sets their texts by index.
        retranslateUi(page);
        // Looks for slots of the page named on_object_signal and connects them to the children
        // with these names. It has to follow the creation of all widgets, and changing an object
        // name cuts off a slot that relies on it.
        QMetaObject::connectSlotsByName(page);
    }

    void retranslateUi(QWidget* page)
    {
        // Every call spells out its context: the extraction of the catalogues
        // only finds texts written this way.
        page->setWindowTitle(QCoreApplication::translate("ZVTableViewPlanPage", "Form"));
        pushButton->setText(QCoreApplication::translate("ZVTableViewPlanPage", "日期"));
        pushButton->setToolTip(QCoreApplication::translate("ZVTableViewPlanPage", "单击跳到当天"));
        checkBox_plan->setText(QCoreApplication::translate("ZVTableViewPlanPage", "订单计划"));
        checkBox_file->setText(QCoreApplication::translate("ZVTableViewPlanPage", "文件"));
        checkBox_mac->setText(QCoreApplication::translate("ZVTableViewPlanPage", "设备"));
        checkBox_fuzzyMatch->setText(QCoreApplication::translate("ZVTableViewPlanPage", "模糊匹配关键字："));
        comboBox_filterType->setItemText(0, QCoreApplication::translate("ZVTableViewPlanPage", "订单计划"));
        comboBox_filterType->setItemText(1, QCoreApplication::translate("ZVTableViewPlanPage", "文件"));
        comboBox_filterType->setItemText(2, QCoreApplication::translate("ZVTableViewPlanPage", "设备"));
        btnQuery->setText(QCoreApplication::translate("ZVTableViewPlanPage", "查询"));
        pushButton_prev->setText(QCoreApplication::translate("ZVTableViewPlanPage", "←"));
        // Not translated: the format is the same in every language. The starting date reads
        // 2023-01-01; a lower-case mm would mean minutes.
        dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        pushButton_next->setText(QCoreApplication::translate("ZVTableViewPlanPage", "→"));
        btnAdd->setText(QCoreApplication::translate("ZVTableViewPlanPage", "新增订单"));
        btnEdit->setText(QCoreApplication::translate("ZVTableViewPlanPage", "编辑订单"));
        btnDel->setText(QCoreApplication::translate("ZVTableViewPlanPage", "删除订单"));
        btnExport->setText(QCoreApplication::translate("ZVTableViewPlanPage", "导出"));
    }

private:
    // The parent owns the new button. The name is read as Latin-1, so it should stay plain ASCII;
    // the caption comes later from retranslateUi.
    static QPushButton* button(QWidget* parent, const char* name)
    {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }
    static QCheckBox* check(QWidget* parent, const char* name, const QFont& font)
    {
        auto* c = new QCheckBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setFont(font);
        return c;
    }
    static QComboBox* combo(QWidget* parent, const char* name)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    }
};

} // namespace zvworkshop
