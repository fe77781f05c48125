// The option page and the install run. Runs on the GUI thread; every step
// that touches the file system or other processes goes to the global thread
// pool and comes back through a future watcher or a queued call.
#include "zvoptionwidget.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <utility>

#include "ui_zvoptionwidget.h"
#include "zv_platform_process.h"
#include "zvarchive.h"
#include "zvextractcompresstool.h"
#include "zvinstallerseams.h"

using namespace zvinstall;

namespace {

// Runs `work` on the global pool and hands its result to `done` on the GUI
// thread (dropped when `context` is gone).
template <typename Work, typename Done>
void onPool(QObject* context, Work work, Done done)
{
    using Result = decltype(work());
    // The watcher is a child of `context` and `context` is also the receiver, so deleting the
    // widget drops the result. The work itself is not stopped by that, so it must capture copies
    // and not touch the widget.
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        done(watcher->result());
        watcher->deleteLater();
    });
    // The future is set after the signal is connected, so work that ends at once still reaches
    // `done`.
    watcher->setFuture(QtConcurrent::run(work));
}

bool folderExists(const QString& path)
{
    return QFileInfo(QDir::fromNativeSeparators(path)).isDir();
}

// A path with its links resolved, also when its last parts do not exist
// yet: the nearest existing folder above it is resolved and the rest added.
// Two paths that name one folder through different links compare equal.
QString resolvedPath(const QString& path)
{
    // Example: if /home/u links to /data/u and "a/b" does not exist below it, /home/u/a/b is cut
    // back to /home/u with the tail [a, b], and the result is /data/u/a/b.
    QString head = QDir::cleanPath(path);
    QStringList tail;
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        // A relative path with no existing part has no folder to resolve against, so it comes back
        // only cleaned.
        if (slash < 0)
            return QDir::cleanPath(path);
        tail.prepend(head.mid(slash + 1));
        // A slash at position 0 means the parent is the root; left(0) would give an empty string
        // and end the walk without it.
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
    const QString canonical = QFileInfo(head).canonicalFilePath();
    if (canonical.isEmpty())
        return QDir::cleanPath(path);
    // With the root as head the join yields "//a", which cleanPath reduces to "/a".
    return QDir::cleanPath(tail.isEmpty() ? canonical : canonical + QLatin1Char('/') + tail.join(QLatin1Char('/')));
}

// Hidden and system entries count, so a folder holding just a dot file is not empty. A missing
// folder has no entries either, so a caller that must tell the two apart checks for existence
// first.
bool folderIsEmpty(const QString& path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Result of the first pool stage of startExtract. When `ok` is false, `reason` says why, and
// `entry` names the package entry that was refused, if it was one.
struct Prepared {
    bool ok = false;
    QString entry;
    QString reason;
    int count = 0;
    qint64 total = 0;
    QStringList names;
    QString staging;
    QStringList createdParents;
};

// Result of the second pool stage, extracting and moving. An empty `error` means success, the word
// "cancelled" means a requested stop, and `note` names the entry at which extraction failed.
struct Placed {
    QString error;
    QString note;
    bool changed = false; // the target or the old installation was already touched
};

} // namespace

ZVOptionWidget::ZVOptionWidget(QWidget* parent, const QString& appDir)
    : QWidget(parent), ui(new Ui::ZVOptionWidget), m_agreement(nullptr)
{
    ui->setupUi(this);
    m_quit = [] { QCoreApplication::quit(); };
    m_uninstallerSource = QCoreApplication::applicationFilePath();
    connect(&m_agreement, &dkWidget::sAccept, this, &ZVOptionWidget::onAgreementAccepted);
    connect(&m_agreement, &dkWidget::sReject, this, &ZVOptionWidget::onAgreementRejected);
    // Must be set before initOptionPage, which derives product, version, kind and package path
    // from this folder.
    m_appDir = appDir.isEmpty() ? applicationFolder() : appDir;
    initOptionPage();
    initLang();
}

ZVOptionWidget::~ZVOptionWidget()
{
    // The translator has no parent, so the widget owns it and takes it out of the application
    // before deleting it.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    delete ui;
}

void ZVOptionWidget::initOptionPage()
{
    const QString folderName = lastComponent(m_appDir);
    const FolderName parsed = parseFolderName(folderName);
    if (!parsed.valid) {
        showMessage(nullptr, QString(), tr("安装包出错!即将退出。"));
        // Quitting before the event loop runs has no effect, so the call is queued and takes place
        // once the loop is turning.
        QTimer::singleShot(0, this, [this] { m_quit(); });
        return;
    }
    m_folderValid = true;
    m_product = parsed.product;
    m_version = parsed.version;
    m_kind = parsed.kind;
    // Where start-up packed the folder (a temporary folder when this one
    // cannot be written), else a package already beside the installer.
    const ZVExtractCompressTool::PackOutcome pack = ZVExtractCompressTool::instance()->lastPack();
    // The pack outcome comes from a shared instance and may concern another folder. Its error and
    // package path count only when its folder is this one; the cleaned path keeps a trailing slash
    // from spoiling the comparison.
    const bool packedHere = pack.folder == QDir::cleanPath(m_appDir);
    if (packedHere && pack.scriptFailed) {
        showMessage(nullptr, QString(), tr("无法解压 script.zip，安装程序即将退出。\n(%1)").arg(pack.error));
        QTimer::singleShot(0, this, [this] { m_quit(); });
        return;
    }
    m_packError = packedHere ? pack.error : QString();
    // For a folder /tmp/DemoV2 with no pack outcome of its own, the package looked for is
    // /tmp/DemoV2/DemoV2.zip.
    m_packagePath = packedHere && !pack.package.isEmpty() ? pack.package
                                                          : QStringLiteral("%1/%2.zip").arg(m_appDir, folderName);
    // An empty path is the mark for "no package". The page still opens; onAgreementAccepted
    // refuses the install and shows m_packError if there is one.
    if (!QFileInfo::exists(m_packagePath))
        m_packagePath.clear();

    updateAgreementLabel();
    connect(ui->label, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String("A")) {
            // toggle() does not emit clicked, so the slot is called by hand to keep the install
            // button in step with the box.
            ui->checkBox->toggle();
            on_checkBox_clicked();
        } else {
            showAgreement();
        }
    });
    connect(ui->label, &QLabel::linkHovered, this, [this](const QString& link) {
        ui->label->setCursor(link == QLatin1String("A") ? Qt::ArrowCursor : Qt::PointingHandCursor);
    });
    ui->btn_browse->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:rgb(197,197,197); padding:35px;border-radius:10px; } "
        "QPushButton:hover{background-color:rgb(35,142,250); padding:35px;border-radius:10px;}"));
    on_checkBox_clicked();
    ui->lineEdit->setStyleSheet(QStringLiteral(
        "border-radius:10px;border:1px solid gray;padding-left:5px; padding-right:5px;padding-top:5px;"
        "padding-bottom:5px;background:transparent;"));
    ui->comboBox->setStyleSheet(QStringLiteral(
        "QComboBox{border-radius:10px;border:1px solid gray;padding-left:15px; padding-right:15px;padding-top:5px;"
        "padding-bottom:5px;background-color:transparent;}"
        "QComboBox QAbstractItemView{background-color:white;color:black;padding-left:15px;padding-right:15px;}"
        "QComboBox::drop-down {subcontrol-origin: padding;subcontrol-position: top right;width: 20px;"
        "border-left-width:1px; border-left-color:darkgray; border-left-style:solid; border-top-right-radius:3px; "
        "border-bottom-right-radius: 3px;}QComboBox::down-arrow {image:url(:/image/down-arrow);}"));
    ui->comboBox->setView(new QListView(ui->comboBox));

    // The registry's keys live in one settings file: the root key at top
    // level, the kind's key as a group.
    m_rootSettings = std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat);
    m_rootSettings->setIniCodec("UTF-8");
    // Only the top-level key goes. The key of the same name inside the kind's group is a different
    // one and is read below.
    if (m_rootSettings->contains(QStringLiteral("installApp")))
        m_rootSettings->remove(QStringLiteral("installApp"));
    m_kindSettings = std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat);
    m_kindSettings->setIniCodec("UTF-8");
    // The group stays open for the life of this object, so the keys read through it are relative
    // to the kind.
    m_kindSettings->beginGroup(kindText(m_kind));

    const QString initPath = defaultInstallFolder(m_product);
    if (!initPath.isEmpty())
        ui->lineEdit->setProperty("initPath", initPath);
    // Read once, before any install of this session rewrites the settings: the run uses these
    // values to find the old installation it replaces.
    m_oldInstallPath = m_kindSettings->value(QStringLiteral("installPath")).toString();
    m_oldInstallApp = m_kindSettings->value(QStringLiteral("installApp")).toString();
    // A recorded folder wins over the default one. With neither, the line is empty, which
    // targetProblem refuses later.
    ui->lineEdit->setText(!m_oldInstallPath.isEmpty() ? m_oldInstallPath : ui->lineEdit->property("initPath").toString());
}

void ZVOptionWidget::updateAgreementLabel()
{
    // Placeholder address: the maker's web site goes here.
    const QString site = QStringLiteral("https://www.zorvan.example/licence");
    ui->label->setTextFormat(Qt::RichText);
    // The words before the link in the window's text colour: they sit on
    // its background, dark under a dark desktop scheme.
    ui->label->setText(QStringLiteral("<style>a{text-decoration:none;}</style>"
                                      "<a style=\"color:%4;\" href=\"A\">%1</a>"
                                      "<a style=\"color:#55AAFF;\" href=\"%2\">%3</a>")
                           .arg(tr("阅读并同意"), site, tr("软件许可协议"),
                                ui->label->palette().color(QPalette::WindowText).name()));
}

void ZVOptionWidget::initLang()
{
    // Only chooses the index. Nothing is translated until applyLanguage or a change of the combo
    // box loads the file.
    m_languageIndex = initialLanguage(QLocale::system(), m_languageIndex);
}

void ZVOptionWidget::applyLanguage()
{
    // The slot is called directly because setting the combo box to the index it already shows
    // would emit no signal.
    on_comboBox_currentIndexChanged(m_languageIndex);
}

void ZVOptionWidget::on_comboBox_currentIndexChanged(int index)
{
    const QString code = languageCode(index);
    const QString title = titleText(index, m_kind, m_product, m_version);
    // Only 0..2 have program names of their own. Going from index 1 to 4 loads the texts for 4,
    // but the install still uses the names of index 1.
    if (index >= 0 && index <= 2)
        m_languageIndex = index;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        m_translator->deleteLater();
    }
    m_translator = new QTranslator;
    // A failed load is not fatal: the translator stays without entries and the texts fall back to
    // the source strings.
    if (!m_translator->load(QStringLiteral("%1/%2.qm").arg(m_appDir, code)))
        qInfo("no translation %s.qm beside the installer", qPrintable(code));
    QCoreApplication::installTranslator(m_translator);

    ui->retranslateUi(this);
    // The label's rich text is put together in code, so it must be built again after each
    // retranslation.
    updateAgreementLabel();
    if (!title.isEmpty())
        emit sUpdateTitleText(title);
    m_agreement.retranslate();
    // Setting the index would otherwise emit currentIndexChanged and run this slot a second time.
    const QSignalBlocker block(ui->comboBox);
    ui->comboBox->setCurrentIndex(index);
}

void ZVOptionWidget::on_checkBox_clicked()
{
    const bool checked = ui->checkBox->isChecked();
    ui->btn_install->setEnabled(checked);
    ui->btn_install->setStyleSheet(checked ? QStringLiteral("background-color:rgb(35,142,250);color:white;border:2px groove gray;")
                                           : QString());
}

void ZVOptionWidget::on_btn_install_clicked()
{
    // Only notes the wish to install; the run begins when the agreement is accepted. Accepting it
    // after opening it through the link just ticks the box.
    m_installRequested = true;
    showAgreement();
}

void ZVOptionWidget::showAgreement()
{
    // The window's own screen comes first, so that with several monitors the agreement opens where
    // the installer is.
    QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    // On a 1920x1080 screen at the origin this gives 1720x780 at (100, 100), leaving 100 pixels at
    // the left, right and top and 200 at the bottom.
    m_agreement.showAt(g.x() + 100, g.y() + 100, g.width() - 200, g.height() - 300);
}

void ZVOptionWidget::onAgreementRejected()
{
    m_installRequested = false;
    ui->checkBox->setChecked(false);
    on_checkBox_clicked();
}

void ZVOptionWidget::on_btn_browse_clicked()
{
    const QString initPath = ui->lineEdit->property("initPath").toString();
    const QString start = browseStartFolder(ui->lineEdit->text(), m_product, initPath, folderExists);
    const QString chosen = chooseFolder(this, start);
    // An empty answer means no folder was chosen, and the text stays as it was.
    if (chosen.isEmpty())
        return;
    ui->lineEdit->setText(browseResult(chosen, m_oldInstallPath, m_kind, folderIsEmpty));
}

// ---- the install run ---------------------------------------------------

void ZVOptionWidget::onAgreementAccepted()
{
    ui->checkBox->setChecked(true);
    on_checkBox_clicked();
    // The agreement can be opened and accepted again during a run; m_busy keeps that from starting
    // a second one.
    if (!m_installRequested || m_busy)
        return;
    m_target = QDir::cleanPath(QDir::fromNativeSeparators(ui->lineEdit->text().trimmed()));
    const QString problem = targetProblem(ui->lineEdit->text());
    if (!problem.isEmpty()) {
        m_installRequested = false;
        // A file in the way is named as such: the general advice below
        // would send the user looking for the wrong mistake.
        if (problem == QLatin1String("not a folder"))
            showMessage(this, tr("提示"), tr("安装路径“%1”是一个文件，不是文件夹。\n请选择一个文件夹。").arg(ui->lineEdit->text()));
        else
            showMessage(this, tr("提示"), tr("安装路径“%1”不可用。\n请选择一个新的文件夹，不要选择根目录、主目录或系统文件夹。")
                                              .arg(ui->lineEdit->text()));
        return;
    }
    // Looked up again because the package may have disappeared since the page was set up.
    if (m_packagePath.isEmpty() || !QFileInfo::exists(m_packagePath)) {
        m_installRequested = false;
        // A package that could not be made is named with its cause: asking
        // for a new download would not help with a full disk.
        if (!m_packError.isEmpty())
            showMessage(this, tr("提示"), tr("无法生成安装包，无法安装。\n(%1)").arg(m_packError));
        else
            showMessage(this, tr("提示"), tr("没有找到安装包，无法安装。\n请重新下载安装程序。"));
        return;
    }
    // From here the run owns the page. The flag falls when the user declines to close programs,
    // when cleanUpAndThen has finished, or when the finishing steps report back.
    m_busy = true;
    // Each run gets a fresh flag, so an earlier stop cannot affect it. It is shared because the
    // extraction on the pool may outlive this widget.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_staging.clear();
    m_createdParents.clear();
    m_madeParents = 0;
    m_finishFailures.clear();
    emit sBeginInstall(true);
    checkRunningProgram();
}

QStringList ZVOptionWidget::runningFolders() const
{
    QStringList folders{m_target};
    // The old folder is searched too, since the run may remove it; an unrecognised one is left
    // alone and so not searched.
    if (isRecognisedOldInstall(m_oldInstallPath, m_oldInstallApp, m_kind))
        folders << QDir::cleanPath(QDir::fromNativeSeparators(m_oldInstallPath));
    return folders;
}

void ZVOptionWidget::checkRunningProgram()
{
    const QStringList folders = runningFolders();
    onPool(this, [folders] {
        std::vector<std::string> f;
        for (const QString& s : folders)
            f.push_back(s.toStdString());
        QList<QPair<int, QString>> found;
        for (const auto& p : zvplatform::processesInside(f))
            found.append({p.pid, QString::fromStdString(p.exe)});
        return found;
    }, [this](const QList<QPair<int, QString>>& found) {
        // stopInstall only sets a flag; each stage looks at it when its result arrives, before
        // starting the next one.
        if (m_cancel->load()) {
            cleanUpAndThen(m_stopped);
            return;
        }
        if (found.isEmpty()) {
            startExtract();
            return;
        }
        QStringList names;
        for (const auto& p : found)
            names << QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(p.second), QString::number(p.first));
        const QString list = names.join(QStringLiteral(", "));
        if (!messageBoxAndResult(this, tr("提示"), tr("检测到 %1 正在运行，是否关闭 %1 并继续安装").arg(list),
                                 tr("确定"), tr("取消"))) {
            // Nothing has been created yet, so the state is reset directly without a clean-up on
            // the pool.
            m_busy = false;
            m_installRequested = false;
            emit sBeginInstall(false);
            // A stop may have been requested while the question was open. exchange() empties the
            // member before the call, so the callback runs once.
            if (m_stopped)
                std::exchange(m_stopped, nullptr)();
            return;
        }
        killPrograms(found);
    });
}

void ZVOptionWidget::killPrograms(const QList<QPair<int, QString>>& processes)
{
    onPool(this, [processes] {
        QStringList survivors;
        for (const auto& p : processes)
            if (zvplatform::endProcess(p.first, p.second.toStdString(), 3000) != zvplatform::Status::Ok)
                survivors << QDir::toNativeSeparators(p.second);
        return survivors;
    }, [this](const QStringList& survivors) {
        if (m_cancel->load()) {
            cleanUpAndThen(m_stopped);
            return;
        }
        // One program that could not be ended is enough to give up: its files would be replaced
        // while in use.
        if (!survivors.isEmpty()) {
            abandon(tr("无法关闭 %1，安装已取消。").arg(survivors.join(QStringLiteral(", "))));
            return;
        }
        startExtract();
    });
}

void ZVOptionWidget::startExtract()
{
    // Copies for the pool thread, which must not read the widget's members.
    const QString package = m_packagePath;
    const QString target = m_target;
    onPool(this, [package, target] {
        Prepared p;
        const zvarchive::Listing listing = zvarchive::listPackage(package);
        if (!listing.ok) {
            p.reason = listing.error;
            return p;
        }
        // All entries are checked before any folder is made, so a refused package leaves nothing
        // on disk.
        for (const zvarchive::Entry& e : listing.entries) {
            const QString problem = zvarchive::entryProblem(e);
            if (!problem.isEmpty()) {
                p.entry = e.name;
                p.reason = problem;
                return p;
            }
        }
        p.count = listing.entries.size();
        p.total = listing.totalSize;
        for (const zvarchive::Entry& e : listing.entries)
            p.names << e.name;
        // Without this an empty package would pass as a successful install. The wording matters,
        // as messageFor recognises the beginning of the reason.
        if (p.count == 0) {
            p.reason = QStringLiteral("the package is damaged (no entries)");
            return p;
        }
        p.staging = makeStagingFolder(target, &p.createdParents, &p.reason);
        p.ok = !p.staging.isEmpty();
        return p;
    }, [this](const Prepared& p) {
        // Taken over before the flag is checked, because cleanUpAndThen removes what these two
        // members name.
        m_staging = p.staging;
        m_createdParents = p.createdParents;
        if (m_cancel->load()) {
            cleanUpAndThen(m_stopped);
            return;
        }
        if (!p.ok) {
            abandon(messageFor(p.reason) + (p.entry.isEmpty() ? QString() : tr("\n条目：%1").arg(p.entry)));
            return;
        }
        m_entryCount = p.count;
        m_estimatedSize = p.total;
        m_entries = p.names;
        emit sExtracFileMaxValue(p.count);

        const QString package = m_packagePath;
        const QString staging = m_staging;
        const QString target = m_target;
        const QString oldPath = QDir::cleanPath(QDir::fromNativeSeparators(m_oldInstallPath));
        // Decided before the move: afterwards new files in the same folder could be taken for an
        // old installation.
        const bool removeOld = isRecognisedOldInstall(m_oldInstallPath, m_oldInstallApp, m_kind);
        const auto cancel = m_cancel;
        const int count = p.count;
        QPointer<ZVOptionWidget> self(this);
        // Progress is coalesced: one queued call at a time carries the latest
        // count, and the page emits one sExtracFile per entry from it. A
        // package of thousands of small entries then costs the GUI thread a
        // few calls, not one event per entry.
        m_reported = 0;
        // Both are shared, since a queued progress call can still run after the pool function has
        // returned.
        const auto latest = std::make_shared<std::atomic<int>>(0);
        const auto posted = std::make_shared<std::atomic<bool>>(false);
        onPool(this, [=] {
            Placed placed;
            const zvarchive::ExtractOutcome r = zvarchive::extractPackage(package, staging, cancel.get(), [&](int done) {
                latest->store(done);
                // exchange() returns the previous value: true means a call is already waiting and
                // will pick up the count just stored.
                if (posted->exchange(true))
                    return;
                QMetaObject::invokeMethod(self, [self, latest, posted, count] {
                    // Cleared before the count is read, so a count stored after the reading posts
                    // a new call and is not lost.
                    posted->store(false);
                    if (!self)
                        return;
                    // Stops one short of the total: with 5 entries at most 4 signals are sent
                    // here, and finishInstall completes the progress with sExtracFileSuc.
                    const int upTo = std::min(latest->load(), count - 1);
                    while (self->m_reported < upTo) {
                        ++self->m_reported;
                        emit self->sExtracFile();
                    }
                }, Qt::QueuedConnection);
            });
            if (!r.ok) {
                placed.error = r.cancelled ? QStringLiteral("cancelled") : r.error;
                placed.note = r.entry;
                return placed;
            }
            // The last point at which a stop prevents the install. Once the move has begun it is
            // carried through, and after a successful move the finishing steps run as well.
            if (cancel->load()) {
                placed.error = QStringLiteral("cancelled");
                return placed;
            }
            // The old installation goes only once the new files are in
            // place, so that a failed move leaves it working. Only when the
            // new files go where it is (the same folder, or one around it)
            // must it make room first. It never goes when the new folder
            // lies inside it (that would take the new files too).
            // Compared with links resolved: the recorded folder may name the
            // new one through a link (a linked home), and removing it after
            // the move would take the new files.
            const QString oldReal = resolvedPath(oldPath);
            const QString targetReal = resolvedPath(target);
            // Old /opt/a/b with target /opt/a, or the same folder for both, is in the way and goes
            // first. Old /opt/a with target /opt/c goes afterwards. Old /opt/a with target
            // /opt/a/b stays. The added slash keeps /opt/app2 from counting as inside /opt/app.
            const bool inTheWay = oldReal == targetReal || oldReal.startsWith(targetReal + QLatin1Char('/'));
            const bool removeBefore = removeOld && inTheWay;
            const bool removeAfter =
                removeOld && !inTheWay && !targetReal.startsWith(oldReal + QLatin1Char('/'));
            const auto removeOldFolder = [&] {
                // A failed removal is only logged; it does not stop the new installation.
                const QString err = removeOldInstall(oldPath);
                if (!err.isEmpty())
                    qWarning("%s", qUtf8Printable(err));
            };
            if (removeBefore)
                removeOldFolder();
            // A folder with content is filled entry by entry: a failure on
            // the way leaves what was already replaced.
            placed.changed = removeBefore || (QFileInfo::exists(target) && !folderIsEmpty(target));
            placed.error = moveIntoPlace(staging, target);
            if (placed.error.isEmpty() && removeAfter)
                removeOldFolder();
            return placed;
        }, [this](const Placed& placed) {
            if (placed.error == QLatin1String("cancelled")) {
                cleanUpAndThen(m_stopped);
                return;
            }
            if (!placed.error.isEmpty()) {
                abandon(messageFor(placed.error, placed.changed)
                        + (placed.note.isEmpty() ? QString() : tr("\n条目：%1").arg(placed.note)));
                return;
            }
            // The staging folder is now the target or already gone, and the parents belong to the
            // installation. They are counted for the manifest and then forgotten, so that a later
            // clean-up does not touch them.
            m_staging.clear();
            m_madeParents = int(m_createdParents.size());
            m_createdParents.clear();
            finishInstall();
        });
    });
}

void ZVOptionWidget::cleanUpAndThen(std::function<void()> next)
{
    // The members are emptied at once and the copies go to the pool. m_busy falls only when the
    // removal is done, so no new run starts while the old folders are still being deleted.
    const QString staging = m_staging;
    const QStringList parents = m_createdParents;
    m_staging.clear();
    m_createdParents.clear();
    onPool(this, [staging, parents] {
        discardStaging(staging, parents);
        return true;
    }, [this, next](bool) {
        m_busy = false;
        m_installRequested = false;
        // `next` is often a copy of this very callback, so clearing the member first does not lose
        // it and keeps it from being called again.
        m_stopped = nullptr;
        if (next)
            next();
    });
}

void ZVOptionWidget::abandon(const QString& message)
{
    if (m_cancel->load() && m_stopped) {
        // The window is closing: no message, just the clean-up.
        cleanUpAndThen(m_stopped);
        return;
    }
    // The signals and the message wait for the clean-up, so whoever reacts to them finds the page
    // ready for another attempt.
    cleanUpAndThen([this, message] {
        emit sBeginInstall(false);
        emit sInstallAbandoned(message);
        showMessage(this, tr("提示"), message);
    });
}

// When idle the callback runs at once. During a run this returns immediately, and the callback is
// called later, when the current stage has ended and any clean-up is done.
void ZVOptionWidget::stopInstall(std::function<void()> stopped)
{
    if (!m_busy) {
        if (stopped)
            stopped();
        return;
    }
    m_stopped = std::move(stopped);
    m_cancel->store(true);
}

QString ZVOptionWidget::messageFor(const QString& reason, bool changed) const
{
    QString what;
    // Reasons are told apart by their beginnings, so the order counts: "cannot write in the folder
    // ..." must meet its own test before the general "cannot", which takes reasons such as "cannot
    // move ... into place". What matches nothing is reported as a refused entry.
    if (reason == QLatin1String("the package does not exist"))
        what = tr("没有找到安装包。");
    else if (reason.startsWith(QLatin1String("the package is damaged")))
        what = tr("安装包已损坏，请重新下载安装程序。");
    else if (reason.startsWith(QLatin1String("cannot write")) || reason.startsWith(QLatin1String("cannot create")))
        what = tr("无法写入安装路径（没有权限或磁盘已满），请选择其他文件夹。");
    else if (reason.startsWith(QLatin1String("cannot")))
        what = tr("无法完成安装文件的复制。");
    else
        what = tr("安装包中有不安全的条目，已拒绝安装。");
    if (changed)
        return tr("安装失败，安装路径中的文件可能已部分更改，请重新安装。\n%1\n(%2)").arg(what, reason);
    return tr("安装失败，原有文件未被改动。\n%1\n(%2)").arg(what, reason);
}

void ZVOptionWidget::finishInstall()
{
    emit sExtracFileSuc();
    // A snapshot by value, so the finishing steps on the pool need nothing from the widget.
    FinishInput in;
    in.target = m_target;
    in.languageIndex = m_languageIndex;
    in.kind = m_kind;
    in.version = m_version;
    in.estimatedSize = m_estimatedSize;
    in.publisher = tr("Zorvan数控（占位）");
    in.now = QDateTime::currentDateTime();
    in.entries = m_entries;
    in.madeParents = m_madeParents;
    in.uninstallerSource = m_uninstallerSource;
    in.translationsFolder = m_appDir;
    in.systemLibraries = m_systemLibraries;
    onPool(this, [in] { return finishSteps(in); }, [this](const FinishReport& report) {
        for (const QString& note : report.notes)
            qInfo("%s", qUtf8Printable(note));
        m_finishFailures = report.failures;
        // Failures here do not undo the install: the files are in place, and the report only lists
        // the steps that did not work.
        m_busy = false;
        m_installRequested = false;
        emit sFinishReport(report.failures);
        // When the window is closing, its callback takes the place of the timed quit.
        if (m_stopped) {
            std::exchange(m_stopped, nullptr)();
            return;
        }
        // Quits by itself only after a clean report; with failures the window stays open so they
        // can be read.
        if (report.failures.isEmpty())
            QTimer::singleShot(m_quitDelay, this, [this] { m_quit(); });
    });
}
