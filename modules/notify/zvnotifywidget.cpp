/*
 * Builds a toast's widgets in code, fills them from a notice and closes the toast on a press. The
 * constructor has setupUi create the form, with placeholder texts that stay until setNotifyData
 * replaces them. That method keeps the notice whole in the members and puts only a cut copy on the
 * label, measured against the label's laid-out size. The close button and a press elsewhere both
 * end in deleteLater.
 */
#include "zvnotifywidget.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "zvnotifytext.h"

namespace zvnotify {

void Ui_ZVNotifyWidget::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("ZVNotifyWidget"));
    form->resize(282, 124);
    horizontalLayout_2 = new QHBoxLayout(form);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(0);
    // Insets the frame from the form's edges, which leaves room for the shadow the constructor
    // puts around it.
    horizontalLayout_2->setContentsMargins(3, 3, 6, 6);
    frame = new QFrame(form);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("background:white;border-radius:4px;"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    horizontalLayout = new QHBoxLayout(frame);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    label_icon = new QLabel(frame);
    label_icon->setObjectName(QStringLiteral("label_icon"));
    label_icon->setMinimumSize(60, 60);
    label_icon->setMaximumSize(60, 60);
    label_icon->setPixmap(QPixmap(QStringLiteral(":/image/logo_500_500.png")));
    label_icon->setScaledContents(true);
    label_icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label_icon->setWordWrap(true);
    horizontalLayout->addWidget(label_icon);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    // The style's default margins are read back so that only the right one changes, to 3.
    int l, t, r, b;
    horizontalLayout_3->getContentsMargins(&l, &t, &r, &b);
    horizontalLayout_3->setContentsMargins(l, t, 3, b);
    label_title = new QLabel(frame);
    label_title->setObjectName(QStringLiteral("label_title"));
    label_title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px;color:#333333;"));
    // Plain text shows markup in a title literally; the label's default would detect and render
    // it.
    label_title->setTextFormat(Qt::PlainText);
    horizontalLayout_3->addWidget(label_title);
    btn_close = new QPushButton(frame);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_close->setMinimumSize(20, 30);
    btn_close->setMaximumSize(20, 30);
    btn_close->setStyleSheet(QStringLiteral("QPushButton{border:0;border-image: url(:/image/btn_delete_hov.png);}\n"
                                            "QPushButton:hover{border-image: url(:/image/btn_delete_hov.png);}\n"
                                            "QPushButton:pressed{background-image: url(:/image/btn_delete_pre.png);}\n"));
    horizontalLayout_3->addWidget(btn_close);
    verticalLayout->addLayout(horizontalLayout_3);
    label_content = new QLabel(frame);
    label_content->setObjectName(QStringLiteral("label_content"));
    label_content->setStyleSheet(QStringLiteral("font-size:12px;color:#444444;"));
    label_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_content->setWordWrap(true);
    label_content->setTextFormat(Qt::PlainText);
    verticalLayout->addWidget(label_content);
    verticalLayout->setStretch(0, 1);
    verticalLayout->setStretch(1, 1);
    horizontalLayout->addLayout(verticalLayout);
    horizontalLayout_2->addWidget(frame);
    retranslateUi(form);
}

void Ui_ZVNotifyWidget::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QCoreApplication::translate("ZVNotifyWidget", "Form"));
    label_title->setText(QStringLiteral("TextLabel"));
    btn_close->setText(QString());
    label_content->setText(QStringLiteral("TextLabel"));
}

ZVNotifyWidget::ZVNotifyWidget(ZVNotifyManager* manager, QWidget* parent)
    : ZVArrangedWidget(manager, parent)
    , ui(new Ui_ZVNotifyWidget)
{
    ui->setupUi(this);
    auto* shadow = new QGraphicsDropShadowEffect(ui->frame);
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(5);
    ui->frame->setGraphicsEffect(shadow);
    // Deletion waits for the event loop, because the button is a child of this widget and is still
    // emitting clicked when the slot runs.
    connect(ui->btn_close, &QPushButton::clicked, this, &QObject::deleteLater);
}

ZVNotifyWidget::~ZVNotifyWidget()
{
    // Frees only the struct of pointers; the widgets belong to their Qt parents and go with the
    // form.
    delete ui;
}

void ZVNotifyWidget::setNotifyData(const NotifyData& data)
{
    m_title = data.title;
    m_content = data.content;
    ui->label_title->setText(m_title);
    // Brings the label's geometry up to date first, since the cut below reads its width and
    // height. The cut is made once, so a later resize does not redo it.
    if (layout())
        layout()->activate();
    QLabel* label = ui->label_content;
    const QFontMetricsF fm(label->font());
    const double tw = m_content.isEmpty() ? 0.0 : fm.horizontalAdvance(m_content);
    // Example: a 200 x 45 label, line height 15 and 100 characters 600 wide give 3 lines of 33, a
    // capacity of 99, so 98 characters and an ellipsis.
    label->setText(elideNoticeText(m_content, label->width(), label->height(), tw, int(fm.height())));
}

void ZVNotifyWidget::mousePressEvent(QMouseEvent*)
{
    // Presses on the labels arrive here too, as plain labels pass them to their parent. A second
    // press before deletion does no harm.
    deleteLater();
}

} // namespace zvnotify
