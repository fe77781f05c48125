// The form of the plan-order dialog: order name, file, total, notify
// percentage, a machine search, the machine check boxes beside the count
// rows, the sum over the total and the two buttons. Written by hand in the
// shape of a generated form, so it stays in this library's namespace.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zvworkshop {

// setupUi() must run before a member is read, as the pointers have no starting value. The widgets
// end up as children of the dialog and the spacers belong to their layouts, so deleting this
// object frees none of them.
class Ui_ZVPlanDataDlg
{
public:
    // Outer grid of two columns: the field grid in row 0, the search in row 1, the two lists side
    // by side in row 2, the sums in row 3 and the buttons in row 4.
    QGridLayout* gridLayout_2;
    QGridLayout* gridLayout;
    QLabel* label_file_title;
    QLineEdit* lineEdit_fileName;
    // Its object name ties textChanged to on_lineEdit_planCount_textChanged(), which copies the
    // number to label_total.
    QLineEdit* lineEdit_planCount;
    QLineEdit* lineEdit_notifyNum;
    QLabel* label_notifyNum;
    QLabel* label_planCount_title;
    QLabel* label_planName_title;
    QLineEdit* lineEdit_planName;
    QSpacerItem* horizontalSpacer;
    QScrollArea* scrollArea_left;
    QWidget* scrollAreaWidgetContents_left;
    // machineBoxes() reads the check boxes back out of this layout, so it doubles as the dialog's
    // list of machines, and its order is their Tab order.
    QVBoxLayout* vLayout_selectMac;
    QHBoxLayout* horizontalLayout;
    QSpacerItem* horizontalSpacer_2;
    // Holds the sum of the machines' counts as text; the dialog keeps no other copy, and the OK
    // check parses it back from here.
    QLabel* label_currentSet;
    QLabel* label_slash;
    QLabel* label_total;
    QSpacerItem* horizontalSpacer_3;
    QHBoxLayout* horizontalLayout_2;
    QSpacerItem* horizontalSpacer_4;
    QPushButton* btn_ok;
    QSpacerItem* horizontalSpacer_5;
    QPushButton* btn_cancel;
    QSpacerItem* horizontalSpacer_6;
    QScrollArea* scrollArea_right;
    QWidget* scrollAreaWidgetContents_right;
    // Takes one nested row per ticked machine, label first and count field second; countRows()
    // finds them by those positions and skips rows of another shape.
    QVBoxLayout* vLayout_setCount;
    QLineEdit* lineEdit_macSearch;

    // The stages depend on each other: the Tab chain and the texts need the widgets to exist, and
    // the slot search at the end needs their object names.
    void setupUi(QDialog* dlg)
    {
        // A name the caller has already given the dialog is kept.
        if (dlg->objectName().isEmpty())
            dlg->setObjectName(QStringLiteral("ZVPlanDataDlg"));
        dlg->resize(706, 558);
        // Having the dialog as parent makes this its top layout; the inner layouts start without a
        // parent and get one from addLayout().
        gridLayout_2 = new QGridLayout(dlg);
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        label_file_title = label(dlg, "label_file_title");
        gridLayout->addWidget(label_file_title, 1, 0, 1, 1, Qt::AlignHCenter);
        lineEdit_fileName = edit(dlg, "lineEdit_fileName");
        gridLayout->addWidget(lineEdit_fileName, 1, 1, 1, 1);
        lineEdit_planCount = edit(dlg, "lineEdit_planCount");
        gridLayout->addWidget(lineEdit_planCount, 2, 1, 1, 1);
        lineEdit_notifyNum = edit(dlg, "lineEdit_notifyNum");
        gridLayout->addWidget(lineEdit_notifyNum, 3, 1, 1, 1);
        label_notifyNum = label(dlg, "label_notifyNum");
        gridLayout->addWidget(label_notifyNum, 3, 0, 1, 1, Qt::AlignHCenter);
        label_planCount_title = label(dlg, "label_planCount_title");
        gridLayout->addWidget(label_planCount_title, 2, 0, 1, 1, Qt::AlignHCenter);
        label_planName_title = label(dlg, "label_planName_title");
        gridLayout->addWidget(label_planName_title, 0, 0, 1, 1, Qt::AlignHCenter);
        lineEdit_planName = edit(dlg, "lineEdit_planName");
        gridLayout->addWidget(lineEdit_planName, 0, 1, 1, 1);
        horizontalSpacer = spacer();
        // Spans rows 0 to 2 of the third column, beside the name, file and total fields.
        gridLayout->addItem(horizontalSpacer, 0, 2, 3, 1);
        gridLayout_2->addLayout(gridLayout, 0, 0, 1, 2);

        scrollArea_left = new QScrollArea(dlg);
        scrollArea_left->setObjectName(QStringLiteral("scrollArea_left"));
        scrollArea_left->setWidgetResizable(true);
        // Made without a parent because setWidget() below hands it to the scroll area, which then
        // owns it.
        scrollAreaWidgetContents_left = new QWidget();
        scrollAreaWidgetContents_left->setObjectName(QStringLiteral("scrollAreaWidgetContents_left"));
        scrollAreaWidgetContents_left->setGeometry(QRect(0, 0, 339, 331));
        vLayout_selectMac = new QVBoxLayout(scrollAreaWidgetContents_left);
        vLayout_selectMac->setObjectName(QStringLiteral("vLayout_selectMac"));
        // keepRoomForContents() adds this gap to a row's height, with 6 as its lower limit: rows
        // of 24 px would ask for 3 * (24 + 6) = 90 px plus the frame.
        vLayout_selectMac->setSpacing(6);
        vLayout_selectMac->setContentsMargins(0, 0, 0, 0);
        scrollArea_left->setWidget(scrollAreaWidgetContents_left);
        gridLayout_2->addWidget(scrollArea_left, 2, 0, 1, 1);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalSpacer_2 = spacer();
        horizontalLayout->addItem(horizontalSpacer_2);
        label_currentSet = label(dlg, "label_currentSet");
        label_currentSet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        horizontalLayout->addWidget(label_currentSet, 0, Qt::AlignHCenter);
        label_slash = label(dlg, "label_slash");
        horizontalLayout->addWidget(label_slash, 0, Qt::AlignHCenter);
        label_total = label(dlg, "label_total");
        horizontalLayout->addWidget(label_total, 0, Qt::AlignHCenter);
        horizontalSpacer_3 = spacer();
        horizontalLayout->addItem(horizontalSpacer_3);
        gridLayout_2->addLayout(horizontalLayout, 3, 0, 1, 2);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalSpacer_4 = spacer();
        horizontalLayout_2->addItem(horizontalSpacer_4);
        btn_ok = new QPushButton(dlg);
        btn_ok->setObjectName(QStringLiteral("btn_ok"));
        horizontalLayout_2->addWidget(btn_ok);
        // Equal spacers before, between and after the buttons share the spare width evenly.
        horizontalSpacer_5 = spacer();
        horizontalLayout_2->addItem(horizontalSpacer_5);
        btn_cancel = new QPushButton(dlg);
        btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
        horizontalLayout_2->addWidget(btn_cancel);
        horizontalSpacer_6 = spacer();
        horizontalLayout_2->addItem(horizontalSpacer_6);
        gridLayout_2->addLayout(horizontalLayout_2, 4, 0, 1, 2);

        scrollArea_right = new QScrollArea(dlg);
        scrollArea_right->setObjectName(QStringLiteral("scrollArea_right"));
        scrollArea_right->setWidgetResizable(true);
        scrollAreaWidgetContents_right = new QWidget();
        scrollAreaWidgetContents_right->setObjectName(QStringLiteral("scrollAreaWidgetContents_right"));
        scrollAreaWidgetContents_right->setGeometry(QRect(0, 0, 339, 331));
        vLayout_setCount = new QVBoxLayout(scrollAreaWidgetContents_right);
        vLayout_setCount->setObjectName(QStringLiteral("vLayout_setCount"));
        scrollArea_right->setWidget(scrollAreaWidgetContents_right);
        gridLayout_2->addWidget(scrollArea_right, 2, 1, 1, 1);

        lineEdit_macSearch = edit(dlg, "lineEdit_macSearch");
        gridLayout_2->addWidget(lineEdit_macSearch, 1, 0, 1, 2);

        // Without these calls Tab would follow the order of creation, in which the file field
        // comes before the name and the search comes last.
        QWidget::setTabOrder(lineEdit_planName, lineEdit_fileName);
        QWidget::setTabOrder(lineEdit_fileName, lineEdit_planCount);
        QWidget::setTabOrder(lineEdit_planCount, lineEdit_notifyNum);
        QWidget::setTabOrder(lineEdit_notifyNum, lineEdit_macSearch);
        // chainRows() later threads the check boxes in after the left area and the count fields
        // after the right one.
        QWidget::setTabOrder(lineEdit_macSearch, scrollArea_left);
        QWidget::setTabOrder(scrollArea_left, scrollArea_right);
        QWidget::setTabOrder(scrollArea_right, btn_ok);
        QWidget::setTabOrder(btn_ok, btn_cancel);

        retranslateUi(dlg);
        // Matches the children's object names to the dialog's on_..._clicked and
        // on_..._textChanged slots. Renaming btn_ok, btn_cancel or lineEdit_planCount without its
        // slot drops the connection with no compile error, and connecting one by hand as well
        // would run its slot twice.
        QMetaObject::connectSlotsByName(dlg);
    }

    void retranslateUi(QDialog* dlg)
    {
        // Every call spells out its context: the extraction of the catalogues
        // only finds texts written this way.
        dlg->setWindowTitle(QCoreApplication::translate("ZVPlanDataDlg", "Dialog"));
        label_file_title->setText(QCoreApplication::translate("ZVPlanDataDlg", "文件："));
        // The dialog's constructor measures this hint to set the least width of four fields, so a
        // longer translation widens them all.
        lineEdit_notifyNum->setPlaceholderText(QCoreApplication::translate("ZVPlanDataDlg", "0或空表示不提示"));
        label_notifyNum->setText(QCoreApplication::translate("ZVPlanDataDlg", "设置提示百分比:"));
        label_planCount_title->setText(QCoreApplication::translate("ZVPlanDataDlg", "计划数："));
        label_planName_title->setText(QCoreApplication::translate("ZVPlanDataDlg", "订单计划："));
        // Also the starting value of the sum: valueOf() reads this label and label_total back as
        // numbers, so their translations have to stay plain digits.
        label_currentSet->setText(QCoreApplication::translate("ZVPlanDataDlg", "0"));
        label_slash->setText(QCoreApplication::translate("ZVPlanDataDlg", "/"));
        label_total->setText(QCoreApplication::translate("ZVPlanDataDlg", "0"));
        btn_ok->setText(QCoreApplication::translate("ZVPlanDataDlg", "确定"));
        btn_cancel->setText(QCoreApplication::translate("ZVPlanDataDlg", "取消"));
        lineEdit_macSearch->setPlaceholderText(QCoreApplication::translate("ZVPlanDataDlg", "搜索设备"));
    }

private:
    static QLabel* label(QWidget* parent, const char* name)
    {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    }
    // The name has to equal the one in the slot where a slot is bound by it, as for
    // lineEdit_planCount.
    static QLineEdit* edit(QWidget* parent, const char* name)
    {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    }
    // Stretches or shrinks sideways around 40 px and keeps at least 20 px of height. The layout it
    // is added to owns it.
    static QSpacerItem* spacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }
};

} // namespace zvworkshop
