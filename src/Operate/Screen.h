/* Widget drawing into the frame buffer. Colours are COLOR (0x00BBGGRR),
 * converted once before the LCD layer draws; rectangles are left, top,
 * right, bottom with right and bottom exclusive unless stated. */
#ifndef HMI_SCREEN_H
#define HMI_SCREEN_H

#include "Global.h"

ZVAPI_EXPORT uint16_t rtgui_color_to_565(COLOR c);
ZVAPI_EXPORT void DrawDot(INT x, INT y, COLOR c);
ZVAPI_EXPORT void DrawLine(INT x1, INT y1, INT x2, INT y2, COLOR c);
ZVAPI_EXPORT void DrawDotLine(INT x1, INT y1, INT x2, INT y2, COLOR c, int dot);
ZVAPI_EXPORT void DrawRect(INT l, INT t, INT r, INT b, COLOR c, BOOL fill);
ZVAPI_EXPORT void DrawRoundRect(INT l, INT t, INT r, INT b, int radius, COLOR c);
ZVAPI_EXPORT void DrawFillRoundRect(INT l, INT t, INT r, INT b, int radius, COLOR c);
ZVAPI_EXPORT void DrawFillCircle(INT x, INT y, int radius, COLOR c);
ZVAPI_EXPORT void DrawText(INT l, INT t, INT r, INT b, COLOR c, SHORT size, SHORT align, const WCHAR* text);
ZVAPI_EXPORT void DrawBitmap(INT x, INT y, INT l, INT t, INT r, INT b, SHORT nBmp);
/* Paints the corners outside a rounded shape of `radius` (bounds inclusive). */
ZVAPI_EXPORT void DrawRoundBitmap(INT l, INT t, INT r, INT b, int radius, COLOR c);
/* 4-pixel bevels on the left and top / right and bottom sides. */
ZVAPI_EXPORT void DrawLUEdge(INT l, INT t, INT r, INT b, COLOR c);
ZVAPI_EXPORT void DrawRDEdge(INT l, INT t, INT r, INT b, COLOR c);
/* Grey blend, bounds inclusive: mode 1 greys most, then 2, then the rest. */
ZVAPI_EXPORT void SetBmpColor(INT l, INT t, INT r, INT b, int mode);
/* Part of an RGB565 colour: 0 blue, 1 green, 2 red, other 0. */
ZVAPI_EXPORT int GetRGBValue(uint16_t c565, int part);

/* Region copies to the host's screen and region buffers; nothing while the
 * host has given none. */
ZVAPI_EXPORT void ScreenFlush(INT l, INT t, INT r, INT b);
ZVAPI_EXPORT void ScreenFlushPrint(INT l, INT t, INT r, INT b);
ZVAPI_EXPORT void ScreenBackup(INT l, INT t, INT r, INT b, int index);
ZVAPI_EXPORT void ScreenRestore(INT l, INT t, INT r, INT b, int index);
/* Do nothing and return 0. */
ZVAPI_EXPORT int ScreenPrint(const RECT* rc);
ZVAPI_EXPORT int ScreenSave(const RECT* rc, const char* name);
ZVAPI_EXPORT void HideRefresh(const RECT* rc, COLOR c);

/* g_crMainWinColor = crFore of the page's window 1, when it has one. */
ZVAPI_EXPORT void GetMainWindowColor(void);
ZVAPI_EXPORT void DrawWidget(PVOID widget);
ZVAPI_EXPORT void DrawButton3G(CButton* w);

#endif
