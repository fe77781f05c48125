/*
 * Builds the widget for one tree entry: index, icon, name, a state and IP line, a unique and admin
 * line, a selection picture and a remove button. The labels themselves store the name, the unique
 * text, the index and the admin flag, so the getters read them back from the display. State,
 * selection state and IP are also kept in members, because what is shown differs from the value
 * given. The widget acts on nothing itself: a click on the remove button is passed on as a signal.
 */
#include "dktreesubitem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocument>
#include <QVBoxLayout>

#include "dktreesubitemdelegate.h"
#include "zvresources.h"

namespace {

QLabel* label(const char* name, QWidget* parent)
{
    auto* result = new QLabel(parent);
    result->setObjectName(QLatin1String(name));
    // Names and keys come from the server: plain text only.
    result->setTextFormat(Qt::PlainText);
    return result;
}

} // namespace

// The IP line starts hidden until setIpVisible(true). Name and unique are set after setupUi, which
// creates their labels and leaves a placeholder text in the name.
DKTreeSubItem::DKTreeSubItem(const QString& unique, const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setupUi();
    IPwidget->hide();
    setName(name);
    setUnique(unique);
}

void DKTreeSubItem::setupUi()
{
    zvInitResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DKTreeSubItem"));
    resize(369, 113);
    horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

    label_idx = label("label_idx", this);
    label_idx->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    label_idx->setMinimumSize(20, 0);
    // The index column may grow from 20 to 50 pixels wide; its height stays unlimited.
    label_idx->setMaximumSize(50, QWIDGETSIZE_MAX);
    QFont font = label_idx->font();
    font.setKerning(true);
    label_idx->setFont(font);
    label_idx->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    label_idx->setMargin(0);
    // The second argument is a stretch factor. The row shares spare width as 1, 2, 6, 1 and 1 for
    // index, icon, texts, selection picture and button, within each widget's size limits.
    horizontalLayout_2->addWidget(label_idx, 1);

    label_icon = label("label_icon", this);
    label_icon->setAutoFillBackground(false);
    label_icon->setScaledContents(false);
    label_icon->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(label_icon, 2);

    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    label_name = label("label_name", this);
    label_name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Equal minimum and maximum fix the width at 190, so with word wrap a long name grows
    // downwards instead of widening the row.
    label_name->setMinimumSize(190, 0);
    label_name->setMaximumSize(190, QWIDGETSIZE_MAX);
    label_name->setWordWrap(true);
    verticalLayout->addWidget(label_name, 3);

    IPwidget = new QWidget(this);
    IPwidget->setObjectName(QStringLiteral("IPwidget"));
    horizontalLayout = new QHBoxLayout(IPwidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // The state text shares IPwidget with the address, so hiding that widget hides both.
    label_stateText = label("label_stateText", IPwidget);
    horizontalLayout->addWidget(label_stateText, 0);
    label_ip = label("label_ip", IPwidget);
    label_ip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    horizontalLayout->addWidget(label_ip, 20);
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(IPwidget, 1);

    UUIDwidget = new QWidget(this);
    UUIDwidget->setObjectName(QStringLiteral("UUIDwidget"));
    hLayout_UUID = new QHBoxLayout(UUIDwidget);
    hLayout_UUID->setObjectName(QStringLiteral("hLayout_UUID"));
    hLayout_UUID->setContentsMargins(0, 0, 0, 0);
    hLayout_UUID->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
    // setStretch addresses an item already in the layout, so it has to come after the spacer is
    // added at index 0.
    hLayout_UUID->setStretch(0, 1);
    label_unique = label("label_unique", UUIDwidget);
    label_unique->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    hLayout_UUID->addWidget(label_unique, 20);
    // The admin mark sits in UUIDwidget beside the unique text and disappears with it; isAdmin
    // still answers correctly then, as it reads the text and not the visibility.
    label_admin = label("label_admin", UUIDwidget);
    hLayout_UUID->addWidget(label_admin, 0);
    hLayout_UUID->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(UUIDwidget, 0);
    horizontalLayout_2->addLayout(verticalLayout, 6);

    label_SelState = label("label_SelState", this);
    label_SelState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label_SelState->setMinimumSize(0, 0);
    horizontalLayout_2->addWidget(label_SelState, 1);

    btn_RemoveSel = new QPushButton(this);
    btn_RemoveSel->setObjectName(QStringLiteral("btn_RemoveSel"));
    btn_RemoveSel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    btn_RemoveSel->setMinimumSize(0, 0);
    btn_RemoveSel->setIcon(QIcon(QStringLiteral(":/image/images/cancel.png")));
    btn_RemoveSel->setFlat(true);
    horizontalLayout_2->addWidget(btn_RemoveSel, 1);

    retranslateUi();
    // Connects btn_RemoveSel to its slot by object name, so the button must already exist under
    // that name.
    QMetaObject::connectSlotsByName(this);
}

// Sets placeholders as well as translations: calling this on a filled widget would overwrite its
// index, name and state text.
void DKTreeSubItem::retranslateUi()
{
    setWindowTitle(tr("Form"));
    label_idx->setText(tr("1"));
    label_name->setText(tr("TextLabel"));
    label_stateText->setText(tr("[离线]"));
}

// The label is the only place this value is kept, and its plain text format shows the string as it
// is, without reading it as markup.
QString DKTreeSubItem::unique() const
{
    return label_unique->text();
}

void DKTreeSubItem::setUnique(const QString& unique)
{
    label_unique->setText(unique);
}

QString DKTreeSubItem::name() const
{
    return label_name->text();
}

void DKTreeSubItem::setName(const QString& name)
{
    label_name->setText(name);
    // Escaping alone is not enough: a tooltip without "<" is shown as plain
    // text, entities and all. Rich text made from the plain name always is.
    label_name->setToolTip(Qt::convertFromPlainText(name));
}

QString DKTreeSubItem::indexText() const
{
    return label_idx->text();
}

void DKTreeSubItem::setIndexText(const QString& text)
{
    label_idx->setText(text);
}

void DKTreeSubItem::setIcon(const QPixmap& icon)
{
    label_icon->setPixmap(icon);
}

void DKTreeSubItem::setIp(const QString& ip)
{
    // The bare address is kept separately because the label's text carries a prefix. An empty
    // address clears the label instead of leaving the prefix alone.
    m_ip = ip;
    label_ip->setText(ip.isEmpty() ? QString() : QStringLiteral("IP: %1").arg(ip));
}

void DKTreeSubItem::setState(int state)
{
    // The member keeps the number as given; only the label uses the reduced one. State 6 shows
    // entry 2, and -1 shows entry 3, where a plain remainder would give the negative index -1.
    m_state = state;
    // Modulo 4 with a non-negative remainder: any state shows a label.
    label_stateText->setText(treeStateSourceTexts().value(((state % 4) + 4) % 4));
}

// Number and picture are stored side by side without a check that they belong together; the caller
// has to pass a matching pair.
void DKTreeSubItem::setSelState(int selState, const QPixmap& picture)
{
    m_selState = selState;
    label_SelState->setPixmap(picture);
}

bool DKTreeSubItem::isAdmin() const
{
    // The flag is the label's text: any text means admin, so both admin marks must stay non-empty
    // in every translation.
    return !label_admin->text().isEmpty();
}

void DKTreeSubItem::setAdmin(bool isAdmin)
{
    if (!isAdmin) {
        label_admin->clear();
        return;
    }
    // The choice depends on the unique text at this moment, so call setUnique first. A later
    // setUnique does not update the mark.
    label_admin->setText(label_unique->text() == QLatin1String("admin")
                             ? QCoreApplication::translate("QObject", "[超级管理员]")
                             : QCoreApplication::translate("QObject", "[管理员]"));
}

bool DKTreeSubItem::isIpVisible() const
{
    // isHidden reports only whether this widget itself was hidden. isVisible would also be false
    // while a parent is not shown, giving a wrong answer before the tree appears.
    return !IPwidget->isHidden();
}

void DKTreeSubItem::setIpVisible(bool visible)
{
    IPwidget->setVisible(visible);
}

bool DKTreeSubItem::isUniqueVisible() const
{
    return !UUIDwidget->isHidden();
}

void DKTreeSubItem::setUniqueVisible(bool visible)
{
    UUIDwidget->setVisible(visible);
}

void DKTreeSubItem::setSelStateVisible(bool visible)
{
    label_SelState->setVisible(visible);
}

void DKTreeSubItem::setRemoveButtonVisible(bool visible)
{
    btn_RemoveSel->setVisible(visible);
}

void DKTreeSubItem::on_btn_RemoveSel_clicked()
{
    // Passes its own pointer so that the receiver can tell which entry was clicked; the widget
    // stays in place and unchanged.
    emit sRemoveSelItem(this);
}
