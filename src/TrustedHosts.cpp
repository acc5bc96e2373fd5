/*
 * Keeps a lower-cased list of hosts without duplicates and judges URLs against it. HostOf does the
 * parsing for both URL tests, and its empty answer, for a bad URL or another scheme, makes either
 * test fail.
 */
#include "TrustedHosts.h"

#include <shlwapi.h>
#include <urlmon.h>

using namespace DM;

namespace {

bool IsHostSeparator(wchar_t ch)
{
    return ch == L';' || ch == L',' || ch == L' ' || ch == L'\t';
}

} // namespace

TrustedHosts::TrustedHosts(const wchar_t* hosts, const wchar_t* startUrl, const wchar_t* prefix)
{
    const wchar_t* p = hosts ? hosts : L"";
    while (*p) {
        while (*p && IsHostSeparator(*p))
            p++;
        const wchar_t* start = p;
        while (*p && !IsHostSeparator(*p))
            p++;
        // Trailing separators leave an empty run, which is skipped: "a;;b " gives just "a" and
        // "b".
        if (p > start)
            AddHost(DMString(start, (int)(p - start)));
    }
    // Decided by what was stored, so a text of separators only, such as " ; ", also falls back to
    // the two URLs.
    if (m_hosts.GetCount() == 0) {
        AddHost(HostOf(startUrl));
        AddHost(HostOf(prefix));
    }
}

void TrustedHosts::AddHost(const DMString& host)
{
    if (host.IsEmpty())
        return;
    DMString lower = host;
    lower.MakeLower();
    if (m_hosts.Find(lower) < 0)
        m_hosts.Add(lower);
}

DMString TrustedHosts::HostOf(const wchar_t* url)
{
    if (!url || !*url)
        return DMString();
    // The platform's own parser: the host it finds is the host the browser goes to.
    IUri* uri = nullptr;
    if (FAILED(CreateUri(url, Uri_CREATE_CANONICALIZE, 0, &uri)) || !uri)
        return DMString();
    DMString host;
    DWORD scheme = URL_SCHEME_INVALID;
    BSTR bstrHost = nullptr;
    if (SUCCEEDED(uri->GetScheme(&scheme)) && (scheme == URL_SCHEME_HTTP || scheme == URL_SCHEME_HTTPS)
        && SUCCEEDED(uri->GetHost(&bstrHost)) && bstrHost) {
        host = DMString(bstrHost, (int)SysStringLen(bstrHost));
        host.MakeLower();
    }
    // SysFreeString accepts null, so the failed and the successful path share this cleanup.
    SysFreeString(bstrHost);
    uri->Release();
    return host;
}

bool TrustedHosts::IsWebUrl(const wchar_t* url)
{
    // The length is tested before parsing: 2083 characters pass, 2084 do not.
    return url && wcslen(url) <= (size_t)kMaxUrlChars && !HostOf(url).IsEmpty();
}

bool TrustedHosts::IsTrustedPage(const wchar_t* url) const
{
    DMString host = HostOf(url);
    return !host.IsEmpty() && m_hosts.Find(host) >= 0;
}
