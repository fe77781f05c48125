/* The HMI screen renderer's exported functions (one screen per process). */
#ifndef HMI_API_H
#define HMI_API_H

#include "zv_base.h"

/* The calls take no handle, so the order in which they are made matters to a process as a whole. */
ZV_BEGIN_DECLS

ZVAPI_EXPORT bool LoadScript(const char* pSrpPath);
ZVAPI_EXPORT bool InitResource(const char* pResDir, unsigned short xSize, unsigned short ySize);
/* The page goes in unsigned but GetRealCurrentPage returns a signed short: page 40000 would come
   back as -25536. */
ZVAPI_EXPORT bool EnterPage(unsigned short nCurPage);
ZVAPI_EXPORT void RefreshPage(void);
ZVAPI_EXPORT bool SetWidgetsStatus(unsigned char* pBuffer, long nSize);
ZVAPI_EXPORT void DrawImages(unsigned char* pBuffer, long lSize);
/* Hands out a bare pointer with no size, unlike the copying calls below, which take the room in
   pBuffer. */
ZVAPI_EXPORT void* GetFrameBuffer(void);
ZVAPI_EXPORT int CopyFrameBuffer(unsigned char* pBuffer, int maxSize);
ZVAPI_EXPORT int CopyFrameBufferBMP(unsigned char* pBuffer, int maxSize);
ZVAPI_EXPORT long CopyFrameBufferImage(unsigned char* pBuffer, long maxSize);
ZVAPI_EXPORT long GetWidgetsStatus(unsigned char* pBuffer, long nMax);
ZVAPI_EXPORT short GetRealCurrentPage(void);
ZVAPI_EXPORT int GetScriptVersion(char* pBuffer, int nMax);
ZVAPI_EXPORT void FreeScript(void);
ZVAPI_EXPORT void DeinitResource(void);
ZVAPI_EXPORT void* CreateImageBmp(unsigned char* pBuffer, long* lSize);
ZVAPI_EXPORT void DestroyImageBmp(unsigned char* pBuffer);

ZV_END_DECLS

#endif
