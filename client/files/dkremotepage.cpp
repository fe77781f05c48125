#include "dkremotepage.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSpacerItem>
#include <QToolButton>
#include <QtEndian>
#include <QVBoxLayout>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>

#include "qdealcenter.h"
#include "utils.h"
#include "zvscreendecoder.h"

// ---- form

void Ui_DKRemotePage::setupUi(QWidget* page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("DKRemotePage"));
    page->resize(974, 584);
    verticalLayout = new QVBoxLayout(page);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSizeConstraint(QLayout::SetMaximumSize);
    label = new QLabel(page);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    verticalLayout->addWidget(label, 10);
    label_notice = new QLabel(page);
    label_notice->setObjectName(QStringLiteral("label_notice"));
    label_notice->setTextFormat(Qt::PlainText);
    label_notice->setWordWrap(true);
    label_notice->setAlignment(Qt::AlignCenter);
    label_notice->setStyleSheet(QStringLiteral("color:#c0392b;padding:4px;"));
    label_notice->hide();
    verticalLayout->addWidget(label_notice);

    widget_down = new QWidget(page);
    widget_down->setObjectName(QStringLiteral("widget_down"));
    widget_down->setMaximumHeight(60);
    horizontalLayout_3 = new QHBoxLayout(widget_down);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_3->setStretch(0, 2);
    const char* const names[] = {"monitor", "control", "close"};
    const char* const icons[] = {"remote", "remoteControl", "remoteClose"};
    QToolButton** const buttons[] = {&monitor, &control, &close};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(widget_down);
        button->setObjectName(QLatin1String(names[i]));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        button->setMinimumHeight(60);
        // The caption goes under the picture inside the 60 px bar, which
        // leaves the picture 32 px.
        button->setIcon(QIcon(QStringLiteral(":/image/images/%1.png").arg(QLatin1String(icons[i]))));
        button->setIconSize(QSize(32, 32));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        if (i > 0) {
            button->setContextMenuPolicy(Qt::NoContextMenu);
            button->setAutoFillBackground(true);
        }
        horizontalLayout_3->addWidget(button, 1);
        *buttons[i] = button;
    }
    monitor->setChecked(true);
    verticalLayout->addWidget(widget_down, 1);
    retranslateUi(page);
}

void Ui_DKRemotePage::retranslateUi(QWidget* page)
{
    // The label holds the machine's picture: a change of language must
    // not clear it.
    page->setWindowTitle(DKRemotePage::tr("Form"));
    monitor->setText(DKRemotePage::tr("远程监控"));
    control->setText(DKRemotePage::tr("远程控制"));
    close->setText(DKRemotePage::tr("关闭监控"));
}

// ---- plain rules

namespace {

quint32 le32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

// Some decoders fill a picture whose data stops early with what there is;
// a frame cut short is not shown. (A JPEG is judged by its own decoder.)
bool looksWhole(const QByteArray& buffer, const QByteArray& format, const QSize& size)
{
    if (format != "bmp")
        return true; // the PNG decoder fails on a cut stream itself
    if (buffer.size() < 54 || le32(buffer, 2) > quint32(buffer.size()))
        return false;
    const quint32 bits = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(buffer.constData()) + 28);
    const quint32 compression = le32(buffer, 30);
    if (compression != 0 && compression != 3)
        return true;
    const qint64 stride = ((qint64(qAbs(size.width())) * bits + 31) / 32) * 4;
    return qint64(le32(buffer, 10)) + stride * qAbs(size.height()) <= buffer.size();
}

// libjpeg reports a fault by a jump back into decodeJpeg, and counts its
// warnings instead of printing them.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

// The smallest of libjpeg's scales (n/8) that still gives at least fit,
// so a large frame costs no more than the picture shown of it.
int jpegScale(int width, int height, const QSize& fit)
{
    if (!fit.isValid() || fit.isEmpty())
        return 8;
    for (int n = 1; n < 8; ++n)
        if ((width * n + 7) / 8 >= fit.width() && (height * n + 7) / 8 >= fit.height())
            return n;
    return 8;
}

// A progressive JPEG cut between two scans, with an end marker after the
// cut, decodes without a warning into a blurred picture of the scans that
// came. libjpeg keeps, per component and coefficient, the lowest bit
// position its scans have refined (-1: none yet); a whole file has taken
// every coefficient down to bit 0. Read before the decompression ends,
// which frees it.
bool allScansArrived(const jpeg_decompress_struct& info)
{
    if (!info.progressive_mode)
        return true;
    if (!info.coef_bits)
        return false;
    for (int component = 0; component < info.num_components; ++component) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (info.coef_bits[component][k] != 0)
                return false;
        }
    }
    return true;
}

// Runs step with libjpeg's faults jumping back here; false when libjpeg
// gave up. step holds no object that a jump past it would leak.
template <typename Step>
bool guarded(JpegErrors& errors, Step step)
{
    if (setjmp(errors.jump))
        return false;
    step();
    return true;
}

// A JPEG decoded by libjpeg itself: what Qt's reader would show of a cut
// stream (grey where the data stops, also when the cut bytes end in an end
// marker) comes with a warning of the decoder, and the frame is refused.
QImage decodeJpeg(const QByteArray& buffer, const QSize& fit)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.emit_message = jpegMessage;
    jpeg_create_decompress(&info);
    bool sized = false;
    bool ok = guarded(errors, [&] {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(buffer.constData()), (unsigned long)buffer.size());
        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width > unsigned(remotescreen::kMaxSide)
            || info.image_height > unsigned(remotescreen::kMaxSide))
            return;
        info.scale_num = unsigned(jpegScale(int(info.image_width), int(info.image_height), fit));
        info.scale_denom = 8;
        info.out_color_space = JCS_EXT_BGRA; // the bytes of QImage::Format_RGB32 here
        jpeg_start_decompress(&info);
        sized = true;
    });
    QImage image;
    if (ok && sized)
        image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    bool allScans = true;
    ok = ok && !image.isNull() && guarded(errors, [&] {
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = image.scanLine(int(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        allScans = allScansArrived(info);
        jpeg_finish_decompress(&info);
    });
    jpeg_destroy_decompress(&info);
    return ok && allScans && errors.mgr.num_warnings == 0 ? image : QImage();
}

// The picture at most fit large: the label stretches whatever it gets to
// its own size, so pixels beyond it would only cost time on the GUI thread.
QImage fitted(QImage image, const QSize& fit)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    if (!fit.isValid() || fit.isEmpty())
        return image;
    const QSize bound = image.size().boundedTo(fit);
    if (bound == image.size())
        return image;
    return image.scaled(bound, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage remotescreen::decodeScreen(const QByteArray& buffer, const QSize& fit, QSize* tooLarge)
{
    QBuffer device;
    device.setData(buffer);
    if (!device.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "bmp")
        return QImage();
    // The header's size decides before a single pixel is allocated. A
    // top-down bitmap reports its height negative.
    const QSize size = reader.size();
    const int w = qAbs(size.width());
    const int h = qAbs(size.height());
    if (w == 0 || h == 0)
        return QImage();
    if (w > kMaxSide || h > kMaxSide) {
        if (tooLarge)
            *tooLarge = QSize(w, h);
        return QImage();
    }
    if (format == "jpeg")
        return fitted(decodeJpeg(buffer, fit), fit);
    if (!looksWhole(buffer, format, size))
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return fitted(std::move(image), fit);
}

bool remotescreen::scaleTouch(int labelPos, int labelSize, int screenSize, int* machinePos)
{
    if (labelSize <= 0 || screenSize <= 0)
        return false;
    const qint64 scaled = qint64(labelPos) * screenSize / labelSize;
    *machinePos = int(qBound<qint64>(0, scaled, screenSize));
    return true;
}

// ---- page

DKRemotePage::DKRemotePage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_DKRemotePage)
{
    ui->setupUi(this);
    ui->label->setScaledContents(true);
    ui->label->installEventFilter(this);
    m_decoder = new ZVScreenDecoder(this);
    connect(m_decoder, &ZVScreenDecoder::decoded, this, &DKRemotePage::showDecoded);
    connect(m_decoder, &ZVScreenDecoder::tooLarge, this, &DKRemotePage::showTooLarge);
    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sSetModeResult, this, &DKRemotePage::setModeResult);
    connect(dealer, &QDealCenter::sUpdateMacState, this, &DKRemotePage::updateMacState);
    connect(dealer, &QDealCenter::sSyncScreen, this, &DKRemotePage::syncScreen);
    connect(dealer, &QDealCenter::sMacLoginForRemote, this, &DKRemotePage::macLogin);
    connectMachinesGone(dealer, this, &DKRemotePage::onMachineMayBeGone);
    QMetaObject::connectSlotsByName(this);
}

DKRemotePage::~DKRemotePage()
{
    delete ui;
}

void DKRemotePage::setRemoteMacs(const QMap<QString, int>& macStates)
{
    remoteMacs.clear();
    for (auto it = macStates.cbegin(); it != macStates.cend(); ++it) {
        RemoteMacState state;
        state.workState = it.value();
        remoteMacs.insert(it.key(), state);
    }
    m_sessionOpen = true;
}

void DKRemotePage::setCurrentMac(const QString& uuid)
{
    // The picture on screen is the previous machine's: it must not stand
    // under the new one's name (nor take its touches). The new one shows
    // its own last frame, or nothing until its first one comes.
    const bool other = uuid != currentUuid;
    currentUuid = uuid;
    adoptKnownMachine(uuid);
    if (other)
        showCurrentPicture();
}

void DKRemotePage::showCurrentPicture()
{
    ui->label->clear();
    const auto it = remoteMacs.find(currentUuid);
    if (it == remoteMacs.end() || it->mode == 0) {
        updateNotice();
        return;
    }
    // Its last picture at once, its newer frame once decoded.
    if (!it->unseenFrame.isEmpty())
        m_decoder->submit(currentUuid, std::exchange(it->unseenFrame, QByteArray()), pictureBound(), m_frameEpoch);
    if (!it->picture.isNull())
        ui->label->setPixmap(it->picture);
    updateNotice();
}

QSize DKRemotePage::pictureBound() const
{
    // What the label can show, in device pixels; a page not laid out yet
    // can show at most its screen.
    QSize size = ui->label->size();
    if (!ui->label->isVisible() || size.isEmpty()) {
        const QScreen* where = screen();
        size = where ? where->size() : QSize(remotescreen::kMaxSide, remotescreen::kMaxSide);
    }
    return size * devicePixelRatioF();
}

void DKRemotePage::forgetFrames()
{
    ++m_frameEpoch;
    m_decoder->dropWaiting();
}

void DKRemotePage::showDecoded(const QString& uuid, const QImage& picture, quint64 tag)
{
    // A picture decoded before its view closed (or the machine went
    // offline, or the session ended) is no longer its screen.
    auto it = remoteMacs.find(uuid);
    if (tag != m_frameEpoch || it == remoteMacs.end() || it->mode == 0)
        return;
    it->picture = QPixmap::fromImage(picture);
    it->oversizeFrame = QSize();
    if (uuid == currentUuid) {
        ui->label->setPixmap(it->picture);
        updateNotice();
    }
}

void DKRemotePage::showTooLarge(const QString& uuid, const QSize& frameSize, quint64 tag)
{
    // The last picture stays, as after any refused frame, and the page
    // says why no newer one comes: once, later frames of the size change
    // nothing.
    auto it = remoteMacs.find(uuid);
    if (tag != m_frameEpoch || it == remoteMacs.end() || it->mode == 0 || it->oversizeFrame == frameSize)
        return;
    it->oversizeFrame = frameSize;
    if (uuid == currentUuid)
        updateNotice();
}

void DKRemotePage::updateNotice()
{
    const auto it = remoteMacs.constFind(currentUuid);
    const QSize size = it != remoteMacs.cend() && it->mode != 0 ? it->oversizeFrame : QSize();
    if (size.isEmpty()) {
        ui->label_notice->clear();
        ui->label_notice->hide();
        return;
    }
    ui->label_notice->setText(tr("设备的画面为 %1×%2 像素，超过可显示的 %3×%3 像素，无法显示")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(remotescreen::kMaxSide));
    ui->label_notice->show();
}

void DKRemotePage::adoptKnownMachine(const QString& uuid)
{
    // The machine list arrives after the login answer, so setRemoteMacs may
    // have seen only part of it: a machine the dispatcher knows joins this
    // session's records when it is selected or reports its state.
    if (!m_sessionOpen || uuid.isEmpty() || remoteMacs.contains(uuid))
        return;
    const mac_record* mac = QDealCenter::instance()->macMap.value(uuid);
    if (!mac)
        return;
    RemoteMacState state;
    state.workState = mac->workState;
    remoteMacs.insert(uuid, state);
}

void DKRemotePage::clearScreen()
{
    ui->label->clear();
    forgetFrames();
    // The next account may lack the remote right: nothing of this session's
    // records may let a mode or touch request leave.
    remoteMacs.clear();
    m_sessionOpen = false;
    updateNotice();
    if (m_pendingMode >= 0) {
        m_pendingMode = -1;
        m_pendingUuid.clear();
        Utils::instance()->endProBar();
    }
}

void DKRemotePage::retranslate()
{
    ui->retranslateUi(this);
    updateNotice();
}

void DKRemotePage::setButtonsEnabled(bool enabled)
{
    ui->close->setEnabled(enabled);
    ui->control->setEnabled(enabled);
    ui->monitor->setEnabled(enabled);
}

void DKRemotePage::updateButtons()
{
    if (currentUuid.isEmpty() || !remoteMacs.contains(currentUuid))
        return;
    const RemoteMacState& state = remoteMacs[currentUuid];
    switch (state.mode) {
    case 1:
        ui->monitor->setChecked(true);
        ui->control->setChecked(false);
        ui->close->setChecked(false);
        break;
    case 2:
        ui->control->setChecked(true);
        ui->monitor->setChecked(false);
        ui->close->setChecked(false);
        break;
    case 0:
        ui->label->clear();
        ui->monitor->setChecked(false);
        ui->control->setChecked(false);
        ui->close->setChecked(true);
        break;
    default:
        break;
    }
    setButtonsEnabled(state.workState != 0);
    updateNotice();
}

void DKRemotePage::setMode(int mode)
{
    if (currentUuid.isEmpty() || !remoteMacs.contains(currentUuid))
        return;
    if (remoteMacs[currentUuid].mode != mode)
        QDealCenter::instance()->setMode(QString(), currentUuid, mode);
    if (mode == 0) {
        updateButtons();
        ui->label->clear();
    }
}

void DKRemotePage::askMode(int mode, QToolButton* button, const QString& title)
{
    if (!remoteMacs.contains(currentUuid))
        return;
    if (remoteMacs[currentUuid].mode == mode) {
        button->setChecked(true);
        return;
    }
    setMode(mode);
    m_pendingMode = mode;
    m_pendingUuid = currentUuid;
    Utils::instance()->startProBar(title, tr("正在获取设备……"), nullptr);
    if (m_pendingMode < 0)
        return;
    // Cancelled: the answer, if it still comes, changes the record but no
    // longer ends a wait; the check marks show the stored mode meanwhile.
    m_pendingMode = -1;
    m_pendingUuid.clear();
    updateButtons();
}

void DKRemotePage::on_monitor_clicked()
{
    askMode(1, ui->monitor, tr("远程监控"));
}

void DKRemotePage::on_control_clicked()
{
    askMode(2, ui->control, tr("远程控制"));
}

void DKRemotePage::on_close_clicked()
{
    setMode(0);
}

void DKRemotePage::setModeResult(const QString& uuid, bool result, int mode, int x, int y)
{
    if (m_pendingMode >= 0 && uuid == m_pendingUuid) {
        m_pendingMode = -1;
        m_pendingUuid.clear();
        Utils::instance()->endProBar();
    }
    auto it = remoteMacs.find(uuid);
    if (it != remoteMacs.end() && result) {
        it->mode = mode;
        if (mode == 0) {
            forgetFrames();
            it->picture = QPixmap();
            it->oversizeFrame = QSize();
            it->unseenFrame.clear();
            if (uuid == currentUuid)
                ui->label->clear();
        } else {
            it->screenWidth = x;
            it->screenHeight = y;
        }
    }
    updateButtons();
}

void DKRemotePage::syncScreen(const QString& uuid, const QByteArray& buffer)
{
    // Frames of a watched machine that is not selected are kept too, so that
    // coming back to it shows its screen as it last sent it.
    auto it = remoteMacs.find(uuid);
    if (it == remoteMacs.end() || it->mode == 0)
        return;
    if (uuid != currentUuid) {
        it->unseenFrame = buffer;
        return;
    }
    // Decoded off this thread; a frame still waiting when this one comes
    // is dropped, so the page shows the newest frame it can keep up with.
    m_decoder->submit(uuid, buffer, pictureBound(), m_frameEpoch);
}

void DKRemotePage::updateMacState(const QString& uuid, int workState, const QString&, const QString&)
{
    adoptKnownMachine(uuid);
    auto it = remoteMacs.find(uuid);
    if (it == remoteMacs.end())
        return;
    it->workState = workState;
    // An offline machine's last frame is no longer its screen.
    if (workState == 0) {
        forgetFrames();
        it->picture = QPixmap();
        it->oversizeFrame = QSize();
        it->unseenFrame.clear();
    }
    if (uuid == currentUuid) {
        setButtonsEnabled(workState != 0);
        if (workState == 0) {
            it->mode = 0;
            ui->label->clear();
        }
        updateButtons();
    }
}

void DKRemotePage::onMachineMayBeGone()
{
    // A machine deleted or dropped with its group: its picture and its
    // buttons would keep watching or steering a machine no longer in the
    // workshop, which the tree no longer offers to pick.
    if (currentUuid.isEmpty() || QDealCenter::instance()->macMap.contains(currentUuid))
        return;
    remoteMacs.remove(currentUuid);
    forgetFrames();
    if (m_pendingMode >= 0 && m_pendingUuid == currentUuid) {
        m_pendingMode = -1;
        m_pendingUuid.clear();
        Utils::instance()->endProBar();
    }
    currentUuid.clear();
    ui->label->clear();
    setButtonsEnabled(false);
    updateNotice();
}

void DKRemotePage::macLogin(const QString& uuid)
{
    // Records come from this session's setRemoteMacs only: an account
    // without the remote right gets none.
    if (!m_sessionOpen)
        return;
    remoteMacs[uuid].workState = 1;
}

void DKRemotePage::refresh()
{
    if (currentUuid.isEmpty()) {
        ui->label->clear();
        setButtonsEnabled(false);
        return;
    }
    updateButtons();
    auto it = remoteMacs.constFind(currentUuid);
    if (it != remoteMacs.cend() && it->workState == 0)
        setMode(0);
}

bool DKRemotePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->label)
        return QWidget::eventFilter(watched, event);
    int action = -1;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A second tap soon after the first comes as a double click; on the
        // machine it is one more press.
        action = 1;
        break;
    case QEvent::MouseMove:
        action = 2;
        break;
    case QEvent::MouseButtonRelease:
        action = 0;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    // Without a picture the operator cannot see where a press would land
    // (another machine was just selected, or its first frame is still on
    // the way): it is dropped. A release always goes, so that no touch is
    // left held on the machine.
    if (action != 0 && ui->label->pixmap(Qt::ReturnByValue).isNull())
        return true;
    const QPointF pos = static_cast<QMouseEvent*>(event)->localPos();
    // Halves go up.
    const int x = int(std::floor(pos.x() + 0.5));
    const int y = int(std::floor(pos.y() + 0.5));
    mouseEventPos(action, x, y, ui->label->width(), ui->label->height());
    return true;
}

void DKRemotePage::mouseEventPos(int mode, int x, int y, int width, int height)
{
    auto it = remoteMacs.constFind(currentUuid);
    if (currentUuid.isEmpty() || it == remoteMacs.cend() || it->mode != 2)
        return;
    int mx = 0;
    int my = 0;
    if (!remotescreen::scaleTouch(x, width, it->screenWidth, &mx)
        || !remotescreen::scaleTouch(y, height, it->screenHeight, &my))
        return;
    QDealCenter::instance()->touch(QString(), currentUuid, mode, mx, my);
}

void DKRemotePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
