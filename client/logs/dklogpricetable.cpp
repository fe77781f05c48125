// The price window: the price list and its edit dialog, the import and
// export of the list through worker tasks, and the statistics side. Every
// request goes through ZVLogServices so a test can record or forward it.
#include "dklogpricetable.h"
#include "ui_dklogpricetable.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

#include "dklogtablefiller.h"
#include "qdealcenter.h"
#include "qtablenofocusdelegate.h"
#include "utils.h"
#include "zvlogexportrun.h"
#include "zvlogservices.h"
#include "zvlogstamp.h"
#include "zvprotocolresolver.h"
#include "zvtextentry.h"

namespace {

// Time the statistics fill may take in one turn of the event loop.
constexpr qint64 kFillBudgetMs = 20;
// An import answer going into the list takes less: it shares its turns
// with the statistics refresh it ends with.
constexpr qint64 kImportBudgetMs = 12;
// An import answer's look-ups above this many names are freed on a worker.
constexpr int kWorkerFreeNames = 5000;
// Production records above this count are laid out on a worker: a month
// of 100 000 takes the GUI thread longer than a turn may.
constexpr int kWorkerLayoutRecords = 20000;
constexpr const char* kFilter = "EXCEL(*.xlsx *.xls)";

QTableWidgetItem* setCenteredItem(QTableWidget* table, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    table->setItem(row, column, item);
    return item;
}

void clearTable(QTableWidget* table)
{
    table->clearContents();
    table->setRowCount(0);
}

QString folderOf(const QString& path)
{
    const QString p = QDir::fromNativeSeparators(path);
    return p.left(p.lastIndexOf(QLatin1Char('/')) + 1);
}

bool askOpenExported(const QString& path)
{
    const bool open = Utils::instance()->messageBoxAndResult(DKLogPriceTable::tr("完成"),
                                                              DKLogPriceTable::tr("文件已经导出，是否马上打开?"),
                                                              DKLogPriceTable::tr("确定"), DKLogPriceTable::tr("取消"));
    if (open)
        zvlog::openExported(path);
    return open;
}

void message(const QString& title, const QString& text)
{
    Utils::instance()->messageBoxAndResult(title, text, DKLogPriceTable::tr("确定"));
}

// Why a style and price typed into the edit dialog cannot go out as they
// stand; empty when they can. The server keeps a price as its six
// significant digits: a price that would come back as another value is
// refused here, with what it would become.
QString refusalOf(const QString& name, const QString& priceText)
{
    if (name.trimmed().isEmpty())
        return DKLogPriceTable::tr("款式不能为空");
    double price = 0;
    ZVPriceCheck check = ZVPriceCheck::Invalid;
    if (zvParsePriceText(priceText, &price, &check))
        return QString();
    switch (check) {
    case ZVPriceCheck::LosesDigits:
        return DKLogPriceTable::tr("工价 %1 无法按原值保存：工价最多保存 6 位有效数字，会变成 %2")
            .arg(priceText, zvPriceWireText(QLocale::c().toDouble(priceText)));
    case ZVPriceCheck::TooLarge:
        return DKLogPriceTable::tr("工价须小于 %1").arg(qint64(kZVMaxPrice));
    default:
        return DKLogPriceTable::tr("工价无效");
    }
}

// "(rows 3, 4, 5 …)": the rows named, and a mark when there were more.
QString rowList(const QList<int>& rows, int count)
{
    QStringList texts;
    for (int r : rows)
        texts << QString::number(r);
    QString list = texts.join(QStringLiteral(", "));
    if (count > rows.size())
        list += QStringLiteral(" …");
    return list;
}

} // namespace

DKLogPriceTable::DKLogPriceTable(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_DKLogPriceTable)
{
    ui->setupUi(this);
    for (QLineEdit* search : {ui->lineEdit_key, ui->lineEdit})
        ZVSingleLineValidator::install(search);
    // The form sets Tab to reading order, but Tab runs in a ring, and the
    // window would open on the ring's last stop (the statistics table).
    // It opens on the first one, the list's add button.
    ui->btnAdd->setFocus(Qt::OtherFocusReason);
    // Date-only fields hold a calendar day. In local time a day whose
    // midnight the clocks skip (where summer time starts at 00:00) has no
    // value for the field: it could neither show that day nor step over it.
    for (QDateTimeEdit* e : {ui->dateTimeEdit_Begin, ui->dateTimeEdit_End}) {
        e->setTimeSpec(Qt::UTC);
        e->setDate(QDate::currentDate());
    }
    for (QTableWidget* t : {ui->tableWidget_filePriceTable, ui->tableWidget_priceTable}) {
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->setItemDelegate(new QTableNoFocusDelegate(this));
        t->setStyleSheet(QStringLiteral(
            "QTableWidget{selection-background-color:lightblue;}QTableCornerButton:section{background:lightblue;}"));
        // Light blue under any desktop scheme, so dark text on it.
        for (QHeaderView* header : {t->horizontalHeader(), t->verticalHeader()})
            header->setStyleSheet(QStringLiteral("QHeaderView::section{background-color:lightblue;color:black;}"));
    }
    // Stretched columns of the statistics never get narrower than a date,
    // the widest of their usual texts: a narrow window scrolls instead of
    // cutting every date short.
    QHeaderView* statsHeader = ui->tableWidget_filePriceTable->horizontalHeader();
    statsHeader->setMinimumSectionSize(statsHeader->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);

    QDealCenter* dc = QDealCenter::instance();
    connect(dc, &QDealCenter::sLoadFilePriceResult, this, &DKLogPriceTable::loadFilePriceResult);
    connect(dc, &QDealCenter::sAddFilePriceResult, this, &DKLogPriceTable::addFilePriceResult);
    connect(dc, &QDealCenter::sAddFilePricesResult, this, &DKLogPriceTable::addFilePricesResult);
    connect(dc, &QDealCenter::sUpdateFilePriceResult, this, &DKLogPriceTable::updateFilePriceResult);
    connect(dc, &QDealCenter::sDeleteFilePriceResult, this, &DKLogPriceTable::deleteFilePriceResult);
    connect(dc, &QDealCenter::sQueryFileProcessInfo, this, &DKLogPriceTable::queryFileProcessInfo);
    connect(dc, &QDealCenter::sQueryFilePriceResult, this, &DKLogPriceTable::queryFilePriceResult);
    connect(dc, &QDealCenter::sLoadFilePriceCfg, this, &DKLogPriceTable::loadFilePriceCfg);
    for (QCheckBox* box : {ui->checkBox_date, ui->checkBox_file, ui->checkBox_operator})
        connect(box, &QCheckBox::clicked, this, [this, box] { rebuildStatistics(box); });
    initPriceDialog();
}

DKLogPriceTable::~DKLogPriceTable()
{
    delete ui;
}

void DKLogPriceTable::initPriceDialog()
{
    priceDialog.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    priceDialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    priceDialog.resize(600, 120);
    priceDialog.setMaximumSize(620, 140);
    auto* column = new QVBoxLayout(&priceDialog);

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(&priceDialog);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    fileRow->addWidget(fileLabel);
    auto* fileEdit = new QLineEdit(&priceDialog);
    fileEdit->setObjectName(QStringLiteral("fileEdit"));
    ZVSingleLineValidator::install(fileEdit);
    fileRow->addWidget(fileEdit);
    column->addLayout(fileRow);

    auto* priceRow = new QHBoxLayout;
    auto* priceLabel = new QLabel(&priceDialog);
    priceLabel->setObjectName(QStringLiteral("priceLabel"));
    priceRow->addWidget(priceLabel);
    auto* priceEdit = new QLineEdit(&priceDialog);
    priceEdit->setObjectName(QStringLiteral("priceEdit"));
    priceEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^\\d+(\\.\\d+)?$")), priceEdit));
    priceRow->addWidget(priceEdit);
    column->addLayout(priceRow);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(83, 0, 83, 0);
    auto* ok = new QPushButton(&priceDialog);
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancel = new QPushButton(&priceDialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, &priceDialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &priceDialog, [this, fileEdit, priceEdit] {
        fileEdit->clear();
        priceEdit->clear();
        priceDialog.reject();
    });
    retranslatePriceDialog();
}

void DKLogPriceTable::retranslatePriceDialog()
{
    priceDialog.setWindowTitle(tr("工价设置:"));
    const struct {
        const char* name;
        QString text;
    } texts[] = {{"fileLabel", tr("款式:")}, {"priceLabel", tr("单价:")}, {"okButton", tr("确定")},
                 {"cancelButton", tr("取消")}};
    for (const auto& t : texts) {
        if (auto* label = priceDialog.findChild<QLabel*>(QLatin1String(t.name)))
            label->setText(t.text);
        else if (auto* button = priceDialog.findChild<QPushButton*>(QLatin1String(t.name)))
            button->setText(t.text);
    }
    // The two fields start at one edge whatever the labels' lengths.
    auto* fileLabel = priceDialog.findChild<QLabel*>(QStringLiteral("fileLabel"));
    auto* priceLabel = priceDialog.findChild<QLabel*>(QStringLiteral("priceLabel"));
    const int labelWidth = qMax(fileLabel->sizeHint().width(), priceLabel->sizeHint().width());
    fileLabel->setMinimumWidth(labelWidth);
    priceLabel->setMinimumWidth(labelWidth);
}

QString DKLogPriceTable::priceDialogText(const char* objectName) const
{
    const auto* edit = priceDialog.findChild<QLineEdit*>(QLatin1String(objectName));
    return edit ? edit->text() : QString();
}

void DKLogPriceTable::loadCfg()
{
    if (cfgLoaded)
        return;
    cfgLoaded = true;
    ZVLogServices::current()->loadFilePriceCfg();
}

void DKLogPriceTable::resetTable()
{
    dropImport();
    m_afterImport.clear();
    cfgLoaded = false;
    mapFilePrice.clear();
    clearTable(ui->tableWidget_priceTable);
    m_statsInput = StatsInput();
    startStatistics();
    endBusy();
}

// The level boxes' texts also name the levels in the two order selectors
// and the filter selector, and head the statistics columns: those get the
// new texts in place, so the chosen order and filter stay.
void DKLogPriceTable::retranslate()
{
    const QString oldFile = ui->checkBox_file->text();
    const QString oldOperator = ui->checkBox_operator->text();
    ui->retranslateUi(this);
    const QString newFile = ui->checkBox_file->text();
    const QString newOperator = ui->checkBox_operator->text();
    for (QComboBox* box : {ui->comboBox_idx1, ui->comboBox_idx2, ui->comboBox_filter}) {
        const QSignalBlocker block(box);
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i) == oldFile)
                box->setItemText(i, newFile);
            else if (box->itemText(i) == oldOperator)
                box->setItemText(i, newOperator);
        }
    }
    retranslatePriceDialog();
    // The statistics stay as they are (a filter typed but not applied
    // stays unapplied); only their headers change language.
    if (m_headers.isEmpty())
        return;
    QStringList levels;
    for (int i = m_statsByDate ? 1 : 0; i + 1 < m_headers.size(); i += 3)
        levels << (m_headers.at(i) == oldOperator ? newOperator : newFile);
    m_headers = statisticsHeaders(m_statsByDate, levels);
    QTableWidget* t = ui->tableWidget_filePriceTable;
    if (!m_statsClearing && t->columnCount() == m_headers.size())
        t->setHorizontalHeaderLabels(m_headers);
}

QStringList DKLogPriceTable::statisticsHeaders(bool byDate, const QStringList& levels) const
{
    QStringList headers;
    if (byDate)
        headers << ui->checkBox_date->text();
    for (const QString& level : levels)
        headers << level << tr("件数") << tr("价格");
    headers << tr("总计");
    return headers;
}

// The busy dialog runs modally until the answer (or a reset) ends it; the
// flag keeps a reset from ending another page's dialog.
void DKLogPriceTable::startBusy(const QString& title, const QString& content)
{
    m_busy = true;
    if (ZVLogServices::current()->startBusy(title, content) == 0)
        m_busy = false; // cancelled by the user: nothing of ours is up any more
}

void DKLogPriceTable::endBusy()
{
    if (!m_busy)
        return;
    m_busy = false;
    ZVLogServices::current()->endBusy();
}

// ---- the price list ----

void DKLogPriceTable::fillPriceTable(const QStringList& files)
{
    QTableWidget* t = ui->tableWidget_priceTable;
    clearTable(t);
    t->setRowCount(files.size());
    for (int i = 0; i < files.size(); ++i) {
        setCenteredItem(t, i, 0, files.at(i));
        setCenteredItem(t, i, 1, QString::number(mapFilePrice.value(files.at(i), 0.0), 'g', 6));
    }
}

void DKLogPriceTable::loadFilePriceResult(const QStringList& files, const QMap<QString, double>& prices)
{
    // The server's whole list, the import and the changes waiting behind it
    // included.
    dropImport();
    m_afterImport.clear();
    // A list of its own: shared with the answer's other copies, the first
    // change of a large list (an import's first slice) would copy it whole
    // in one turn.
    mapFilePrice = prices;
    mapFilePrice.detach();
    fillPriceTable(files);
}

void DKLogPriceTable::showResult(const QString& pattern, bool result, const QString& note)
{
    message(tr("提示"), pattern.arg(result ? tr("成功", "outcome") : tr("失败", "outcome")) + note);
}

void DKLogPriceTable::on_btnSearch_clicked()
{
    const QString key = ui->lineEdit_key->text();
    if (key.isEmpty())
        return;
    QTableWidget* t = ui->tableWidget_priceTable;
    const int current = t->currentRow();
    auto hit = [&](int from, int to) {
        for (int r = from; r <= to; ++r) {
            const QTableWidgetItem* item = t->item(r, 0);
            if (item && item->text().contains(key, Qt::CaseSensitive))
                return r;
        }
        return -1;
    };
    int row = -1;
    if (current < 0) {
        row = hit(0, t->rowCount() - 1);
    } else {
        row = hit(current + 1, t->rowCount() - 1);
        if (row < 0 && current > 0)
            row = hit(0, t->rowCount() - 1);
    }
    if (row >= 0)
        t->setCurrentCell(row, 0);
}

void DKLogPriceTable::on_btnAdd_clicked()
{
    ZVLogServices* sv = ZVLogServices::current();
    if (!sv->hasClient())
        return;
    if (sv->runDialog(&priceDialog) != QDialog::Accepted)
        return;
    const QString name = priceDialogText("fileEdit");
    const QString priceText = priceDialogText("priceEdit");
    if (const QString refusal = refusalOf(name, priceText); !refusal.isEmpty()) {
        message(tr("提示"), refusal);
        return;
    }
    if (mapFilePrice.contains(name)) {
        message(tr("提示"), tr("该款式已存在工价"));
        return;
    }
    sv->addFilePrice(name, priceText);
    startBusy(tr("提示"), tr("新增工价"));
}

void DKLogPriceTable::addFilePriceResult(bool result, const QString& file, const QString& price)
{
    endBusy();
    showResult(tr("新增%1"), result);
    if (!result)
        return;
    whenListFree([this, file, price] {
        mapFilePrice.insert(file, price.toDouble());
        QTableWidget* t = ui->tableWidget_priceTable;
        const int row = t->rowCount();
        t->setRowCount(row + 1);
        setCenteredItem(t, row, 0, file);
        setCenteredItem(t, row, 1, price);
        refreshFilePriceTable();
    });
}

void DKLogPriceTable::on_btnModify_clicked()
{
    ZVLogServices* sv = ZVLogServices::current();
    if (!sv->hasClient())
        return;
    QTableWidget* t = ui->tableWidget_priceTable;
    QString oldName, oldPrice;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem* name = t->item(r, 0);
        const QTableWidgetItem* price = t->item(r, 1);
        if (name && name->isSelected() && !name->text().isEmpty())
            oldName = name->text();
        if (price && price->isSelected() && !price->text().isEmpty())
            oldPrice = price->text();
    }
    if (oldName.isEmpty() || oldPrice.isEmpty()) {
        message(tr("提示"), tr("请选择要修改的项"));
        return;
    }
    priceDialog.findChild<QLineEdit*>(QStringLiteral("fileEdit"))->setText(oldName);
    priceDialog.findChild<QLineEdit*>(QStringLiteral("priceEdit"))->setText(oldPrice);
    if (sv->runDialog(&priceDialog) != QDialog::Accepted)
        return;
    const QString newName = priceDialogText("fileEdit");
    const QString newPrice = priceDialogText("priceEdit");
    if (newName == oldName && newPrice == oldPrice) {
        message(tr("提示"), tr("未修改"));
        return;
    }
    // An empty price would reach the server and come back as 0, an empty
    // name be refused without a reason.
    if (const QString refusal = refusalOf(newName, newPrice); !refusal.isEmpty()) {
        message(tr("提示"), refusal);
        return;
    }
    sv->updateFilePrice(oldName, newName, newPrice);
    startBusy(tr("提示"), tr("正在修改工价"));
}

void DKLogPriceTable::updateFilePriceResult(bool result, const QString& oldFile, const QString& newFile,
                                            const QString& price)
{
    endBusy();
    showResult(tr("修改%1"), result);
    if (result)
        whenListFree([this, oldFile, newFile, price] { applyUpdate(oldFile, newFile, price); });
}

void DKLogPriceTable::applyUpdate(const QString& oldFile, const QString& newFile, const QString& price)
{
    QTableWidget* t = ui->tableWidget_priceTable;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem* item = t->item(r, 0);
        if (!item || item->text() != oldFile)
            continue;
        // A style the server listed without a price has no entry yet; the
        // price it was given must still reach the statistics and survive a
        // rebuild of the list, not live on in the row's text alone.
        mapFilePrice.remove(oldFile);
        mapFilePrice.insert(newFile, price.toDouble());
        setCenteredItem(t, r, 0, newFile);
        setCenteredItem(t, r, 1, price);
        break;
    }
    refreshFilePriceTable();
}

void DKLogPriceTable::on_btnDel_clicked()
{
    ZVLogServices* sv = ZVLogServices::current();
    if (!sv->hasClient())
        return;
    QTableWidget* t = ui->tableWidget_priceTable;
    QStringList names;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem* item = t->item(r, 0);
        if (item && item->isSelected() && !item->text().isEmpty() && !names.contains(item->text()))
            names << item->text();
    }
    if (names.isEmpty()) {
        message(tr("提示"), tr("请选择要删除的项"));
        return;
    }
    if (!Utils::instance()->messageBoxAndResult(tr("提示"), tr("确认删除?"), tr("确定"), tr("取消")))
        return;
    sv->deleteFilePrice(names);
    startBusy(tr("提示"), tr("正在删除..."));
}

void DKLogPriceTable::deleteFilePriceResult(bool result, const QStringList& files)
{
    endBusy();
    showResult(tr("删除%1"), result);
    if (result)
        whenListFree([this, files] { applyDelete(files); });
}

void DKLogPriceTable::applyDelete(const QStringList& files)
{
    QTableWidget* t = ui->tableWidget_priceTable;
    const QSet<QString> gone(files.cbegin(), files.cend());
    QStringList remaining;
    QSet<QString> seen;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem* item = t->item(r, 0);
        if (!item || item->text().isEmpty())
            continue;
        const QString name = item->text();
        if (gone.contains(name)) {
            mapFilePrice.remove(name);
        } else if (!seen.contains(name)) {
            seen.insert(name);
            remaining << name;
        }
    }
    fillPriceTable(remaining);
    refreshFilePriceTable();
}

// ---- import and export of the list ----

void DKLogPriceTable::on_importFilePrice_clicked()
{
    ZVLogServices* sv = ZVLogServices::current();
    if (!sv->hasClient())
        return;
    const QString start = priceExportPath.isEmpty() ? QDir::currentPath() : priceExportPath;
    const QString path = sv->openFileName(this, tr("选择文件导入"), start, QString::fromLatin1(kFilter));
    if (path.isEmpty())
        return;
    auto* watcher = new QFutureWatcher<ZVPriceImport>(this);
    connect(watcher, &QFutureWatcher<ZVPriceImport>::finished, this, [this, watcher] {
        watcher->deleteLater();
        importRead(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path] { return zvReadFilePrices(path); }));
    startBusy(tr("提示"), tr("正在导入……"));
}

void DKLogPriceTable::importRead(const ZVPriceImport& read)
{
    ZVLogServices* sv = ZVLogServices::current();
    QString note;
    if (read.skipped > 0) {
        note = QLatin1Char('\n')
            + tr("%n 行的工价无效，已跳过（第 %1 行）", nullptr, read.skipped)
                  .arg(rowList(read.firstSkippedRows, read.skipped));
    }
    if (read.lossy > 0) {
        note += QLatin1Char('\n')
            + tr("%n 行的工价超过 6 位有效数字，无法按原值保存，已跳过（第 %1 行）", nullptr, read.lossy)
                  .arg(rowList(read.firstLossyRows, read.lossy));
    }
    if (!read.readable) {
        endBusy();
        message(tr("失败"), tr("文件无法导入") + QLatin1Char('\n') + read.error);
        return;
    }
    if (read.prices.isEmpty() || !sv->hasClient()) {
        endBusy();
        // A sheet with rows, all of them refused, is not empty: it has no
        // price to import.
        if (read.prices.isEmpty())
            message(tr("失败"), (read.skipped + read.lossy == 0 ? tr("文件为空") : tr("文件中没有可导入的工价")) + note);
        return;
    }
    m_importNote = note;
    m_importTaken = 0;
    m_importRefused = false;
    m_importAwaited = ZVProtocolResolver::priceMessagesFor(read.prices.size());
    sv->addFilePrices(read.prices);
}

// The answers reach this window only while an import of this client awaits
// them (the network client drops any other). A large import is answered in
// parts; the message, with the number of prices the server took, comes with
// the last. An answer of tens of thousands of names goes into the list in
// slices of a few milliseconds, with the event loop running between them.
void DKLogPriceTable::addFilePricesResult(bool result, const QMap<QString, double>& answer)
{
    if (m_importAwaited > 0)
        --m_importAwaited;
    if (result) {
        m_importTaken += answer.size();
        whenListFree([this, answer] { startImportAnswer(answer); });
    } else {
        m_importRefused = true;
    }
    if (m_importAwaited > 0)
        return;
    endBusy();
    QString note = m_importNote;
    if (m_importTaken > 0)
        note.prepend(QLatin1Char('\n') + tr("已导入 %n 个工价", nullptr, m_importTaken));
    const bool taken = !m_importRefused;
    m_importNote.clear();
    m_importTaken = 0;
    m_importRefused = false;
    showResult(tr("导入%1"), taken, note);
}

void DKLogPriceTable::startImportAnswer(const QMap<QString, double>& answer)
{
    m_importAnswer = answer;
    m_importNext = m_importAnswer.cbegin();
    m_importCounting = m_importAnswer.cbegin();
    m_importCounted = 0;
    m_importNewRows = 0;
    m_importRows.clear();
    m_importMoreRows.clear();
    m_importListed = ui->tableWidget_priceTable->rowCount();
    m_importRows.reserve(m_importListed);
    m_importHashed = 0;
    m_importApplying = true;
    ++m_importGeneration;
    if (!stepImport(false))
        scheduleImportStep();
}

void DKLogPriceTable::whenListFree(std::function<void()> change)
{
    if (m_importApplying || !m_afterImport.isEmpty())
        m_afterImport.append(std::move(change));
    else
        change();
}

// The changes that waited go in one a turn: a modification looks through
// every row, and the turn that ended the import has had its share.
void DKLogPriceTable::scheduleAfterImport()
{
    if (m_afterImportScheduled || m_afterImport.isEmpty())
        return;
    m_afterImportScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_afterImportScheduled = false;
        if (m_importApplying || m_afterImport.isEmpty())
            return;
        m_afterImport.takeFirst()();
        if (!m_importApplying)
            scheduleAfterImport();
    });
}

void DKLogPriceTable::scheduleImportStep()
{
    const int generation = m_importGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_importGeneration && m_importApplying && !stepImport(false))
            scheduleImportStep();
    });
}

// One slice of the import answer (all of it when whole); true when the
// answer is in. Every name costs one look-up, so the answer takes time in
// proportion to its names and the list's rows.
bool DKLogPriceTable::stepImport(bool whole)
{
    QElapsedTimer clock;
    clock.start();
    // The clock is read every few names: a name costs tens of microseconds on a
    // loaded machine, and a slice must not overrun its share by much.
    constexpr int kCheckEvery = 64;
    const auto spent = [&] { return !whole && clock.elapsed() >= kImportBudgetMs; };
    QTableWidget* t = ui->tableWidget_priceTable;
    // 1. The list's rows by style.
    while (m_importHashed < m_importListed) {
        if (const QTableWidgetItem* item = t->item(m_importHashed, 0)) {
            // A style listed twice is rare: its later rows wait aside, so
            // that the usual one-row style costs one plain entry.
            const QString name = item->text();
            if (m_importRows.contains(name))
                m_importMoreRows.insert(name, m_importHashed);
            else
                m_importRows.insert(name, m_importHashed);
        }
        if ((++m_importHashed % (4 * kCheckEvery)) == 0 && spent())
            return false;
    }
    // 2. How many styles are new: the list grows by all of them at once.
    // Every insertion of rows costs the table's headers time in proportion
    // to its rows; one insertion keeps the whole answer linear.
    while (m_importCounting != m_importAnswer.cend()) {
        const QString& name = m_importCounting.key();
        if (!m_importRows.contains(name) && !mapFilePrice.contains(name))
            ++m_importNewRows;
        ++m_importCounting;
        if ((++m_importCounted % (4 * kCheckEvery)) == 0 && spent())
            return false;
    }
    if (m_importNewRows > 0) {
        m_importNextRow = t->rowCount();
        t->setRowCount(m_importNextRow + m_importNewRows);
        m_importNewRows = 0;
    }
    // 3. The prices, row by row.
    int done = 0;
    while (m_importNext != m_importAnswer.cend()) {
        const QString& name = m_importNext.key();
        const QString text = zvPriceWireText(m_importNext.value());
        // The list may show a style the server has no price for: its rows
        // take the price like those of a priced one.
        const auto row = m_importRows.constFind(name);
        if (row != m_importRows.cend()) {
            setCenteredItem(t, *row, 1, text);
            for (auto more = m_importMoreRows.constFind(name); more != m_importMoreRows.cend() && more.key() == name;
                 ++more)
                setCenteredItem(t, *more, 1, text);
        } else if (!mapFilePrice.contains(name)) {
            setCenteredItem(t, m_importNextRow, 0, name);
            setCenteredItem(t, m_importNextRow, 1, text);
            ++m_importNextRow;
        }
        mapFilePrice.insert(name, m_importNext.value());
        ++m_importNext;
        if ((++done % kCheckEvery) == 0 && spent())
            return false;
    }
    // Letting go of the look-ups and the statistics' refresh take a turn of
    // their own when this one has used much of its share.
    if (!whole && clock.elapsed() >= kImportBudgetMs / 2)
        return false;
    dropImport();
    refreshFilePriceTable();
    scheduleAfterImport();
    return true;
}

void DKLogPriceTable::finishImport()
{
    while (m_importApplying || !m_afterImport.isEmpty()) {
        if (m_importApplying)
            stepImport(true);
        else
            m_afterImport.takeFirst()();
    }
}

void DKLogPriceTable::dropImport()
{
    m_importApplying = false;
    ++m_importGeneration;
    // The look-ups of a large answer go with a task on a worker: freeing
    // tens of thousands of names takes a turn's worth of time.
    if (m_importAnswer.size() + m_importRows.size() > kWorkerFreeNames)
        QtConcurrent::run([answer = std::move(m_importAnswer), rows = std::move(m_importRows),
                           more = std::move(m_importMoreRows)] {});
    m_importAnswer = QMap<QString, double>();
    m_importNext = m_importAnswer.cend();
    m_importCounting = m_importAnswer.cend();
    m_importRows = QHash<QString, int>();
    m_importMoreRows = QMultiHash<QString, int>();
    m_importListed = 0;
    m_importHashed = 0;
    m_importCounted = 0;
    m_importNewRows = 0;
}

void DKLogPriceTable::on_exportFilePrice_clicked()
{
    ZVLogServices* sv = ZVLogServices::current();
    const QString name = tr("工价表");
    const QString path =
        sv->saveFileName(this, tr("存为"), priceExportPath + name, QString::fromLatin1(kFilter), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    finishImport(); // the list as the server has it
    QTableWidget* t = ui->tableWidget_priceTable;
    QList<QVariantList> rows;
    QVariantList header;
    for (int c = 0; c < t->columnCount(); ++c)
        header << (t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString());
    rows << header;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QString style = t->item(r, 0) ? t->item(r, 0)->text() : QString();
        const QString shown = t->item(r, 1) ? t->item(r, 1)->text() : QString();
        // The price itself, not its shown form read back.
        const double price = mapFilePrice.contains(style) ? mapFilePrice.value(style) : shown.toDouble();
        rows << QVariantList{style, price};
    }
    exportOnWorker([name, rows, path] { return zvExportPriceTable(name, rows, path); }, path, &priceExportPath,
                   QStringLiteral("QryLogPriceTableExportPath"));
}

// Both exports write on a worker under the busy dialog; when the file is
// written, its folder is remembered (and saved when it changed) and the
// user is offered to open it.
void DKLogPriceTable::exportOnWorker(const std::function<bool()>& write, const QString& path, QString* folderKept,
                                     const QString& folderKey)
{
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, path, folderKept, folderKey] {
        watcher->deleteLater();
        endBusy();
        if (!watcher->result()) {
            message(tr("失败"), tr("文件无法导出"));
            return;
        }
        const QString folder = folderOf(path);
        if (folder != *folderKept) {
            *folderKept = folder;
            ZVLogServices::current()->saveKeyAttr(folderKey, folder);
        }
        askOpenExported(path);
    });
    watcher->setFuture(QtConcurrent::run(write));
    startBusy(tr("提示"), tr("正在导出……"));
}

// ---- statistics ----

void DKLogPriceTable::on_btnMultiQuery_clicked()
{
    ZVLogServices* sv = ZVLogServices::current();
    if (!sv->hasClient())
        return;
    const QString begin = QLocale::c().toString(ui->dateTimeEdit_Begin->date(), QStringLiteral("yyyy-MM-dd"));
    const QString end = QLocale::c().toString(ui->dateTimeEdit_End->date(), QStringLiteral("yyyy-MM-dd"));
    if (!ZVLogServices::checkRange(begin, end))
        return;
    processRecords.clear();
    timeStamp = ZVLogStamp::next();
    sv->queryFilePrice(timeStamp, begin, end);
    sv->saveKeyAttr(QStringLiteral("QryLogPriceBeginDate"), begin);
    sv->saveKeyAttr(QStringLiteral("QryLogPriceEndDate"), end);
    startBusy(tr("查询工价"), QString());
}

void DKLogPriceTable::queryFileProcessInfo(const QString& stamp, const QVariantList& processInfos)
{
    if (stamp != timeStamp)
        return;
    processRecords += zvPriceRecords(processInfos);
}

void DKLogPriceTable::queryFilePriceResult(const QString& stamp)
{
    if (stamp != timeStamp)
        return;
    refreshFilePriceTable();
    endBusy();
}

void DKLogPriceTable::on_btnCurDay_clicked()
{
    ui->dateTimeEdit_Begin->setDate(QDate::currentDate());
    ui->dateTimeEdit_End->setDate(QDate::currentDate());
}

void DKLogPriceTable::loadFilePriceCfg(const QString& beginDate, const QString& endDate, bool fileChecked,
                                       bool operatorChecked, bool dateChecked, const QString& exportFolder,
                                       const QString& priceExportFolder)
{
    auto dateOf = [](const QString& text) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return text.isEmpty() || !d.isValid() ? QDate::currentDate() : d;
    };
    ui->dateTimeEdit_Begin->setDate(dateOf(beginDate));
    ui->dateTimeEdit_End->setDate(dateOf(endDate));
    for (QCheckBox* box : {ui->checkBox_date, ui->checkBox_file, ui->checkBox_operator}) {
        const QSignalBlocker block(box);
        if (box == ui->checkBox_date)
            box->setChecked(dateChecked);
        else if (box == ui->checkBox_file)
            box->setChecked(fileChecked || !operatorChecked);
        else
            box->setChecked(operatorChecked);
    }
    exportPath = exportFolder;
    priceExportPath = priceExportFolder;
    refreshFilePriceTable();
}

void DKLogPriceTable::on_comboBox_idx1_currentTextChanged(const QString& text)
{
    {
        const QSignalBlocker block(ui->comboBox_idx2);
        ui->comboBox_idx2->clear();
        for (int i = 0; i < ui->comboBox_idx1->count(); ++i)
            if (ui->comboBox_idx1->itemText(i) != text)
                ui->comboBox_idx2->addItem(ui->comboBox_idx1->itemText(i));
    }
    refreshFilePriceTable();
}

void DKLogPriceTable::on_comboBox_filter_currentTextChanged(const QString&)
{
    if (!ui->lineEdit->text().isEmpty())
        refreshFilePriceTable();
}

void DKLogPriceTable::on_btnFilterQuery_clicked()
{
    if (!ui->lineEdit->text().isEmpty())
        refreshFilePriceTable();
}

void DKLogPriceTable::on_lineEdit_textChanged(const QString& text)
{
    if (text.isEmpty())
        refreshFilePriceTable();
}

void DKLogPriceTable::refreshFilePriceTable()
{
    rebuildStatistics(nullptr);
}

void DKLogPriceTable::rebuildStatistics(QCheckBox* clicked)
{
    ZVLogServices* sv = ZVLogServices::current();
    auto keyOf = [this](QCheckBox* box) {
        if (box == ui->checkBox_file)
            return QStringLiteral("QryLogPriceFileCheck");
        if (box == ui->checkBox_operator)
            return QStringLiteral("QryLogPriceOperatorCheck");
        return QStringLiteral("QryLogPriceDateCheck");
    };
    if (clicked)
        sv->saveKeyAttr(keyOf(clicked), clicked->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // At least one level stays checked: the level box just unchecked comes
    // back, and when no level box was clicked, 文件 does.
    if (!ui->checkBox_file->isChecked() && !ui->checkBox_operator->isChecked()) {
        const bool levelClicked = clicked == ui->checkBox_file || clicked == ui->checkBox_operator;
        QCheckBox* back = levelClicked ? clicked : ui->checkBox_file;
        back->setChecked(true);
        if (levelClicked)
            sv->saveKeyAttr(keyOf(back), QStringLiteral("1"));
    }

    const QString fileText = ui->checkBox_file->text();
    const QString opText = ui->checkBox_operator->text();
    QStringList levels;
    if (ui->checkBox_file->isChecked())
        levels << fileText;
    if (ui->checkBox_operator->isChecked())
        levels << opText;

    {
        const QSignalBlocker block(ui->comboBox_filter);
        const QString previous = ui->comboBox_filter->currentText();
        ui->comboBox_filter->clear();
        ui->comboBox_filter->addItems(levels);
        if (levels.contains(previous))
            ui->comboBox_filter->setCurrentText(previous);
    }

    QComboBox* selectors[] = {ui->comboBox_idx1, ui->comboBox_idx2};
    for (QComboBox* s : selectors)
        s->hide();
    QStringList taken;
    for (int i = 0; i < levels.size(); ++i) {
        QComboBox* s = selectors[i];
        const QSignalBlocker block(s);
        s->show();
        const QString previous = s->currentText();
        QStringList offered;
        for (const QString& l : levels)
            if (!taken.contains(l))
                offered << l;
        s->clear();
        s->addItems(offered);
        s->setCurrentIndex(offered.contains(previous) ? offered.indexOf(previous) : 0);
        taken << s->currentText();
    }

    const bool byDate = ui->checkBox_date->isChecked();
    m_headers = statisticsHeaders(byDate, taken);
    m_statsByDate = byDate;
    m_statsInput = StatsInput();

    ZVPriceLevels order;
    if (taken == QStringList{fileText})
        order = ZVPriceLevels::Style;
    else if (taken == QStringList{opText})
        order = ZVPriceLevels::Operator;
    else if (taken == QStringList{fileText, opText})
        order = ZVPriceLevels::StyleThenOperator;
    else if (taken == QStringList{opText, fileText})
        order = ZVPriceLevels::OperatorThenStyle;
    else
        return startStatistics();

    ZVPriceFilter filter;
    filter.text = ui->lineEdit->text();
    if (!filter.text.isEmpty()) {
        const QString on = ui->comboBox_filter->currentText();
        if (on == fileText && taken.contains(fileText))
            filter.level = ZVPriceFilter::Style;
        else if (on == opText && taken.contains(opText))
            filter.level = ZVPriceFilter::Operator;
    }

    m_statsInput.valid = true;
    m_statsInput.records = processRecords;
    m_statsInput.prices = mapFilePrice;
    m_statsInput.byDate = byDate;
    m_statsInput.levels = order;
    m_statsInput.filter = filter;
    startStatistics();
}

ZVPriceStats DKLogPriceTable::layOut(const StatsInput& input)
{
    ZVPriceStats stats = zvPriceStats(input.records, input.prices, input.byDate, input.levels, input.filter);
    std::stable_sort(stats.spans.begin(), stats.spans.end(),
                     [](const ZVPriceSpan& a, const ZVPriceSpan& b) { return a.row < b.row; });
    return stats;
}

// The table goes from its old rows to the new statistics in steps, none
// longer than a turn may be: the old rows are removed (in slices when
// there are many), the headers set, the layout made (on a worker when the
// records are many) and the rows written in slices. A newer rebuild or a
// reset drops what is left of an older one.
void DKLogPriceTable::startStatistics()
{
    QTableWidget* t = ui->tableWidget_filePriceTable;
    ++m_fillGeneration;
    // The old statistics (a cell per row and column) go with a task on a
    // worker: freeing 100 000 rows of them takes a turn's worth of time.
    if (m_stats.rows > kWorkerLayoutRecords / 4)
        QtConcurrent::run([old = std::move(m_stats)] {});
    m_stats = ZVPriceStats();
    m_stats.columns = m_headers.size();
    m_fillRow = m_fillSpan = 0;
    m_layoutPending = false;
    m_statsClearing = true;
    // A large table's spans go with its rows, slice by slice: dropping
    // tens of thousands of them at once takes longer than a turn.
    if (DKLogTableFiller::clearsAtOnce(t))
        t->clearSpans();
    stepStatistics(m_fillGeneration);
}

void DKLogPriceTable::stepStatistics(int generation)
{
    if (generation != m_fillGeneration)
        return;
    QTableWidget* t = ui->tableWidget_filePriceTable;
    QElapsedTimer clock;
    clock.start();
    const qint64 deadlineNs = kFillBudgetMs * 1000000;
    if (m_statsClearing) {
        const bool atOnce = DKLogTableFiller::clearsAtOnce(t);
        if (!DKLogTableFiller::removeRows(t, atOnce ? -1 : deadlineNs, &clock)) {
            QTimer::singleShot(0, this, [this, generation] { stepStatistics(generation); });
            return;
        }
        m_statsClearing = false;
        t->setColumnCount(m_headers.size());
        t->setHorizontalHeaderLabels(m_headers);
        if (!m_statsInput.valid)
            return;
        if (m_statsInput.records.size() > kWorkerLayoutRecords) {
            layOutStatistics(generation);
            return;
        }
        m_stats = layOut(m_statsInput);
        dropStatsInput();
        t->setRowCount(m_stats.rows);
    }

    const bool wasEnabled = t->updatesEnabled();
    t->setUpdatesEnabled(false);
    while (m_fillRow < m_stats.rows) {
        const int r = m_fillRow++;
        for (int c = 0; c < m_stats.columns; ++c) {
            const QVariant& v = m_stats.at(r, c);
            if (!v.isValid())
                continue;
            QTableWidgetItem* item = setCenteredItem(t, r, c, zvPriceCellText(v));
            if (v.type() != QVariant::String)
                item->setData(Qt::UserRole, v);
        }
        while (m_fillSpan < m_stats.spans.size() && m_stats.spans.at(m_fillSpan).row <= r) {
            const ZVPriceSpan& s = m_stats.spans.at(m_fillSpan++);
            t->setSpan(s.row, s.column, s.rowSpan, 1);
        }
        if ((r & 63) == 63 && clock.nsecsElapsed() >= deadlineNs)
            break;
    }
    t->setUpdatesEnabled(wasEnabled);
    if (m_fillRow < m_stats.rows)
        QTimer::singleShot(0, this, [this, generation] { stepStatistics(generation); });
}

// Once laid out, the statistics no longer need their input. Kept, it would
// share the price list with the window, and the next change of a list of
// tens of thousands of prices would copy it whole in one turn.
void DKLogPriceTable::dropStatsInput()
{
    m_statsInput = StatsInput();
}

void DKLogPriceTable::layOutStatistics(int generation)
{
    m_layoutPending = true;
    auto* watcher = new QFutureWatcher<ZVPriceStats>(this);
    connect(watcher, &QFutureWatcher<ZVPriceStats>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_fillGeneration)
            return;
        m_layoutPending = false;
        m_stats = watcher->result();
        dropStatsInput();
        // The rows in one turn (the table keeps the memory of its last
        // rows, so this is quick), their items from the next on.
        ui->tableWidget_filePriceTable->setRowCount(m_stats.rows);
        QTimer::singleShot(0, this, [this, generation] { stepStatistics(generation); });
    });
    const StatsInput input = m_statsInput;
    watcher->setFuture(QtConcurrent::run([input] { return layOut(input); }));
}

void DKLogPriceTable::on_btnExport_clicked()
{
    ZVLogServices* sv = ZVLogServices::current();
    const QString name = tr("工价统计表");
    const QString path =
        sv->saveFileName(this, tr("存为"), exportPath + name, QString::fromLatin1(kFilter), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // The snapshot is the laid-out statistics, complete even while the
    // table is still being filled; while they are still being laid out, the
    // worker lays them out from the same input first.
    const ZVPriceStats laidOut = m_stats;
    const bool pending = m_statsClearing || m_layoutPending;
    const StatsInput input = pending ? m_statsInput : StatsInput();
    const QStringList headers = m_headers;
    const bool byDate = m_statsByDate;
    exportOnWorker(
        [name, headers, laidOut, input, byDate, path] {
            const ZVPriceStats stats = input.valid ? layOut(input) : laidOut;
            return zvExportPriceStats(name, headers, stats, byDate, path);
        },
        path, &exportPath, QStringLiteral("QryLogPriceExportPath"));
}
