/*
 * Translates a stop reason that arrives as Chinese text by finding it in a fixed table, and
 * returns unlisted text unchanged.
 */
#include "zvstopname.h"

#include <QCoreApplication>

namespace zvlog {

namespace {

// The day page's names, in its catalogue context.
const char* const kDayPageContext = "ZVMacPage";
// The macro only marks the texts for the translation tools; translating at call time makes the
// result follow a language switch.
const char* const kDayPageNames[] = {
    QT_TRANSLATE_NOOP("ZVMacPage", "离岗"),     QT_TRANSLATE_NOOP("ZVMacPage", "换料"),
    QT_TRANSLATE_NOOP("ZVMacPage", "抛线"),     QT_TRANSLATE_NOOP("ZVMacPage", "跳针"),
    QT_TRANSLATE_NOOP("ZVMacPage", "球线"),     QT_TRANSLATE_NOOP("ZVMacPage", "尺寸"),
    QT_TRANSLATE_NOOP("ZVMacPage", "设备故障"), QT_TRANSLATE_NOOP("ZVMacPage", "品质不良"),
    QT_TRANSLATE_NOOP("ZVMacPage", "等待模板"), QT_TRANSLATE_NOOP("ZVMacPage", "等待物料"),
    QT_TRANSLATE_NOOP("ZVMacPage", "换线调试"), QT_TRANSLATE_NOOP("ZVMacPage", "断针"),
    QT_TRANSLATE_NOOP("ZVMacPage", "其他"),
};

} // namespace

QString stopName(const QString& serverText)
{
    // The comparison is exact, so an extra space leaves the text untranslated.
    for (const char* name : kDayPageNames)
        if (serverText == QString::fromUtf8(name))
            return QCoreApplication::translate(kDayPageContext, name);
    return serverText;
}

} // namespace zvlog
