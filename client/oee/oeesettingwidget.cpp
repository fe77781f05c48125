/*
 * Lets the user rename unplanned-stop items and set the quality rate. setPlanOutShutItems() fills
 * the name edits and stores each text beside its edit as the applied value. A save compares the
 * edits with those values, sends only the differences to QDealCenter by item index and shows a
 * busy dialog, which editPlanOutShutItemResult() closes before it takes over the returned names.
 * Closing the window puts unsaved texts back. The quality rate takes no such trip: its button
 * checks the text and stores the number in the public member.
 */
#include "oeesettingwidget.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qdealcenter.h"
#include "utils.h"
#include "zvtextentry.h"

namespace {

// Number of edits in the grid. The circled numbers and defaultItems() have to supply as many
// entries, since restore indexes the defaults up to this count.
constexpr int kItems = 10;
// Dynamic property on each name edit with the last applied text; an edit counts as changed when
// its text differs from it.
const char kInit[] = "initProperty";

void notice(const QString& text)
{
    Utils::instance()->messageBoxAndResult(OEESettingWidget::tr("提示"), text, OEESettingWidget::tr("确定"));
}

} // namespace

// The list starts as the ten default items, so all ten edits are enabled, yet they stay empty
// until setPlanOutShutItems() is called.
OEESettingWidget::OEESettingWidget(QWidget* parent)
    : QWidget(parent)
    , planOutShutItems(defaultItems())
{
    setupUi();
    // Digits a Chinese input method commits in full-width mode come in as
    // their ASCII forms.
    lineEdit_qualityRate->setValidator(
        new ZVHalfWidthRegExpValidator(QRegExp(QStringLiteral("^\\d+(\\.\\d+)?$")), lineEdit_qualityRate));
    lineEdit_qualityRate->setText(QString::number(qualityRate, 'g', 6));
    updateEnabled();
}

OEESettingWidget::~OEESettingWidget() = default;

// Translated at each call, so the texts follow the language in force then. The position in the
// list is the item index.
QStringList OEESettingWidget::defaultItems()
{
    return {tr("设备故障"), tr("抛线"), tr("跳针"), tr("球线"), tr("尺寸"),
            tr("等待模板"), tr("等待物料"), tr("换线调试"), tr("断针"), tr("其它")};
}

void OEESettingWidget::setupUi()
{
    setObjectName(QStringLiteral("OEESettingWidget"));
    resize(549, 436);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("widget_planoutshut"));
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(page);

    auto* qualityRow = new QHBoxLayout;
    auto* label = new QLabel(page);
    label->setObjectName(QStringLiteral("label_qualityRate"));
    QFont bold;
    bold.setPointSize(16);
    bold.setBold(true);
    label->setFont(bold);
    lineEdit_qualityRate = new QLineEdit(page);
    lineEdit_qualityRate->setObjectName(QStringLiteral("lineEdit_qualityRate"));
    btn_qualityRate = new QPushButton(page);
    btn_qualityRate->setObjectName(QStringLiteral("btn_qualityRate"));
    qualityRow->addWidget(label);
    qualityRow->addWidget(lineEdit_qualityRate);
    qualityRow->addWidget(btn_qualityRate);
    qualityRow->addStretch();
    layout->addLayout(qualityRow);

    auto* title = new QLabel(page);
    title->setObjectName(QStringLiteral("label_11"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* comboRow = new QHBoxLayout;
    comboBox = new QComboBox(page);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    // The index of the chosen entry goes out with a save as the edit's type, English as 3, so the
    // order here is part of the request. Entry 0 is empty because retranslateUi() writes its
    // caption.
    comboBox->addItems({QString(), QStringLiteral("简体中文"), QStringLiteral("繁體中文"),
                        QStringLiteral("English"), QStringLiteral("Việt Nam"), QStringLiteral("日本語"),
                        QStringLiteral("한국어"), QStringLiteral("Русский"), QStringLiteral("Italiano"),
                        QStringLiteral("Türkçe")});
    // The box's language goes out with every save: a wheel turned to
    // scroll the page must pass over it, and only a box the user clicked
    // or tabbed into takes the wheel.
    comboBox->setFocusPolicy(Qt::StrongFocus);
    comboBox->installEventFilter(this);
    comboRow->addWidget(comboBox);
    comboRow->addStretch();
    layout->addLayout(comboRow);

    auto* grid = new QGridLayout;
    static const char* const circled[kItems] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};
    for (int i = 0; i < kItems; ++i) {
        auto* number = new QLabel(QString::fromUtf8(circled[i]), page);
        number->setAlignment(Qt::AlignCenter);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("lineEdit_%1").arg(i));
        edit->setProperty(kInit, QString());
        ZVSingleLineValidator::install(edit);
        // Two blocks of five rows: item 7 has its number in row 2, column 2 and its edit in column
        // 3.
        grid->addWidget(number, i % 5, i < 5 ? 0 : 2);
        grid->addWidget(edit, i % 5, i < 5 ? 1 : 3);
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    btn_save = new QPushButton(page);
    btn_save->setObjectName(QStringLiteral("btn_save"));
    btn_restore = new QPushButton(page);
    btn_restore->setObjectName(QStringLiteral("btn_restore"));
    buttons->addStretch();
    buttons->addWidget(btn_save);
    buttons->addWidget(btn_restore);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    retranslateUi();
    // Pairs slots such as on_btn_save_clicked() with children by object name, so it has to run
    // after the buttons exist and are named.
    QMetaObject::connectSlotsByName(this);
}

void OEESettingWidget::retranslateUi()
{
    setWindowTitle(tr("OEE 设置"));
    findChild<QLabel*>(QStringLiteral("label_qualityRate"))->setText(tr("品质率："));
    btn_qualityRate->setText(tr("更新品质率"));
    findChild<QLabel*>(QStringLiteral("label_11"))->setText(tr("非计划停机项设置"));
    comboBox->setItemText(0, tr("默认语言"));
    btn_save->setText(tr("保存"));
    btn_restore->setText(tr("恢复"));
}

bool OEESettingWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == comboBox && event->type() == QEvent::Wheel && !comboBox->hasFocus()) {
        // Ignored, the wheel goes on to the scroll area.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OEESettingWidget::changeEvent(QEvent* event)
{
    // Not on the work area's retranslation chain.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

// Null for an index outside 0 to 9, which is why callers test the result.
QLineEdit* OEESettingWidget::nameEdit(int index) const
{
    return findChild<QLineEdit*>(QStringLiteral("lineEdit_%1").arg(index));
}

// Depends on editable and on the length of planOutShutItems, so it is called after either changes.
// With eight items, edits 0 to 7 can be enabled and 8 and 9 stay disabled.
void OEESettingWidget::updateEnabled()
{
    btn_save->setEnabled(editable);
    btn_restore->setEnabled(editable);
    for (int i = 0; i < kItems; ++i) {
        if (QLineEdit* edit = nameEdit(i))
            edit->setEnabled(editable && i < planOutShutItems.size());
    }
}

void OEESettingWidget::setEditable(bool editable_)
{
    editable = editable_;
    updateEnabled();
}

void OEESettingWidget::setPlanOutShutItems(const QStringList& names)
{
    planOutShutItems = names;
    for (int i = 0; i < kItems; ++i) {
        QLineEdit* edit = nameEdit(i);
        if (!edit)
            continue;
        // value() gives an empty text past the end of a shorter list, which clears edits left from
        // a longer one.
        const QString text = names.value(i);
        edit->setText(text);
        edit->setProperty(kInit, text);
    }
    updateEnabled();
}

void OEESettingWidget::on_btn_save_clicked()
{
    if (!editable)
        return;
    const int type = comboBox->currentIndex();
    MapIntString changed;
    // Only items the server has can be renamed: it refuses the whole edit
    // for an index past its list.
    const int count = qMin(kItems, planOutShutItems.size());
    for (int i = 0; i < count; ++i) {
        QLineEdit* edit = nameEdit(i);
        if (!edit)
            continue;
        if (edit->text().isEmpty()) {
            notice(tr("非计划停机项不能为空"));
            return;
        }
        // Keyed by item index: with only the third name altered, the map holds the single key 2.
        if (edit->text() != edit->property(kInit).toString())
            changed.insert(i, edit->text());
    }
    if (changed.isEmpty()) {
        notice(tr("没有修改项"));
        return;
    }
    // Stops are pushed and renamed by item name: a new name that another
    // item already carries would count that item's stops under the first
    // of the two.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // Compared with what the edits hold now, not with the applied names, so swapping two names
        // in one save passes.
        for (int j = 0; j < count; ++j) {
            const QLineEdit* other = nameEdit(j);
            if (j != it.key() && other && other->text() == it.value()) {
                notice(tr("非计划停机项不能重复"));
                return;
            }
        }
    }
    QDealCenter* dealer = QDealCenter::instance();
    if (!dealer->isLoggedIn()) {
        // Nothing would answer the busy dialog. Said as a refused edit is:
        // the applied names stay, the typed ones wait in the edits for
        // another try.
        notice(tr("编辑非计划停机项%1").arg(tr("失败")));
        return;
    }
    // The slot is found by name at run time, so the argument types have to match its declaration;
    // the compiler does not check them.
    QMetaObject::invokeMethod(dealer, "editPlanOutShutItem", Q_ARG(QString, QString()), Q_ARG(int, type),
                              Q_ARG(MapIntString, changed));
    Utils::instance()->startProBar(tr("提示"), tr("编辑非计划停机项..."));
}

// Closes the busy dialog on failure too. A refused edit leaves the names, the typed texts and
// their applied values alone, so the user can correct and save again.
void OEESettingWidget::editPlanOutShutItemResult(bool result, bool showMessage, const QStringList& names)
{
    Utils::instance()->endProBar();
    if (result) {
        planOutShutItems = names;
        for (int i = 0; i < names.size() && i < kItems; ++i) {
            if (QLineEdit* edit = nameEdit(i)) {
                edit->setText(names.at(i));
                edit->setProperty(kInit, names.at(i));
            }
        }
        updateEnabled();
    }
    if (showMessage)
        notice(tr("编辑非计划停机项%1").arg(result ? tr("成功") : tr("失败")));
}

// Fills in the defaults but leaves the applied values, so nothing is sent until a save, and that
// sends just the names that differ.
void OEESettingWidget::on_btn_restore_clicked()
{
    if (!editable)
        return;
    const QStringList defaults = defaultItems();
    for (int i = 0; i < kItems && i < planOutShutItems.size(); ++i) {
        if (QLineEdit* edit = nameEdit(i))
            edit->setText(defaults.at(i));
    }
}

void OEESettingWidget::on_btn_qualityRate_clicked()
{
    // An empty or half-typed rate ("", "85.") would read as 0 and zero
    // every OEE figure.
    // The pattern's digits are any script's; only ASCII ones read as a
    // number, and others would count as 0.
    bool number = false;
    const double value = lineEdit_qualityRate->text().toDouble(&number);
    if (!lineEdit_qualityRate->hasAcceptableInput() || !number) {
        notice(tr("请输入有效的品质率"));
        return;
    }
    // The pattern admits no sign, so only the upper end needs a test; 100 itself passes.
    if (value > 100.0) {
        notice(tr("品质率不能大于100"));
        return;
    }
    // Numbers are compared, not texts: 98.50 typed over 98.5 counts as unmodified.
    if (value == qualityRate) {
        notice(tr("未修改"));
        return;
    }
    qualityRate = value;
    notice(tr("设置成功"));
}

void OEESettingWidget::closeEvent(QCloseEvent* event)
{
    for (int i = 0; i < kItems; ++i) {
        QLineEdit* edit = nameEdit(i);
        if (edit && edit->text() != edit->property(kInit).toString())
            edit->setText(edit->property(kInit).toString());
    }
    lineEdit_qualityRate->setText(QString::number(qualityRate, 'g', 6));
    QWidget::closeEvent(event);
}
