// DKSharedFileBrowser: the window in which the user walks the server's
// store of shared files, folder by folder and per file type, and has the
// chosen entries sent to chosen machines. It only browses and asks: the
// listing and the sending are requests to the dispatcher. Closing it only
// hides it; the file page keeps it for every later opening.
#ifndef DKSHAREDFILEBROWSER_H
#define DKSHAREDFILEBROWSER_H

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class DKSharedFileBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit DKSharedFileBrowser(QWidget* parent = nullptr);

    // Fills the window with a listing of relativePath: folders first, then
    // files, each in the server's order.
    void showListing(const QString& relativePath, const QStringList& dirs, const QStringList& files);
    void retranslate();

    QLineEdit* pathField() const { return m_path; }
    QPushButton* backButton() const { return m_back; }
    QComboBox* typeBox() const { return m_type; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* sendButton() const { return m_send; }
    QListWidget* entryList() const { return m_list; }

public slots:
    void refresh();
    void goBack();
    void openEntry(QListWidgetItem* item);
    void sendSelected();

protected:
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* m_path;
    QPushButton* m_back;
    QComboBox* m_type;
    QLabel* m_count;
    QPushButton* m_refresh;
    QPushButton* m_send;
    QListWidget* m_list;
};

#endif
