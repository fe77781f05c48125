// The transfer task tables of the file page: one record per task keyed by
// the server's handle, rows in the current, finished and failed tables,
// pause, resume, delete and retry per row or for all rows, and the
// automatic retry of failed transfers (at most four attempts in all).
#include "dkfiledockpage.h"

#include <algorithm>
#include <iterator>

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QGridLayout>
#include <QScrollBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "dkfiledockpageform.h"
#include "dkfilerules.h"
#include "qdealcenter.h"

namespace {

const char kBarStyle[] = "QProgressBar{border:1px solid rgb(135,206,235);background:rgba(248,248,255,180);"
                         "border-radius:6px;text-align:center;}"
                         "QProgressBar::chunk:enabled{border-radius:4px;background:rgb(154,231,125);}";

// Texts from the peer (machine and file names, paths) stay plain text,
// also where a tool tip would take them for markup.
QString plainTip(const QString& text)
{
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

// Whether the user selected the row (the handle column is hidden, so any
// of its cells counts).
bool rowSelected(const QTableWidget* table, int row)
{
    for (int col = 0; col < table->columnCount(); ++col) {
        const QTableWidgetItem* item = table->item(row, col);
        if (item && item->isSelected())
            return true;
    }
    return false;
}

// What a failure record and a task are matched on.
struct FailKey {
    bool tsfType;
    QString uuid;
    QString macPath;
    QString locPath;
    bool operator==(const FailKey& o) const
    {
        return tsfType == o.tsfType && uuid == o.uuid && macPath == o.macPath && locPath == o.locPath;
    }
};

uint qHash(const FailKey& key, uint seed = 0)
{
    return ::qHash(key.uuid, seed) ^ ::qHash(key.macPath, seed) ^ ::qHash(key.locPath, seed) ^ uint(key.tsfType);
}

// A row's button as wide as its icon and caption ask. A style's least
// width for a button with a caption (80 px in Fusion) made the two buttons
// of a running row a column that a laptop's table could not show without
// scrolling sideways.
class RowButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override
    {
        ensurePolished();
        QStyleOptionButton option;
        initStyleOption(&option);
        const QFontMetrics metrics = fontMetrics();
        QSize contents(metrics.horizontalAdvance(text()), metrics.height());
        if (!icon().isNull()) {
            contents.rwidth() += iconSize().width() + 4; // as QPushButton spaces icon and caption
            contents.setHeight(qMax(contents.height(), iconSize().height()));
        }
        // Measured as a button without a caption, which no least width holds.
        option.text.clear();
        return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QPushButton* opsButton(QWidget* parent, const char* name, const QString& text, const QIcon& icon)
{
    auto* button = new RowButton(icon, text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    return button;
}

} // namespace

QString DKFileDockPage::formatSize(double bytes, int unit)
{
    return filerules::formatSize(bytes, unit);
}

int DKFileDockPage::findTaskRow(QTableWidget* table, uint handle)
{
    if (!table)
        return -1;
    const QString key = QString::number(handle);
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        if (item && item->text() == key)
            return row;
    }
    return -1;
}

void DKFileDockPage::setCellItem(QTableWidget* table, int row, int col, const QString& text, const QString& toolTip)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (!toolTip.isEmpty())
        item->setToolTip(plainTip(toolTip));
    table->setItem(row, col, item);
}

QPushButton* DKFileDockPage::rowButton(QTableWidget* table, int row, const char* objectName) const
{
    const int column = table == ui->tableWidget_tsfing ? 7 : 5;
    QWidget* ops = table->cellWidget(row, column);
    return ops ? ops->findChild<QPushButton*>(QLatin1String(objectName)) : nullptr;
}

void DKFileDockPage::updateTabTitle(QTableWidget* table)
{
    static const char* const kTitles[] = {QT_TR_NOOP("当前传输(%1)"), QT_TR_NOOP("已完成(%1)"), QT_TR_NOOP("失败(%1)")};
    for (int i = 0; i < ui->tabWidget->count() && i < 3; ++i) {
        if (ui->tabWidget->widget(i)->isAncestorOf(table))
            ui->tabWidget->setTabText(i, tr(kTitles[i]).arg(table->rowCount()));
    }
}

void DKFileDockPage::fitTaskColumns()
{
    // Titles and captions change length with the language. Each column
    // gets at least the room its title and its longest fixed text need
    // (titles of neighbouring columns would run together, a row's buttons
    // be cut); names, sizes, the bar and the speed share what is left.
    // Where even that is too little, the table scrolls.
    // A header section's margins are 2 x 4 px in the usual styles, a
    // cell's 2 x 3: this leaves a little air beyond them, and seven
    // columns of it still fit a laptop's table.
    constexpr int kPad = 12;
    QTableWidget* const tables[] = {ui->tableWidget_tsfing, ui->tableWidget_tsfSuc, ui->tableWidget_tsfFail};
    for (QTableWidget* table : tables) {
        const bool current = table == ui->tableWidget_tsfing;
        QHeaderView* header = table->horizontalHeader();
        const QFontMetrics headFm(header->font());
        const QFontMetrics cellFm(table->font());
        QVector<int> mins(table->columnCount(), 0);
        for (int col = 1; col < table->columnCount(); ++col) {
            const QTableWidgetItem* title = table->horizontalHeaderItem(col);
            mins[col] = (title ? headFm.horizontalAdvance(title->text()) : 0) + kPad;
        }
        auto atLeast = [&](int col, int contentWidth) { mins[col] = qMax(mins[col], contentWidth + kPad); };
        atLeast(2, qMax(cellFm.horizontalAdvance(directionText(true)), cellFm.horizontalAdvance(directionText(false))));
        atLeast(4, cellFm.horizontalAdvance(QStringLiteral("999 KB/999 KB")));
        if (table == ui->tableWidget_tsfFail) {
            // A failed row names its cause under its size.
            for (int cause = TsfCauseUnwritable; cause <= TsfCauseTooLarge; ++cause)
                atLeast(4, cellFm.horizontalAdvance(failCauseText(cause)));
        }
        if (current) {
            atLeast(5, 64); // the bar, its figure ("100%") inside
            atLeast(6, cellFm.horizontalAdvance(QStringLiteral("999 KB/s")));
        }

        // The row buttons measured as they are made, inside the table so
        // they take its style.
        QWidget probe(table);
        probe.hide();
        auto* layout = new QHBoxLayout(&probe);
        layout->setContentsMargins(0, 0, 0, 0);
        auto widest = [&](const QStringList& captions, const QIcon& icon) {
            int width = 0;
            for (const QString& caption : captions) {
                QPushButton* button = opsButton(&probe, "probe", caption, icon);
                button->ensurePolished();
                width = qMax(width, button->sizeHint().width());
                delete button;
            }
            return width;
        };
        const int spacing = qMax(0, layout->spacing());
        int ops = widest({tr("删除")}, QIcon(QStringLiteral(":/image/images/delete.png")));
        if (current)
            ops += spacing + widest({tr("开始"), tr("暂停")}, startIcon);
        else if (table == ui->tableWidget_tsfFail)
            ops += spacing + widest({tr("重传")}, retryIcon);
        // The buttons carry their own margins: no cell padding around them.
        mins[current ? 7 : 5] = qMax(mins[current ? 7 : 5], ops);

        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        columnMins.insert(table, mins);
        if (!table->viewport()->property("zvFitsColumns").toBool()) {
            table->viewport()->setProperty("zvFitsColumns", true);
            table->viewport()->installEventFilter(this);
        }
        spreadTaskColumns(table);
    }
    placeTaskTables();
}

void DKFileDockPage::placeTaskTables()
{
    // A table's columns, its row numbers (once it has rows), its frame and
    // upright scroll bar.
    int tables = 0;
    for (auto it = columnMins.cbegin(); it != columnMins.cend(); ++it) {
        const QTableWidget* table = it.key();
        int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
        for (int col = 1; col < it.value().size(); ++col)
            width += it.value()[col];
        if (table->verticalHeader()->isVisibleTo(table) && table->rowCount() > 0)
            width += table->verticalHeader()->sizeHint().width();
        tables = qMax(tables, width);
    }
    if (tables == 0)
        return;
    // Around them the tab widget's frame.
    const int around = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ui->tabWidget) + 4;
    const QMargins margins = ui->gridLayout->contentsMargins();
    const int beside = width() - margins.left() - margins.right() - qMax(0, ui->gridLayout->horizontalSpacing())
        - ui->controlsWidth();
    ui->arrange(beside < tables + around);
}

void DKFileDockPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTaskTables();
}

void DKFileDockPage::spreadTaskColumns(QTableWidget* table)
{
    const QVector<int> mins = columnMins.value(table);
    if (mins.isEmpty())
        return;
    const bool current = mins.size() == 8; // the running tasks' table
    // The columns that take what is left: names, size, and for running
    // tasks the bar and the speed.
    QVector<int> growing = {1, 3, 4};
    if (current)
        growing << 5 << 6;
    int needed = 0;
    for (int col = 1; col < mins.size(); ++col)
        needed += mins[col];
    const int room = qMax(0, table->viewport()->width() - needed);
    // The file name, what a user reads a row by, has half of what is left
    // before the others share the rest; at a laptop's width the rest is
    // little, and even a short name was shortened.
    const int nameShare = room / 2;
    const int spare = room - nameShare;
    QHeaderView* header = table->horizontalHeader();
    int given = 0;
    for (int col = 1; col < mins.size(); ++col) {
        int width = mins[col] + (col == 3 ? nameShare : 0);
        const int share = growing.indexOf(col);
        if (share >= 0) {
            // The last growing column takes the rounding, so the titles end
            // at the viewport's edge.
            const int part = share == growing.size() - 1 ? spare - given : spare / growing.size();
            width += part;
            given += part;
        }
        if (header->sectionSize(col) != width)
            header->resizeSection(col, width);
    }
}

bool DKFileDockPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the tables measured are looked at: the form may be gone while
    // the page's children are taken down.
    if (event->type() == QEvent::Resize) {
        for (auto it = columnMins.cbegin(); it != columnMins.cend(); ++it) {
            if (watched == it.key()->viewport()) {
                spreadTaskColumns(const_cast<QTableWidget*>(it.key()));
                // Its row numbers may have come or gone with it.
                placeTaskTables();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString DKFileDockPage::directionText(bool send)
{
    return send ? tr("发送") : tr("获取");
}

void DKFileDockPage::retranslateTaskRows(QTableWidget* table)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (QTableWidgetItem* direction = table->item(row, 2))
            direction->setText(directionText(direction->data(Qt::UserRole).toBool()));
        QTableWidgetItem* name = table->item(row, 3);
        const QVariant kind = name ? name->data(Qt::UserRole) : QVariant();
        if (kind.isValid() && kind.toInt() >= 0)
            name->setText(Ui_DKFileDockPage::exportKindText(kind.toInt()));
        if (QPushButton* del = rowButton(table, row, "objCancel"))
            del->setText(tr("删除"));
        if (QPushButton* retry = rowButton(table, row, "objRepeat"))
            retry->setText(tr("重传"));
        const QTableWidgetItem* key = table->item(row, 0);
        const TsfTaskInfo* info = key ? taskMap.value(key->text().toUInt()) : nullptr;
        if (QPushButton* stop = rowButton(table, row, "objStop"))
            setStopButton(stop, info && info->running);
        if (auto* bar = info ? qobject_cast<QProgressBar*>(table->cellWidget(row, 5)) : nullptr)
            showBar(bar, *info);
        if (table == ui->tableWidget_tsfFail)
            showFailCause(table, row);
    }
}

void DKFileDockPage::setStopButton(QPushButton* button, bool running)
{
    button->setText(running ? tr("暂停") : tr("开始"));
    button->setIcon(running ? pauseIcon : startIcon);
}

QTableWidget* DKFileDockPage::tableOfTab(int index, int* opsColumn) const
{
    switch (index) {
    case 0:
        *opsColumn = 7;
        return ui->tableWidget_tsfing;
    case 1:
        *opsColumn = 5;
        return ui->tableWidget_tsfSuc;
    case 2:
        *opsColumn = 5;
        return ui->tableWidget_tsfFail;
    default:
        return nullptr;
    }
}

// ---- rows

void DKFileDockPage::addTsfTask(bool operate, const QString& uuid, const QString& macName, uint handle,
                                const QString& taskName, const QString& locPath, const QString& macPath)
{
    auto* info = new TsfTaskInfo;
    info->tsfType = operate;
    info->uuid = uuid;
    info->macName = macName;
    info->handle = handle;
    info->taskName = taskName;
    info->locPath = locPath;
    info->macPath = macPath;
    if (macPath == QLatin1String("/System/boottime.gna"))
        info->exportKind = 0;
    else if (macPath == QLatin1String("/System/AlarmLog.txt"))
        info->exportKind = 2;
    if (info->exportKind >= 0)
        info->taskName = Ui_DKFileDockPage::exportKindText(info->exportKind);
    // A record under the same handle could not be reached any more.
    delete taskMap.value(handle);
    taskMap.insert(handle, info);
    addTaskRow(ui->tableWidget_tsfing, handle, uuid, macName, operate, info->taskName, locPath, 0, 0, 0);
}

void DKFileDockPage::addTaskRow(QTableWidget* table, uint handle, const QString& uuid, const QString& macName,
                                bool tsfType, const QString& taskName, const QString& locPath, int status,
                                qint64 tsfPos, qint64 fileSize)
{
    const bool current = table == ui->tableWidget_tsfing;
    const int row = current ? table->rowCount() : 0;
    table->insertRow(row);
    setCellItem(table, row, 0, QString::number(handle), QString());
    setCellItem(table, row, 1, macName, uuid);
    // The direction and an export's kind are kept in their cells as state,
    // so that a change of language can name them again.
    setCellItem(table, row, 2, directionText(tsfType), QString());
    table->item(row, 2)->setData(Qt::UserRole, tsfType);
    const TsfTaskInfo* info = taskMap.value(handle);
    const int exportKind = info ? info->exportKind : -1;
    setCellItem(table, row, 3, exportKind >= 0 ? Ui_DKFileDockPage::exportKindText(exportKind) : taskName, locPath);
    table->item(row, 3)->setData(Qt::UserRole, exportKind);
    QString size;
    if (tsfPos + fileSize != 0)
        size = filerules::sizeText(table == ui->tableWidget_tsfSuc ? fileSize : tsfPos, fileSize);
    setCellItem(table, row, 4, size, QString());
    if (table == ui->tableWidget_tsfFail && info && info->failCause != TsfCauseNone) {
        // The cause under the bytes really moved, and in the tool tips of
        // the row's names; kept as state for a change of language.
        table->item(row, 4)->setData(Qt::UserRole, info->failCause);
        table->item(row, 4)->setData(Qt::UserRole + 1, size);
        showFailCause(table, row);
    }

    auto* ops = new QWidget;
    auto* layout = new QHBoxLayout(ops);
    layout->setContentsMargins(0, 0, 0, 0);
    if (status == 0) {
        auto* bar = new QProgressBar;
        bar->setTextVisible(true);
        bar->setAlignment(Qt::AlignCenter);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setStyleSheet(QLatin1String(kBarStyle));
        table->setCellWidget(row, 5, bar);
        setCellItem(table, row, 6, QString(), QString());
        QPushButton* stop = opsButton(ops, "objStop", tr("开始"), startIcon);
        connect(stop, &QPushButton::clicked, this, [this, stop] { stopOrStartClicked(stop); });
        layout->addWidget(stop);
    } else if (table == ui->tableWidget_tsfFail) {
        QPushButton* retry = opsButton(ops, "objRepeat", tr("重传"), retryIcon);
        connect(retry, &QPushButton::clicked, this, [this, retry, handle] { retryClicked(retry, handle); });
        layout->addWidget(retry);
    }
    QPushButton* del = opsButton(ops, "objCancel", tr("删除"), QIcon(QStringLiteral(":/image/images/delete.png")));
    connect(del, &QPushButton::clicked, this, [this, table, del] { deleteClicked(table, del); });
    layout->addWidget(del);
    table->setCellWidget(row, status == 0 ? 7 : 5, ops);
    updateTabTitle(table);
}

void DKFileDockPage::removeTaskRow(QTableWidget* table, uint handle)
{
    const int row = findTaskRow(table, handle);
    if (row < 0)
        return;
    if (table == ui->tableWidget_tsfing)
        table->removeCellWidget(row, 7);
    table->removeCellWidget(row, 5);
    table->removeRow(row);
    updateTabTitle(table);
}

// ---- what the server reports

void DKFileDockPage::beginTransfer(uint handle, uint fileLength, uint fileSize)
{
    QTableWidget* table = ui->tableWidget_tsfing;
    const int row = findTaskRow(table, handle);
    TsfTaskInfo* info = taskMap.value(handle);
    QPushButton* stop = row >= 0 ? rowButton(table, row, "objStop") : nullptr;
    if (!info || !stop)
        return;
    info->running = true;
    setStopButton(stop, true);
    showHeld(row, info, fileLength, fileSize);
}

void DKFileDockPage::updatePercentToShowM(uint fileHandle, int filePos, uint fileSize)
{
    QTableWidget* table = ui->tableWidget_tsfing;
    const int row = findTaskRow(table, fileHandle);
    TsfTaskInfo* info = row >= 0 ? taskMap.value(fileHandle) : nullptr;
    if (!info)
        return;
    // The position travels signed; a negative one is no progress.
    showHeld(row, info, qMax<qint64>(0, filePos), fileSize);
}

void DKFileDockPage::showHeld(int row, TsfTaskInfo* info, qint64 held, qint64 fileSize)
{
    QTableWidget* table = ui->tableWidget_tsfing;
    // A report without a size says nothing of the size known already.
    if (fileSize <= 0 && info->fileSize > 0)
        fileSize = info->fileSize;
    if (fileSize > 0)
        held = qMin(held, fileSize);
    info->tsfPos = held;
    info->fileSize = fileSize;
    // Behind what the row showed before, the server has begun the file
    // again (a send starts over after a resume): the bytes say so, and the
    // bar, which never runs backwards, names the restart until the bytes
    // are past its mark.
    info->restarted = held < info->shownPos;
    if (!info->restarted)
        info->shownPos = held;
    if (QTableWidgetItem* item = table->item(row, 4))
        item->setText(filerules::sizeText(held, fileSize));
    else
        setCellItem(table, row, 4, filerules::sizeText(held, fileSize), QString());
    if (auto* bar = qobject_cast<QProgressBar*>(table->cellWidget(row, 5)))
        showBar(bar, *info);
}

void DKFileDockPage::showBar(QProgressBar* bar, const TsfTaskInfo& info)
{
    const double p = filerules::percent(info.shownPos, info.fileSize);
    bar->setFormat(info.restarted ? tr("从头重传") : QStringLiteral("%1%").arg(QString::number(p, 'f', 1)));
    bar->setValue(int(p));
}

QString DKFileDockPage::failCauseText(int cause)
{
    switch (cause) {
    case TsfCauseUnwritable:
        return tr("目标文件夹无法写入");
    case TsfCauseDiskFull:
        return tr("磁盘已满");
    case TsfCauseChanged:
        return tr("设备上的文件已改变");
    case TsfCauseDigest:
        return tr("校验不一致");
    case TsfCauseInterrupted:
    case TsfCauseConnection:
        return tr("与设备的连接已断开");
    case TsfCauseLocalFile:
        return tr("本地文件无法读取");
    case TsfCauseRefused:
        return tr("设备拒绝了传输");
    case TsfCauseTooLarge:
        return tr("文件超过 %1 MB").arg(kTsfMaxFileSize >> 20);
    default:
        return QString();
    }
}

void DKFileDockPage::showFailCause(QTableWidget* table, int row)
{
    QTableWidgetItem* size = table->item(row, 4);
    const QString why = size ? failCauseText(size->data(Qt::UserRole).toInt()) : QString();
    if (why.isEmpty())
        return;
    const QString bytes = size->data(Qt::UserRole + 1).toString();
    size->setText(bytes.isEmpty() ? why : bytes + QLatin1Char('\n') + why);
    const QString tip = tr("失败原因：%1").arg(why);
    size->setToolTip(plainTip(tip));
    if (QTableWidgetItem* name = table->item(row, 3)) {
        const TsfTaskInfo* info = taskMap.value(table->item(row, 0)->text().toUInt());
        name->setToolTip(plainTip(info ? info->locPath + QLatin1Char('\n') + tip : tip));
    }
}

void DKFileDockPage::noteFailure(uint handle, int cause, int heldBytes)
{
    TsfTaskInfo* info = taskMap.value(handle);
    if (!info || info->deletedByUser)
        return;
    if (heldBytes >= 0)
        info->tsfPos = heldBytes;
    // Nothing on this side explains it: a machine that has gone offline
    // meanwhile took the connection with it; otherwise the machine (or the
    // server for it) said no.
    if (cause == TsfCauseNone || cause == TsfCauseInterrupted) {
        const mac_record* mac = QDealCenter::instance()->macMap.value(info->uuid);
        const bool offline = mac && mac->workState == 0;
        cause = offline || cause == TsfCauseInterrupted ? TsfCauseConnection : TsfCauseRefused;
    }
    info->failCause = cause;
}

void DKFileDockPage::tsfSpeed(uint taskHandle, int curTsfSize, int lastTsfSize)
{
    QTableWidget* table = ui->tableWidget_tsfing;
    const int row = findTaskRow(table, taskHandle);
    if (row < 0 || !taskMap.contains(taskHandle))
        return;
    qint64 bytes = qint64(curTsfSize) - lastTsfSize;
    // The counters are 32-bit and wrap past 2 GiB: a report across the wrap
    // still covers the bytes in between.
    if (bytes < 0 && curTsfSize < 0 && lastTsfSize >= 0)
        bytes += qint64(1) << 32;
    // No bytes, or a counter that went back: nothing new to show.
    if (bytes <= 0)
        return;
    const double speed = double(bytes) * (1.0 / 1024);
    if (QTableWidgetItem* item = table->item(row, 6))
        item->setText(QStringLiteral("%1 KB/s").arg(filerules::threeDigits(speed)));
}

void DKFileDockPage::endFileTransfer(uint fileHandle, const QString&, bool result)
{
    TsfTaskInfo* info = taskMap.value(fileHandle);
    if (!info)
        return;
    if (info->pauseState == 2 && !result) {
        info->running = false;
        const int row = findTaskRow(ui->tableWidget_tsfing, fileHandle);
        if (QPushButton* stop = row >= 0 ? rowButton(ui->tableWidget_tsfing, row, "objStop") : nullptr)
            setStopButton(stop, false);
        return;
    }
    info->running = false;
    if (result) {
        if (info->status == 0 || info->status == 2) {
            removeTaskRow(info->status == 0 ? ui->tableWidget_tsfing : ui->tableWidget_tsfFail, fileHandle);
            info->status = 1;
            addTaskRow(ui->tableWidget_tsfSuc, fileHandle, info->uuid, info->macName, info->tsfType, info->taskName,
                       info->locPath, 1, info->tsfPos, info->fileSize);
        }
        if (info->tsfType && info->uuid == curUuid) {
            // Only a file that lands where the shown list looks, under a
            // plain name, and only once.
            const QString name = filerules::listedName(currentType(), info->macPath);
            if (!name.isEmpty() && !listedFiles().contains(name))
                addFileItem(name);
        }
        freeTask(fileHandle);
    } else {
        // The dispatcher's account of the failure, when it has one; the
        // row below shows it.
        int cause = TsfCauseNone;
        int held = -1;
        if (QDealCenter::instance()->takeTsfFailure(fileHandle, &cause, &held) || info->failCause == TsfCauseNone)
            noteFailure(fileHandle, cause, held);
        if (info->status == 0) {
            removeTaskRow(ui->tableWidget_tsfing, fileHandle);
            info->status = 2;
            addTaskRow(ui->tableWidget_tsfFail, fileHandle, info->uuid, info->macName, info->tsfType, info->taskName,
                       info->locPath, 2, info->tsfPos, info->fileSize);
        }
        countFailure(*info, -1);
    }
    if (ui->tableWidget_tsfing->rowCount() == 0)
        retryFailedTasks();
}

void DKFileDockPage::countFailure(const TsfTaskInfo& task, int setTo)
{
    bool found = false;
    for (TsfFailInfo* fail : qAsConst(tsfFailList)) {
        if (!fail->matches(task))
            continue;
        found = true;
        fail->failCount = setTo >= 0 ? setTo : fail->failCount + 1;
    }
    if (found)
        return;
    auto* fail = new TsfFailInfo;
    fail->uuid = task.uuid;
    fail->locPath = task.locPath;
    fail->macPath = task.macPath;
    fail->tsfType = task.tsfType;
    fail->failCount = setTo >= 0 ? setTo : 0;
    tsfFailList.append(fail);
}

void DKFileDockPage::freeTask(uint handle)
{
    delete taskMap.take(handle);
}

void DKFileDockPage::requestTransfer(bool send, const QString& uuid, const QString& locPath, const QString& macPath,
                                     bool isExchange, const QStringList& exchangeUuids)
{
    QDealCenter::instance()->addTsfFileTask(QByteArray(), send, uuid, locPath, macPath, isExchange, exchangeUuids);
}

void DKFileDockPage::retryFailedTasks()
{
    // A whole failed batch comes here at once (a machine that went away
    // fails every fetch): the failure records are looked up by key and the
    // retried rows leave in runs, as a search and a removal per row would
    // hold the window for seconds on thousands of rows.
    QHash<FailKey, const TsfFailInfo*> failures;
    failures.reserve(tsfFailList.size());
    for (const TsfFailInfo* f : qAsConst(tsfFailList)) {
        const FailKey key{f->tsfType, f->uuid, f->macPath, f->locPath};
        if (!failures.contains(key))
            failures.insert(key, f); // the first record wins, as it always did
    }
    QTableWidget* table = ui->tableWidget_tsfFail;
    QList<int> retried;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        const uint handle = item ? item->text().toUInt() : 0;
        TsfTaskInfo* info = item ? taskMap.value(handle) : nullptr;
        const TsfFailInfo* fail =
            info ? failures.value(FailKey{info->tsfType, info->uuid, info->macPath, info->locPath}) : nullptr;
        if (!info || !fail || fail->failCount > 2)
            continue;
        requestTransfer(info->tsfType, info->uuid, info->locPath, info->macPath);
        table->removeCellWidget(row, 5);
        freeTask(handle);
        retried << row;
    }
    filerules::removeRowRuns(table->model(), retried);
    if (!retried.isEmpty())
        updateTabTitle(table);
    QDealCenter::instance()->startTsfList();
}

// ---- row buttons

void DKFileDockPage::stopOrStartClicked(QPushButton* button)
{
    QTableWidget* table = ui->tableWidget_tsfing;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (rowButton(table, row, "objStop") != button)
            continue;
        const uint handle = table->item(row, 0)->text().toUInt();
        TsfTaskInfo* info = taskMap.value(handle);
        if (!info)
            return;
        if (info->running) {
            info->pauseState = 2;
            if (QTableWidgetItem* speed = table->item(row, 6))
                speed->setText(QString());
            QDealCenter::instance()->taskPause(QString(), info->uuid, int(handle));
        } else {
            info->pauseState = 0;
            QDealCenter::instance()->taskResume(QString(), info->uuid, int(handle));
        }
        return;
    }
}

void DKFileDockPage::deleteClicked(QTableWidget* table, QPushButton* button)
{
    int row = 0;
    while (row < table->rowCount() && rowButton(table, row, "objCancel") != button)
        ++row;
    if (row >= table->rowCount())
        return;
    deleteTaskRow(table, table->item(row, 0)->text().toUInt());
}

bool DKFileDockPage::deleteTaskRow(QTableWidget* table, uint handle)
{
    const int row = findTaskRow(table, handle);
    if (row < 0 || !rowButton(table, row, "objCancel"))
        return false;
    TsfTaskInfo* info = taskMap.value(handle);
    if (!info || info->status != 0 || table != ui->tableWidget_tsfing) {
        removeTaskRow(table, handle);
        return true;
    }
    // A task the user deleted is never retried by itself.
    info->status = 2;
    info->running = false;
    info->deletedByUser = true;
    countFailure(*info, 3);
    QMetaObject::invokeMethod(QDealCenter::instance(), "taskCancel", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, info->uuid), Q_ARG(int, int(handle)));
    removeTaskRow(ui->tableWidget_tsfing, handle);
    addTaskRow(ui->tableWidget_tsfFail, handle, info->uuid, info->macName, info->tsfType, info->taskName,
               info->locPath, 2, info->tsfPos, info->fileSize);
    return true;
}

void DKFileDockPage::retryClicked(QPushButton* button, uint handle)
{
    Q_UNUSED(button);
    if (TsfTaskInfo* info = taskMap.value(handle)) {
        requestTransfer(info->tsfType, info->uuid, info->locPath, info->macPath);
        // The server numbers the new attempt afresh; the old record would
        // only wait for nothing.
        freeTask(handle);
    }
    removeTaskRow(ui->tableWidget_tsfFail, handle);
    QDealCenter::instance()->startTsfList();
}

// ---- the all-buttons

void DKFileDockPage::updateBtnText(bool isEmptySelection)
{
    // Whole captions: "all" goes before the verb in one language and after
    // it in another.
    ui->btn_pause->setText(isEmptySelection ? tr("全部暂停") : tr("暂停"));
    ui->btn_start->setText(isEmptySelection ? tr("全部开始") : tr("开始"));
    ui->btn_cancel->setText(isEmptySelection ? tr("全部删除") : tr("删除"));
}

void DKFileDockPage::selectionChangedIn(QTableWidget* table)
{
    updateBtnText(table->selectedItems().isEmpty());
}

void DKFileDockPage::currentTabChanged(int index)
{
    ui->btn_pause->setEnabled(index == 0);
    ui->btn_start->setEnabled(index == 0);
    int column = 0;
    if (QTableWidget* table = tableOfTab(index, &column))
        selectionChangedIn(table);
}

void DKFileDockPage::on_btn_start_clicked()
{
    startOrPauseClicked(true);
}

void DKFileDockPage::on_btn_pause_clicked()
{
    startOrPauseClicked(false);
}

void DKFileDockPage::startOrPauseClicked(bool isStart)
{
    QTableWidget* table = ui->tableWidget_tsfing;
    const bool some = !table->selectedItems().isEmpty();
    QList<QPushButton*> chosen;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* key = table->item(row, 0);
        if (!key || (some && !rowSelected(table, row)))
            continue;
        const TsfTaskInfo* info = taskMap.value(key->text().toUInt());
        QPushButton* stop = rowButton(table, row, "objStop");
        if (info && stop && stop->isEnabled() && info->running != isStart)
            chosen << stop;
    }
    for (QPushButton* stop : qAsConst(chosen))
        emit stop->clicked();
}

void DKFileDockPage::on_btn_cancel_clicked()
{
    int column = 0;
    QTableWidget* table = tableOfTab(ui->tabWidget->currentIndex(), &column);
    if (!table)
        return;
    // The rows are taken by handle now and removed over as many turns of
    // the event loop as they need: a thousand rows at once held the window
    // for most of a second. A row that its button cannot remove is passed
    // over, so the work always ends.
    const bool all = table->selectedItems().isEmpty();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* key = table->item(row, 0);
        if (key && (all || rowSelected(table, row)))
            pendingDeletes.append(qMakePair(table, key->text().toUInt()));
    }
    deletePendingRows();
}

void DKFileDockPage::deletePendingRows()
{
    // Well inside the 50 ms a turn of the window's event loop may take.
    constexpr qint64 kTurnBudgetMs = 15;
    QElapsedTimer turn;
    turn.start();
    while (!pendingDeletes.isEmpty()) {
        const QPair<QTableWidget*, uint> next = pendingDeletes.takeFirst();
        deleteTaskRow(next.first, next.second);
        if (!pendingDeletes.isEmpty() && turn.elapsed() >= kTurnBudgetMs) {
            if (!deleteTurnQueued) {
                deleteTurnQueued = true;
                QTimer::singleShot(0, this, [this] {
                    deleteTurnQueued = false;
                    deletePendingRows();
                });
            }
            return;
        }
    }
}

void DKFileDockPage::resetPage()
{
    clearFileList();
    for (QTableWidget* table : {ui->tableWidget_tsfing, ui->tableWidget_tsfSuc, ui->tableWidget_tsfFail}) {
        table->clearContents();
        table->setRowCount(0);
        updateTabTitle(table);
    }
    // The dispatcher forgets its tasks at logout; records kept here would
    // let a late end of one of them add a row to the next session.
    qDeleteAll(taskMap);
    taskMap.clear();
    pendingDeletes.clear();
    settle(PendingNone);
    // The connection those answers would come on is gone.
    std::fill(std::begin(m_cancelledAnswers), std::end(m_cancelledAnswers), 0);
    m_listReplacedWhileWaiting = false;
    oldFileName.clear();
    newFileName.clear();
    closeSharedBrowser();
}
