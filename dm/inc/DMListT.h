// Doubly linked list in insertion order, for pointers and other small values.
//
// Nodes come from blocks of nBlockSize nodes and are reused through a free chain; every block
// is freed when the list becomes empty or is destroyed. A DMPOSITION is a node:
//     for (DMPOSITION pos = list.GetHeadPosition(); pos;) {
//         T item = list.GetNext(pos);   // this node's element, then pos moves on
//         ...                           // item's node may be removed here
//     }
#pragma once

#include "DMDef.h"

#include <limits.h>
#include <stdlib.h>
#include <memory>
#include <new>

namespace DM {

template<class T>
class DMListT {
public:
    explicit DMListT(int nBlockSize = 10)
        : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0), m_pFree(nullptr), m_pBlocks(nullptr),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
    }
    DMListT(const DMListT&) = delete;
    DMListT& operator=(const DMListT&) = delete;
    ~DMListT() { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty.
    T& GetHead() { return m_pHead->data; }
    T& GetTail() { return m_pTail->data; }

    DMPOSITION GetHeadPosition() const { return (DMPOSITION)m_pHead; }
    DMPOSITION GetTailPosition() const { return (DMPOSITION)m_pTail; }

    // The element at pos; pos moves to the next (previous) node, null past the end.
    T& GetNext(DMPOSITION& pos) const
    {
        Node* pNode = (Node*)pos;
        pos = (DMPOSITION)pNode->pNext;
        return pNode->data;
    }
    T& GetPrev(DMPOSITION& pos) const
    {
        Node* pNode = (Node*)pos;
        pos = (DMPOSITION)pNode->pPrev;
        return pNode->data;
    }
    T& GetAt(DMPOSITION pos) const { return ((Node*)pos)->data; }
    void SetAt(DMPOSITION pos, const T& item) { ((Node*)pos)->data = item; }

    // Null when no node can be had.
    DMPOSITION AddHead(const T& item) { return InsertBefore((DMPOSITION)m_pHead, item); }
    DMPOSITION AddTail(const T& item) { return InsertAfter((DMPOSITION)m_pTail, item); }

    // pos null: at the head (InsertBefore) or the tail (InsertAfter).
    DMPOSITION InsertBefore(DMPOSITION pos, const T& item)
    {
        Node* pNext = pos ? (Node*)pos : m_pHead;
        Node* pPrev = pNext ? pNext->pPrev : nullptr;
        return (DMPOSITION)Link(pPrev, pNext, item);
    }
    DMPOSITION InsertAfter(DMPOSITION pos, const T& item)
    {
        Node* pPrev = pos ? (Node*)pos : m_pTail;
        Node* pNext = pPrev ? pPrev->pNext : nullptr;
        return (DMPOSITION)Link(pPrev, pNext, item);
    }

    // The list must not be empty.
    T RemoveHead()
    {
        T item = m_pHead->data;
        RemoveAt((DMPOSITION)m_pHead);
        return item;
    }
    T RemoveTail()
    {
        T item = m_pTail->data;
        RemoveAt((DMPOSITION)m_pTail);
        return item;
    }

    void RemoveAt(DMPOSITION pos)
    {
        Node* pNode = (Node*)pos;
        if (!pNode)
            return;
        if (pNode->pPrev)
            pNode->pPrev->pNext = pNode->pNext;
        else
            m_pHead = pNode->pNext;
        if (pNode->pNext)
            pNode->pNext->pPrev = pNode->pPrev;
        else
            m_pTail = pNode->pPrev;
        pNode->data.~T();
        pNode->pNext = m_pFree;
        m_pFree = pNode;
        if (--m_nCount == 0)
            RemoveAll();
    }

    void RemoveAll()
    {
        for (Node* pNode = m_pHead; pNode; pNode = pNode->pNext)
            pNode->data.~T();
        while (m_pBlocks) {
            Block* pNext = m_pBlocks->pNext;
            free(m_pBlocks);
            m_pBlocks = pNext;
        }
        m_pHead = m_pTail = m_pFree = nullptr;
        m_nCount = 0;
    }

    // First node at or after startAfter's successor holding item (from the head when null).
    DMPOSITION Find(const T& item, DMPOSITION startAfter = nullptr) const
    {
        Node* pNode = startAfter ? ((Node*)startAfter)->pNext : m_pHead;
        for (; pNode; pNode = pNode->pNext) {
            if (pNode->data == item)
                return (DMPOSITION)pNode;
        }
        return nullptr;
    }

    DMPOSITION FindIndex(int index) const
    {
        if (index < 0 || index >= m_nCount)
            return nullptr;
        Node* pNode = m_pHead;
        while (index-- > 0)
            pNode = pNode->pNext;
        return (DMPOSITION)pNode;
    }

private:
    struct Node {
        Node* pNext;
        Node* pPrev;
        T data;
    };
    struct Block {
        Block* pNext;
        Node* Nodes() { return reinterpret_cast<Node*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(Node) == 0, "nodes follow the block header");

    Node* Link(Node* pPrev, Node* pNext, const T& item)
    {
        if (!m_pFree) {
            unsigned long long bytes =
                sizeof(Block) + (unsigned long long)m_nBlockSize * sizeof(Node);
            if (bytes > (unsigned long long)INT_MAX)
                return nullptr;
            Block* pBlock = (Block*)malloc((size_t)bytes);
            if (!pBlock)
                return nullptr;
            pBlock->pNext = m_pBlocks;
            m_pBlocks = pBlock;
            Node* pNodes = pBlock->Nodes();
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                pNodes[i].pNext = m_pFree;
                m_pFree = pNodes + i;
            }
        }
        Node* pNode = m_pFree;
        m_pFree = pNode->pNext;
        new ((void*)std::addressof(pNode->data)) T(item);
        pNode->pPrev = pPrev;
        pNode->pNext = pNext;
        if (pPrev)
            pPrev->pNext = pNode;
        else
            m_pHead = pNode;
        if (pNext)
            pNext->pPrev = pNode;
        else
            m_pTail = pNode;
        ++m_nCount;
        return pNode;
    }

    Node* m_pHead;
    Node* m_pTail;
    int m_nCount;
    Node* m_pFree;
    Block* m_pBlocks;
    int m_nBlockSize;
};

} // namespace DM
