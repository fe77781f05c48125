#include "dkwidget.h"

#include <QCloseEvent>
#include <QPainter>

#include "ui_dkwidget.h"

namespace {

// Placeholder: the maker supplies the real agreement text.
const char* const licenceText = QT_TRANSLATE_NOOP(
    "dkWidget",
    "<h3>【占位文本】软件许可使用协议</h3>"
    "<p>本页为占位文本：正式的许可协议正文由软件制造商提供，发布前替换。</p>"
    "<p>1. 本软件仅授权在用户自己的车间网络中安装和使用。</p>"
    "<p>2. 未经许可，不得对本软件进行出租、出售或再分发。</p>"
    "<p>3. 本软件按现状提供；制造商对使用本软件造成的间接损失不承担责任。</p>"
    "<p>4. 安装即表示您已阅读并同意本协议的全部条款。</p>");

} // namespace

dkWidget::dkWidget(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::dkWidget),
      // Dark text on the light buttons whatever the desktop's scheme.
      m_buttonStyle(QStringLiteral("background-color:rgb(%1,%2,%3); color:black; padding:35px;border-radius:%4px;"))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    connect(&m_timer, &QTimer::timeout, this, &dkWidget::updateBtn);
    setStyleSheet(QStringLiteral("QWidget#dkWidget{background-color:transparent;} "
                                 "QWidget#dkWidget>QFrame#frame{background-color:#FFFFFF;border:none;border-radius:20px;}"));
    ui->btn_accept->setStyleSheet(buttonStyle(197, 197, 197));
    ui->btn_reject->setStyleSheet(buttonStyle(197, 197, 197));
    ui->textBrowser->setHtml(tr(licenceText));
    // A white window role for the page (set once here rather than on every paint).
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

dkWidget::~dkWidget()
{
    delete ui;
}

QString dkWidget::buttonStyle(int r, int g, int b) const
{
    return m_buttonStyle.arg(r).arg(g).arg(b).arg(10);
}

QWidget* dkWidget::acceptButton() const
{
    return ui->btn_accept;
}

QWidget* dkWidget::rejectButton() const
{
    return ui->btn_reject;
}

void dkWidget::showAt(int x, int y, int width, int height)
{
    setGeometry(x, y, width, height);
    show();
    if (size() != QSize(width, height))
        resize(width, height);
    m_countdown = 5;
    updateBtn();
    m_timer.start(1000);
}

void dkWidget::retranslate()
{
    ui->retranslateUi(this);
    ui->textBrowser->setHtml(tr(licenceText));
}

void dkWidget::updateBtn()
{
    ui->btn_accept->setEnabled(false);
    ui->btn_accept->setText(QStringLiteral("%1(%2)").arg(tr("同意")).arg(m_countdown));
    if (m_countdown-- != 0)
        return;
    m_timer.stop();
    ui->btn_accept->setEnabled(true);
    ui->btn_accept->setStyleSheet(buttonStyle(85, 170, 255));
    ui->btn_accept->setText(tr("同意"));
    m_countdown = 5;
}

void dkWidget::on_btn_accept_clicked()
{
    hide();
    ui->btn_accept->setStyleSheet(buttonStyle(197, 197, 197));
    emit sAccept();
    m_timer.stop();
}

void dkWidget::on_btn_reject_clicked()
{
    hide();
    ui->btn_accept->setStyleSheet(buttonStyle(197, 197, 197));
    emit sReject();
    m_timer.stop();
}

void dkWidget::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager (Alt+F4, the task bar) rather than by a
    // button: that is a refusal. Otherwise a request to install stayed
    // pending, and accepting the agreement later, opened only to read it
    // through its link, started the installation.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        on_btn_reject_clicked();
}

void dkWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawRoundedRect(rect(), 50, 50, Qt::AbsoluteSize);
    QWidget::paintEvent(event);
}
