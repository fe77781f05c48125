/*
 * Keeps one machine's tile up to date on two stacked pages, both filled by every setter, so a
 * style switch needs no reload. The state picture is stored without a number in statePixmap and
 * the count is drawn on a copy, so a new state and a new count both end in setProcessCount. Names
 * are cut by measured width, not by character count.
 */
#include "zvmacpanelitem.h"

#include <QPainter>

#include "ui_zvmacpanelitem.h"

ZVMacPanelItem::ZVMacPanelItem(const QString& id, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVMacPanelItem)
{
    ui->setupUi(this);
    uuid = id;
}

ZVMacPanelItem::~ZVMacPanelItem()
{
    delete ui;
}

void ZVMacPanelItem::setTileStyle(int style)
{
    // The remainder keeps the sign of style: a negative odd style names no
    // page and the shown one stays.
    const int page = style % 2;
    if (page >= 0)
        ui->stackedWidget->setCurrentIndex(page);
}

void ZVMacPanelItem::setMacName(const QString& name, int width)
{
    macName = name;
    setElidedText(ui->label_macName_1, width, name);
    setElidedText(ui->label_macName_2, width, name);
}

QString ZVMacPanelItem::stateColour(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("rgb(68,199,255)");
    case 2:
        return QStringLiteral("rgb(87,255,115)");
    case 3:
        return QStringLiteral("rgb(255,96,106)");
    default:
        return QStringLiteral("rgb(240,235,238)");
    }
}

void ZVMacPanelItem::setWorkState(int state, const QPixmap& pixmap)
{
    ui->page_style2->setStyleSheet(QStringLiteral("background-color:%1;").arg(stateColour(state)));
    statePixmap = pixmap;
    ui->label_state->setPixmap(statePixmap);
    // Setting the picture alone would leave the tile without its number, so the last count is
    // drawn onto the new picture.
    setProcessCount(processCount);
}

void ZVMacPanelItem::setProcessCount(int count)
{
    processCount = count;
    ui->label_processTotal->setText(QString::number(count));
    // Painting on a copy keeps statePixmap free of digits; otherwise each new count would be drawn
    // over the one before. A null picture skips the painter and leaves the label empty.
    QPixmap copy = statePixmap;
    if (!copy.isNull()) {
        QPainter painter(&copy);
        painter.setPen(QPen(Qt::black));
        QFont font = painter.font();
        font.setPixelSize(24);
        font.setFamily(QStringLiteral("Microsoft YaHei"));
        painter.setFont(font);
        painter.drawText(copy.rect(), Qt::AlignCenter, QString::number(count));
    }
    ui->label_state->setPixmap(copy);
}

// Cuts the text wherever a prefix reaches width, then keeps only the first and last line. With
// 10-pixel characters and width 50, "ABCDEFGHIJKLM" splits into "ABCDE", "FGHIJ" and "KLM"; the
// middle goes, and "...KLM" loses characters until "...M" fits.
QStringList ZVMacPanelItem::elidedLines(const QFontMetrics& metrics, int width, const QString& text)
{
    QStringList lines;
    QString rest = text;
    int n = 0;
    while (rest.size() > 1) {
        int cut = -1;
        for (int len = n; len < rest.size(); ++len) {
            if (metrics.horizontalAdvance(rest.left(len)) >= width) {
                cut = len;
                break;
            }
        }
        if (cut < 0)
            break;
        lines.append(rest.left(cut));
        rest = rest.mid(cut);
        // From the second line on, a cut takes at least one character, so the loop ends even when
        // width is zero or negative.
        n = 1;
    }
    if (!rest.isEmpty())
        lines.append(rest);

    bool removed = false;
    while (lines.size() > 2) {
        lines.removeAt(lines.size() - 2);
        removed = true;
    }
    if (removed) {
        const QString dots = QStringLiteral("...");
        QString last = dots + lines.last();
        // Characters go from just behind the dots, so the end of the name survives; the dots
        // themselves stay even when they alone are too wide.
        while (metrics.horizontalAdvance(last) >= width && last.size() > dots.size())
            last.remove(dots.size(), 1);
        lines.last() = last;
    }
    return lines;
}

void ZVMacPanelItem::setElidedText(QLabel* label, int width, QString text)
{
    if (!label)
        return;
    label->setText(elidedLines(label->fontMetrics(), width, text).join(QLatin1Char('\n')));
}
