/*
 * Builds the widgets of a page in code, places them in one grid and fills in their texts, as three
 * separate steps. setupUi() creates the controls without captions, calls arrange() to give them
 * their cells, fixes the tab order and ends with retranslateUi(), which writes the texts.
 * arrange() and retranslateUi() can run again later, for a new layout or language, because they
 * only move or relabel widgets that setupUi() has made; neither works before it. controlsWidth()
 * measures the left columns from the current captions, so its result changes with the language.
 */
#include "dkfiledockpageform.h"

#include <iterator>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTableWidget>

#include "dkfilerules.h"

namespace {

const char kTableStyle[] =
    "QHeaderView::section{border:0px solid white;min-height:32px;padding:0px 4px;background-color:white;}"
    "QTableWidget::item:selected{background-color:rgb(135,206,235);}";

// Only marked for extraction here; exportKindText() translates them when called, so a language
// change takes effect. The order is the item order of cbx_exportFileType.
const char* const kExportKinds[] = {QT_TRANSLATE_NOOP("DKFileDockPage", "设备开关机记录"),
                                    QT_TRANSLATE_NOOP("DKFileDockPage", "设备加工日志"),
                                    QT_TRANSLATE_NOOP("DKFileDockPage", "报警信息")};

// Builds one read-only, row-selecting table that fills its tab. The layout is installed on the
// tab, which then owns both layout and table.
QTableWidget* makeTaskTable(QWidget* tab, const char* name, const char* layoutName, int columns)
{
    auto* layout = new QHBoxLayout(tab);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* table = new QTableWidget(tab);
    table->setObjectName(QLatin1String(name));
    table->setColumnCount(columns);
    // A new column has no header item, and horizontalHeaderItem() would return null. The empty
    // items made here are what retranslateUi() later writes into.
    for (int c = 0; c < columns; ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setStyleSheet(QLatin1String(kTableStyle));
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setMinimumHeight(32);
    // Rows start 40 pixels high and cannot be dragged below 35.
    table->verticalHeader()->setMinimumSectionSize(35);
    table->verticalHeader()->setDefaultSectionSize(40);
    table->verticalHeader()->setHighlightSections(false);
    layout->addWidget(table);
    return table;
}

// The button gets its parent and object name only: its caption comes from retranslateUi(), its
// place from arrange() or the layout of widget_tool.
QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

void Ui_DKFileDockPage::setupUi(QWidget* page)
{
    // A name the caller has already given the page is kept.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("DKFileDockPage"));
    page->resize(1134, 600);
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    cbx_exportFileType = new QComboBox(page);
    cbx_exportFileType->setObjectName(QStringLiteral("cbx_exportFileType"));
    // Three empty placeholders, one per export kind. retranslateUi() sets texts by index and adds
    // no items, so a further kind needs another placeholder here.
    cbx_exportFileType->addItems({QString(), QString(), QString()});
    // The entries change with the language: the width follows them.
    cbx_exportFileType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btn_export = makeButton(page, "btn_export");

    widget_tool = new QWidget(page);
    widget_tool->setObjectName(QStringLiteral("widget_tool"));
    horizontalLayout_2 = new QHBoxLayout(widget_tool);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(3);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    btn_start = makeButton(widget_tool, "btn_start");
    btn_pause = makeButton(widget_tool, "btn_pause");
    btn_cancel = makeButton(widget_tool, "btn_cancel");
    // Paired by index with tools below: btn_cancel, at index 2, gets ":/image/images/delete.png".
    const char* const icons[] = {"start", "pause", "delete"};
    QPushButton* const tools[] = {btn_start, btn_pause, btn_cancel};
    for (int i = 0; i < 3; ++i) {
        tools[i]->setFlat(true);
        tools[i]->setMinimumWidth(100);
        tools[i]->setIcon(QIcon(QStringLiteral(":/image/images/%1.png").arg(QLatin1String(icons[i]))));
        horizontalLayout_2->addWidget(tools[i]);
    }
    // The expanding spacer takes the spare width, which keeps the three buttons together at the
    // left.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    cbx_FileType = new QComboBox(page);
    cbx_FileType->setObjectName(QStringLiteral("cbx_FileType"));
    // The number of placeholders must match filerules::kFileTypeCount, since retranslateUi() fills
    // exactly that many.
    cbx_FileType->addItems({QString(), QString(), QString(), QString()});
    cbx_FileType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btn_rename = makeButton(page, "btn_rename");
    btn_execute = makeButton(page, "btn_execute");

    tabWidget = new QTabWidget(page);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // The three tab pages are made without a parent; addTab() below hands them to tabWidget, which
    // then owns them.
    tab_tsfing = new QWidget;
    tab_tsfing->setObjectName(QStringLiteral("tab_tsfing"));
    tab_tsfSuc = new QWidget;
    tab_tsfSuc->setObjectName(QStringLiteral("tab_tsfSuc"));
    tab_tsfFail = new QWidget;
    tab_tsfFail->setObjectName(QStringLiteral("tab_tsfFail"));
    // Column counts are tied to the heads array in retranslateUi(), which has eight entries: a
    // ninth column would read past its end.
    tableWidget_tsfing = makeTaskTable(tab_tsfing, "tableWidget_tsfing", "horizontalLayout_tsfing_2", 8);
    tableWidget_tsfSuc = makeTaskTable(tab_tsfSuc, "tableWidget_tsfSuc", "horizontalLayout_tsfSuc_2", 6);
    tableWidget_tsfFail = makeTaskTable(tab_tsfFail, "tableWidget_tsfFail", "horizontalLayout_tsfFail_2", 6);
    tabWidget->addTab(tab_tsfing, QString());
    tabWidget->addTab(tab_tsfSuc, QString());
    tabWidget->addTab(tab_tsfFail, QString());
    tabWidget->setCurrentIndex(0);

    btn_FileUpload = makeButton(page, "btn_FileUpload");
    btn_FileDownload = makeButton(page, "btn_FileDownload");
    btn_delete = makeButton(page, "btn_delete");
    btn_exchangeFile = makeButton(page, "btn_exchangeFile");
    btn_transferSharedFile = makeButton(page, "btn_transferSharedFile");

    listWidFileList = new QTableWidget(page);
    listWidFileList->setObjectName(QStringLiteral("listWidFileList"));
    listWidFileList->setContextMenuPolicy(Qt::CustomContextMenu);
    listWidFileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listWidFileList->setShowGrid(false);
    listWidFileList->horizontalHeader()->setVisible(false);
    listWidFileList->horizontalHeader()->setStretchLastSection(true);
    listWidFileList->verticalHeader()->setVisible(false);
    listWidFileList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Needs every control to exist already, as it places them all.
    arrange(false);
    // Tab follows the columns: the left one top to bottom, then the tabs
    // beside it (made earlier, they came between its rows).
    QWidget* const leftColumn[] = {btn_cancel,       cbx_FileType,     btn_rename,
                                   btn_execute,      btn_delete,       btn_FileUpload,
                                   btn_FileDownload, btn_exchangeFile, btn_transferSharedFile,
                                   listWidFileList,  tabWidget};
    // Each call links one neighbouring pair, so the loop starts at 1. The chain begins at
    // btn_cancel because the controls of the top row, created before it, already follow in the
    // right order.
    for (size_t i = 1; i < std::size(leftColumn); ++i)
        QWidget::setTabOrder(leftColumn[i - 1], leftColumn[i]);

    retranslateUi(page);
}

void Ui_DKFileDockPage::arrange(bool tasksBelow)
{
    // indexOf() gives -1 until the first placement. Without this test the first arrange(false)
    // would return at once, because the member also starts as false, and the grid would stay
    // empty.
    const bool placed = gridLayout->indexOf(tabWidget) >= 0;
    if (placed && this->tasksBelow == tasksBelow)
        return;
    this->tasksBelow = tasksBelow;
    QWidget* const all[] = {cbx_exportFileType, btn_export,       widget_tool,      cbx_FileType,
                            btn_rename,         tabWidget,        btn_execute,      btn_delete,
                            btn_FileUpload,     btn_FileDownload, btn_exchangeFile, btn_transferSharedFile,
                            listWidFileList};
    // This only takes the widgets out of the grid; they remain children of the page and keep their
    // contents. On the first call there is nothing to take out.
    for (QWidget* w : all)
        gridLayout->removeWidget(w);
    // Row stretches outlive the widgets. Left alone, the stretch of row 7 would still claim height
    // after a change back to the tables beside the controls, where that row is empty.
    for (int row = 0; row < 8; ++row)
        gridLayout->setRowStretch(row, 0);

    // Two narrow columns of controls at the left: a button that opens a
    // window of its own spans both, so the longest caption (in English)
    // widens nothing else.
    gridLayout->addWidget(cbx_exportFileType, 0, 0);
    gridLayout->addWidget(btn_export, 0, 1);
    gridLayout->addWidget(widget_tool, 0, 2);
    gridLayout->addWidget(cbx_FileType, 1, 0);
    gridLayout->addWidget(btn_rename, 1, 1);
    gridLayout->addWidget(btn_execute, 2, 0);
    gridLayout->addWidget(btn_delete, 2, 1);
    gridLayout->addWidget(btn_FileUpload, 3, 0);
    gridLayout->addWidget(btn_FileDownload, 3, 1);
    gridLayout->addWidget(btn_exchangeFile, 4, 0, 1, 2);
    gridLayout->addWidget(btn_transferSharedFile, 5, 0, 1, 2);
    if (tasksBelow) {
        // Too narrow for the task tables beside the controls (a laptop's
        // screen with the longer English captions): the file list goes
        // beside the buttons and the tables below, across the page, so
        // that their columns show without scrolling sideways.
        gridLayout->addWidget(listWidFileList, 1, 2, 6, 1);
        gridLayout->addWidget(tabWidget, 7, 0, 1, 3);
        // Rows 6 and 7 share the spare height equally, while rows 1 to 5 keep the height of their
        // buttons. The file list gains from row 6, the last of the six it spans.
        gridLayout->setRowStretch(6, 1);
        gridLayout->setRowStretch(7, 1);
    } else {
        // The tabs span rows 1 to 6 and the file list sits in row 6 under the buttons, so both end
        // at the same bottom edge.
        gridLayout->addWidget(tabWidget, 1, 2, 6, 1);
        gridLayout->addWidget(listWidFileList, 6, 0, 1, 2);
    }
    // The task tables (or the file list) take the room the buttons leave.
    gridLayout->setColumnStretch(2, 1);
}

// With a left column of 90, a right one of 80 and a spacing of 6, the result is 176; a spanning
// button 200 wide makes it 200. Page margins and the third column are not included.
int Ui_DKFileDockPage::controlsWidth() const
{
    // As the grid sizes its two left columns: each as wide as its widest
    // control, the spanning buttons across both.
    auto widest = [](std::initializer_list<const QWidget*> widgets) {
        int width = 0;
        for (const QWidget* w : widgets)
            width = qMax(width, w->sizeHint().width());
        return width;
    };
    // horizontalSpacing() can be -1 when the style gives no single value; that must not shorten
    // the sum.
    const int spacing = qMax(0, gridLayout->horizontalSpacing());
    const int left = widest({cbx_exportFileType, cbx_FileType, btn_execute, btn_FileUpload});
    const int right = widest({btn_export, btn_rename, btn_delete, btn_FileDownload});
    return qMax(left + spacing + right, widest({btn_exchangeFile, btn_transferSharedFile}));
}

// A kind outside 0 to 2 gives an empty string instead of reading past the array.
QString Ui_DKFileDockPage::exportKindText(int kind)
{
    return kind >= 0 && kind < 3 ? tr(kExportKinds[kind]) : QString();
}

void Ui_DKFileDockPage::retranslateUi(QWidget* page)
{
    page->setWindowTitle(tr("文件管理"));
    for (int i = 0; i < 3; ++i)
        cbx_exportFileType->setItemText(i, exportKindText(i));
    // fileType() returns null outside its range, so the loop bound is what makes the dereference
    // valid. The texts are marked in the rules file under the same context that tr() uses here.
    for (int i = 0; i < filerules::kFileTypeCount; ++i)
        cbx_FileType->setItemText(i, tr(filerules::fileType(i)->text));
    btn_export->setText(tr("导出"));
    btn_start->setText(tr("全部开始"));
    btn_start->setToolTip(tr("未选择时开始全部传输任务"));
    btn_pause->setText(tr("全部暂停"));
    btn_pause->setToolTip(tr("未选择时暂停全部任务"));
    btn_cancel->setText(tr("全部删除"));
    btn_cancel->setToolTip(tr("未选择时删除全部任务"));
    btn_rename->setText(tr("重命名"));
    btn_execute->setText(tr("执行"));
    btn_FileUpload->setText(tr("获取文件"));
    btn_FileDownload->setText(tr("发送文件"));
    btn_delete->setText(tr("删除"));
    btn_exchangeFile->setText(tr("设备文件互传"));
    btn_transferSharedFile->setText(tr("传输共享文件"));

    // Indexed by column for all three tables: the six-column ones use the first six entries, the
    // running one all eight.
    const char* const heads[] = {"handle",
                                 QT_TRANSLATE_NOOP("DKFileDockPage", "设备"),
                                 QT_TRANSLATE_NOOP("DKFileDockPage", "传输类型"),
                                 QT_TRANSLATE_NOOP("DKFileDockPage", "文件名"),
                                 QT_TRANSLATE_NOOP("DKFileDockPage", "大小"),
                                 QT_TRANSLATE_NOOP("DKFileDockPage", "进度"),
                                 QT_TRANSLATE_NOOP("DKFileDockPage", "速率"),
                                 ""};
    QTableWidget* const tables[] = {tableWidget_tsfing, tableWidget_tsfSuc, tableWidget_tsfFail};
    for (QTableWidget* table : tables) {
        const bool current = table == tableWidget_tsfing;
        for (int c = 0; c < table->columnCount(); ++c) {
            // Column 5 has a caption only in tableWidget_tsfing; in the other two it is blank.
            // Column 7 is blank through its empty entry, which therefore never reaches tr().
            const bool blank = (!current && c == 5) || heads[c][0] == '\0';
            // Column 0 reads "handle" in every language, as it bypasses tr().
            table->horizontalHeaderItem(c)->setText(blank ? QString() : (c == 0 ? QStringLiteral("handle") : tr(heads[c])));
        }
    }
}
