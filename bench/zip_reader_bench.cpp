// ZipReader against bare zlib on the same bytes in memory.
//
//   zip_reader_bench [--target RATIO] PACK.zip [[--target RATIO] PACK.zip ...]
//
// Each pack becomes the "ZIP" resource kPackId of a copy of this executable, loaded as data, as
// the launcher carries its skin pack. One side opens it with ZipReader::OpenResource and reads
// every entry by name, as the resource pack does; the other inflates (or copies, for stored
// entries) the same entries straight from the locked resource with zlib, each into a fresh
// buffer. Both sides run interleaved; the medians and their ratio are printed.
#include "BenchUtil.h"
#include "ZipReader.h"

#include <zlib.h>

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

using bench::Median;
using bench::Now;

using namespace DM;
using namespace DM::ZipFormat;

namespace {

// The id the launcher carries its skin pack under.
const WORD kPackId = 101;

struct Entry
{
    std::wstring name;    // "\" separators, as requested from the reader
    WORD method;
    const BYTE* data;
    DWORD compressedSize;
    DWORD size;
};

WORD Get16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD Get32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }


bool ReadFileBytes(const wchar_t* path, std::vector<BYTE>& out)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    out.resize(GetFileSize(file, NULL));
    DWORD read = 0;
    bool ok = out.empty() || (ReadFile(file, out.data(), (DWORD)out.size(), &read, NULL) && read == out.size());
    CloseHandle(file);
    return ok;
}

// A copy of this executable with the pack as "ZIP" kPackId, loaded as a data file.
HMODULE ModuleWithPack(const std::vector<BYTE>& pack, int n, std::wstring& path)
{
    wchar_t self[MAX_PATH], temp[MAX_PATH];
    if (!GetModuleFileNameW(NULL, self, MAX_PATH) || !GetTempPathW(MAX_PATH, temp))
        return NULL;
    path = std::wstring(temp) + L"zip_reader_bench-" + std::to_wstring(GetCurrentProcessId()) + L"-"
           + std::to_wstring(n) + L".dll";
    if (!CopyFileW(self, path.c_str(), FALSE))
        return NULL;
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    if (!update)
        return NULL;
    if (!UpdateResourceW(update, L"ZIP", MAKEINTRESOURCEW(kPackId), 0, (void*)pack.data(), (DWORD)pack.size())) {
        EndUpdateResourceW(update, TRUE);
        return NULL;
    }
    if (!EndUpdateResourceW(update, FALSE))
        return NULL;
    return LoadLibraryExW(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// The entries straight from the archive's own records (stored or deflated, not encrypted).
bool ListEntries(const BYTE* zip, DWORD size, std::vector<Entry>& entries)
{
    if (size < kEndRecordSize)
        return false;
    const BYTE* end = zip + size - kEndRecordSize;
    if (Get32(end) != kEndSignature)
        return false;
    DWORD count = Get16(end + kEndEntryCount), dirSize = Get32(end + kEndDirectorySize);
    if (dirSize + kEndRecordSize > size)
        return false;
    const BYTE* p = end - dirSize;
    for (DWORD i = 0; i < count; ++i) {
        if (Get32(p) != kCentralSignature)
            return false;
        DWORD nameLength = Get16(p + kCentralNameLength);
        Entry e;
        for (DWORD k = 0; k < nameLength; ++k)
            e.name += p[kCentralSize + k] == '/' ? L'\\' : (wchar_t)p[kCentralSize + k];
        const BYTE* local = zip + Get32(p + kCentralLocalOffset);
        e.method = Get16(local + kLocalMethod);
        e.compressedSize = Get32(local + kLocalCompressedSize);
        e.size = Get32(local + kLocalUncompressedSize);
        e.data = local + kLocalSize + Get16(local + kLocalNameLength) + Get16(local + kLocalExtraLength);
        if ((e.method == kMethodStored || e.method == Z_DEFLATED) && !(Get16(local + kLocalFlags) & kFlagEncrypted))
            entries.push_back(e);
        p += kCentralSize + nameLength + Get16(p + kCentralExtraLength) + Get16(p + kCentralCommentLength);
    }
    return true;
}

// The baseline: one fresh buffer per entry, filled by inflate or a copy.
BYTE* BareRead(const Entry& e)
{
    BYTE* out = static_cast<BYTE*>(malloc(e.size ? e.size : 1));
    if (!out)
        return nullptr;
    if (e.method == kMethodStored) {
        memcpy(out, e.data, e.size);
        return out;
    }
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        free(out);
        return nullptr;
    }
    stream.next_in = const_cast<Bytef*>(e.data);
    stream.avail_in = e.compressedSize;
    stream.next_out = out;
    stream.avail_out = e.size;
    int result = inflate(&stream, Z_NO_FLUSH);
    inflateEnd(&stream);
    if ((result != Z_OK && result != Z_STREAM_END) || stream.avail_out) {
        free(out);
        return nullptr;
    }
    return out;
}

unsigned g_sink;

double TimeReader(HMODULE module, const std::vector<Entry>& entries)
{
    double start = Now();
    ZipReader reader;
    if (!reader.OpenResource(module, MAKEINTRESOURCEW(101), L"ZIP"))
        return -1;
    for (const Entry& e : entries) {
        ZipEntryData data;
        if (!reader.ReadEntryByName(e.name.c_str(), &data))
            return -1;
        g_sink += data.GetSize() ? data.pData[0] : 0;
        data.Free();
    }
    reader.Close();
    return Now() - start;
}

double TimeBare(const std::vector<Entry>& entries)
{
    double start = Now();
    for (const Entry& e : entries) {
        BYTE* out = BareRead(e);
        if (!out)
            return -1;
        g_sink += e.size ? out[0] : 0;
        free(out);
    }
    return Now() - start;
}


// Both sides must give the same bytes before their times mean anything.
bool Verify(HMODULE module, const std::vector<Entry>& entries)
{
    ZipReader reader;
    if (!reader.OpenResource(module, MAKEINTRESOURCEW(101), L"ZIP"))
        return false;
    for (const Entry& e : entries) {
        ZipEntryData data;
        BYTE* bare = BareRead(e);
        bool same = bare && reader.ReadEntryByName(e.name.c_str(), &data) && data.GetSize() == e.size
                    && memcmp(data.pData, bare, e.size) == 0;
        free(bare);
        if (!same) {
            std::string name(e.name.begin(), e.name.end()); // the names are ASCII
            fprintf(stderr, "  entry %s differs or does not read\n", name.c_str());
            return false;
        }
    }
    return true;
}

int RunPack(const char* label, const wchar_t* path, double target, int n)
{
    std::vector<BYTE> pack;
    if (!ReadFileBytes(path, pack)) {
        fprintf(stderr, "%s: cannot read\n", label);
        return bench::kExitFailed;
    }
    std::wstring modulePath;
    HMODULE module = ModuleWithPack(pack, n, modulePath);
    if (!module) {
        fprintf(stderr, "%s: cannot embed as a resource (error %lu)\n", label, GetLastError());
        return bench::kExitFailed;
    }
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(kPackId), L"ZIP");
    const BYTE* zip = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    DWORD size = SizeofResource(module, resource);
    std::vector<Entry> entries;
    int rc = bench::kExitOk;
    if (!zip || !ListEntries(zip, size, entries) || entries.empty()) {
        fprintf(stderr, "%s: not a pack this bench reads\n", label);
        rc = bench::kExitFailed;
    } else if (!Verify(module, entries)) {
        fprintf(stderr, "%s: ZipReader and zlib disagree\n", label);
        rc = bench::kExitFailed;
    } else {
        unsigned long long bytes = 0;
        int stored = 0;
        for (const Entry& e : entries) {
            bytes += e.size;
            stored += e.method == kMethodStored;
        }
        // Warm both paths, then interleave rounds until both have had a second or so.
        TimeReader(module, entries);
        TimeBare(entries);
        std::vector<double> reader, bare;
        double spent = 0;
        while (reader.size() < 15 || (spent < 2.0 && reader.size() < 2000)) {
            double a = TimeReader(module, entries), b = TimeBare(entries);
            if (a < 0 || b < 0) {
                rc = bench::kExitFailed;
                break;
            }
            reader.push_back(a);
            bare.push_back(b);
            spent += a + b;
        }
        if (!rc) {
            double a = Median(reader), b = Median(bare), ratio = a / b;
            printf("%s: %u entries (%d stored), %.2f MB archive, %.2f MB of data, %u rounds\n", label,
                   (unsigned)entries.size(), stored, size / 1048576.0, bytes / 1048576.0, (unsigned)reader.size());
            printf("  ZipReader, open + read each by name: %9.3f ms\n", a * 1000);
            printf("  bare zlib, inflate or copy each:     %9.3f ms\n", b * 1000);
            if (target > 0)
                printf("  ratio %.3f (target %.2f: %s)\n", ratio, target, ratio <= target ? "met" : "NOT met");
            else
                printf("  ratio %.3f\n", ratio);
        }
    }
    FreeLibrary(module);
    DeleteFileW(modulePath.c_str());
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: zip_reader_bench [--target RATIO] PACK.zip ...\n");
        return bench::kExitUsage;
    }
    int rc = bench::kExitOk, n = 0;
    double target = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--target") == 0 && i + 1 < argc) {
            target = strtod(argv[++i], nullptr);
            continue;
        }
        wchar_t path[MAX_PATH];
        if (!MultiByteToWideChar(CP_ACP, 0, argv[i], -1, path, MAX_PATH)) {
            fprintf(stderr, "%s: path too long\n", argv[i]);
            rc = bench::kExitFailed;
            continue;
        }
        const char* base = strrchr(argv[i], '\\');
        rc |= RunPack(base ? base + 1 : argv[i], path, target, n++);
        target = 0;
        fflush(stdout);
    }
    return rc;
}
