/*
 * win16.h - the one public header of the Win16 platform layer.
 *
 * Types, constants and the KERNEL, GDI and USER calls that modules and
 * libraries built on this platform use. The semantics follow the classic
 * 16-bit platform wherever a caller can see them:
 *   - handles are 16-bit values, 0 means none;
 *   - UINT, WORD, BOOL and the int-like arguments of the API are 16-bit;
 *   - a size or point returned as one 32-bit value has x or width in the
 *     low word and y or height in the high word;
 *   - LPARAM is wide enough for a native pointer, but values packed with
 *     MAKELONG keep their 32-bit layout in its low 32 bits.
 *
 * Calls are documented where their guarantee is not the obvious one.
 */
#ifndef WIN16_H
#define WIN16_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define W16_EXTERN_C extern "C"
#else
#define W16_EXTERN_C
#endif

/* Calling conventions and segment qualifiers have no meaning here. */
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export
#define W16API W16_EXTERN_C __attribute__((visibility("default")))
/* Marks a module's exported callback: C linkage, visible to the loader. */
#define W16EXPORT W16_EXTERN_C __attribute__((visibility("default")))

/* ---------------------------------------------------------------- types */

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint16_t UINT;
typedef int16_t INT16;   /* the classic 16-bit int */
typedef int16_t BOOL;
typedef int32_t LONG;
typedef char CHAR;
typedef UINT WPARAM;
typedef intptr_t LPARAM;
typedef LONG LRESULT;
typedef DWORD COLORREF;
typedef INT16 HFILE;
typedef char FAR *LPSTR;
typedef const char FAR *LPCSTR;
typedef void FAR *LPVOID;
typedef BYTE FAR *LPBYTE;
typedef WORD FAR *LPWORD;
typedef DWORD FAR *LPDWORD;
typedef LONG FAR *LPLONG;

typedef WORD HANDLE;
typedef HANDLE HGLOBAL, HLOCAL, HINSTANCE, HMODULE, HTASK, HRSRC;
typedef HANDLE HWND, HMENU, HICON, HCURSOR;
typedef HANDLE HDC, HGDIOBJ, HBITMAP, HBRUSH, HPEN, HPALETTE, HFONT, HRGN;
/* SetWindowsHook returns a 32-bit value naming the hook installed before. */
typedef DWORD HHOOK;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef NULL
#define NULL 0
#endif

#define LOBYTE(w) ((BYTE)(w))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)(DWORD)(l))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)MAKELONG(lo, hi))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))

typedef struct tagPOINT {
    INT16 x;
    INT16 y;
} POINT, FAR *LPPOINT;

typedef struct tagSIZE {
    INT16 cx;
    INT16 cy;
} SIZE, FAR *LPSIZE;

typedef struct tagRECT {
    INT16 left;
    INT16 top;
    INT16 right;
    INT16 bottom;
} RECT, FAR *LPRECT;
typedef const RECT FAR *LPCRECT;

#define MAKEPOINT(l) (*((POINT FAR *)&(l)))

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, FAR *LPMSG;

/* Callback types. The module's timer callback is called TIMERPROC, so the
 * type of a timer callback has another name here. */
typedef void(CALLBACK *FARPROC)(void);
typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT(CALLBACK *TIMERFN)(HWND, UINT, UINT, DWORD);
typedef LRESULT(CALLBACK *HOOKPROC)(INT16 nCode, WPARAM, LPARAM);

/* ------------------------------------------------------------ modules */

/*
 * The module definition and resource table that tools/rc writes for a
 * module or library. The platform's loader finds it in the shared object
 * under the symbol name W16_MODULE_SYMBOL.
 */
typedef struct tagW16EXPORT {
    WORD wOrdinal;
    LPCSTR lpszName;     /* the exported name, also the C symbol */
    FARPROC lpfnAddress; /* the exported procedure */
} W16EXPORTENTRY;

typedef struct tagW16RESOURCE {
    LPCSTR lpszType;  /* MAKEINTRESOURCE(RT_xxx) or a type name */
    LPCSTR lpszName;  /* MAKEINTRESOURCE(id) or a name */
    WORD wFlags;      /* W16_RF_MOVEABLE, W16_RF_PURE, W16_RF_DISCARDABLE, W16_RF_PRELOAD */
    const BYTE *lpData;
    DWORD cbData;
} W16RESOURCE;

#define W16_RF_MOVEABLE 0x0010
#define W16_RF_PURE 0x0020
#define W16_RF_PRELOAD 0x0040
#define W16_RF_DISCARDABLE 0x1000

typedef struct tagW16SEGMENT {
    WORD wFlags; /* classic segment flags, e.g. 0x1D50 for code */
} W16SEGMENT;

typedef struct tagW16MODULEDEF {
    LPCSTR lpszName;        /* NAME / LIBRARY */
    LPCSTR lpszDescription; /* DESCRIPTION */
    WORD fLibrary;          /* 1 for LIBRARY, 0 for a NAME module */
    WORD wHeaderFlags;      /* e.g. 0x0302 */
    WORD wExpectedVersion;  /* e.g. 0x030A */
    W16SEGMENT code;
    W16SEGMENT data;
    WORD wHeapSize;
    WORD wStackSize;
    const W16EXPORTENTRY *lpExports;
    WORD nExports;
    const W16RESOURCE *lpResources;
    WORD nResources;
    FARPROC lpfnEntry; /* WinMain of an application, 0 for a library */
} W16MODULEDEF;

#define W16_MODULE_SYMBOL "Win16ModuleDefinition"

/* The entry point a module defines; the platform's start-up calls it. */
W16EXPORT INT16 PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                               INT16 nCmdShow);

/* ------------------------------------------------------------- KERNEL */

/* Global memory. Movable blocks have an address only while locked. A freed
 * handle is not handed out again at once, so a stale handle is caught. */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

W16API HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
/* Keeps the handle; the block must not be locked; GMEM_ZEROINIT zero-fills
 * what grows. Returns 0 on failure and leaves the block as it was. */
W16API HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc);
W16API HGLOBAL WINAPI GlobalFree(HGLOBAL hglb); /* 0 on success, else hglb */
W16API void FAR *WINAPI GlobalLock(HGLOBAL hglb);
W16API BOOL WINAPI GlobalUnlock(HGLOBAL hglb); /* nonzero while still locked */
W16API DWORD WINAPI GlobalSize(HGLOBAL hglb);
/* The handle of the block that holds a locked address; 0 when none does. */
W16API HGLOBAL WINAPI GlobalHandle(const void FAR *lpMem);
W16API UINT WINAPI GlobalFlags(HGLOBAL hglb); /* lock count in the low byte */
W16API void WINAPI hmemcpy(void FAR *lpDest, const void FAR *lpSrc, LONG cb);

/* Resources */
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

/* Names and type names compare without regard to case. */
W16API HRSRC WINAPI FindResource(HINSTANCE hInst, LPCSTR lpszName, LPCSTR lpszType);
W16API HGLOBAL WINAPI LoadResource(HINSTANCE hInst, HRSRC hrsrc);
W16API void FAR *WINAPI LockResource(HGLOBAL hglb);
W16API BOOL WINAPI FreeResource(HGLOBAL hglb);
W16API DWORD WINAPI SizeofResource(HINSTANCE hInst, HRSRC hrsrc);
/* Copies string uID, cut to cchBuffer - 1 characters and zero-terminated;
 * returns the number of characters copied, 0 when there is no such string. */
W16API INT16 WINAPI LoadString(HINSTANCE hInst, UINT uID, LPSTR lpBuffer, INT16 cchBuffer);

/* Profile files, kept in the platform's Windows directory when the name
 * has no directory part. Sections and keys compare without regard to case.
 * Writes are atomic and locked against other processes. */
W16API UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, INT16 nDefault,
                                        LPCSTR lpszFilename);
W16API INT16 WINAPI GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                            LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
                                            INT16 cbReturnBuffer, LPCSTR lpszFilename);
/* lpszString null deletes the key; lpszEntry null deletes the section. */
W16API BOOL WINAPI WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry,
                                             LPCSTR lpszString, LPCSTR lpszFilename);
W16API UINT WINAPI GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, INT16 nDefault);
W16API INT16 WINAPI GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                                     LPSTR lpszReturnBuffer, INT16 cbReturnBuffer);
W16API UINT WINAPI GetWindowsDirectory(LPSTR lpBuffer, UINT cbBuffer);

/* Files */
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_EXIST 0x4000
#define HFILE_ERROR ((HFILE)-1)
#define OFS_MAXPATHNAME 128
typedef struct tagOFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    UINT nErrCode;
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, FAR *LPOFSTRUCT;

W16API HFILE WINAPI OpenFile(LPCSTR lpszFileName, OFSTRUCT FAR *lpOpenBuff, UINT fuMode);
W16API UINT WINAPI _lread(HFILE hf, void FAR *hpvBuffer, UINT cbBuffer);
W16API LONG WINAPI _hread(HFILE hf, void FAR *hpvBuffer, LONG cbBuffer);
W16API LONG WINAPI _llseek(HFILE hf, LONG lOffset, INT16 nOrigin);
W16API HFILE WINAPI _lclose(HFILE hf);

/* Strings, by the classic ANSI character set: a-z and 0xE0-0xFE except
 * 0xF7 fold to the capitals 0x20 below them; nothing else changes. */
W16API LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
W16API LPSTR WINAPI lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
W16API INT16 WINAPI lstrlen(LPCSTR lpszString);
/* Debug output: the text goes to the standard error stream, bytes that a
 * terminal would act on shown escaped. */
W16API void WINAPI OutputDebugString(LPCSTR lpszOutputString);
W16API INT16 WINAPI lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
W16API INT16 WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
W16API LPSTR WINAPI AnsiUpper(LPSTR lpszString);
W16API LPSTR WINAPI AnsiLower(LPSTR lpszString);
W16API BOOL WINAPI IsCharUpper(char ch);
/* %[-][0][width][l]{d,u,x,X,s,c} and %%; 16-bit unless 'l' is given. The
 * output is at most 1024 bytes, terminator included. */
W16API INT16 __attribute__((format(printf, 2, 3))) wsprintf(LPSTR lpszOut, LPCSTR lpszFmt, ...);

/* Procedure instances. An instance must be freed with FreeProcInstance. */
W16API FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hinst);
W16API void WINAPI FreeProcInstance(FARPROC lpProc);

/* Libraries: found by file name in the calling module's folder and the
 * platform's library folder, never in the current directory. A result of
 * 32 or less is an error code: 2 file not found, 11 not a module. */
#define HINSTANCE_ERROR 32
W16API HINSTANCE WINAPI LoadLibrary(LPCSTR lpszLibFileName);
W16API void WINAPI FreeLibrary(HINSTANCE hinst);
/* By name, or by ordinal given as MAKEINTRESOURCE(ordinal). */
W16API FARPROC WINAPI GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName);
W16API HMODULE WINAPI GetModuleHandle(LPCSTR lpszModuleName);
W16API INT16 WINAPI GetModuleFileName(HINSTANCE hinst, LPSTR lpszFilename, INT16 cbFileName);

/* Milliseconds since the system started, from the platform clock. */
W16API DWORD WINAPI GetTickCount(void);
W16API DWORD WINAPI GetCurrentTime(void);

/* ---------------------------------------------------------------- GDI */

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

/* Ternary raster operations */
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

/* Stock objects */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15

/* Pens */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

/* Mapping modes */
#define MM_TEXT 1
#define MM_ANISOTROPIC 8

/* Stretch modes */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3

/* Background modes */
#define TRANSPARENT 1
#define OPAQUE 2

/* Object types for GetObject results */
typedef struct tagBITMAP {
    INT16 bmType;
    INT16 bmWidth;
    INT16 bmHeight;
    INT16 bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void FAR *bmBits;
} BITMAP, FAR *LPBITMAP;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, FAR *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, FAR *LPBITMAPINFO;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, FAR *LPBITMAPFILEHEADER;
#pragma pack(pop)

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, FAR *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, FAR *LPLOGPALETTE;

/* Device contexts. A new memory DC holds a 1x1 monochrome bitmap. */
W16API HDC WINAPI CreateCompatibleDC(HDC hdc);
W16API BOOL WINAPI DeleteDC(HDC hdc);
/* Returns the object of the same kind that it displaces, 0 on failure. */
W16API HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hgdiobj);
/* Fails (FALSE) for a stock object or an object selected into a DC; the
 * accounting reports the second case. */
W16API BOOL WINAPI DeleteObject(HGDIOBJ hgdiobj);
W16API HGDIOBJ WINAPI GetStockObject(INT16 fnObject);
W16API INT16 WINAPI GetObject(HGDIOBJ hgdiobj, INT16 cbBuffer, void FAR *lpvObject);
W16API BOOL WINAPI UnrealizeObject(HGDIOBJ hgdiobj);
W16API INT16 WINAPI SaveDC(HDC hdc);
W16API BOOL WINAPI RestoreDC(HDC hdc, INT16 nSavedDC);

/* Bitmaps */
/* In the format of hdc: the 32-bit screen format, or monochrome for a DC
 * that holds a monochrome bitmap. */
W16API HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, INT16 nWidth, INT16 nHeight);
W16API HBITMAP WINAPI CreateBitmap(INT16 nWidth, INT16 nHeight, UINT cbPlanes, UINT cbBits,
                                   const void FAR *lpvBits);

/* Raster operations: any of the 256 ternary operations, the DC's brush as
 * the pattern. The destination clips to its bitmap and clip region; source
 * pixels outside the source bitmap are not read and leave the destination
 * as it was. */
W16API BOOL WINAPI BitBlt(HDC hdcDest, INT16 nXDest, INT16 nYDest, INT16 nWidth, INT16 nHeight,
                          HDC hdcSrc, INT16 nXSrc, INT16 nYSrc, DWORD dwRop);
W16API BOOL WINAPI StretchBlt(HDC hdcDest, INT16 nXOriginDest, INT16 nYOriginDest,
                              INT16 nWidthDest, INT16 nHeightDest, HDC hdcSrc, INT16 nXOriginSrc,
                              INT16 nYOriginSrc, INT16 nWidthSrc, INT16 nHeightSrc, DWORD dwRop);
W16API BOOL WINAPI PatBlt(HDC hdc, INT16 nLeftRect, INT16 nTopRect, INT16 nWidth, INT16 nHeight,
                          DWORD dwRop);
/* Reads no byte outside the rows that lpbmi describes. Returns the number
 * of scan lines copied. */
W16API INT16 WINAPI StretchDIBits(HDC hdc, INT16 XDest, INT16 YDest, INT16 cxDest, INT16 cyDest,
                                  INT16 XSrc, INT16 YSrc, INT16 cxSrc, INT16 cySrc,
                                  const void FAR *lpvBits, const BITMAPINFO FAR *lpbmi,
                                  UINT fuColorUse, DWORD dwRop);
W16API INT16 WINAPI SetDIBitsToDevice(HDC hdc, INT16 XDest, INT16 YDest, INT16 cx, INT16 cy,
                                      INT16 XSrc, INT16 YSrc, UINT uStartScan, UINT cScanLines,
                                      const void FAR *lpvBits, const BITMAPINFO FAR *lpbmi,
                                      UINT fuColorUse);
W16API INT16 WINAPI SetStretchBltMode(HDC hdc, INT16 fnStretchMode);
W16API INT16 WINAPI GetStretchBltMode(HDC hdc);
W16API COLORREF WINAPI GetPixel(HDC hdc, INT16 nXPos, INT16 nYPos);
W16API COLORREF WINAPI SetPixel(HDC hdc, INT16 nXPos, INT16 nYPos, COLORREF clrref);

/* Palettes. Every DC starts with DEFAULT_PALETTE selected. On the 32-bit
 * screen realizing maps nothing, but selection is exact. */
W16API HPALETTE WINAPI CreatePalette(const LOGPALETTE FAR *lplgpl);
W16API HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hpal, BOOL fPalBack);
W16API UINT WINAPI RealizePalette(HDC hdc);

/* Brushes, pens, colours */
W16API HBRUSH WINAPI CreateSolidBrush(COLORREF clrref);
W16API HPEN WINAPI CreatePen(INT16 fnPenStyle, INT16 nWidth, COLORREF clrref);
W16API COLORREF WINAPI SetTextColor(HDC hdc, COLORREF clrref);
W16API COLORREF WINAPI SetBkColor(HDC hdc, COLORREF clrref);
W16API COLORREF WINAPI GetTextColor(HDC hdc);
W16API COLORREF WINAPI GetBkColor(HDC hdc);
W16API INT16 WINAPI SetBkMode(HDC hdc, INT16 fnBkMode);

/* Fonts and text. Text is ANSI: 0xA0 to 0xFF are the Latin-1 characters,
 * 0x80 to 0x9F those of the Windows code page. Fonts are drawn as one-bit
 * hinted glyphs at 96 dpi. */
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0x00
#define FIXED_PITCH 0x01
#define VARIABLE_PITCH 0x02
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
/* tmPitchAndFamily: the low bit set means a variable pitch. */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

typedef struct tagLOGFONT {
    INT16 lfHeight; /* > 0: cell height; < 0: character height; 0: default */
    INT16 lfWidth;
    INT16 lfEscapement;
    INT16 lfOrientation;
    INT16 lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT, FAR *LPLOGFONT;

typedef struct tagTEXTMETRIC {
    INT16 tmHeight;
    INT16 tmAscent;
    INT16 tmDescent;
    INT16 tmInternalLeading;
    INT16 tmExternalLeading;
    INT16 tmAveCharWidth;
    INT16 tmMaxCharWidth;
    INT16 tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    INT16 tmOverhang;
    INT16 tmDigitizedAspectX;
    INT16 tmDigitizedAspectY;
} TEXTMETRIC, FAR *LPTEXTMETRIC;

/* Text alignment */
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

/* ExtTextOut */
#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

/* DrawText */
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

typedef BOOL(CALLBACK *GRAYSTRINGPROC)(HDC, LPARAM, INT16);

/* The face is found by name; "MS Sans Serif", "Helv" and "System" are a
 * sans serif, "Courier" a fixed face, and a name that no installed face
 * has gives the nearest one. */
W16API HFONT WINAPI CreateFont(INT16 nHeight, INT16 nWidth, INT16 nEscapement, INT16 nOrientation,
                               INT16 fnWeight, BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut,
                               BYTE fbCharSet, BYTE fbOutputPrecision, BYTE fbClipPrecision,
                               BYTE fbQuality, BYTE fbPitchAndFamily, LPCSTR lpszFace);
W16API HFONT WINAPI CreateFontIndirect(const LOGFONT FAR *lplf);
W16API BOOL WINAPI GetTextMetrics(HDC hdc, TEXTMETRIC FAR *lptm);
/* Width in the low word, height (tmHeight) in the high word: exactly what
 * TextOut advances for the same text. */
W16API DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, INT16 cbString);
W16API BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, INT16 cbString, SIZE FAR *lpSize);
W16API INT16 WINAPI GetTextFace(HDC hdc, INT16 cbBuffer, LPSTR lpszFace);
W16API BOOL WINAPI TextOut(HDC hdc, INT16 nXStart, INT16 nYStart, LPCSTR lpszString, INT16 cbString);
W16API BOOL WINAPI ExtTextOut(HDC hdc, INT16 nXStart, INT16 nYStart, UINT fuOptions,
                              const RECT FAR *lprc, LPCSTR lpszString, UINT cbString,
                              const INT16 FAR *lpDx);
W16API UINT WINAPI SetTextAlign(HDC hdc, UINT fuAlign);
W16API UINT WINAPI GetTextAlign(HDC hdc);
/* Returns the height of the text drawn (or measured, with DT_CALCRECT,
 * which sets the rectangle's right and bottom edges to bound the lines). */
W16API INT16 WINAPI DrawText(HDC hdc, LPCSTR lpsz, INT16 cb, RECT FAR *lprc, UINT fuFormat);
/* Draws dimmed text: the text (or what lpfnOutput draws into a monochrome
 * DC, given lpData and nCount) in the grey of hbr, or of COLOR_GRAYTEXT
 * when hbr is 0. With nCount 0 the text's length is taken; nWidth and
 * nHeight 0 mean the text's extent. */
W16API BOOL WINAPI GrayString(HDC hdc, HBRUSH hbr, GRAYSTRINGPROC lpfnOutput, LPARAM lpData,
                              INT16 nCount, INT16 X, INT16 Y, INT16 nWidth, INT16 nHeight);

/* Mapping */
W16API INT16 WINAPI SetMapMode(HDC hdc, INT16 fnMapMode);
W16API INT16 WINAPI GetMapMode(HDC hdc);
W16API DWORD WINAPI SetWindowOrg(HDC hdc, INT16 nX, INT16 nY);
W16API DWORD WINAPI SetWindowExt(HDC hdc, INT16 nX, INT16 nY);
W16API DWORD WINAPI SetViewportOrg(HDC hdc, INT16 nX, INT16 nY);
W16API DWORD WINAPI SetViewportExt(HDC hdc, INT16 nX, INT16 nY);
W16API BOOL WINAPI LPtoDP(HDC hdc, POINT FAR *lppt, INT16 cPoints);
W16API BOOL WINAPI DPtoLP(HDC hdc, POINT FAR *lppt, INT16 cPoints);

/* Shapes */
W16API INT16 WINAPI FillRect(HDC hdc, const RECT FAR *lprc, HBRUSH hbr);
W16API void WINAPI InvertRect(HDC hdc, const RECT FAR *lprc);
W16API INT16 WINAPI FrameRect(HDC hdc, const RECT FAR *lprc, HBRUSH hbr);
W16API BOOL WINAPI Rectangle(HDC hdc, INT16 nLeftRect, INT16 nTopRect, INT16 nRightRect,
                             INT16 nBottomRect);
W16API BOOL WINAPI Polygon(HDC hdc, const POINT FAR *lppt, INT16 cPoints);
W16API DWORD WINAPI MoveTo(HDC hdc, INT16 nXPos, INT16 nYPos);
W16API BOOL WINAPI LineTo(HDC hdc, INT16 nXEnd, INT16 nYEnd);
W16API BOOL WINAPI DrawIcon(HDC hdc, INT16 x, INT16 y, HICON hicon);

/* Rectangles. Right and bottom edges are outside the rectangle. */
W16API void WINAPI SetRect(RECT FAR *lprc, INT16 nLeft, INT16 nTop, INT16 nRight, INT16 nBottom);
W16API void WINAPI SetRectEmpty(RECT FAR *lprc);
W16API void WINAPI CopyRect(RECT FAR *lprcDst, const RECT FAR *lprcSrc);
W16API BOOL WINAPI IsRectEmpty(const RECT FAR *lprc);
W16API BOOL WINAPI PtInRect(const RECT FAR *lprc, POINT pt);
W16API BOOL WINAPI UnionRect(RECT FAR *lprcDst, const RECT FAR *lprcSrc1,
                             const RECT FAR *lprcSrc2);
W16API BOOL WINAPI IntersectRect(RECT FAR *lprcDst, const RECT FAR *lprcSrc1,
                                 const RECT FAR *lprcSrc2);
W16API void WINAPI OffsetRect(RECT FAR *lprc, INT16 x, INT16 y);
W16API void WINAPI InflateRect(RECT FAR *lprc, INT16 xAmt, INT16 yAmt);
W16API BOOL WINAPI EqualRect(const RECT FAR *lprc1, const RECT FAR *lprc2);

/* --------------------------------------------------------------- USER */

/* Window messages */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
/* The wheel, to the window under the pointer: wParam the signed distance
 * (120 a notch, away from the user positive), lParam the pointer in screen
 * coordinates. */
#define WM_MOUSEWHEEL 0x020A
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_USER 0x0400

/* Window styles */
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_CHILDWINDOW WS_CHILD
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

/* Class styles */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

#define CW_USEDEFAULT ((INT16)0x8000)

/* Window words */
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

/* ShowWindow */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8

/* System metrics */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_PENWINDOWS 41

/* System commands */
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150

/* Hit-test codes (WM_NCHITTEST) */
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTBORDER 18

/* Menu item flags */
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_SEPARATOR 0x0800

/* WM_ACTIVATE states */
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

/* Mouse key flags */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

/* Scroll codes */
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

/* Virtual keys */
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

/* Hooks */
#define WH_MSGFILTER (-1)
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6

/* PeekMessage */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

/* System colours */
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

/* Stock icons and cursors */
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)

/* Dialog boxes and controls */
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* Dialog styles */
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

/* Button styles */
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L

/* Edit control styles */
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L

/* Static control styles */
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_USERITEM 0x0AL
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L

/* List box, combo box and scroll bar styles (the resource compiler knows
 * them; the platform has no such controls) */
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

/* DM_GETDEFID gives MAKELONG(id, DC_HASDEFID); DM_SETDEFID takes the id of
 * the push button that becomes the default one. */
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
/* The dialog class keeps DLGWINDOWEXTRA bytes; a dialog procedure that
 * answers a message with TRUE sets the message's result at DWL_MSGRESULT. */
#define DLGWINDOWEXTRA 30
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

/* What a control tells the dialog manager about itself (WM_GETDLGCODE) */
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
#define WM_CTLCOLOR 0x0019

/* Buttons. A check box keeps the state it is given, any 16-bit value, and
 * BM_GETCHECK reports it back unchanged; any nonzero state shows the mark.
 * BM_GETSTATE: the check state's low two bits, 0x0004 while pushed in,
 * 0x0008 while it has the focus. BM_SETSTYLE: wParam the new BS_ kind,
 * LOWORD(lParam) nonzero to redraw. */
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

/* Edit fields (single line). EM_GETSEL gives MAKELONG(start, end);
 * EM_SETSEL takes them in lParam the same way, an end of -1 meaning the
 * end of the text and a start of -1 no selection. EM_LIMITTEXT: wParam the
 * most characters the user may enter, 0 the largest limit. EM_REPLACESEL:
 * lParam the text that replaces the selection. WM_GETTEXT of an
 * ES_PASSWORD field gives its real text; the screen only ever shows "*". */
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_LIMITTEXT (WM_USER + 21)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501

/* Static controls: STM_SETICON gives the previous icon; an SS_ICON control
 * takes the size of its icon. */
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)
#define MB_OK 0x0000
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONEXCLAMATION 0x0030
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    INT16 cbClsExtra;
    INT16 cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, FAR *LPWNDCLASS;

typedef struct tagCREATESTRUCT {
    void FAR *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    INT16 cy;
    INT16 cx;
    INT16 y;
    INT16 x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, FAR *LPCREATESTRUCT;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, FAR *LPPAINTSTRUCT;

/* Classes and windows */
W16API UINT WINAPI RegisterClass(const WNDCLASS FAR *lpwc); /* the class atom, 0 on failure */
W16API BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE hinst);
/* WM_CREATE reaches the window procedure before the call returns; a
 * procedure that answers it with -1 makes the call fail (0). */
W16API HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                                  DWORD dwStyle, INT16 x, INT16 y, INT16 nWidth, INT16 nHeight,
                                  HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                                  void FAR *lpvCreateParams);
W16API HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                                INT16 x, INT16 y, INT16 nWidth, INT16 nHeight, HWND hwndParent,
                                HMENU hmenu, HINSTANCE hinst, void FAR *lpvCreateParams);
/* The window gets WM_DESTROY while its children still exist, then the
 * children; WM_NCDESTROY goes to the children first, then the window. */
W16API BOOL WINAPI DestroyWindow(HWND hwnd);
W16API LRESULT WINAPI DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
W16API LRESULT WINAPI CallWindowProc(WNDPROC wndprc, HWND hwnd, UINT uMsg, WPARAM wParam,
                                     LPARAM lParam);
W16API BOOL WINAPI IsWindow(HWND hwnd);
W16API BOOL WINAPI IsWindowVisible(HWND hwnd);
W16API BOOL WINAPI IsWindowEnabled(HWND hwnd);
W16API BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable); /* TRUE when it was disabled before */
W16API BOOL WINAPI ShowWindow(HWND hwnd, INT16 nCmdShow);
W16API void WINAPI MoveWindow(HWND hwnd, INT16 nLeft, INT16 nTop, INT16 nWidth, INT16 nHeight,
                              BOOL fRepaint);
W16API void WINAPI GetWindowRect(HWND hwnd, RECT FAR *lprc); /* screen coordinates */
W16API void WINAPI GetClientRect(HWND hwnd, RECT FAR *lprc);
W16API void WINAPI ScreenToClient(HWND hwnd, POINT FAR *lppt);
W16API void WINAPI ClientToScreen(HWND hwnd, POINT FAR *lppt);
W16API void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz);
W16API INT16 WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, INT16 cbMax);
W16API WORD WINAPI GetWindowWord(HWND hwnd, INT16 nOffset);
W16API WORD WINAPI SetWindowWord(HWND hwnd, INT16 nOffset, WORD nVal);
W16API LONG WINAPI GetWindowLong(HWND hwnd, INT16 nOffset);
W16API LONG WINAPI SetWindowLong(HWND hwnd, INT16 nOffset, LONG nVal);
W16API HWND WINAPI GetParent(HWND hwnd);
W16API HWND WINAPI GetDesktopWindow(void);
W16API HWND WINAPI FindWindow(LPCSTR lpszClassName, LPCSTR lpszTitle);
W16API INT16 WINAPI GetSystemMetrics(INT16 nIndex);
W16API HWND WINAPI WindowFromPoint(POINT pt);

/* Messages */
/* Posted and input messages first, WM_PAINT when nothing else is queued,
 * WM_TIMER last. Returns 0 for WM_QUIT. */
W16API BOOL WINAPI GetMessage(MSG FAR *lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax);
W16API BOOL WINAPI PeekMessage(MSG FAR *lpmsg, HWND hwnd, UINT uMsgFilterMin,
                               UINT uMsgFilterMax, UINT fuRemove);
W16API void WINAPI WaitMessage(void);
W16API BOOL WINAPI TranslateMessage(const MSG FAR *lpmsg);
W16API LONG WINAPI DispatchMessage(const MSG FAR *lpmsg);
W16API BOOL WINAPI PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
W16API LRESULT WINAPI SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
W16API void WINAPI PostQuitMessage(INT16 nExitCode);
/* The same number for the same text (without regard to case), from 0xC000;
 * 0 on failure. */
W16API UINT WINAPI RegisterWindowMessage(LPCSTR lpsz);
W16API DWORD WINAPI GetMessagePos(void);
W16API LONG WINAPI GetMessageTime(void);
W16API BOOL WINAPI CallMsgFilter(MSG FAR *lpmsg, INT16 nCode);

/* Timers. Ticks come at the platform's timer resolution; a tick that falls
 * due while the task is busy is delivered once, not queued up. Calling
 * SetTimer again with the same window and id replaces the interval. */
W16API UINT WINAPI SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERFN tmprc);
W16API BOOL WINAPI KillTimer(HWND hwnd, UINT idTimer);

/* Hooks */
W16API HHOOK WINAPI SetWindowsHook(INT16 idHook, HOOKPROC hkprc);
W16API BOOL WINAPI UnhookWindowsHook(INT16 idHook, HOOKPROC hkprc);
W16API LRESULT WINAPI DefHookProc(INT16 code, WPARAM wParam, LPARAM lParam, HHOOK FAR *lphhook);

/* Painting */
W16API void WINAPI InvalidateRect(HWND hwnd, const RECT FAR *lprc, BOOL fErase);
W16API void WINAPI ValidateRect(HWND hwnd, const RECT FAR *lprc);
W16API void WINAPI UpdateWindow(HWND hwnd);
W16API HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT FAR *lpps);
W16API void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT FAR *lpps);
/* A DC of the window's client area, clipped to the part of it that no
 * window above covers; 0 on failure. */
W16API HDC WINAPI GetDC(HWND hwnd);
W16API INT16 WINAPI ReleaseDC(HWND hwnd, HDC hdc); /* 1 when released */
W16API DWORD WINAPI GetSysColor(INT16 nDspElement);

/* Input */
W16API HWND WINAPI SetFocus(HWND hwnd);
W16API HWND WINAPI GetFocus(void);
W16API HWND WINAPI GetActiveWindow(void);
W16API HWND WINAPI SetActiveWindow(HWND hwnd);
W16API HWND WINAPI SetCapture(HWND hwnd);
W16API void WINAPI ReleaseCapture(void);
W16API HWND WINAPI GetCapture(void);
W16API void WINAPI GetCursorPos(POINT FAR *lppt);
/* The platform clips the position to the screen. */
W16API void WINAPI SetCursorPos(INT16 x, INT16 y);
W16API HCURSOR WINAPI SetCursor(HCURSOR hcur);
W16API INT16 WINAPI ShowCursor(BOOL fShow);
W16API HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor);
W16API HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon);
W16API INT16 WINAPI GetKeyState(INT16 vkey);
W16API INT16 WINAPI GetAsyncKeyState(INT16 vkey);

/* The caret: one for the system, owned by the window that made it, hidden
 * when made (ShowCaret shows it). It blinks on the platform clock; a caret
 * that moves or is shown is on at once. */
W16API void WINAPI CreateCaret(HWND hwnd, HBITMAP hbmp, INT16 nWidth, INT16 nHeight);
W16API void WINAPI DestroyCaret(void);
W16API void WINAPI ShowCaret(HWND hwnd);
W16API void WINAPI HideCaret(HWND hwnd);
W16API void WINAPI SetCaretPos(INT16 x, INT16 y);
W16API void WINAPI GetCaretPos(POINT FAR *lppt);
W16API void WINAPI SetCaretBlinkTime(UINT uMSeconds);
W16API UINT WINAPI GetCaretBlinkTime(void);

/* The clipboard: text (CF_TEXT) only. SetClipboardData takes the global
 * block it is given: the clipboard owns it from then on. The block that
 * GetClipboardData gives stays valid until the clipboard is closed. */
#define CF_TEXT 1
W16API BOOL WINAPI OpenClipboard(HWND hwnd);
W16API BOOL WINAPI CloseClipboard(void);
W16API BOOL WINAPI EmptyClipboard(void);
W16API HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hData);
W16API HANDLE WINAPI GetClipboardData(UINT uFormat);
W16API BOOL WINAPI IsClipboardFormatAvailable(UINT uFormat);

/* Dialogs */
W16API INT16 WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszDlgTemp, HWND hwndOwner,
                              DLGPROC dlgprc);
W16API void WINAPI EndDialog(HWND hwndDlg, INT16 nResult);
/* The default processing of a dialog's messages, behind its procedure. */
W16API LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
W16API HWND WINAPI GetDlgItem(HWND hwndDlg, INT16 idControl);
/* Copies the control's text cut to cbMax - 1 characters and a terminator;
 * returns the characters copied. */
W16API INT16 WINAPI GetDlgItemText(HWND hwndDlg, INT16 idControl, LPSTR lpsz, INT16 cbMax);
W16API void WINAPI SetDlgItemText(HWND hwndDlg, INT16 idControl, LPCSTR lpsz);
W16API LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, INT16 idControl, UINT uMsg, WPARAM wParam,
                                         LPARAM lParam);
W16API void WINAPI CheckDlgButton(HWND hwndDlg, INT16 idButton, UINT uCheck);
W16API UINT WINAPI IsDlgButtonChecked(HWND hwndDlg, INT16 idButton);
/* A modal message box owned by hwndParent (disabled while it is up):
 * the text wrapped, an OK button, the stock icon of MB_ICONHAND or
 * MB_ICONEXCLAMATION. Returns IDOK, 0 when it cannot be made. */
W16API INT16 WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle);

/* Menus. GetSystemMenu(hwnd, FALSE) gives the window's own copy of its
 * system menu, made on first use, for changing; GetSystemMenu(hwnd, TRUE)
 * throws the copy away, so the standard menu is back, and gives 0. The
 * copy lives as long as the window. EnableMenuItem takes MF_BYCOMMAND or
 * MF_BYPOSITION with MF_ENABLED, MF_GRAYED or MF_DISABLED and returns the
 * item's previous MF_GRAYED | MF_DISABLED bits, -1 when there is no such
 * item. */
W16API HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL fRevert);
W16API INT16 WINAPI EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable);

/* Help. HELP_CONTEXT opens the platform's help viewer on topic dwData of
 * the help file (looked for in the Windows directory, then in the
 * platform's data folder) and returns nonzero; 0 only when the viewer
 * cannot be started. A missing file or topic is reported in the viewer.
 * HELP_QUIT closes the viewer once no window that asked for it still
 * needs it. */
W16API BOOL WINAPI WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData);

#endif /* WIN16_H */
