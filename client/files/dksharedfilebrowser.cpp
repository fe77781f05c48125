/*
 * Lets the user walk through shared folders, filtered by file type, and send selected entries to
 * online machines. Refreshing, going back, opening a folder and changing the type each only ask
 * QDealCenter for a listing; showListing then fills the list and sets the path field. That
 * read-only field is the browser's sole record of the current folder: empty at the top, otherwise
 * ending in a slash, and the next request is built from it.
 */
#include "dksharedfilebrowser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dkfilerules.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvitempicker.h"

namespace {

QString pageTr(const char* text)
{
    // Looks texts up under the DKFileDockPage context, so translations filed under this class's
    // own name would not be found.
    return QCoreApplication::translate("DKFileDockPage", text);
}

} // namespace

DKSharedFileBrowser::DKSharedFileBrowser(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sharedFileDlg"));
    auto* layout = new QVBoxLayout(this);

    auto* row1 = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setEnabled(false);
    m_back = new QPushButton(this);
    m_back->setEnabled(false);
    row1->addWidget(m_path);
    row1->addWidget(m_back);

    auto* row2 = new QHBoxLayout;
    m_type = new QComboBox(this);
    // Blank placeholders that retranslate fills by index. Adding them before the signal is
    // connected keeps the first item's selection from sending a request during construction.
    m_type->addItems({QString(), QString(), QString(), QString()});
    m_count = new QLabel(this);
    m_count->setMinimumWidth(60);
    m_count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row2->addWidget(m_type, 1);
    row2->addWidget(m_count);

    auto* row3 = new QHBoxLayout;
    m_refresh = new QPushButton(this);
    m_send = new QPushButton(this);
    row3->addWidget(m_refresh);
    row3->addWidget(m_send);

    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectItems);

    layout->addLayout(row1);
    layout->addLayout(row2);
    layout->addLayout(row3);
    layout->addWidget(m_list);

    connect(m_refresh, &QPushButton::clicked, this, &DKSharedFileBrowser::refresh);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { emit m_refresh->clicked(); });
    connect(m_back, &QPushButton::clicked, this, &DKSharedFileBrowser::goBack);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &DKSharedFileBrowser::openEntry);
    connect(m_send, &QPushButton::clicked, this, &DKSharedFileBrowser::sendSelected);
    // The back button follows the path text, so it is enabled exactly while a folder below the top
    // is shown.
    connect(m_path, &QLineEdit::textChanged, this, [this](const QString& text) { m_back->setEnabled(!text.isEmpty()); });
    retranslate();
}

void DKSharedFileBrowser::retranslate()
{
    setWindowTitle(pageTr("共享文件目录"));
    m_back->setText(pageTr("返回"));
    // Rewriting the texts in place keeps the selected index, so a language change triggers no
    // reload. That index is also the type number sent with requests.
    for (int i = 0; i < filerules::kFileTypeCount; ++i)
        m_type->setItemText(i, pageTr(filerules::fileType(i)->text));
    m_refresh->setText(pageTr("刷新"));
    m_send->setText(pageTr("发送"));
}

void DKSharedFileBrowser::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DKSharedFileBrowser::refresh()
{
    QDealCenter::instance()->loadSharedFiles(QString(), m_type->currentIndex(), filerules::refreshPath(m_path->text()));
}

void DKSharedFileBrowser::goBack()
{
    QDealCenter::instance()->loadSharedFiles(QString(), m_type->currentIndex(), filerules::backPath(m_path->text()));
}

void DKSharedFileBrowser::openEntry(QListWidgetItem* item)
{
    // showListing stores true under UserRole for folders only, so double-clicking a file does
    // nothing.
    if (!item || !item->data(Qt::UserRole).toBool())
        return;
    // The path's trailing slash makes plain joining enough: "a/" and "b" give "a/b". Passing both
    // strings in one arg call keeps a "%2" inside a folder name literal.
    QDealCenter::instance()->loadSharedFiles(QString(), m_type->currentIndex(),
                                             QStringLiteral("%1%2").arg(m_path->text(), item->text()));
}

void DKSharedFileBrowser::showListing(const QString& relativePath, const QStringList& dirs, const QStringList& files)
{
    static const QIcon folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    static const QIcon fileIcon = QFileIconProvider().icon(QFileIconProvider::File);
    m_list->clear();
    auto add = [this](const QIcon& icon, const QString& name, bool folder) {
        auto* item = new QListWidgetItem(icon, name);
        item->setSizeHint(QSize(24, 24));
        item->setData(Qt::UserRole, folder);
        m_list->addItem(item);
    };
    for (const QString& dir : dirs)
        add(folderIcon, dir, true);
    for (const QString& file : files)
        add(fileIcon, file, false);
    // Folders are not counted: two folders and three files show 3.
    m_count->setText(QString::number(files.size()));
    if (relativePath.isEmpty())
        m_path->clear();
    else
        m_path->setText(QStringLiteral("%1/").arg(relativePath));
}

void DKSharedFileBrowser::sendSelected()
{
    QStringList names;
    for (const QListWidgetItem* item : m_list->selectedItems())
        names << item->text();
    if (names.isEmpty()) {
        Utils::instance()->messageBoxAndResult(pageTr("提示"), pageTr("请选择要发送的文件"), pageTr("确定"));
        return;
    }
    QStringList uuids;
    // Cancelling the picker, or confirming it with no machine, ends quietly with nothing sent.
    if (!ZVItemPicker::pick(0, ZVItemPicker::OnlineOnly, false, &uuids) || uuids.isEmpty())
        return;
    QDealCenter::instance()->downloadSharedFiles(QString(), m_type->currentIndex(), m_path->text(), uuids, names);
}
