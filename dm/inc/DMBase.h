// The base classes of every object that is configured from attributes (DMDataBase) and of
// every object the class registry creates (DMBase).
#pragma once

#include "DMDef.h"
#include "DMRefNum.h"
#include "DMXmlDocument.h"

namespace DM {

// Registry types: every registrable class has one.
enum DMREGTYPE : int {
    REGTYPE_SKIN = 1,
    REGTYPE_STYLE = 2,
    REGTYPE_ATTRIBUTE = 3,
    REGTYPE_WINDOW = 4,
    REGTYPE_LAYOUT = 5,
    REGTYPE_IMGDECODER = 6,
    REGTYPE_RES = 7,
    REGTYPE_RENDER = 8,
    REGTYPE_DRAW = 9,
    REGTYPE_LOG = 10,
    REGTYPE_LAYOUTWND = 11,
    REGTYPE_TOOLTIP = 12,
    REGTYPE_RESERVED13 = 13,
    REGTYPE_RESERVED14 = 14,
    REGTYPE_TRANS = 15,
    REGTYPE_EVENT = 16,
    REGTYPE_FIRST = REGTYPE_SKIN,
    REGTYPE_LAST = REGTYPE_EVENT,
};

inline bool IsValidRegType(int type) { return type >= REGTYPE_FIRST && type <= REGTYPE_LAST; }

// True when name equals one of the class's own names, ASCII letters ignoring case.
inline bool DMIsClassName(const wchar_t* name, const wchar_t* own)
{
    return name && own && 0 == _wcsicmp(name, own);
}

// The attribute protocol: handlers answer DM_ECODE_OK (handled), DM_ECODE_FAIL (not handled: the
// next handler is tried) or one of the DM_ECODE_ATTR_ codes (handled, with work to redo).
// Operations stay in this order; the service interfaces add theirs behind DMBase's.
class DMDataBase : public DMRefNum
{
public:
    // Takes the node's attributes: "style" first, then the others in document order, then
    // AfterInitFromXml. DM_ECODE_NOXMLNODE for an empty node, else DM_ECODE_OK (the attributes'
    // answers are not used).
    virtual int InitFromXml(DMXmlNode XmlNode);
    // The answer is ignored by every caller.
    virtual int BeforeSetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) { return DM_ECODE_FAIL; }
    virtual int SetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading)
    {
        return SetDefaultAttribute(name, value, bLoading);
    }
    virtual int AfterSetAttribute(const wchar_t* name, const wchar_t* value, bool bLoading, int code)
    {
        return code;
    }
    virtual int SetDefaultAttribute(const wchar_t* name, const wchar_t* value, bool bLoading) { return DM_ECODE_FAIL; }
    virtual int AfterInitFromXml(DMXmlNode XmlNode) { return DM_ECODE_OK; }
    virtual int QueryData(void* buffer, int size) { return DM_ECODE_NOTIMPL; }
};

// The class identity of registry-made objects.
class DMBase : public DMDataBase
{
public:
    virtual const wchar_t* GetClassName() { return nullptr; }
    virtual bool IsClass(const wchar_t* name) { return false; }
    virtual int GetRegType() { return 0; }
};

} // namespace DM

// Declares a registrable class's identity: its class name, the name of its interface or base
// class (may be nullptr), its registry type, and the class whose IsClass it falls back to.
#define DMDECLARE_CLASS_NAME(ClassName, Base, className, baseClassName, regType)               \
public:                                                                                         \
    static const wchar_t* GetClassNameStatic() { return className; }                            \
    static const wchar_t* GetBaseClassNameStatic() { return baseClassName; }                    \
    static int GetRegTypeStatic() { return regType; }                                           \
    const wchar_t* GetClassName() override { return className; }                                \
    int GetRegType() override { return regType; }                                               \
    bool IsClass(const wchar_t* name) override                                                  \
    {                                                                                           \
        return ::DM::DMIsClassName(name, className) || ::DM::DMIsClassName(name, baseClassName) \
               || Base::IsClass(name);                                                          \
    }
