// Small stateless helpers shared across the toolkit: file reads, paths beside the executable,
// a cursor from a bitmap, HIMETRIC conversion for ActiveX extents, fitting an item into a
// rectangle, and a bounded wide print.
#pragma once

#include "DMDef.h"
#include "DMStringT.h"

namespace DM {

// Whether the file opens for reading; false for a null or empty path.
bool FileExists(const wchar_t* path);

// Reads up to size bytes from the start of the file into buffer; *read (when not null)
// receives the count read. false for a null or empty path, a null buffer or a file that
// does not open.
bool ReadFileBytes(const wchar_t* path, BYTE*& buffer, DWORD size, DWORD* read);

// The file's length in bytes; 0 for a null or empty path or a file that does not open.
DWORD GetFileLength(const wchar_t* path);

// The longest path Windows can name: the extended-length ("\\?\") form, in characters.
const int kMaxLongPath = 32767;

// The full file name of module (null: the executable), read into a buffer that grows until the
// name fits, however deep the install path; empty when it cannot be read.
DMString GetModulePath(HMODULE module);

// The executable's directory with its trailing backslash. false when the name cannot be read,
// has no backslash, or the directory needs size characters or more (the terminator needs room).
bool GetExeDir(wchar_t* buffer, int size);

// file resolved against the executable's directory ("." and ".." folded); an absolute file
// stays as it is. false when the result does not fit size characters (MAX_PATH is enough).
bool CombineWithExeDir(const wchar_t* file, wchar_t* dest, unsigned size);

// A cursor with the given hot spot. bBitmapIsMask: the bitmap is both mask and colour.
// Otherwise the pixels equal to transparent become the transparent part. Null for a null bitmap.
HCURSOR CreateCursorFromBitmap(HBITMAP bitmap, bool bBitmapIsMask, COLORREF transparent, int xHotspot, int yHotspot);

// HIMETRIC (0.01 mm) and pixels at the resolution of hwnd's DC (null: the screen).
void HiMetricToPixel(const SIZE* himetric, SIZE* pixels, HWND hwnd);
void PixelToHiMetric(const SIZE* pixels, SIZE* himetric, HWND hwnd);

// Fits a cx x cy item into rect keeping its aspect: an item that fits keeps its size and is
// centred; a larger one is scaled down to touch two opposite edges and centred along the other
// axis. An empty rect or item leaves rect unchanged. false only for a null rect.
bool CenterFitRect(RECT* rect, int cx, int cy);

// Bounded wide print; "%s" takes a wide string. count is in characters with the terminator.
// -1 on any error (buffer empty then), else the characters written.
int swprintf_s(wchar_t* buffer, size_t count, const wchar_t* format, ...);

} // namespace DM
