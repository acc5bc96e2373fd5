// The window-handle pool on its own (no application object): handles from 1, never reused,
// under its lock from several threads; the two lists; the repaint of updated skins.
#include "WindowTestApp.h"

#include <process.h>
#include <set>

using namespace wintest;

namespace {

DUIWndPool* g_pool = nullptr;
DUIWndPool* Current()
{
    return g_pool;
}

int g_cleared = 0;
int CountClear()
{
    ++g_cleared;
    return DM_ECODE_OK;
}

class Pool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pool = new DUIWndPool;
        DUIWndPool::SetPoolGetter(Current);
        g_cleared = 0;
    }
    void TearDown() override
    {
        DUIWndPool::SetPoolGetter(nullptr);
        delete g_pool;
        g_pool = nullptr;
    }
    // A placed, visible control in the recording container.
    ProbeWnd* Make(const wchar_t* name, ProbeWnd* parent = nullptr)
    {
        ProbeWnd* w = new ProbeWnd;
        w->SetName(name);
        if (parent)
            parent->InsertChild(w);
        w->SetContainer(&host);
        RECT rc = {0, 0, 10, 10};
        w->Move(&rc);
        return w;
    }
    RecordingContainer host;
};

unsigned __stdcall TakeHandles(void* arg)
{
    std::vector<DUIWND>* out = static_cast<std::vector<DUIWND>*>(arg);
    for (int i = 0; i < 2000; i++)
        out->push_back(g_pool->AddWindow(nullptr));
    return 0;
}

} // namespace

TEST_F(Pool, HandlesCountFromOneAndAreNeverGivenTwice)
{
    EXPECT_EQ(nullptr, g_pool->FindWindowByHandle(0));
    ProbeWnd* first = new ProbeWnd;
    ProbeWnd* second = new ProbeWnd;
    EXPECT_EQ(1u, first->GetDUIWnd());
    EXPECT_EQ(2u, second->GetDUIWnd());
    EXPECT_EQ(first, g_pool->FindWindowByHandle(1));
    first->Release();
    EXPECT_EQ(nullptr, g_pool->FindWindowByHandle(1));
    EXPECT_FALSE(g_pool->RemoveWindow(1));
    ProbeWnd* third = new ProbeWnd;
    EXPECT_EQ(3u, third->GetDUIWnd());
    EXPECT_EQ(second, g_pool->FindWindowByHandle(2));
    EXPECT_EQ(nullptr, g_pool->FindWindowByHandle(4));
    second->Release();
    third->Release();
    EXPECT_EQ(0, g_pool->GetCount());

    // Without a pool a control gets no handle.
    DUIWndPool::SetPoolGetter(nullptr);
    ProbeWnd* orphan = new ProbeWnd;
    EXPECT_EQ(0u, orphan->GetDUIWnd());
    orphan->Release();
}

TEST_F(Pool, ThreadsTakeDistinctHandles)
{
    std::vector<DUIWND> got[4];
    HANDLE threads[4];
    for (int i = 0; i < 4; i++)
        threads[i] = (HANDLE)_beginthreadex(nullptr, 0, TakeHandles, &got[i], 0, nullptr);
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    std::set<DUIWND> all;
    for (int i = 0; i < 4; i++) {
        CloseHandle(threads[i]);
        all.insert(got[i].begin(), got[i].end());
    }
    EXPECT_EQ(8000u, all.size());
    EXPECT_EQ(1u, *all.begin());
    EXPECT_EQ(8000u, *all.rbegin());
    EXPECT_EQ(8000, g_pool->GetCount());
}

TEST_F(Pool, ListsAppendAndRemoveTheFirstEqualEntry)
{
    struct Step {
        char op;   // 'a' add, 'r' remove
        DUIWND h;
    };
    const Step steps[] = {{'a', 5}, {'a', 7}, {'a', 5}, {'r', 9}, {'r', 5}};
    for (int list = 0; list < 2; list++) {
        for (const Step& s : steps) {
            if (list == 0)
                EXPECT_EQ(DM_ECODE_OK, s.op == 'a' ? g_pool->AddMainWindow(s.h) : g_pool->RemoveMainWindow(s.h));
            else
                EXPECT_EQ(DM_ECODE_OK, s.op == 'a' ? g_pool->AddRealWindow(s.h) : g_pool->RemoveRealWindow(s.h));
        }
        const DMArrayT<DUIWND>& l = list == 0 ? g_pool->GetMainWindows() : g_pool->GetRealWindows();
        ASSERT_EQ(2, l.GetCount());
        EXPECT_EQ(7u, l[0]);
        EXPECT_EQ(5u, l[1]);
    }
}

TEST_F(Pool, UpdatedSkinsRepaintVisibleControlsOnce)
{
    // Visible root a with children a1 (updated, with child a11 updated too) and a2 (hidden,
    // updated); hidden root b (updated); c registered as main window and already gone.
    ProbeWnd* a = Make(L"a");
    ProbeWnd* a1 = Make(L"a1", a);
    ProbeWnd* a11 = Make(L"a11", a1);
    ProbeWnd* a2 = Make(L"a2", a);
    ProbeWnd* b = Make(L"b");
    a1->skinUpdated = a11->skinUpdated = a2->skinUpdated = b->skinUpdated = true;
    a2->SetVisible(false);
    b->SetVisible(false);
    ProbeWnd* c = Make(L"c");
    DUIWND hc = c->GetDUIWnd();
    c->Release();
    g_pool->AddMainWindow(hc);
    g_pool->AddMainWindow(b->GetDUIWnd());
    g_pool->AddMainWindow(a->GetDUIWnd());
    g_pool->SetClearUpdatedSkinsHandler(CountClear);
    host.invalidations.clear();

    EXPECT_EQ(DM_ECODE_OK, g_pool->RedrawUpdatedSkins(0, 1));
    EXPECT_EQ(1, host.InvalidationsOf(a1->GetDUIWnd()));
    EXPECT_EQ(0, a11->skinChecks);   // the repaint of a1 covers it
    EXPECT_EQ(0, a2->skinChecks);
    EXPECT_EQ(0, b->skinChecks);
    EXPECT_EQ(1, a->skinChecks);
    EXPECT_EQ(1u, host.invalidations.size());
    EXPECT_EQ(1, g_cleared);

    // The answer of a subtree: the last child's.
    EXPECT_EQ(DM_ECODE_FAIL, g_pool->RedrawWindowSkins(a)); // a2 is hidden
    EXPECT_EQ(DM_ECODE_FAIL, g_pool->RedrawWindowSkins(nullptr));
    EXPECT_EQ(DM_ECODE_OK, g_pool->RedrawWindowSkins(a1));

    // Only bClear 1 empties the updated list.
    g_pool->RedrawUpdatedSkins(0, 2);
    g_pool->RedrawUpdatedSkins(0, 0);
    EXPECT_EQ(1, g_cleared);

    a->SendDuiMessage(WM_DESTROY);
    a->Release();
    b->Release();
    EXPECT_EQ(0, g_pool->GetCount());
}
