// Base of the single-instance objects: one process-wide pointer per class, set by the
// constructor and cleared by the destructor, without a lock.
#pragma once

namespace DM {

template <class T>
class DMSingletonT
{
public:
    DMSingletonT() { ms_Singleton = static_cast<T*>(this); }
    virtual ~DMSingletonT() { ms_Singleton = nullptr; }

    static T* getSingletonPtr() { return ms_Singleton; }

private:
    DMSingletonT(const DMSingletonT&) = delete;
    DMSingletonT& operator=(const DMSingletonT&) = delete;

    static inline T* ms_Singleton = nullptr;
};

} // namespace DM
