#include "zvplandatadlg.h"

#include <QCheckBox>
#include <QCompleter>
#include <QIntValidator>
#include <QLocale>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include "workshopseams.h"
#include "zvplandatadlg_form.h"
#include "zvtextentry.h"

namespace zvworkshop {

namespace {
// Nine digits at most: any one count or total stays below INT_MAX.
const QRegExp kCountPattern(QStringLiteral("^[0-9]{0,9}$"));
const int kMachineFontPixels = 20;
// The machine a check box or a count row's label stands for. The tooltip
// shows the same uuid, but as rich text made from it.
const char kUuidProperty[] = "zvworkshopUuid";
// The machine lists claim the width of their widest row up to this much;
// a longer name scrolls, or one name could widen the dialog past a screen.
const int kListMostWidth = 320;
// Rows of a machine list kept in view however small the dialog is made.
const int kListRows = 3;

QString uuidOf(const QWidget* widget)
{
    return widget->property(kUuidProperty).toString();
}

void setUuid(QWidget* widget, const QString& uuid)
{
    widget->setProperty(kUuidProperty, uuid);
    // The uuid comes from the server: shown as plain text, never as markup.
    widget->setToolTip(Qt::convertFromPlainText(uuid));
}
} // namespace

ZVPlanDataDlg::ZVPlanDataDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui_ZVPlanDataDlg)
{
    ui->setupUi(this);
    ZVSingleLineValidator::install(ui->lineEdit_planName);
    ZVSingleLineValidator::install(ui->lineEdit_fileName);
    ui->lineEdit_planCount->setValidator(new QRegExpValidator(kCountPattern, this));
    auto* notifyValidator = new QIntValidator(0, 99, this);
    // Read back as plain ASCII digits: none of the user's locale's digits or
    // group separators.
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    notifyValidator->setLocale(plain);
    ui->lineEdit_notifyNum->setValidator(notifyValidator);
    keepRoomForContents();
}

// The layout alone let the dialog shrink until the fields showed a few
// characters, the notice field's hint was cut and the machine lists were
// slivers; the fields keep the width of that hint, and the lists their rows.
void ZVPlanDataDlg::keepRoomForContents()
{
    QLineEdit* hinted = ui->lineEdit_notifyNum;
    QStyleOptionFrame option;
    option.initFrom(hinted);
    option.lineWidth = hinted->hasFrame() ? hinted->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, hinted) : 0;
    const QMargins margins = hinted->textMargins();
    const QSize text(hinted->fontMetrics().horizontalAdvance(hinted->placeholderText()) + margins.left() + margins.right()
                         + 4 /* the text's own inset */,
                     hinted->fontMetrics().height());
    const int fieldWidth = hinted->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, hinted).width();
    for (QLineEdit* field : {ui->lineEdit_planName, ui->lineEdit_fileName, ui->lineEdit_planCount, hinted})
        field->setMinimumWidth(fieldWidth);

    // A row is as tall as a machine's check box (its indicator and padding
    // make it taller than the text) plus the list's spacing; before the
    // machines arrive, the text's height stands in for the box.
    QFont rowFont = font();
    rowFont.setPixelSize(kMachineFontPixels);
    const QList<QCheckBox*> boxes = machineBoxes();
    const int rowHeight = qMax(QFontMetrics(rowFont).height(), boxes.isEmpty() ? 0 : boxes.first()->sizeHint().height())
                          + qMax(6, ui->vLayout_selectMac->spacing());
    for (QScrollArea* list : {ui->scrollArea_left, ui->scrollArea_right}) {
        const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        const int frame = 2 * list->frameWidth();
        const int rows = list->widget()->minimumSizeHint().width();
        list->setMinimumWidth(qMin(rows, kListMostWidth) + bar + frame);
        list->setMinimumHeight(kListRows * rowHeight + frame);
    }
}

ZVPlanDataDlg::~ZVPlanDataDlg()
{
    delete ui;
}

qint64 ZVPlanDataDlg::valueOf(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok ? v : 0;
}

QList<QCheckBox*> ZVPlanDataDlg::machineBoxes() const
{
    QList<QCheckBox*> out;
    for (int i = 0; i < ui->vLayout_selectMac->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(ui->vLayout_selectMac->itemAt(i)->widget()))
            out.append(box);
    return out;
}

QList<QPair<QLabel*, QLineEdit*>> ZVPlanDataDlg::countRows() const
{
    QList<QPair<QLabel*, QLineEdit*>> out;
    for (int i = 0; i < ui->vLayout_setCount->count(); ++i) {
        QLayout* row = ui->vLayout_setCount->itemAt(i)->layout();
        if (!row || row->count() < 2)
            continue;
        auto* label = qobject_cast<QLabel*>(row->itemAt(0)->widget());
        auto* edit = qobject_cast<QLineEdit*>(row->itemAt(1)->widget());
        if (label && edit)
            out.append(qMakePair(label, edit));
    }
    return out;
}

void ZVPlanDataDlg::setMacData(const QStringList& macUuids, const QMap<QString, QString>& macNames)
{
    if (m_completer) {
        m_completer->deleteLater();
        m_completer = nullptr;
    }
    const QStringList names = macNames.values();
    disconnect(ui->lineEdit_macSearch, &QLineEdit::textChanged, nullptr, nullptr);
    connect(ui->lineEdit_macSearch, &QLineEdit::textChanged, this, &ZVPlanDataDlg::searchHighlight);
    m_completer = new QCompleter(names, this);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    ui->lineEdit_macSearch->setCompleter(m_completer);

    QFont font = this->font();
    font.setPixelSize(kMachineFontPixels);
    for (const QString& uuid : macUuids) {
        auto* box = zvNameCheckBox(macNames.value(uuid, uuid), this);
        setUuid(box, uuid);
        box->setFont(font);
        ui->vLayout_selectMac->addWidget(box, 0, Qt::AlignLeft);
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { machineClicked(box, checked); });
    }
    chainRows();
    ui->scrollAreaWidgetContents_left->adjustSize();
    keepRoomForContents();
}

void ZVPlanDataDlg::chainRows()
{
    // Rows made after the form join the Tab order at its end, behind OK
    // and Cancel; each list's rows belong right after its scroll area.
    QWidget* previous = ui->scrollArea_left;
    for (QCheckBox* box : machineBoxes()) {
        setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, ui->scrollArea_right);
    previous = ui->scrollArea_right;
    for (const auto& row : countRows()) {
        setTabOrder(previous, row.second);
        previous = row.second;
    }
    setTabOrder(previous, ui->btn_ok);
}

void ZVPlanDataDlg::searchHighlight(const QString& text)
{
    const QString red = QStringLiteral("background-color: red;");
    bool marked = false;
    for (QCheckBox* box : machineBoxes()) {
        box->setStyleSheet(QString());
        if (!marked && zvCheckBoxName(box) == text) {
            box->setStyleSheet(red);
            marked = true;
        }
    }
    marked = false;
    for (const auto& row : countRows()) {
        row.first->setStyleSheet(QString());
        if (!marked && row.first->text() == text) {
            row.first->setStyleSheet(red);
            marked = true;
        }
    }
}

QLineEdit* ZVPlanDataDlg::addCountRow(const QString& name, const QString& uuid, const QString& count)
{
    QFont font = this->font();
    font.setPixelSize(kMachineFontPixels);
    auto* row = new QHBoxLayout();
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(name);
    setUuid(label, uuid);
    label->setFont(font);
    label->setMaximumHeight(label->height());
    auto* edit = new QLineEdit(this);
    edit->setValidator(new QRegExpValidator(kCountPattern, edit));
    edit->setFont(font);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    edit->setMaximumHeight(edit->height());
    edit->setText(count);
    row->addWidget(label, 0, Qt::AlignCenter);
    row->addWidget(edit, 1, Qt::AlignCenter);
    ui->vLayout_setCount->addLayout(row);
    connect(edit, &QLineEdit::textChanged, this, &ZVPlanDataDlg::updateSum);
    chainRows();
    return edit;
}

void ZVPlanDataDlg::machineClicked(QCheckBox* box, bool checked)
{
    const QString uuid = uuidOf(box);
    if (checked) {
        addCountRow(zvCheckBoxName(box), uuid, QString());
        keepRoomForContents();
        return;
    }
    // The row is the machine's by its uuid, not by its name: two machines
    // may share a name.
    for (int i = 0; i < ui->vLayout_setCount->count(); ++i) {
        QLayout* row = ui->vLayout_setCount->itemAt(i)->layout();
        if (!row || row->count() < 2)
            continue;
        auto* label = qobject_cast<QLabel*>(row->itemAt(0)->widget());
        if (!label || uuidOf(label) != uuid)
            continue;
        row->removeWidget(label);
        label->deleteLater();
        if (auto* edit = qobject_cast<QLineEdit*>(row->itemAt(0)->widget())) {
            disconnect(edit, nullptr, this, nullptr);
            row->removeWidget(edit);
            edit->deleteLater();
        }
        ui->vLayout_setCount->removeItem(row);
        delete row;
        updateSum();
        return;
    }
}

void ZVPlanDataDlg::updateSum()
{
    qint64 sum = 0;
    for (const auto& row : countRows())
        if (!row.second->text().isEmpty())
            sum += valueOf(row.second->text());
    ui->label_currentSet->setText(QString::number(sum));
    setCountMismatch(sum > valueOf(ui->label_total->text()));
}

void ZVPlanDataDlg::on_lineEdit_planCount_textChanged(const QString& arg1)
{
    const qint64 total = valueOf(arg1);
    ui->label_total->setText(QString::number(total));
    setCountMismatch(valueOf(ui->label_currentSet->text()) > total);
}

void ZVPlanDataDlg::setCountMismatch(bool mismatch)
{
    const QString style = QStringLiteral("color:%1;").arg(mismatch ? QStringLiteral("red") : QStringLiteral("green"));
    ui->label_currentSet->setStyleSheet(style);
    ui->label_slash->setStyleSheet(style);
    ui->label_total->setStyleSheet(style);
}

void ZVPlanDataDlg::setPlanData(const QString& planName, const QString& fileName,
                                const QMap<QString, int>& macCounts, int notifyNum)
{
    ui->lineEdit_planName->setText(planName);
    ui->lineEdit_fileName->setText(fileName);
    ui->lineEdit_notifyNum->setText(QString::number(notifyNum));
    QStringList uuids;
    QMap<QString, QString> names;
    QMap<QString, QCheckBox*> boxes;
    for (QCheckBox* box : machineBoxes()) {
        const QString uuid = uuidOf(box);
        boxes.insert(uuid, box);
        if (macCounts.contains(uuid)) {
            names.insert(uuid, zvCheckBoxName(box));
            box->setChecked(true);
            if (!uuids.contains(uuid))
                uuids.append(uuid);
        }
    }
    qint64 sum = 0;
    for (const QString& uuid : uuids) {
        const int count = macCounts.value(uuid, 0);
        QCheckBox* box = boxes.value(uuid);
        QFont f = box->font();
        f.setPixelSize(kMachineFontPixels);
        box->setFont(f);
        QLineEdit* edit = addCountRow(names.value(uuid), uuid, QString::number(count));
        Q_UNUSED(edit);
        sum += count;
    }
    // Once for the whole order: measuring the lists after every row would
    // cost the square of a large order's machine count.
    keepRoomForContents();
    ui->lineEdit_planCount->setText(QString::number(sum));
    ui->label_currentSet->setText(QString::number(sum));
    ui->label_total->setText(QString::number(sum));
    setCountMismatch(false);
    ui->scrollAreaWidgetContents_left->adjustSize();
}

void ZVPlanDataDlg::on_btn_ok_clicked()
{
    const QString title = tr("提示");
    const QString ok = tr("确定");
    // After the message the cursor is back in the field it is about.
    const auto refuse = [&](QLineEdit* field, const QString& message) {
        messageBoxAndResult(title, message, ok);
        field->setFocus(Qt::OtherFocusReason);
    };
    // No answer comes for an order sent without a name: it would just not
    // appear. A name is sent as typed; only a blank one is refused here.
    if (ui->lineEdit_planName->text().trimmed().isEmpty()) {
        refuse(ui->lineEdit_planName, tr("订单计划不能为空"));
        return;
    }
    if (ui->lineEdit_fileName->text().isEmpty()) {
        refuse(ui->lineEdit_fileName, tr("文件不能为空"));
        return;
    }
    const qint64 total = valueOf(ui->label_total->text());
    if (total == 0) {
        refuse(ui->lineEdit_planCount, tr("计划总数不能设置为0"));
        return;
    }
    if (valueOf(ui->label_currentSet->text()) != total) {
        messageBoxAndResult(title, tr("计划数量不匹配，请全部设置，并等于计划总数"), ok);
        return;
    }
    accept();
}

void ZVPlanDataDlg::on_btn_cancel_clicked()
{
    reject();
}

void ZVPlanDataDlg::getPlanData(QString& planName, QString& fileName, QMap<QString, int>& macCounts,
                                int& notifyNum) const
{
    planName = ui->lineEdit_planName->text();
    fileName = ui->lineEdit_fileName->text();
    notifyNum = int(valueOf(ui->lineEdit_notifyNum->text()));
    for (const auto& row : countRows()) {
        const qint64 value = valueOf(row.second->text());
        if (value != 0)
            macCounts.insert(uuidOf(row.first), int(value));
    }
}

bool ZVPlanDataDlg::messageBoxAndResult(const QString& title, const QString& content, const QString& btn1,
                                        const QString& btn2)
{
    return runMessageBox(title, content, btn1, btn2);
}

bool ZVPlanDataDlg::messageBoxAndResult(const QString& title, const QString& content, const QString& btn1)
{
    return messageBoxAndResult(title, content, btn1, QString());
}

} // namespace zvworkshop
