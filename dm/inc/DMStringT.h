// Reference-counted copy-on-write strings.
//
//   DM::DMString   = DMStringT<wchar_t>, the toolkit's string (wide)
//   DM::DMStringW  = the same
//   DM::DMStringA  = DMStringT<char>, for 8-bit text on its way to or from an 8-bit interface
//
// A string is one pointer: the first character of a heap block laid out as
//   [ refcount | length | capacity ] [ capacity + 1 characters ]
// or of the static empty block (refcount -1) that every empty string of either width shares.
// Copies share a block until one of them writes. Blocks are sized exactly, never rounded up.
// There is no comparison operator: compare the characters (wcscmp, _wcsicmp, ...).
#pragma once

#include "DMDef.h"
#include "DMArrayT.h"

#include <stdarg.h>
#include <string.h>
#include <wchar.h>

namespace DM {

// Header in front of the characters of every block.
struct DMStringData {
    LONG nRefs;        // holders; negative: never shared (the static empty block, -1)
    int nDataLength;   // characters, without the terminator
    int nAllocLength;  // room in characters, without the terminator
    void* data() { return this + 1; }
};
static_assert(sizeof(DMStringData) == 12, "three 32-bit fields in front of the characters");

// The static empty block and its characters, shared by both widths.
extern DMStringData* const g_pDMStringEmptyData;
extern const void* const g_pDMStringEmpty;

// Character traits of the two widths.
template<class T> struct DMStrTraits;

template<> struct DMStrTraits<wchar_t> {
    static int Length(const wchar_t* s) { return (int)wcslen(s); }
    static int FormatCount(const wchar_t* fmt, va_list args);
    static int Format(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args);
};

template<> struct DMStrTraits<char> {
    static int Length(const char* s) { return (int)strlen(s); }
    static int FormatCount(const char* fmt, va_list args);
    static int Format(char* buf, size_t count, const char* fmt, va_list args);
};

template<class T>
class DMStringT {
public:
    typedef T XCHAR;
    typedef DMStrTraits<T> Traits;

    DMStringT() : m_pszData((T*)g_pDMStringEmpty) {}
    DMStringT(const DMStringT& other);
    DMStringT(const T* psz);
    DMStringT(const T* pch, int nLength); // nLength < 0: up to the terminator
    ~DMStringT();

    DMStringT& operator=(const DMStringT& other);
    DMStringT& operator=(const T* psz); // always copies, never shares

    int GetLength() const { return GetData()->nDataLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    operator const T*() const { return m_pszData; } // never null
    const T* GetString() const { return m_pszData; }

    // Lets go of the block; the string becomes the static empty string.
    void Empty();

    DMStringT Mid(int nFirst, int nCount) const;
    DMStringT Left(int nCount) const;
    DMStringT Right(int nCount) const;
    int ReverseFind(T ch) const;
    int Find(T ch, int nStart = 0) const;
    int Find(const T* pszSub, int nStart = 0) const;

    void Append(int nCount, const T* pch);
    DMStringT& operator+=(const DMStringT& other);
    DMStringT& operator+=(const T* psz);
    DMStringT& operator+=(T ch);

    void TrimLeft(T ch);
    void TrimRight(T ch);
    int Remove(T ch);   // answers the number of characters removed
    void MakeLower();   // A-Z only
    int Replace(const T* pszOld, const T* pszNew); // occurrences replaced; -1 on failure

    // Wide formats take "%s" as a wide string (see DMWideFormat.h).
    DMStringT Format(const T* pszFormat, ...);
    bool FormatV(const T* pszFormat, va_list args);

    // Writable characters, at least nMinLength of them; null when memory cannot be had.
    T* GetBuffer(int nMinLength);
    // After writing through GetBuffer: length up to the terminator (or nNewLength when >= 0).
    void ReleaseBuffer(int nNewLength = -1);

    void CopyBeforeWrite();
    bool PrepareAssign(int nLength);
    bool ResizeBuffer(int nLength);

    // The block header, for callers that need the count or the capacity.
    DMStringData* GetData() const { return ((DMStringData*)m_pszData) - 1; }

    friend DMStringT operator+(const DMStringT& a, const DMStringT& b)
    {
        DMStringT s(a);
        s += b;
        return s;
    }
    friend DMStringT operator+(const DMStringT& a, const T* b)
    {
        DMStringT s(a);
        s += b;
        return s;
    }
    friend DMStringT operator+(const T* a, const DMStringT& b)
    {
        DMStringT s(a);
        s += b;
        return s;
    }
    friend DMStringT operator+(const DMStringT& a, T ch)
    {
        DMStringT s(a);
        s += ch;
        return s;
    }

    // Comparing would compare addresses; compare the characters instead (wcscmp, _wcsicmp).
    friend bool operator==(const DMStringT&, const DMStringT&) = delete;
    friend bool operator==(const DMStringT&, const T*) = delete;
    friend bool operator==(const T*, const DMStringT&) = delete;
    friend bool operator!=(const DMStringT&, const DMStringT&) = delete;
    friend bool operator!=(const DMStringT&, const T*) = delete;
    friend bool operator!=(const T*, const DMStringT&) = delete;

private:
    bool IsStaticEmpty() const { return GetData() == g_pDMStringEmptyData; }
    bool IsPrivate() const { return !IsStaticEmpty() && GetData()->nRefs <= 1; }
    static DMStringData* AllocData(int nLength);
    static void ReleaseData(DMStringData* pData);
    void AttachData(DMStringData* pData) { m_pszData = (T*)pData->data(); }
    void SetEmpty() { m_pszData = (T*)g_pDMStringEmpty; }
    void AssignCopy(int nLength, const T* pch);
    bool FailResize();

    T* m_pszData;
};

using DMString = DMStringT<wchar_t>;
using DMStringW = DMStringT<wchar_t>;
using DMStringA = DMStringT<char>;

static_assert(sizeof(DMString) == 4, "a string is one pointer");
static_assert(sizeof(DMStringA) == 4, "a string is one pointer");

// Strings in plain arrays compare by their characters, exactly.
template<class T>
struct DMArrayElementTraits<DMStringT<T>> {
    static bool IsEqual(const DMStringT<T>& a, const DMStringT<T>& b)
    {
        return a.GetLength() == b.GetLength() &&
               memcmp((const T*)a, (const T*)b, (size_t)a.GetLength() * sizeof(T)) == 0;
    }
};

// The plain array of strings that SplitString fills.
typedef DMPlainArrayT<DMString> DMStringArray;

// Appends every non-empty piece of text between separators to out (out is not cleared);
// answers out's count afterwards.
int SplitString(const DMString& text, wchar_t separator, DMStringArray& out);

extern template class DMStringT<wchar_t>;
extern template class DMStringT<char>;

} // namespace DM
