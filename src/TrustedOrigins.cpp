/*
 * Decides which pages may start the game and which URLs they may pass, by reducing every URL to
 * one normal form, scheme, host and port. The constructor turns the configured entries into a list
 * of such origins, or takes those of the two default URLs when there is no entry. Pages are later
 * reduced by the same OriginOf and compared with the list as plain text, so both sides must keep
 * going through it.
 */
#include "TrustedOrigins.h"

#include <shlwapi.h>
#include <urlmon.h>

using namespace DM;

namespace {

const wchar_t kHttps[] = L"https";
const wchar_t kHttp[] = L"http";
const wchar_t kSchemeEnd[] = L"://";
// What a bare host stands for, each scheme on its default port.
const wchar_t* const kBareHostSchemes[] = {kHttps, kHttp};

bool IsEntrySeparator(wchar_t ch)
{
    return ch == L';' || ch == L',' || ch == L' ' || ch == L'\t';
}

bool IsAsciiLetter(wchar_t ch)
{
    return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
}

// text begins with a URL scheme followed by "://"; anything else is taken for a bare host.
bool StartsWithScheme(const wchar_t* text)
{
    // A scheme must start with a letter, so "[::1]" or a numeric address is a bare host at once.
    if (!IsAsciiLetter(*text))
        return false;
    const wchar_t* p = text + 1;
    while (IsAsciiLetter(*p) || (*p >= L'0' && *p <= L'9') || *p == L'+' || *p == L'-' || *p == L'.')
        p++;
    // For "host:8080" the scan stops at the colon, where ":80" is not "://", so the text counts as
    // a bare host with a port. At the end of the text the comparison stops at the NUL.
    return wcsncmp(p, kSchemeEnd, wcslen(kSchemeEnd)) == 0;
}

} // namespace

TrustedOrigins::TrustedOrigins(const wchar_t* entries, const wchar_t* startUrl, const wchar_t* prefix)
{
    bool anyEntry = false;
    const wchar_t* p = entries ? entries : L"";
    while (*p) {
        while (*p && IsEntrySeparator(*p))
            p++;
        const wchar_t* start = p;
        while (*p && !IsEntrySeparator(*p))
            p++;
        // False only after trailing separators: in "host; " the second round skips to the end and
        // finds no text.
        if (p > start) {
            // Set before the entry is parsed, so an entry that is refused still keeps the defaults
            // out.
            anyEntry = true;
            AddEntry(DMString(start, (int)(p - start)));
        }
    }
    // A setting whose entries all fail trusts nothing rather than the defaults.
    if (!anyEntry) {
        AddOrigin(OriginOf(startUrl));
        AddOrigin(OriginOf(prefix));
    }
}

void TrustedOrigins::AddEntry(const DMString& entry)
{
    if (StartsWithScheme(entry)) {
        // An entry with a scheme gives one origin at most; its path is dropped by OriginOf.
        AddOrigin(OriginOf(entry));
        return;
    }
    for (const wchar_t* scheme : kBareHostSchemes) {
        DMString url(scheme);
        url += kSchemeEnd;
        url += entry;
        // The entry "host:8080" is added twice, for https and for http, each with port 8080.
        AddOrigin(OriginOf(url));
    }
}

void TrustedOrigins::AddOrigin(const DMString& origin)
{
    // Refused texts arrive here as an empty origin and are dropped, so callers need not check
    // OriginOf's answer.
    if (!origin.IsEmpty())
        m_origins.AddUnique(origin);
}

DMString TrustedOrigins::OriginOf(const wchar_t* url)
{
    if (!url || !*url)
        return DMString();
    // The platform's own parser: the origin it finds is the one the browser goes to.
    IUri* uri = nullptr;
    if (FAILED(CreateUri(url, Uri_CREATE_CANONICALIZE, 0, &uri)) || !uri)
        return DMString();
    DMString origin;
    DWORD scheme = URL_SCHEME_INVALID;
    DWORD port = 0;
    DWORD hostType = Uri_HOST_UNKNOWN;
    BSTR host = nullptr;
    // GetHost and GetPort answer S_FALSE, which SUCCEEDED would accept, when the URL has no such
    // part; hence the comparison with S_OK.
    if (SUCCEEDED(uri->GetScheme(&scheme)) && (scheme == URL_SCHEME_HTTP || scheme == URL_SCHEME_HTTPS)
        && uri->GetHost(&host) == S_OK && host && *host && uri->GetPort(&port) == S_OK
        && SUCCEEDED(uri->GetHostType(&hostType))) {
        // The brackets keep the colons of an IPv6 address apart from the one before the port.
        bool bracketed = hostType == Uri_HOST_IPV6;
        origin.Format(L"%s://%s%s%s:%lu", scheme == URL_SCHEME_HTTPS ? kHttps : kHttp, bracketed ? L"[" : L"",
                      host, bracketed ? L"]" : L"", port);
        origin.MakeLower();
    }
    // Reached on success and on refusal alike; SysFreeString accepts the null left when no host
    // was read.
    SysFreeString(host);
    uri->Release();
    return origin;
}

bool TrustedOrigins::IsWebUrl(const wchar_t* url)
{
    // The length is tested first, so an overlong text is not parsed: 2083 characters pass, 2084 do
    // not.
    return url && wcslen(url) <= (size_t)kMaxUrlChars && !OriginOf(url).IsEmpty();
}

bool TrustedOrigins::IsTrustedPage(const wchar_t* url) const
{
    DMString origin = OriginOf(url);
    // The port counts too: a page on port 8080 does not match an entry that stands for the default
    // ports.
    return !origin.IsEmpty() && m_origins.Find(origin) >= 0;
}
