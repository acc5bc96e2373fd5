// Seeded mutations of ZIP archives for robustness tests, and the plumbing they need: whole
// files in and out, entry names as the readers take them, and a copy of the bytes that ends
// (or begins) at a no-access page so that a read outside the block faults at once.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "TestText.h"
#include "ZipReader.h"

namespace ziptest {

typedef std::vector<unsigned char> Bytes;

// An entry name as stored ("/" separators) as the readers look it up ("\\" separators).
inline std::wstring Backslashed(const std::string& name)
{
    std::wstring out = Widen(name);
    for (wchar_t& c : out) {
        if (c == L'/')
            c = L'\\';
    }
    return out;
}

inline bool ReadWholeFile(const std::wstring& path, Bytes& out)
{
    out.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, NULL);
    out.resize(size);
    DWORD read = 0;
    bool ok = size == 0 || (ReadFile(file, out.data(), size, &read, NULL) && read == size);
    CloseHandle(file);
    return ok;
}

inline bool WriteWholeFile(const std::wstring& path, const Bytes& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty()
              || (WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL)
                  && written == bytes.size());
    CloseHandle(file);
    return ok;
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

inline uint16_t Get16(const Bytes& b, size_t at)
{
    return (uint16_t)(b[at] | (b[at + 1] << 8));
}

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (unsigned char)(v >> (8 * i));
}

inline void Put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = (unsigned char)v;
    b[at + 1] = (unsigned char)(v >> 8);
}

// The same sequence for the same seed on every platform (xorshift32).
class Random
{
public:
    explicit Random(uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u)
    {
        if (!m_state)
            m_state = 1;
        for (int i = 0; i < 4; ++i)
            Next();
    }
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // 0 <= result < bound (bound > 0).
    uint32_t Below(uint32_t bound) { return Next() % bound; }

private:
    uint32_t m_state;
};

// A field of a ZIP record, offset from the record's signature.
struct ZipField
{
    const char* name;
    unsigned offset;
    unsigned width; // 2 or 4
    bool absolute;  // an offset from the archive's start rather than a length
};

// The records an archive holds, found by their signatures (a signature inside entry data is
// taken too: mutating it is as good a test as any).
struct ZipRecord
{
    size_t at;
    const char* kind;
    const ZipField* fields;
    unsigned fieldCount;
    unsigned fixedSize;
};

inline std::vector<ZipRecord> FindZipRecords(const Bytes& b)
{
    static const ZipField kLocal[] = {
        {"local.flags", 6, 2, false},   {"local.method", 8, 2, false},
        {"local.csize", 18, 4, false},  {"local.usize", 22, 4, false},
        {"local.namelen", 26, 2, false}, {"local.extralen", 28, 2, false}};
    static const ZipField kCentral[] = {
        {"central.flags", 8, 2, false},    {"central.method", 10, 2, false},
        {"central.csize", 20, 4, false},   {"central.usize", 24, 4, false},
        {"central.namelen", 28, 2, false}, {"central.extralen", 30, 2, false},
        {"central.commentlen", 32, 2, false}, {"central.offset", 42, 4, true}};
    static const ZipField kEnd[] = {
        {"end.count", 8, 2, false},      {"end.total", 10, 2, false},
        {"end.dirsize", 12, 4, false},   {"end.diroffset", 16, 4, true},
        {"end.commentlen", 20, 2, false}};
    std::vector<ZipRecord> records;
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (b[i] != 'P' || b[i + 1] != 'K')
            continue;
        uint32_t sig = Get32(b, i);
        if (sig == DM::ZipFormat::kLocalSignature && i + DM::ZipFormat::kLocalSize <= b.size())
            records.push_back({i, "local", kLocal, 6, DM::ZipFormat::kLocalSize});
        else if (sig == DM::ZipFormat::kCentralSignature && i + DM::ZipFormat::kCentralSize <= b.size())
            records.push_back({i, "central", kCentral, 8, DM::ZipFormat::kCentralSize});
        else if (sig == DM::ZipFormat::kEndSignature && i + DM::ZipFormat::kEndRecordSize <= b.size())
            records.push_back({i, "end", kEnd, 5, DM::ZipFormat::kEndRecordSize});
    }
    return records;
}

struct Mutation
{
    Bytes bytes;
    std::string what; // enough to tell one case from another in a failure message
};

// One seeded mutation of original: bit flips, a truncation, a length or offset field of a
// record set to 0, to all ones or to just past the end, a run of random bytes, or two of
// these stacked.
inline Mutation Mutate(const Bytes& original, uint32_t seed)
{
    Random rnd(seed);
    Mutation m;
    m.bytes = original;
    std::vector<ZipRecord> records = FindZipRecords(original);
    char text[160];
    unsigned rounds = rnd.Below(5) == 0 ? 2 : 1;
    for (unsigned round = 0; round < rounds; ++round) {
        Bytes& b = m.bytes;
        unsigned kind = rnd.Below(8);
        if (b.empty())
            kind = 0;
        if (kind >= 3 && kind <= 6 && records.empty())
            kind = 1;
        if (!b.empty() && kind == 1) {
            unsigned flips = 1 + rnd.Below(8);
            snprintf(text, sizeof(text), "flip %u bits;", flips);
            for (unsigned i = 0; i < flips; ++i)
                b[rnd.Below((uint32_t)b.size())] ^= (unsigned char)(1u << rnd.Below(8));
        } else if (kind == 0 || kind == 2) {
            size_t keep = b.empty() ? 0 : rnd.Below((uint32_t)b.size());
            // Cut near the end as often as anywhere: the directory lives there.
            if (kind == 2 && b.size() > 64)
                keep = b.size() - 1 - rnd.Below(64);
            snprintf(text, sizeof(text), "truncate to %u;", (unsigned)keep);
            b.resize(keep);
        } else if (kind == 7) {
            size_t at = rnd.Below((uint32_t)b.size());
            size_t run = 1 + rnd.Below(32);
            snprintf(text, sizeof(text), "random run %u at %u;", (unsigned)run, (unsigned)at);
            for (size_t i = at; i < at + run && i < b.size(); ++i)
                b[i] = (unsigned char)rnd.Next();
        } else {
            const ZipRecord& r = records[rnd.Below((uint32_t)records.size())];
            const ZipField& f = r.fields[rnd.Below(r.fieldCount)];
            size_t at = r.at + f.offset;
            if (at + f.width > b.size())
                continue;
            uint32_t max = f.width == 2 ? 0xFFFF : 0xFFFFFFFF;
            uint32_t value;
            const char* how;
            if (kind == 3) {
                value = 0;
                how = "0";
            } else if (kind == 4) {
                value = max;
                how = "max";
            } else {
                // At the boundary or one to two bytes past it: what the record has room for.
                uint32_t delta = rnd.Below(3);
                uint32_t room;
                if (f.absolute)
                    room = (uint32_t)b.size() - (rnd.Below(2) ? r.fixedSize : 0);
                else if (strcmp(f.name, "end.dirsize") == 0)
                    room = (uint32_t)r.at;
                else
                    room = (uint32_t)(b.size() > r.at + r.fixedSize ? b.size() - r.at - r.fixedSize : 0);
                value = room + delta;
                if (value > max)
                    value = max;
                how = "past end";
            }
            snprintf(text, sizeof(text), "%s@%u = %s (0x%X);", f.name, (unsigned)r.at, how, value);
            if (f.width == 2)
                Put16(b, at, (uint16_t)value);
            else
                Put32(b, at, value);
        }
        m.what += text;
    }
    return m;
}

// A copy of the bytes against a no-access page: after the last byte (atEnd) or before the
// first. Reading outside the block then faults instead of passing unnoticed.
class GuardedCopy
{
public:
    GuardedCopy(const Bytes& bytes, bool atEnd) : m_base(nullptr), m_data(nullptr), m_size(0)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        size_t page = si.dwPageSize;
        size_t dataPages = (bytes.size() + page - 1) / page;
        if (!dataPages)
            dataPages = 1;
        size_t total = (dataPages + 1) * page;
        m_base = static_cast<unsigned char*>(VirtualAlloc(NULL, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        if (!m_base)
            return;
        DWORD old = 0;
        unsigned char* guard = atEnd ? m_base + dataPages * page : m_base;
        VirtualProtect(guard, page, PAGE_NOACCESS, &old);
        m_data = atEnd ? guard - bytes.size() : m_base + page;
        if (!bytes.empty())
            memcpy(m_data, bytes.data(), bytes.size());
        m_size = (DWORD)bytes.size();
    }
    ~GuardedCopy()
    {
        if (m_base)
            VirtualFree(m_base, 0, MEM_RELEASE);
    }
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;

    const unsigned char* Data() const { return m_data; }
    DWORD Size() const { return m_size; }

private:
    unsigned char* m_base;
    unsigned char* m_data;
    DWORD m_size;
};

// Offsets of the central entries of an intact archive, in directory order.
inline std::vector<size_t> ListCentralOffsets(const Bytes& b)
{
    using namespace DM::ZipFormat;
    std::vector<size_t> offsets;
    if (b.size() < kEndRecordSize || Get32(b, b.size() - kEndRecordSize) != kEndSignature)
        return offsets;
    const size_t end = b.size() - kEndRecordSize;
    size_t count = Get16(b, end + kEndEntryCount);
    size_t dirSize = Get32(b, end + kEndDirectorySize);
    if (dirSize > end)
        return offsets;
    size_t pos = end - dirSize;
    for (size_t i = 0; i < count && pos + kCentralSize <= end; ++i) {
        offsets.push_back(pos);
        pos += kCentralSize + Get16(b, pos + kCentralNameLength) + Get16(b, pos + kCentralExtraLength) +
               Get16(b, pos + kCentralCommentLength);
    }
    return offsets;
}

// The entry names of an intact archive, in directory order, as stored ("/" separators).
inline std::vector<std::string> ListZipNames(const Bytes& b)
{
    using namespace DM::ZipFormat;
    std::vector<std::string> names;
    for (size_t pos : ListCentralOffsets(b)) {
        size_t n = Get16(b, pos + kCentralNameLength);
        if (pos + kCentralSize + n > b.size())
            break;
        names.push_back(std::string(reinterpret_cast<const char*>(&b[pos + kCentralSize]), n));
    }
    return names;
}

} // namespace ziptest
