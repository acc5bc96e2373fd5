#pragma once

#include "DMStringT.h"

// The origins (scheme, host and port) whose pages may send the game window to a URL through
// window.external, and the URLs they may send it to. A page can only be judged by the
// browser's top-level address: frames inside a trusted page are not told apart.
class TrustedOrigins
{
public:
    // The longest URL the browser navigates to, in characters.
    static constexpr int kMaxUrlChars = 2083;

    // entries: separated by ';', ',' or blanks, each an origin or a whole URL
    // ("https://host", "http://host:8080/any/path"), or a bare host ("host", "[::1]") that
    // stands for https and http on their default ports (with ":port", both on that port).
    // Every entry goes through the parser that reads page addresses; one it refuses, or of
    // another scheme, is ignored. No entry at all (null, empty or only separators) trusts the
    // origins of the two URLs given, the start page and the game-entry prefix.
    TrustedOrigins(const wchar_t* entries, const wchar_t* startUrl, const wchar_t* prefix);

    // url is an http or https URL with a host, of at most kMaxUrlChars characters.
    static bool IsWebUrl(const wchar_t* url);
    // "scheme://host:port" of an http or https URL as the platform's parser reads it: the
    // host lower-cased, an IPv6 literal in brackets, the scheme's default port when none is
    // written. Empty for any other text, and for a URL without a host.
    static DM::DMString OriginOf(const wchar_t* url);
    // url is a web URL whose origin is one of the trusted ones.
    bool IsTrustedPage(const wchar_t* url) const;

    const DM::DMStringArray& GetOrigins() const { return m_origins; }

private:
    void AddEntry(const DM::DMString& entry);
    void AddOrigin(const DM::DMString& origin);

    DM::DMStringArray m_origins;   // as OriginOf gives them
};
