/*
 * Implements a reference-counted, copy-on-write string for wchar_t and char: m_pszData points at
 * the characters, and a DMStringData header lies just before them. Copies share a block and raise
 * its count; methods that write first get a block of their own through CopyBeforeWrite,
 * PrepareAssign or ResizeBuffer. Empty strings point at one static block that is neither freed nor
 * written, which is why writers test IsStaticEmpty once they have their block. Running out of
 * memory is not thrown: the string ends up empty or keeps its old text, depending on the method.
 */
#include "DMStringT.h"
#include "DMWideFormat.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

namespace DM {

namespace {

// Header, then a zero terminator wide enough for either character size.
struct DMStringEmptyBlock {
    DMStringData header;
    wchar_t terminator[2];
};
static_assert(offsetof(DMStringEmptyBlock, terminator) == sizeof(DMStringData),
              "the characters follow the header");

// The count of -1 keeps this block out of sharing: the copy constructor and assignment take a
// negative count to mean "copy the characters". The zero allocated length makes PrepareAssign
// accept it only for an empty text.
DMStringEmptyBlock s_emptyBlock = {{-1, 0, 0}, {0, 0}};

// Bytes of a block for nLength characters: header, characters and terminator.
// False when the size does not fit, which callers treat as an allocation failure.
template<class T>
bool BlockBytes(int nLength, size_t& bytes)
{
    if (nLength < 0)
        return false;
    // Computed in 64 bits so that a length near INT_MAX cannot wrap. For 5 wide characters the
    // block is the header plus 12 bytes, terminator included.
    unsigned long long n = sizeof(DMStringData) + ((unsigned long long)nLength + 1) * sizeof(T);
    if (n > (unsigned long long)INT_MAX)
        return false;
    bytes = (size_t)n;
    return true;
}

// The upper bound is inclusive, so a pointer to the terminator also counts as inside.
template<class T>
bool PointsInto(const T* p, const T* base, int nChars)
{
    return p >= base && p <= base + nChars;
}

} // namespace

// Constant-initialised, so usable from any static constructor.
DMStringData* const g_pDMStringEmptyData = &s_emptyBlock.header;
const void* const g_pDMStringEmpty = s_emptyBlock.terminator;

int DMStrTraits<wchar_t>::FormatCount(const wchar_t* fmt, va_list args)
{
    return DMVscwprintf(fmt, args);
}

int DMStrTraits<wchar_t>::Format(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args)
{
    return DMVsnwprintf(buf, count, fmt, args);
}

int DMStrTraits<char>::FormatCount(const char* fmt, va_list args)
{
    return _vscprintf(fmt, args);
}

int DMStrTraits<char>::Format(char* buf, size_t count, const char* fmt, va_list args)
{
    if (!buf || count == 0)
        return -1;
    // _vsnprintf writes no terminator when the text fills the buffer exactly: "abcd" with count 4
    // answers 4. That case is therefore treated like a cut text, terminated by hand and reported
    // as -1.
    int n = _vsnprintf(buf, count, fmt, args);
    if (n < 0 || (size_t)n >= count) {
        buf[count - 1] = 0;
        return -1;
    }
    return n;
}

// The new block belongs to the caller with a count of 1. Its characters are uninitialised apart
// from the terminator. A length of 0 answers null, because empty strings use the static block.
template<class T>
DMStringData* DMStringT<T>::AllocData(int nLength)
{
    size_t bytes;
    if (nLength <= 0 || !BlockBytes<T>(nLength, bytes))
        return nullptr;
    DMStringData* p = (DMStringData*)malloc(bytes);
    if (!p)
        return nullptr;
    p->nRefs = 1;
    p->nDataLength = nLength;
    p->nAllocLength = nLength;
    ((T*)p->data())[nLength] = 0;
    return p;
}

// The interlocked decrement lets strings on different threads drop the same block, with only the
// one that brings the count to 0 freeing it.
template<class T>
void DMStringT<T>::ReleaseData(DMStringData* pData)
{
    if (pData == g_pDMStringEmptyData)
        return;
    if (InterlockedDecrement(&pData->nRefs) <= 0)
        free(pData);
}

template<class T>
DMStringT<T>::DMStringT(const DMStringT& other)
{
    DMStringData* pOther = other.GetData();
    // A block with a negative count may not be shared, so its characters are copied. For the
    // static block there is nothing to copy and the new string just stays empty.
    if (pOther->nRefs >= 0) {
        m_pszData = other.m_pszData;
        InterlockedIncrement(&pOther->nRefs);
        return;
    }
    SetEmpty();
    if (pOther->nDataLength > 0) {
        DMStringData* p = AllocData(pOther->nDataLength);
        if (p) {
            memcpy(p->data(), other.m_pszData, (size_t)pOther->nDataLength * sizeof(T));
            AttachData(p);
        }
    }
}

template<class T>
DMStringT<T>::DMStringT(const T* psz) : DMStringT(psz, -1)
{
}

// A negative nLength means pch is zero-terminated and is measured here. With an explicit length,
// pch needs no terminator and may contain zeros. A failed allocation leaves an empty string.
template<class T>
DMStringT<T>::DMStringT(const T* pch, int nLength)
{
    SetEmpty();
    if (!pch)
        return;
    if (nLength < 0)
        nLength = Traits::Length(pch);
    if (nLength == 0)
        return;
    DMStringData* p = AllocData(nLength);
    if (!p)
        return;
    memcpy(p->data(), pch, (size_t)nLength * sizeof(T));
    AttachData(p);
}

template<class T>
DMStringT<T>::~DMStringT()
{
    ReleaseData(GetData());
}

template<class T>
void DMStringT<T>::AssignCopy(int nLength, const T* pch)
{
    if (!PrepareAssign(nLength))
        return;
    if (IsStaticEmpty())
        return; // nLength is 0; the static block is never written
    // memmove, because pch may overlap the block being written.
    if (nLength > 0)
        memmove(m_pszData, pch, (size_t)nLength * sizeof(T));
    GetData()->nDataLength = nLength;
    m_pszData[nLength] = 0;
}

template<class T>
DMStringT<T>& DMStringT<T>::operator=(const DMStringT& other)
{
    if (m_pszData == other.m_pszData)
        return *this;
    DMStringData* pMine = GetData();
    DMStringData* pOther = other.GetData();
    // Sharing is possible only when neither side holds a block marked by a negative count; this
    // string holding the static block is fine, since releasing that does nothing.
    if ((pMine->nRefs < 0 && pMine != g_pDMStringEmptyData) || pOther->nRefs < 0) {
        AssignCopy(pOther->nDataLength, other.m_pszData);
    } else {
        ReleaseData(pMine);
        m_pszData = other.m_pszData;
        InterlockedIncrement(&pOther->nRefs);
    }
    return *this;
}

template<class T>
DMStringT<T>& DMStringT<T>::operator=(const T* psz)
{
    // psz may point into this string's own characters, which AssignCopy could release before
    // reading them; the temporary keeps a separate copy.
    DMStringT temp(psz);
    AssignCopy(temp.GetLength(), temp.m_pszData);
    return *this;
}

template<class T>
void DMStringT<T>::Empty()
{
    ReleaseData(GetData());
    SetEmpty();
}

// Out-of-range arguments are clamped, not rejected: Mid(3, 10) of "hello" gives "lo", and a start
// at or past the end gives an empty string.
template<class T>
DMStringT<T> DMStringT<T>::Mid(int nFirst, int nCount) const
{
    int nLength = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst >= nLength || nCount == 0)
        return DMStringT();
    // Compared by subtraction, as nFirst + nCount could overflow for a large nCount.
    if (nCount > nLength - nFirst)
        nCount = nLength - nFirst;
    return DMStringT(m_pszData + nFirst, nCount);
}

template<class T>
DMStringT<T> DMStringT<T>::Left(int nCount) const
{
    if (nCount <= 0)
        return DMStringT();
    if (nCount > GetLength())
        nCount = GetLength();
    return DMStringT(m_pszData, nCount);
}

template<class T>
DMStringT<T> DMStringT<T>::Right(int nCount) const
{
    if (nCount <= 0)
        return DMStringT();
    int nLength = GetLength();
    if (nCount > nLength)
        nCount = nLength;
    return DMStringT(m_pszData + nLength - nCount, nCount);
}

template<class T>
int DMStringT<T>::ReverseFind(T ch) const
{
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_pszData[i] == ch)
            return i;
    }
    return -1;
}

template<class T>
int DMStringT<T>::Find(T ch, int nStart) const
{
    int nLength = GetLength();
    for (int i = nStart < 0 ? 0 : nStart; i < nLength; ++i) {
        if (m_pszData[i] == ch)
            return i;
    }
    return -1;
}

// Answers the index of the first match at or after nStart, or -1. An empty or null pszSub is never
// found. The loop bound stops where fewer than nSub characters remain, so memcmp stays inside the
// text.
template<class T>
int DMStringT<T>::Find(const T* pszSub, int nStart) const
{
    if (!pszSub || !*pszSub)
        return -1;
    int nSub = Traits::Length(pszSub);
    int nLength = GetLength();
    if (nStart < 0)
        nStart = 0;
    for (int i = nStart; nSub <= nLength - i; ++i) {
        if (memcmp(m_pszData + i, pszSub, (size_t)nSub * sizeof(T)) == 0)
            return i;
    }
    return -1;
}

// An impossible size fails as if memory could not be had: a private block is given up,
// a shared one keeps its text.
template<class T>
bool DMStringT<T>::FailResize()
{
    if (IsPrivate()) {
        free(GetData());
        SetEmpty();
    }
    return false;
}

// Makes the block exactly nLength characters long and sets the data length to match, keeping the
// old text up to the shorter length. Characters beyond the old text are uninitialised until the
// caller fills them. On failure the result is false and FailResize or the untouched shared block
// decides what remains.
template<class T>
bool DMStringT<T>::ResizeBuffer(int nLength)
{
    DMStringData* pOld = GetData();
    if (nLength < 0)
        return FailResize();
    if (IsPrivate()) {
        if (nLength == 0) {
            free(pOld);
            SetEmpty();
            return true;
        }
        size_t bytes;
        if (!BlockBytes<T>(nLength, bytes))
            return FailResize();
        DMStringData* pNew = (DMStringData*)realloc(pOld, bytes);
        // A failed realloc leaves the old block allocated, so FailResize can still free it through
        // m_pszData.
        if (!pNew)
            return FailResize();
        pNew->nDataLength = nLength;
        pNew->nAllocLength = nLength;
        AttachData(pNew);
        m_pszData[nLength] = 0;
        return true;
    }
    if (nLength == 0) {
        ReleaseData(pOld);
        SetEmpty();
        return true;
    }
    DMStringData* pNew = AllocData(nLength);
    if (!pNew)
        return false;
    int nKeep = pOld->nDataLength < nLength ? pOld->nDataLength : nLength;
    if (nKeep > 0)
        memcpy(pNew->data(), m_pszData, (size_t)nKeep * sizeof(T));
    // Released only after the copy, because this may have been the last reference by now.
    ReleaseData(pOld);
    AttachData(pNew);
    return true;
}

// Gives a shared string its own copy before an in-place change. If no memory is available the
// string becomes empty, so callers must test IsStaticEmpty afterwards before writing.
template<class T>
void DMStringT<T>::CopyBeforeWrite()
{
    DMStringData* pOld = GetData();
    if (pOld->nRefs <= 1)
        return;
    int nLength = pOld->nDataLength;
    DMStringData* pNew = AllocData(nLength);
    if (pNew)
        memcpy(pNew->data(), m_pszData, (size_t)nLength * sizeof(T));
    ReleaseData(pOld);
    if (pNew)
        AttachData(pNew);
    else
        SetEmpty();
}

// Makes room for nLength characters that will replace the text; the old characters are not carried
// over to a new block. After true, the block is either writable or the static one with nLength 0.
// After false, the string is empty.
template<class T>
bool DMStringT<T>::PrepareAssign(int nLength)
{
    if (nLength < 0) {
        Empty();
        return false;
    }
    DMStringData* pOld = GetData();
    if (pOld->nRefs <= 1 && pOld->nAllocLength >= nLength)
        return true;
    ReleaseData(pOld);
    SetEmpty();
    if (nLength == 0)
        return true;
    DMStringData* pNew = AllocData(nLength);
    if (!pNew)
        return false;
    AttachData(pNew);
    return true;
}

template<class T>
void DMStringT<T>::Append(int nCount, const T* pch)
{
    if (nCount <= 0 || !pch)
        return;
    DMStringData* pData = GetData();
    int nOld = pData->nDataLength;
    // Tested before adding, so that nOld + nCount below cannot overflow.
    if (nCount > INT_MAX - nOld) {
        FailResize();
        return;
    }
    // With spare room the text grows in place; memmove allows pch to lie in the same block.
    if (IsPrivate() && pData->nAllocLength >= nOld + nCount) {
        memmove(m_pszData + nOld, pch, (size_t)nCount * sizeof(T));
        pData->nDataLength = nOld + nCount;
        m_pszData[nOld + nCount] = 0;
        return;
    }
    // characters from this string's own block must outlive its move: hold a reference
    DMStringT keep;
    if (PointsInto(pch, m_pszData, pData->nAllocLength))
        keep = *this;
    if (!ResizeBuffer(nOld + nCount))
        return;
    // ResizeBuffer has already set the new length and terminator, so only the added characters are
    // missing.
    memcpy(m_pszData + nOld, pch, (size_t)nCount * sizeof(T));
}

template<class T>
DMStringT<T>& DMStringT<T>::operator+=(const DMStringT& other)
{
    DMStringT keep(other); // other may be this string
    Append(keep.GetLength(), keep.m_pszData);
    return *this;
}

template<class T>
DMStringT<T>& DMStringT<T>::operator+=(const T* psz)
{
    if (psz && *psz) {
        DMStringT keep(psz);
        Append(keep.GetLength(), keep.m_pszData);
    }
    return *this;
}

template<class T>
DMStringT<T>& DMStringT<T>::operator+=(T ch)
{
    Append(1, &ch);
    return *this;
}

template<class T>
void DMStringT<T>::TrimLeft(T ch)
{
    CopyBeforeWrite();
    if (IsStaticEmpty())
        return;
    int nLength = GetLength();
    int nRun = 0;
    while (nRun < nLength && m_pszData[nRun] == ch)
        ++nRun;
    if (nRun == 0)
        return;
    // The extra character moves the terminator along. Trimming spaces from "  ab" finds a run of
    // 2, moves 3 characters to the front and leaves a length of 2.
    memmove(m_pszData, m_pszData + nRun, (size_t)(nLength - nRun + 1) * sizeof(T));
    GetData()->nDataLength = nLength - nRun;
}

template<class T>
void DMStringT<T>::TrimRight(T ch)
{
    CopyBeforeWrite();
    if (IsStaticEmpty())
        return;
    int nLength = GetLength();
    while (nLength > 0 && m_pszData[nLength - 1] == ch)
        --nLength;
    m_pszData[nLength] = 0;
    GetData()->nDataLength = nLength;
}

// Compacts in place: nOut never gets ahead of i, so no character is overwritten before it is read.
// Answers how many were removed, 2 for '-' in "a-b-".
template<class T>
int DMStringT<T>::Remove(T ch)
{
    CopyBeforeWrite();
    if (IsStaticEmpty())
        return 0;
    int nLength = GetLength();
    int nOut = 0;
    for (int i = 0; i < nLength; ++i) {
        if (m_pszData[i] != ch)
            m_pszData[nOut++] = m_pszData[i];
    }
    m_pszData[nOut] = 0;
    GetData()->nDataLength = nOut;
    return nLength - nOut;
}

template<class T>
void DMStringT<T>::MakeLower()
{
    CopyBeforeWrite();
    if (IsStaticEmpty())
        return;
    int nLength = GetLength();
    for (int i = 0; i < nLength; ++i) {
        T c = m_pszData[i];
        // Only ASCII letters are folded; accented and other letters stay as they are, whatever the
        // locale.
        if (c >= 'A' && c <= 'Z')
            m_pszData[i] = (T)(c + ('a' - 'A'));
    }
}

// Answers the number of replacements, 0 when nothing matches, or -1 when memory or the size limit
// fails. A null pszNew deletes the matches.
template<class T>
int DMStringT<T>::Replace(const T* pszOld, const T* pszNew)
{
    if (!pszOld || !*pszOld)
        return 0;
    int nLength = GetLength();
    // arguments inside this string's own characters must survive the rewrite
    DMStringT keepOld, keepNew;
    if (PointsInto(pszOld, m_pszData, GetData()->nAllocLength)) {
        keepOld = DMStringT(pszOld);
        pszOld = keepOld;
    }
    if (pszNew && PointsInto(pszNew, m_pszData, GetData()->nAllocLength)) {
        keepNew = DMStringT(pszNew);
        pszNew = keepNew;
    }
    int nOld = Traits::Length(pszOld);
    int nNew = pszNew ? Traits::Length(pszNew) : 0;

    // Counting first gives the final size, so the block is resized at most once, and a text
    // without matches is left shared.
    int nFound = 0;
    for (int i = 0; nOld <= nLength - i;) {
        if (memcmp(m_pszData + i, pszOld, (size_t)nOld * sizeof(T)) == 0) {
            ++nFound;
            i += nOld;
        } else {
            ++i;
        }
    }
    if (nFound == 0)
        return 0;

    CopyBeforeWrite();
    if (IsStaticEmpty())
        return -1;
    // With "aXbX", "X" and "YY", this is 4 + 1 * 2 = 6.
    long long nTotal = (long long)nLength + (long long)(nNew - nOld) * nFound;
    if (nTotal > INT_MAX) {
        FailResize();
        return -1;
    }
    int nNewLength = (int)nTotal;
    if (GetData()->nAllocLength < nNewLength && !ResizeBuffer(nNewLength))
        return -1;

    T* p = m_pszData;
    int nCur = nLength;
    for (int i = 0; nOld <= nCur - i;) {
        if (memcmp(p + i, pszOld, (size_t)nOld * sizeof(T)) == 0) {
            memmove(p + i + nNew, p + i + nOld, (size_t)(nCur - i - nOld) * sizeof(T));
            if (nNew > 0)
                memcpy(p + i, pszNew, (size_t)nNew * sizeof(T));
            nCur += nNew - nOld;
            // Steps past the inserted text so it is not searched again; this keeps the matches
            // equal to the count above. In "aXbX" the first match at 1 continues at 3, the second
            // is found at 4, and nCur ends at 6.
            i += nNew;
        } else {
            ++i;
        }
    }
    GetData()->nDataLength = nNewLength;
    p[nNewLength] = 0;
    return nFound;
}

// Answers a copy of this string, which shares its block. The copy does not show whether formatting
// worked; FormatV's result does.
template<class T>
DMStringT<T> DMStringT<T>::Format(const T* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
    return *this;
}

// An empty format or an empty result clears the string and answers false, while a failure to
// measure, allocate or format leaves the old text in place.
template<class T>
bool DMStringT<T>::FormatV(const T* pszFormat, va_list args)
{
    if (!pszFormat || !*pszFormat) {
        Empty();
        return false;
    }
    va_list countArgs;
    // Measuring consumes an argument list, so it runs on a copy and args stays fresh for the real
    // formatting.
    va_copy(countArgs, args);
    int nCount = Traits::FormatCount(pszFormat, countArgs);
    va_end(countArgs);
    if (nCount < 0)
        return false;
    if (nCount == 0) {
        Empty();
        return false;
    }
    if (nCount > INT_MAX / (int)sizeof(T) - 1)
        return false;
    T* pBuf = (T*)malloc(((size_t)nCount + 1) * sizeof(T));
    if (!pBuf)
        return false;
    // Formatting goes to a separate buffer, so arguments may point into this string's own text,
    // which is replaced only afterwards.
    int nWritten = Traits::Format(pBuf, (size_t)nCount + 1, pszFormat, args);
    bool bOk = nWritten >= 0;
    if (bOk) {
        DMStringT temp(pBuf, nWritten < nCount ? nWritten : nCount);
        *this = temp;
    }
    free(pBuf);
    return bOk;
}

// Answers a writable block with room for nMinLength characters plus the terminator, or null when
// memory fails. Call ReleaseBuffer after writing, since the stored length does not follow what is
// written through the pointer.
template<class T>
T* DMStringT<T>::GetBuffer(int nMinLength)
{
    if (nMinLength < 0)
        nMinLength = 0;
    DMStringData* pData = GetData();
    if (pData->nRefs > 1 || pData->nAllocLength < nMinLength) {
        if (!ResizeBuffer(nMinLength))
            return nullptr;
    }
    return m_pszData;
}

// Ends direct writing by setting the length. A negative nNewLength looks for the first zero within
// the allocated length; a given length is cut to that same limit.
template<class T>
void DMStringT<T>::ReleaseBuffer(int nNewLength)
{
    CopyBeforeWrite();
    if (IsStaticEmpty())
        return;
    DMStringData* pData = GetData();
    int nCap = pData->nAllocLength;
    int nLength = 0;
    if (nNewLength >= 0) {
        nLength = nNewLength < nCap ? nNewLength : nCap;
    } else {
        while (nLength < nCap && m_pszData[nLength] != 0)
            ++nLength;
    }
    pData->nDataLength = nLength;
    m_pszData[nLength] = 0;
}

// The method bodies are visible only in this source file, so these two instantiations are the
// character types other files can link against.
template class DMStringT<wchar_t>;
template class DMStringT<char>;

int SplitString(const DMString& text, wchar_t separator, DMStringArray& out)
{
    const wchar_t* p = text;
    int nLength = text.GetLength();
    int nStart = 0;
    // Runs one step past the last character so the end closes the final piece like a separator.
    // Empty pieces are dropped: "a;;b" split at ';' adds "a" and "b".
    for (int i = 0; i <= nLength; ++i) {
        if (i == nLength || p[i] == separator) {
            if (i > nStart)
                out.Add(text.Mid(nStart, i - nStart));
            nStart = i + 1;
        }
    }
    // out is not cleared first, so the count includes elements it already held.
    return out.GetCount();
}

} // namespace DM
