/*
 * Makes one COM object usable from several threads by registering its IUnknown in the global
 * interface table and fetching an interface by cookie on request. The lock guards the cookie, the
 * kept object and the view level. The getters go through Fetch and return a counted pointer, which
 * the caller has to release.
 */
#include "DMAxGitHolder.h"

#include "DMLockGuard.h"
#include "DMSmartPtrT.h"

namespace DM {

DMAxGitHolder::DMAxGitHolder(IUnknown* pInitial) : m_nViewLevel(0), m_pKept(nullptr), m_dwCookie(0)
{
    ::InitializeCriticalSection(&m_lock);
    if (pInitial) {
        DMSmartPtrT<IGlobalInterfaceTable> git(CreateGit());
        Register(git, pInitial);
    }
}

DMAxGitHolder::~DMAxGitHolder()
{
    Revoke();
    ::DeleteCriticalSection(&m_lock);
}

IGlobalInterfaceTable* DMAxGitHolder::CreateGit()
{
    IGlobalInterfaceTable* pGit = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                                  reinterpret_cast<void**>(&pGit))))
        return nullptr;
    return pGit;
}

bool DMAxGitHolder::Register(IGlobalInterfaceTable* pGit, IUnknown* pObject)
{
    // Fetch calls this with the lock already held, which works because a critical section can be
    // entered again by its own thread.
    DMLockGuard lock(m_lock);
    if (!pGit || !pObject)
        return false;
    // A holder has one registration at a time, so the old one is revoked before the cookie is
    // overwritten.
    if (m_dwCookie) {
        pGit->RevokeInterfaceFromGlobal(m_dwCookie);
        m_dwCookie = 0;
    }
    if (FAILED(pGit->RegisterInterfaceInGlobal(pObject, IID_IUnknown, &m_dwCookie))) {
        m_dwCookie = 0;
        return false;
    }
    // The new reference comes before the old release because both can be the same object: Fetch
    // passes m_pKept itself.
    pObject->AddRef();
    if (m_pKept)
        m_pKept->Release();
    m_pKept = pObject;
    return true;
}

void* DMAxGitHolder::Fetch(REFIID riid, bool bRetry)
{
    DMLockGuard lock(m_lock);
    DMSmartPtrT<IGlobalInterfaceTable> git(CreateGit());
    if (!git)
        return nullptr;
    void* pv = nullptr;
    if (git->GetInterfaceFromGlobal(m_dwCookie, riid, &pv) == S_OK && pv)
        return pv;
    pv = nullptr;
    // A failed fetch is tried once more after registering the kept object anew. With nothing kept,
    // Register refuses the null and the result is null.
    if (!bRetry || !Register(git, m_pKept))
        return nullptr;
    if (git->GetInterfaceFromGlobal(m_dwCookie, riid, &pv) == S_OK)
        return pv;
    return nullptr;
}

IUnknown* DMAxGitHolder::GetUnknown()
{
    return static_cast<IUnknown*>(Fetch(IID_IUnknown, true));
}

IOleObject* DMAxGitHolder::GetOleObject()
{
    return static_cast<IOleObject*>(Fetch(IID_IOleObject, true));
}

IOleInPlaceObject* DMAxGitHolder::GetInPlaceObject()
{
    return static_cast<IOleInPlaceObject*>(Fetch(IID_IOleInPlaceObject, true));
}

IOleInPlaceObjectWindowless* DMAxGitHolder::GetInPlaceObjectWindowless()
{
    return static_cast<IOleInPlaceObjectWindowless*>(Fetch(IID_IOleInPlaceObjectWindowless, true));
}

IViewObject* DMAxGitHolder::GetViewObject()
{
    DMLockGuard lock(m_lock);
    // Probing goes without the retry, so an interface that the object lacks gives null without a
    // new registration.
    return FindBestViewObject([this](REFIID riid) { return Fetch(riid, false); }, &m_nViewLevel);
}

void DMAxGitHolder::Revoke()
{
    DMLockGuard lock(m_lock);
    // A second call finds cookie 0 and no kept object, and does nothing.
    if (m_dwCookie) {
        DMSmartPtrT<IGlobalInterfaceTable> git(CreateGit());
        if (git)
            git->RevokeInterfaceFromGlobal(m_dwCookie);
        m_dwCookie = 0;
    }
    if (m_pKept) {
        m_pKept->Release();
        m_pKept = nullptr;
    }
}

} // namespace DM
