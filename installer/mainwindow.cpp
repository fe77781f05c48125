#include "mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include "ui_mainwindow.h"
#include "zvinstallerseams.h"
#include "zvinstallnames.h"
#include "zvoptionwidget.h"

MainWindow::MainWindow(QWidget* parent, const QString& appDir) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    if (!appDir.isEmpty())
        zvinstall::setApplicationFolder(appDir);
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // The title bar is made before the page, so the window opened with its
    // minimise button focused: typing went nowhere and Space minimised. The
    // cursor starts in the page's first field; Tab reaches the title bar's
    // buttons after the page's last one.
    for (QWidget* w = ui->optionWidget->nextInFocusChain(); ui->optionWidget->isAncestorOf(w);
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    const QString title = zvinstall::lastComponent(zvinstall::applicationFolder());
    setWindowTitle(title);
    ui->label_module->setText(title);
    connect(ui->btn_minimum, &QPushButton::clicked, this, &QWidget::showMinimized);
    ui->btn_minimum->setStyleSheet(QStringLiteral("QPushButton:hover{background:url(:/image/minimize_hover);}"));
    ui->btn_close->setStyleSheet(
        QStringLiteral("QPushButton:hover{background-image:url(:/image/close_hover);background-color:transparent;}"));
    ui->widget_title->installEventFilter(this);
    m_sizeCap = size();
    QPalette pal = ui->widget_title->palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(32, 142, 250));
    ui->widget_title->setPalette(pal);
    ui->widget_title->setAutoFillBackground(true);

    // What went wrong while finishing, listed under the closing message.
    m_failures = new QLabel(this);
    m_failures->setObjectName(QStringLiteral("label_failures"));
    m_failures->setTextFormat(Qt::PlainText);
    m_failures->setWordWrap(true);
    m_failures->setAlignment(Qt::AlignCenter);
    m_failures->setStyleSheet(QStringLiteral("color:#c0392b;"));
    m_failures->setContentsMargins(8, 0, 8, 8); // the last line clear of the window's edge
    m_failures->hide();
    ui->verticalLayout_3->addWidget(m_failures);

    ZVOptionWidget* options = ui->optionWidget;
    connect(options, &ZVOptionWidget::sUpdateTitleText, this, [this](const QString& text) {
        ui->label_module->setText(text);
        setWindowTitle(text);
    });
    connect(options, &ZVOptionWidget::sBeginInstall, this, [this](bool flag) {
        ui->optionWidget->setVisible(!flag);
        ui->progressBar->setVisible(flag);
        ui->label_tips->hide();
        m_failures->hide();
        m_finished = false;
        if (flag)
            ui->progressBar->setProgressValue(0);
    });
    connect(options, &ZVOptionWidget::sExtracFileMaxValue, this,
            [this](int count) { ui->progressBar->setProgressRange(count); });
    connect(options, &ZVOptionWidget::sExtracFile, this, [this] {
        ZVProgressBar* bar = ui->progressBar;
        bar->setProgressValue(bar->progressValue() + 1);
        if (bar->progressValue() > bar->progressMaximum())
            bar->setProgressValue(bar->progressMaximum());
    });
    connect(options, &ZVOptionWidget::sExtracFileSuc, this, [this] {
        ui->optionWidget->hide();
        ui->progressBar->hide();
        ui->label_tips->show();
    });
    connect(options, &ZVOptionWidget::sFinishReport, this, [this](const QStringList& failures) {
        m_finished = true;
        if (failures.isEmpty())
            return;
        // Something the program needs is missing or was not done: the page
        // says so, and the lines say what and how to mend it.
        ui->label_tips->setText(tr("安装未完成"));
        m_failures->setText(failures.join(QLatin1Char('\n')));
        m_failures->show();
    });
    ui->progressBar->hide();
    ui->progressBar->setProgressValue(0);
    ui->label_tips->hide();

    auto* timer = new QTimer(this); // a child, so a window closed early leaves nothing behind
    timer->setInterval(500);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        ui->optionWidget->applyLanguage();
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

MainWindow::~MainWindow()
{
    delete ui;
}

ZVOptionWidget* MainWindow::optionWidget() const
{
    return ui->optionWidget;
}

ZVProgressBar* MainWindow::progressBar() const
{
    return ui->progressBar;
}

QLabel* MainWindow::tipsLabel() const
{
    return ui->label_tips;
}

void MainWindow::on_btn_close_clicked()
{
    // Once the install has run there is nothing left to abandon: the page
    // already says how it ended.
    if (m_finished) {
        close();
        return;
    }
    if (!messageBoxAndResult(ui->optionWidget, tr("提示"), tr("安装尚未完成，确实要退出安装?"), tr("确定"), tr("取消")))
        return;
    // A running copy stops at its current entry and cleans up first.
    ui->btn_close->setEnabled(false);
    ui->optionWidget->stopInstall([this] { close(); });
}

void MainWindow::closeWithoutAsking()
{
    ui->btn_close->setEnabled(false);
    // All windows: a question or the agreement left open would keep the
    // program running without this window.
    ui->optionWidget->stopInstall([] { QApplication::closeAllWindows(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->widget_title || isFullScreen())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            const QPoint global = e->globalPos();
            m_dragX = global.x() - frameGeometry().x();
            m_dragY = global.y() - frameGeometry().y();
            m_dragging = e->pos().y() <= ui->widget_title->height() - 1 && e->pos().x() <= frameGeometry().width() - 1;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!(e->buttons() & Qt::LeftButton) || !m_dragging || isMaximized())
            break;
        // A Wayland window cannot move itself; the compositor moves it until
        // the button goes up.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle()
            && windowHandle()->startSystemMove())
            m_dragging = false;
        else
            move(e->globalPos().x() - m_dragX, e->globalPos().y() - m_dragY);
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_sizeCap.isValid() && (event->size().width() > m_sizeCap.width() || event->size().height() > m_sizeCap.height()))
        resize(m_sizeCap);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closed from outside (window manager, Alt+F4) while copying: ending the
    // program now would leave the package half moved into place with nothing
    // recorded. Ask as the close button does; a confirmed stop closes the
    // window again once the copy has stopped and the staging folder is gone.
    if (ui->optionWidget->isInstalling()) {
        event->ignore();
        if (ui->btn_close->isEnabled())
            on_btn_close_clicked();
        return;
    }
    // The agreement is a window of its own: left open, it would keep the
    // installer running without this window, and accepting it would still
    // install what the user has just quit.
    ui->optionWidget->agreementPage()->hide();
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    // The option page retranslates itself; here only the closing message,
    // so that the title it set stays.
    if (event->type() == QEvent::LanguageChange && m_failures && m_failures->isHidden())
        ui->label_tips->setText(tr("安装完成\n程序正在启动中。。。"));
    QMainWindow::changeEvent(event);
}
