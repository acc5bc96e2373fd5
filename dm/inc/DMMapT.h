// Keyed hash map: chained bins, doubled when the entries outnumber them.
//
// Keys: DMStringT (compared exactly, case included: owners lower-case their keys), and 32-bit
// integers or anything that converts to unsigned (compared by value). Other key types
// specialise DMMapKeyTraits. Adding a present key keeps the first value.
//
// Iteration, in the map's own order (stable while the map is not changed):
//     DMPOSITION pos = map.GetStartPosition();
//     while (pos) {
//         K key; V value;
//         map.GetNextAssoc(pos, key, value);   // this entry, then pos moves to the next
//     }
// or, without copies:
//     for (DMPOSITION pos = map.GetStartPosition(); pos; pos = map.GetNextPosition(pos))
//         use(map.GetKeyAt(pos), map.GetValueAt(pos));
// Removing entries while iterating is not supported.
#pragma once

#include "DMDef.h"
#include "DMStringT.h"

#include <stdlib.h>
#include <new>

namespace DM {

template<class K>
struct DMMapKeyTraits {
    static unsigned Hash(const K& key)
    {
        unsigned h = static_cast<unsigned>(key) * 2654435761u;
        return h ^ (h >> 15);
    }
    static bool Equal(const K& a, const K& b) { return a == b; }
};

template<class T>
struct DMMapKeyTraits<T*> {
    static unsigned Hash(T* key) { return DMMapKeyTraits<unsigned>::Hash((unsigned)(UINT_PTR)key); }
    static bool Equal(T* a, T* b) { return a == b; }
};

template<class T>
struct DMMapKeyTraits<DMStringT<T>> {
    static unsigned Hash(const DMStringT<T>& key)
    {
        unsigned h = 2166136261u;
        const T* p = key;
        for (int i = 0, n = key.GetLength(); i < n; ++i)
            h = (h ^ (unsigned)p[i]) * 16777619u;
        return h ^ (h >> 15);
    }
    static bool Equal(const DMStringT<T>& a, const DMStringT<T>& b)
    {
        return DMArrayElementTraits<DMStringT<T>>::IsEqual(a, b);
    }
};

template<class K, class V, class KTraits = DMMapKeyTraits<K>>
class DMMapT {
public:
    DMMapT() : m_ppBins(nullptr), m_nBins(0), m_nCount(0) {}
    DMMapT(const DMMapT&) = delete;
    DMMapT& operator=(const DMMapT&) = delete;

    // Destroys the entries without ReleaseValue; owners call RemoveAll in their destructor.
    virtual ~DMMapT() { FreeAll(); }

    // Called for each value the map drops in RemoveKey and RemoveAll.
    virtual void ReleaseValue(V& value) {}

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // false (and nothing changed) when the key is present or memory cannot be had
    bool Add(const K& key, const V& value)
    {
        unsigned h = KTraits::Hash(key);
        if (FindNode(key, h))
            return false;
        if (!m_ppBins && !Rebin(16))
            return false;
        if ((unsigned)m_nCount >= m_nBins && m_nBins < (1u << 26))
            Rebin(m_nBins * 2); // a failed re-bin leaves longer chains, nothing worse
        Node* pNode = new (std::nothrow) Node(key, value, h);
        if (!pNode)
            return false;
        Node*& pBin = m_ppBins[h & (m_nBins - 1)];
        pNode->pNext = pBin;
        pBin = pNode;
        ++m_nCount;
        return true;
    }

    bool Lookup(const K& key, V& out) const
    {
        Node* pNode = FindNode(key, KTraits::Hash(key));
        if (!pNode)
            return false;
        out = pNode->value;
        return true;
    }

    bool RemoveKey(const K& key)
    {
        if (!m_ppBins)
            return false;
        unsigned h = KTraits::Hash(key);
        Node** ppLink = &m_ppBins[h & (m_nBins - 1)];
        for (Node* pNode = *ppLink; pNode; ppLink = &pNode->pNext, pNode = pNode->pNext) {
            if (pNode->nHash == h && KTraits::Equal(pNode->key, key)) {
                ReleaseValue(pNode->value);
                *ppLink = pNode->pNext;
                delete pNode;
                --m_nCount;
                return true;
            }
        }
        return false;
    }

    void RemoveAll()
    {
        for (unsigned i = 0; i < m_nBins; ++i) {
            for (Node* pNode = m_ppBins[i]; pNode; pNode = pNode->pNext)
                ReleaseValue(pNode->value);
        }
        FreeAll();
    }

    DMPOSITION GetStartPosition() const { return (DMPOSITION)FirstFrom(0); }

    DMPOSITION GetNextPosition(DMPOSITION pos) const
    {
        Node* pNode = (Node*)pos;
        if (pNode->pNext)
            return (DMPOSITION)pNode->pNext;
        return (DMPOSITION)FirstFrom((pNode->nHash & (m_nBins - 1)) + 1);
    }

    void GetNextAssoc(DMPOSITION& pos, K& key, V& value) const
    {
        Node* pNode = (Node*)pos;
        key = pNode->key;
        value = pNode->value;
        pos = GetNextPosition(pos);
    }

    const K& GetKeyAt(DMPOSITION pos) const { return ((Node*)pos)->key; }
    V& GetValueAt(DMPOSITION pos) const { return ((Node*)pos)->value; }

private:
    struct Node {
        Node(const K& k, const V& v, unsigned h) : pNext(nullptr), nHash(h), key(k), value(v) {}
        Node* pNext;
        unsigned nHash;
        K key;
        V value;
    };

    Node* FindNode(const K& key, unsigned h) const
    {
        if (!m_ppBins)
            return nullptr;
        for (Node* pNode = m_ppBins[h & (m_nBins - 1)]; pNode; pNode = pNode->pNext) {
            if (pNode->nHash == h && KTraits::Equal(pNode->key, key))
                return pNode;
        }
        return nullptr;
    }

    Node* FirstFrom(unsigned nBin) const
    {
        for (unsigned i = nBin; i < m_nBins; ++i) {
            if (m_ppBins[i])
                return m_ppBins[i];
        }
        return nullptr;
    }

    // nBins is a power of two
    bool Rebin(unsigned nBins)
    {
        Node** ppNew = (Node**)calloc(nBins, sizeof(Node*));
        if (!ppNew)
            return false;
        for (unsigned i = 0; i < m_nBins; ++i) {
            Node* pNode = m_ppBins[i];
            while (pNode) {
                Node* pNext = pNode->pNext;
                Node*& pBin = ppNew[pNode->nHash & (nBins - 1)];
                pNode->pNext = pBin;
                pBin = pNode;
                pNode = pNext;
            }
        }
        free(m_ppBins);
        m_ppBins = ppNew;
        m_nBins = nBins;
        return true;
    }

    void FreeAll()
    {
        for (unsigned i = 0; i < m_nBins; ++i) {
            Node* pNode = m_ppBins[i];
            while (pNode) {
                Node* pNext = pNode->pNext;
                delete pNode;
                pNode = pNext;
            }
        }
        free(m_ppBins);
        m_ppBins = nullptr;
        m_nBins = 0;
        m_nCount = 0;
    }

    Node** m_ppBins;
    unsigned m_nBins;
    int m_nCount;
};

} // namespace DM
