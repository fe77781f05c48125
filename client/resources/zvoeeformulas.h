// The OEE table's formula card: availability and performance, each a
// fraction times 100 %, on a pale yellow card. The build draws the card with
// the source texts into the resources (images/oeefunction.png); the table
// draws it again at run time when the translation in use words it otherwise,
// so a translated table does not show the source language's formulas.
#pragma once

#include <QString>

class QImage;
class QPainter;

struct ZVOeeFormulaTexts {
    // Per formula: the name with its "=", the numerator, the denominator.
    QString name[2];
    QString over[2];
    QString under[2];

    bool operator==(const ZVOeeFormulaTexts& other) const;
};

// The card's size in pixels.
constexpr int kZVOeeFormulaWidth = 540;
constexpr int kZVOeeFormulaHeight = 134;

// The source texts, and the same through the translation context
// "OEETableWidget".
ZVOeeFormulaTexts zvOeeFormulaSourceTexts();
ZVOeeFormulaTexts zvOeeFormulaTranslatedTexts();

void zvDrawOeeFormulas(QPainter& painter, int width, int height, const ZVOeeFormulaTexts& texts);
// A card of the standard size with these texts on a transparent canvas.
QImage zvOeeFormulaImage(const ZVOeeFormulaTexts& texts);
