/* Screen script loading: the descrambling of records and the system
 * script's lookup (the exported functions are in hmi_api.h). */
#ifndef HMI_SCRIPT_H
#define HMI_SCRIPT_H

#include "Global.h"

/* Descrambles one 16-byte record in place at the running byte index. */
ZVAPI_EXPORT void DecryptScript(PBYTE pScriptData);
/* Finds, reads (read only) and checks the system script that belongs to
 * pSrpPath (null: the built-in folder and the system language). */
ZVAPI_EXPORT bool LoadSysScript(const char* pSrpPath);

#endif
