// Utils: the client's one service for small user interaction and system
// access shared by pages and the dispatcher: message boxes with one or two
// buttons, the modal progress dialog, the data folder, the server port probe
// and process helpers. It registers itself as the connection layer's
// user-interface object (DKUiBridge), which reaches the dialog methods by
// name, queued to the GUI thread.
#ifndef UTILS_H
#define UTILS_H

#include <QObject>
#include <QString>

class DKProgressBar;
class QWidget;

class Utils : public QObject
{
    Q_OBJECT

public:
    // The single instance. Its first call must come from the GUI thread
    // (anything else fails an assertion); it is never deleted.
    static Utils* instance();

    // A modal box with btn1 and, when btn2 is not empty, btn2 (through the
    // modal seam). True exactly when btn1 was clicked.
    Q_INVOKABLE bool messageBoxAndResult(QString title, QString content, QString btn1, QString btn2 = QString());
    // For a name the save dialog confirmed and the program then gave a
    // suffix: the dialog never saw that file, so asking is left to here.
    // True when it does not exist or the user chose to replace it.
    bool confirmReplace(const QString& path);
    // Stops the progress dialog and accepts it (a running startProBar
    // returns); harmless when none runs.
    Q_INVOKABLE void endProBar();
    Q_INVOKABLE void setCancelVisible(bool visible);
    // Sets the progress dialog's texts, centres it on parent (on the screen
    // without one) and runs it modally until endProBar() or a cancel.
    Q_INVOKABLE void startProBar(QString title, QString content, QWidget* parent = nullptr);
    // The progress dialog's own modal run as it stands: 1 after endProBar(),
    // 0 after a cancel.
    Q_INVOKABLE int proBarExec();

    void setProBarText(const QString& title, const QString& content);
    void centerProBar();
    DKProgressBar* progressBar() const { return m_proBar; }

    // The program's data folder, "<documents>/<application name>".
    QString dataPath;

    // Whether a TCP connection to ip:port is accepted within about 1 s.
    // Blocks its caller: meant for worker threads (the GUI thread uses
    // ZVPortProbe). An empty ip gives false without probing.
    static bool checkPortOpen(const QString& ip, int port);

    // The process behind a local TCP port (from /proc).
    void killPortProcess(int port);
    bool isPortUsed(int port);
    // Shows the pid, path and command line of the process behind the port in
    // a message box; nothing when no process owns it.
    void showPortProcess(int port);
    // Runs a command split into an argument vector (no shell). Returns when
    // it ends, at once when it cannot start, after 30 s at most. A new
    // console window is not available on this system (nothing is run).
    void runCmd(const QString& command, bool newConsole);

    // Firewall rules, elevation and the simplified-to-traditional mapping are
    // not available on this system: nothing is written or run, one trace
    // line says so. addFirewallRule returns false; toTraditionalChinese
    // returns its input.
    bool addFirewallRule(const QString& exePath, const QString& folderName);
    void setFirewallState(bool on);
    QString toTraditionalChinese(const QString& text);

private:
    Utils();
    ~Utils() override;

    DKProgressBar* m_proBar = nullptr;
};

#endif
