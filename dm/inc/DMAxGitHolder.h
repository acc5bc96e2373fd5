// Keeps a hosted control in the Global Interface Table so that each use fetches its
// interfaces marshalled for the calling apartment. The registered object is also kept, so a
// registration that went stale can be made again. Every operation runs under the holder's lock.
#pragma once

#include <ole2.h>
#include <ocidl.h>

#include "DMDef.h"

namespace DM {

// Which view interface a control gave: IViewObject, IViewObject2 or IViewObjectEx.
enum DMAxViewLevel : int {
    AXVIEW_NONE = 0,
    AXVIEW_VIEWOBJECT = 1,
    AXVIEW_VIEWOBJECT2 = 3,
    AXVIEW_VIEWOBJECTEX = 7,
};

// The best view interface that query (riid -> a new reference, or null) gives, trying
// IViewObjectEx, IViewObject2 and IViewObject in that order; *pLevel says which.
template <class Query>
IViewObject* FindBestViewObject(Query query, int* pLevel)
{
    struct Level
    {
        const IID* iid;
        int level;
    };
    const Level levels[] = {{&IID_IViewObjectEx, AXVIEW_VIEWOBJECTEX},
                            {&IID_IViewObject2, AXVIEW_VIEWOBJECT2},
                            {&IID_IViewObject, AXVIEW_VIEWOBJECT}};
    for (const Level& l : levels) {
        if (void* pv = query(*l.iid)) {
            *pLevel = l.level;
            return static_cast<IViewObject*>(pv);
        }
    }
    return nullptr;
}

class DMAxGitHolder
{
public:
    // With an initial object, it is registered at once.
    explicit DMAxGitHolder(IUnknown* pInitial = nullptr);
    // Revokes the registration and drops the kept object.
    ~DMAxGitHolder();
    DMAxGitHolder(const DMAxGitHolder&) = delete;
    DMAxGitHolder& operator=(const DMAxGitHolder&) = delete;

    // A new table object for every call (never cached); null when it cannot be created.
    static IGlobalInterfaceTable* CreateGit();

    // Replaces any earlier registration with pObject; the object is kept on success.
    bool Register(IGlobalInterfaceTable* pGit, IUnknown* pObject);
    // New references, or null. A fetch that fails registers the kept object again and
    // tries once more.
    IUnknown* GetUnknown();
    IOleObject* GetOleObject();
    IOleInPlaceObject* GetInPlaceObject();
    IOleInPlaceObjectWindowless* GetInPlaceObjectWindowless();
    // The best of IViewObjectEx, IViewObject2 and IViewObject (view level 7, 3 or 1); no retry.
    IViewObject* GetViewObject();
    void Revoke();

    int GetViewLevel() const { return m_nViewLevel; }
    DWORD GetCookie() const { return m_dwCookie; }

private:
    void* Fetch(REFIID riid, bool bRetry);

    int m_nViewLevel;
    IUnknown* m_pKept;
    DWORD m_dwCookie;
    CRITICAL_SECTION m_lock;
};

} // namespace DM
