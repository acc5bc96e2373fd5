// What the browser's callback objects need of the web element that embeds them: the element's
// doc-host handler (found by the browser through the client site) and its window.external
// object (handed out by the doc-host handler). Both are members of the element, borrowed.
#pragma once

#include <oaidl.h>

struct IDocHostUIHandler;

namespace DM {

class IDMIEOwner
{
public:
    virtual IDocHostUIHandler* GetDocHostUIHandler() = 0;
    virtual IDispatch* GetExternal() = 0;

protected:
    ~IDMIEOwner() {}
};

} // namespace DM
