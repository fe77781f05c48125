// Export macro of the plan module library: only the facade carries it.
#ifndef ZVPLANMODULE_GLOBAL_H
#define ZVPLANMODULE_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(ZVPLANMODULE_LIBRARY)
#define ZVPLANMODULE_EXPORT Q_DECL_EXPORT
#else
#define ZVPLANMODULE_EXPORT Q_DECL_IMPORT
#endif

#endif
