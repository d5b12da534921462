/* GDI: device contexts, objects, drawing, text, bitmaps, icons and cursors. */
#ifndef TOLVAR_WIN_GDI_H
#define TOLVAR_WIN_GDI_H

#include "win/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Stock objects. */
#define WHITE_BRUSH          0
#define LTGRAY_BRUSH         1
#define GRAY_BRUSH           2
#define DKGRAY_BRUSH         3
#define BLACK_BRUSH          4
#define NULL_BRUSH           5
#define HOLLOW_BRUSH         NULL_BRUSH
#define WHITE_PEN            6
#define BLACK_PEN            7
#define NULL_PEN             8
#define OEM_FIXED_FONT       10
#define ANSI_FIXED_FONT      11
#define ANSI_VAR_FONT        12
#define SYSTEM_FONT          13
#define DEVICE_DEFAULT_FONT  14
#define SYSTEM_FIXED_FONT    16

/* Ternary raster operations. */
#define SRCCOPY      0x00CC0020L
#define SRCPAINT     0x00EE0086L
#define SRCAND       0x008800C6L
#define SRCINVERT    0x00660046L
#define SRCERASE     0x00440328L
#define NOTSRCCOPY   0x00330008L
#define NOTSRCERASE  0x001100A6L
#define MERGECOPY    0x00C000CAL
#define MERGEPAINT   0x00BB0226L
#define PATCOPY      0x00F00021L
#define PATPAINT     0x00FB0A09L
#define PATINVERT    0x005A0049L
#define DSTINVERT    0x00550009L
#define BLACKNESS    0x00000042L
#define WHITENESS    0x00FF0062L

/* Background modes. */
#define TRANSPARENT  1
#define OPAQUE       2

/* DrawText formats. */
#define DT_TOP              0x0000
#define DT_LEFT             0x0000
#define DT_CENTER           0x0001
#define DT_RIGHT            0x0002
#define DT_VCENTER          0x0004
#define DT_BOTTOM           0x0008
#define DT_WORDBREAK        0x0010
#define DT_SINGLELINE       0x0020
#define DT_EXPANDTABS       0x0040
#define DT_TABSTOP          0x0080
#define DT_NOCLIP           0x0100
#define DT_EXTERNALLEADING  0x0200
#define DT_CALCRECT         0x0400
#define DT_NOPREFIX         0x0800
#define DT_INTERNAL         0x1000

/* Pen and brush styles. */
#define PS_SOLID        0
#define PS_DASH         1
#define PS_DOT          2
#define PS_DASHDOT      3
#define PS_DASHDOTDOT   4
#define PS_NULL         5
#define PS_INSIDEFRAME  6

#define BS_SOLID    0
#define BS_NULL     1
#define BS_HOLLOW   BS_NULL
#define BS_HATCHED  2
#define BS_PATTERN  3

/* GetDeviceCaps indexes. */
#define HORZRES     8
#define VERTRES     10
#define BITSPIXEL   12
#define PLANES      14
#define NUMCOLORS   24
#define LOGPIXELSX  88
#define LOGPIXELSY  90

/* Region results. */
#define ERROR          0
#define NULLREGION     1
#define SIMPLEREGION   2
#define COMPLEXREGION  3

/* Font constants. */
#define LF_FACESIZE       32
#define FW_NORMAL         400
#define FW_SEMIBOLD       600
#define FW_BOLD           700
#define ANSI_CHARSET      0
#define OEM_CHARSET       255
#define DEFAULT_PITCH     0
#define FIXED_PITCH       1
#define VARIABLE_PITCH    2
#define FF_DONTCARE       0x00
#define FF_ROMAN          0x10
#define FF_SWISS          0x20
#define FF_MODERN         0x30

typedef struct tagTEXTMETRIC {
    int  tmHeight;
    int  tmAscent;
    int  tmDescent;
    int  tmInternalLeading;
    int  tmExternalLeading;
    int  tmAveCharWidth;
    int  tmMaxCharWidth;
    int  tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int  tmOverhang;
    int  tmDigitizedAspectX;
    int  tmDigitizedAspectY;
} TEXTMETRIC, *PTEXTMETRIC, *LPTEXTMETRIC;

typedef struct tagBITMAP {
    int   bmType;
    int   bmWidth;
    int   bmHeight;
    int   bmWidthBytes;
    BYTE  bmPlanes;
    BYTE  bmBitsPixel;
    void *bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagLOGBRUSH {
    UINT     lbStyle;
    COLORREF lbColor;
    int      lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

typedef struct tagLOGPEN {
    UINT     lopnStyle;
    POINT    lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGFONT {
    int  lfHeight;
    int  lfWidth;
    int  lfEscapement;
    int  lfOrientation;
    int  lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT, *PLOGFONT, *LPLOGFONT;

/* Device contexts. */
HDC      CreateCompatibleDC(HDC hdc);
BOOL     DeleteDC(HDC hdc);
int      SaveDC(HDC hdc);
BOOL     RestoreDC(HDC hdc, int saved);
int      GetDeviceCaps(HDC hdc, int index);
int      IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

/* Objects. */
HGDIOBJ  GetStockObject(int object);
HGDIOBJ  SelectObject(HDC hdc, HGDIOBJ object);
BOOL     DeleteObject(HGDIOBJ object);
int      GetObject(HGDIOBJ object, int size, void *buffer);
BOOL     UnrealizeObject(HGDIOBJ object);
HBRUSH   CreateSolidBrush(COLORREF colour);
HBRUSH   CreatePatternBrush(HBITMAP bitmap);
HBRUSH   CreateBrushIndirect(const LOGBRUSH *brush);
HPEN     CreatePen(int style, int width, COLORREF colour);
HBITMAP  CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void *bits);
HBITMAP  CreateCompatibleBitmap(HDC hdc, int width, int height);
LONG     GetBitmapBits(HBITMAP bitmap, LONG count, void *bits);
LONG     SetBitmapBits(HBITMAP bitmap, DWORD count, const void *bits);
HFONT    CreateFontIndirect(const LOGFONT *font);

/* Attributes. */
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
int      SetBkMode(HDC hdc, int mode);
int      GetBkMode(HDC hdc);
DWORD    SetBrushOrg(HDC hdc, int x, int y);
DWORD    GetBrushOrg(HDC hdc);

/* Drawing. */
int      FillRect(HDC hdc, const RECT *rect, HBRUSH brush);
int      FrameRect(HDC hdc, const RECT *rect, HBRUSH brush);
void     InvertRect(HDC hdc, const RECT *rect);
BOOL     Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL     PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF GetNearestColor(HDC hdc, COLORREF colour);
DWORD    MoveTo(HDC hdc, int x, int y);
DWORD    GetCurrentPosition(HDC hdc);
BOOL     LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL     BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                int ySource, DWORD rop);
BOOL     StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                    int ySource, int widthSource, int heightSource, DWORD rop);

/* Text. */
BOOL     TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
int      DrawText(HDC hdc, LPCSTR text, int count, RECT *rect, UINT format);
DWORD    GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL     GetTextMetrics(HDC hdc, TEXTMETRIC *metrics);
int      GetTextFace(HDC hdc, int count, LPSTR face);

/* Icons and cursors. */
HICON    CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel,
                    const void *andBits, const void *xorBits);
BOOL     DestroyIcon(HICON icon);
BOOL     DrawIcon(HDC hdc, int x, int y, HICON icon);
HCURSOR  CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width, int height,
                      const void *andBits, const void *xorBits);
BOOL     DestroyCursor(HCURSOR cursor);

#ifdef __cplusplus
}
#endif

#endif
