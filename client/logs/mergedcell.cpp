/*
 * A function-local static runs the meta-type registration on first call only.
 */
#include "mergedcell.h"

void registerMergedCellList()
{
    static const int id = qRegisterMetaType<MergedCellList>("MergedCellList");
    Q_UNUSED(id);
}
