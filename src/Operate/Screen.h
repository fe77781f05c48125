/* Widget drawing into the frame buffer. */
#ifndef HMI_SCREEN_H
#define HMI_SCREEN_H

#include "Global.h"

ZVAPI_EXPORT uint16_t rtgui_color_to_565(COLOR c);
ZVAPI_EXPORT void DrawRect(INT l, INT t, INT r, INT b, COLOR c, BOOL fill);
ZVAPI_EXPORT void DrawText(INT l, INT t, INT r, INT b, COLOR c, SHORT size, SHORT align, const WCHAR* text);
ZVAPI_EXPORT void DrawBitmap(INT x, INT y, INT l, INT t, INT r, INT b, SHORT nBmp);
ZVAPI_EXPORT void SetBmpColor(INT l, INT t, INT r, INT b, int mode);
ZVAPI_EXPORT void HideRefresh(const RECT* rc, COLOR c);
ZVAPI_EXPORT void DrawWidget(PVOID widget);

#endif
