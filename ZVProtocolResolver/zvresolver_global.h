// Export macro of the resolver library.
#ifndef ZVRESOLVER_GLOBAL_H
#define ZVRESOLVER_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(ZVRESOLVER_LIBRARY)
#define ZVRESOLVER_EXPORT Q_DECL_EXPORT
#else
#define ZVRESOLVER_EXPORT Q_DECL_IMPORT
#endif

#endif
