// The installer's frameless main window: its own title bar, the background,
// the option page, the progress bar and the closing message, switched by
// the option page's signals through the phases options, copying, finished.
#pragma once

#include <QMainWindow>
#include <QSize>

class QLabel;
class ZVOptionWidget;
class ZVProgressBar;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // `appDir` is the installer's folder; empty means the application's own.
    explicit MainWindow(QWidget* parent = nullptr, const QString& appDir = QString());
    ~MainWindow() override;

    ZVOptionWidget* optionWidget() const;
    ZVProgressBar* progressBar() const;
    QLabel* tipsLabel() const;
    QLabel* failuresLabel() const { return m_failures; }
    QSize sizeCap() const { return m_sizeCap; }

    // The session ends (logout, shutdown): nobody is left to answer the
    // close question. A running copy stops and cleans up as a confirmed
    // close does; then every window of the installer closes.
    void closeWithoutAsking();

public slots:
    void on_btn_close_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::MainWindow* ui;
    bool m_dragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
    QSize m_sizeCap{-1, -1};
    QLabel* m_failures = nullptr;
    bool m_finished = false; // the install ran to its end (with or without failures)
};
