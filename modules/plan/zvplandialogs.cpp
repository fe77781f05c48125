// Count and total fields take at most nine digits, so every value fits an
// int; sums are 64-bit, and one past INT_MAX is a mismatch rather than a
// wrapped total.
#include "zvplandialogs.h"

#include <QCheckBox>
#include <QCompleter>
#include <QIntValidator>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QTextDocument>

#include <climits>

#include "planseams.h"
#include "ui_zveditplandlg.h"
#include "ui_zvsetplandlg.h"
#include "zvtextentry.h"

namespace zvplan {

namespace {

// Dynamic property that ties a machine's check box, its count row and the row's label together.
// toggleRow finds the row to remove by it, and getPlanData reads the map key from the label's
// copy, so all of them must carry the same uuid.
const char kUuidProperty[] = "zvplanUuid";

QRegularExpressionValidator* countValidator(QObject* parent)
{
    // Zero digits must match too, or the user could not clear the field before typing another
    // number.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,9}$")), parent);
}

// Qt's int validator lets a number above its top stand as "intermediate"
// while it has no more digits than the top (150 under a top of 100), and
// the field then keeps it. A notice percentage must stay in its range, so
// such a text is refused as it is typed; an empty field still reads as 0.
class PercentValidator : public QIntValidator
{
public:
    PercentValidator(int bottom, int top, QObject* parent)
        : QIntValidator(bottom, top, parent)
    {
        // The text is read back as plain ASCII digits: none of the user's
        // locale's digits or group separators.
        QLocale plain = QLocale::c();
        plain.setNumberOptions(QLocale::RejectGroupSeparator);
        setLocale(plain);
    }

    State validate(QString& input, int& pos) const override
    {
        const State state = QIntValidator::validate(input, pos);
        // Refusing every non-empty intermediate text works while the bottom is 0. With a bottom of
        // 10, a typed "1" would be intermediate as the start of 10, and refusing it would make 10
        // impossible to type.
        return state == Intermediate && !input.isEmpty() ? Invalid : state;
    }
};

QFont font20(QFont f)
{
    f.setPixelSize(20);
    return f;
}

// Both dialogs refuse a plan of 0 pieces (an empty count reads as 0) with
// the same words.
// After the message the cursor is back in the total's field.
bool refusedAsZeroTotal(qint64 total, QLineEdit* totalField)
{
    // True means the plan was refused and the message already shown, so the caller only has to
    // leave its dialog open.
    if (total != 0)
        return false;
    runMessageBox(ZVSetPlanDlg::tr("提示"), ZVSetPlanDlg::tr("计划总数不能设置为0"), ZVSetPlanDlg::tr("确定"));
    totalField->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace

ZVSetPlanDlg::ZVSetPlanDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::ZVSetPlanDlg)
{
    // setupUi creates the fields used below and also connects the on_<object>_<signal> slots by
    // name. The OK, Cancel and total slots have no connect call here, so renaming one of them or
    // its widget cuts the link without a compile error.
    ui->setupUi(this);
    ZVSingleLineValidator::install(ui->lineEdit_fileName);
    ui->lineEdit_planCount->setValidator(countValidator(this));
    // 99 is the top here: typing a third digit to make 100 is refused, while ZVEditPlanDlg takes
    // 100.
    ui->lineEdit_notifyNum->setValidator(new PercentValidator(0, 99, this));
}

ZVSetPlanDlg::~ZVSetPlanDlg()
{
    // Frees only the struct of pointers; the widgets are the dialog's children and go with it.
    delete ui;
}

bool ZVSetPlanDlg::messageBoxAndResult(QString title, QString content, QString btn1, QString btn2)
{
    return runMessageBox(title, content, btn1, btn2);
}

bool ZVSetPlanDlg::messageBoxAndResult(QString title, QString content, QString btn1)
{
    return runMessageBox(title, content, btn1, QString());
}

void ZVSetPlanDlg::setMacData(const QStringList& macUuids, const QMap<QString, QString>& macNames)
{
    if (completer) {
        // The completer's parent is the dialog, not the search field, so the field does not delete
        // the old one when it gets a new one.
        completer->deleteLater();
        completer = nullptr;
    }
    // Without this a second call would connect highlightSearch again and run it twice for each
    // change. The null receiver drops every connection of this signal, whoever made it.
    disconnect(ui->lineEdit_macSearch, &QLineEdit::textChanged, nullptr, nullptr);
    connect(ui->lineEdit_macSearch, &QLineEdit::textChanged, this, &ZVSetPlanDlg::highlightSearch);
    completer = new QCompleter(macNames.values(), this);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    ui->lineEdit_macSearch->setCompleter(completer);
    for (const QString& uuid : macUuids) {
        // A machine without an entry in macNames is shown by its uuid.
        auto* box = zvNameCheckBox(macNames.value(uuid, uuid), this);
        box->setToolTip(Qt::convertFromPlainText(uuid));
        box->setProperty(kUuidProperty, uuid);
        box->setFont(font20(box->font()));
        ui->vLayout_selectMac->addWidget(box, 0, Qt::AlignLeft);
        // clicked comes from a user's click or click(), not from setChecked(), so ticking a box in
        // code adds no row.
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { toggleRow(box, checked); });
    }
    chainRows();
    ui->scrollAreaWidgetContents_left->adjustSize();
}

// Rebuilds the whole chain each time, which is harmless to repeat because setTabOrder just moves
// the second widget behind the first. With boxes A and B and a count row for B, the order becomes
// left area, A, B, right area, B's field, OK.
void ZVSetPlanDlg::chainRows()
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
    for (int i = 0; i < ui->vLayout_setCount->count(); ++i) {
        QLayout* row = ui->vLayout_setCount->itemAt(i)->layout();
        // A row holds its label at index 0 and its field at index 1; the other methods that walk
        // the rows rely on the same order.
        QWidget* edit = row && row->count() >= 2 ? row->itemAt(1)->widget() : nullptr;
        if (!edit)
            continue;
        setTabOrder(previous, edit);
        previous = edit;
    }
    setTabOrder(previous, ui->btn_ok);
}

QList<QCheckBox*> ZVSetPlanDlg::machineBoxes() const
{
    QList<QCheckBox*> boxes;
    for (int i = 0; i < ui->vLayout_selectMac->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(ui->vLayout_selectMac->itemAt(i)->widget()))
            boxes.append(box);
    return boxes;
}

QLineEdit* ZVSetPlanDlg::countField(const QString& uuid) const
{
    for (int i = 0; i < ui->vLayout_setCount->count(); ++i) {
        auto* row = qobject_cast<QHBoxLayout*>(ui->vLayout_setCount->itemAt(i)->layout());
        if (row && row->property(kUuidProperty).toString() == uuid && row->count() >= 2)
            return qobject_cast<QLineEdit*>(row->itemAt(1)->widget());
    }
    return nullptr;
}

// Compares the whole name, case included, although the completer matches any part in any case:
// typing part of a name offers it in the popup, but the box turns red only once the full name
// stands in the field. Of machines sharing a name, the first is marked.
void ZVSetPlanDlg::highlightSearch(const QString& text)
{
    const QList<QCheckBox*> boxes = machineBoxes();
    for (QCheckBox* box : boxes)
        box->setStyleSheet(QString());
    for (QCheckBox* box : boxes)
        if (zvCheckBoxName(box) == text) {
            box->setStyleSheet(QStringLiteral("QCheckBox{background-color: red;}"));
            break;
        }
}

// A row belongs to a uuid (kept in a property), not to a label text: two
// machines may share a name.
void ZVSetPlanDlg::toggleRow(QCheckBox* box, bool checked)
{
    const QString uuid = box->property(kUuidProperty).toString();
    if (checked) {
        auto* row = new QHBoxLayout;
        row->setProperty(kUuidProperty, uuid);
        auto* label = new QLabel(zvCheckBoxName(box), this);
        label->setTextFormat(Qt::PlainText);
        label->setToolTip(Qt::convertFromPlainText(uuid));
        label->setProperty(kUuidProperty, uuid);
        // A new child widget that no layout has placed yet has Qt's default height of 30 pixels,
        // so this caps the label at 30; the field below is capped the same way. Moving the line
        // behind the layout step could change the cap.
        label->setMaximumHeight(label->height());
        label->setFont(font20(label->font()));
        row->addWidget(label, 0, Qt::AlignCenter);
        auto* edit = new QLineEdit(this);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        edit->setMaximumHeight(edit->height());
        edit->setValidator(countValidator(edit));
        edit->setFont(font20(edit->font()));
        row->addWidget(edit, 1, Qt::AlignCenter);
        connect(edit, &QLineEdit::textChanged, this, &ZVSetPlanDlg::sumCounts);
        ui->vLayout_setCount->addLayout(row);
        // The new field is empty and adds nothing to the sum, so this branch needs the Tab order
        // renewed but not sumCounts.
        chainRows();
        return;
    }
    for (int i = 0; i < ui->vLayout_setCount->count(); ++i) {
        auto* row = qobject_cast<QHBoxLayout*>(ui->vLayout_setCount->itemAt(i)->layout());
        if (!row || row->property(kUuidProperty).toString() != uuid)
            continue;
        // takeAt hands the item over, and deleting it leaves its widget alive, so both are freed
        // here. The widget is hidden at once because deleteLater acts only when control is back in
        // the event loop.
        while (QLayoutItem* item = row->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // removeItem only unlinks the row, which then has to be deleted here.
        ui->vLayout_setCount->removeItem(row);
        delete row;
        break;
    }
    // Taking a field away emits no textChanged, so the sum would keep the removed count without
    // this call.
    sumCounts();
}

// Stores the sum in label_currentSet, from where the OK and total slots read it back. Only an
// excess turns red: with a total of 100, counts of 30 and 50 show 80 in green, and 60 and 50 show
// 110 in red. A sum that falls short is caught by OK.
void ZVSetPlanDlg::sumCounts()
{
    qint64 sum = 0;
    for (int i = 0; i < ui->vLayout_setCount->count(); ++i) {
        auto* row = qobject_cast<QHBoxLayout*>(ui->vLayout_setCount->itemAt(i)->layout());
        if (!row || row->count() < 2)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(row->itemAt(1)->widget()))
            if (!edit->text().isEmpty())
                sum += edit->text().toLongLong();
    }
    ui->label_currentSet->setText(QString::number(sum));
    colour(sum > ui->label_total->text().toLongLong());
}

void ZVSetPlanDlg::colour(bool over)
{
    const QString sheet = QStringLiteral("color:%1;").arg(over ? QStringLiteral("red") : QStringLiteral("green"));
    ui->label_currentSet->setStyleSheet(sheet);
    ui->label_slash->setStyleSheet(sheet);
    ui->label_total->setStyleSheet(sheet);
}

void ZVSetPlanDlg::on_lineEdit_planCount_textChanged(const QString& arg1)
{
    // Going through a number turns an empty field into 0 and "007" into 7, so the label can always
    // be parsed again.
    ui->label_total->setText(QString::number(arg1.toLongLong()));
    colour(ui->label_currentSet->text().toLongLong() > arg1.toLongLong());
}

// Checks the file name, then a zero total, then the sum, and stops at the first failure with the
// dialog still open and its input kept.
void ZVSetPlanDlg::on_btn_ok_clicked()
{
    const QString title = tr("提示");
    const QString ok = tr("确定");
    // Both numbers come from the labels, which the textChanged slots keep in step with the fields.
    const qint64 total = ui->label_total->text().toLongLong();
    const qint64 current = ui->label_currentSet->text().toLongLong();
    if (ui->lineEdit_fileName->text().isEmpty()) {
        messageBoxAndResult(title, tr("文件不能为空"), ok);
        ui->lineEdit_fileName->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (refusedAsZeroTotal(total, ui->lineEdit_planCount))
        return;
    if (current != total || current > INT_MAX) {
        messageBoxAndResult(title, tr("计划数量不匹配，请全部设置，并等于计划总数"), ok);
        return;
    }
    accept();
}

void ZVSetPlanDlg::on_btn_cancel_clicked()
{
    reject();
}

// Adds to mapMacCount without clearing it, so entries the caller left in it stay. The keys are
// uuids, which keeps machines of the same name apart.
void ZVSetPlanDlg::getPlanData(QString& fileName, QMap<QString, int>& mapMacCount, int& notifyNum)
{
    fileName = ui->lineEdit_fileName->text();
    notifyNum = ui->lineEdit_notifyNum->text().toInt();
    for (int i = 0; i < ui->vLayout_setCount->count(); ++i) {
        auto* row = qobject_cast<QHBoxLayout*>(ui->vLayout_setCount->itemAt(i)->layout());
        if (!row || row->count() < 2)
            continue;
        auto* label = qobject_cast<QLabel*>(row->itemAt(0)->widget());
        auto* edit = qobject_cast<QLineEdit*>(row->itemAt(1)->widget());
        if (!label || !edit)
            continue;
        const int count = edit->text().toInt();
        // A row left empty or at 0 is left out of the plan. Rows of 100 and nothing under a total
        // of 100 pass OK and give one entry.
        if (count != 0)
            mapMacCount.insert(label->property(kUuidProperty).toString(), count);
    }
}

ZVEditPlanDlg::ZVEditPlanDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::ZVEditPlanDlg)
{
    ui->setupUi(this);
    // Names are shown literally; with the default automatic format, one that looks like markup
    // would be rendered as rich text.
    ui->label_mac->setTextFormat(Qt::PlainText);
    ui->label_fileName->setTextFormat(Qt::PlainText);
    ui->lineEdit_planCount->setValidator(countValidator(this));
    ui->lineEdit_notifyNum->setValidator(new PercentValidator(0, 100, this));
    // A refused total skips accept(), so exec() goes on and the user can correct the count.
    connect(ui->btn_ok, &QPushButton::clicked, this, [this] {
        if (!refusedAsZeroTotal(planCount(), ui->lineEdit_planCount))
            accept();
    });
    connect(ui->btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ZVEditPlanDlg::~ZVEditPlanDlg()
{
    delete ui;
}

void ZVEditPlanDlg::setPlanInfo(const QString& uuid, const QString& macName, const QString& fileName, int count,
    int notifyNum)
{
    ui->label_mac->setToolTip(Qt::convertFromPlainText(uuid));
    ui->label_mac->setProperty(kUuidProperty, uuid);
    ui->label_mac->setText(macName);
    ui->label_fileName->setText(fileName);
    ui->lineEdit_planCount->setText(QString::number(count));
    ui->lineEdit_notifyNum->setText(QString::number(notifyNum));
}

// An empty field reads as 0, the value the OK handler refuses.
int ZVEditPlanDlg::planCount() const
{
    return ui->lineEdit_planCount->text().toInt();
}

int ZVEditPlanDlg::notifyNum() const
{
    return ui->lineEdit_notifyNum->text().toInt();
}

} // namespace zvplan
