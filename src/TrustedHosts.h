#pragma once

#include "DMStringT.h"

// The hosts whose pages may send the game window to a URL through window.external, and the
// URLs they may send it to. A page can only be judged by the browser's top-level address:
// frames inside a trusted page are not told apart.
class TrustedHosts
{
public:
    // The longest URL the browser navigates to, in characters.
    static constexpr int kMaxUrlChars = 2083;

    // hosts: names separated by ';', ',' or blanks; none (null or empty) trusts the hosts of
    // the two URLs given, the start page and the game-entry prefix.
    TrustedHosts(const wchar_t* hosts, const wchar_t* startUrl, const wchar_t* prefix);

    // url is an http or https URL of at most kMaxUrlChars characters.
    static bool IsWebUrl(const wchar_t* url);
    // The host of an http or https URL, lower-cased; empty for any other text.
    static DM::DMString HostOf(const wchar_t* url);
    // url is a web URL whose host is one of the trusted ones.
    bool IsTrustedPage(const wchar_t* url) const;

    const DM::DMStringArray& GetHosts() const { return m_hosts; }

private:
    void AddHost(const DM::DMString& host);

    DM::DMStringArray m_hosts;   // lower-cased (A-Z)
};
