#pragma once

#include <QtGlobal>

// Only the facade leaves the library; everything else is hidden.
#if defined(ZVOEEMODULE_LIBRARY)
#define ZVOEEMODULE_EXPORT Q_DECL_EXPORT
#else
#define ZVOEEMODULE_EXPORT Q_DECL_IMPORT
#endif
