// One layout pass of a row of sibling controls chained by forward references, at two sizes:
// each control's "pos" measures from its next sibling's left edge, the last one's from the
// parent's right edge, so the row can only be placed from its end. The time per control of a
// row of 16,000 is printed against the time per control of a row of 2,000 measured in the same
// run: a pass should cost about the same per control whatever the number of siblings.
//
//   layout_chain_bench [--passes N]
//
// Each pass is the parent's LayoutChildren with every child already laid out once, as on a
// resize of the window; the sizes run interleaved and the medians are compared.
#include "BenchUtil.h"
#include "DMApp.h"
#include "DUIWindow.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

using bench::Median;
using bench::Now;
using bench::Ratio;

using namespace DM;

namespace {

const int kSmall = 2000;
const int kLarge = 16000;
const int kRowHeight = 20;
const int kMinPasses = 3;
// One pixel wide, left of the next sibling's left edge, the parent's height.
const wchar_t kChainPos[] = L"]-1,0,]0,-0";

// A parent of n chained children, laid out once: null when the row does not come out as one
// pixel per child.
DUIWindow* NewRow(int n)
{
    DUIWindow* root = new DUIWindow;
    for (int i = 0; i < n; ++i) {
        DUIWindow* child = new DUIWindow;
        root->InsertChild(child);
        child->SetAttribute(L"pos", kChainPos, true);
    }
    RECT rc = {0, 0, n, kRowHeight};
    root->Move(&rc);
    const RECT& first = root->GetWindow(GDW_FIRSTCHILD)->GetWindowRectRef();
    const RECT& last = root->GetWindow(GDW_LASTCHILD)->GetWindowRectRef();
    if (first.left != 0 || first.right != 1 || last.left != n - 1 || last.bottom != kRowHeight) {
        root->SendDuiMessage(WM_DESTROY);
        root->Release();
        return nullptr;
    }
    return root;
}

double TimedPass(DUIWindow* root)
{
    double t0 = Now();
    root->LayoutChildren();
    return Now() - t0;
}

} // namespace

int main(int argc, char** argv)
{
    int passes = 7;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--passes") && i + 1 < argc) {
            passes = atoi(argv[++i]);
        } else {
            fprintf(stderr, "usage: layout_chain_bench [--passes N]\n");
            return bench::kExitUsage;
        }
    }
    if (passes < kMinPasses)
        passes = kMinPasses;

    DMApp app(GetModuleHandleW(nullptr));
    DUIWindow* small = NewRow(kSmall);
    DUIWindow* large = NewRow(kLarge);
    if (!small || !large) {
        fprintf(stderr, "layout_chain_bench: the chained rows are not placed as expected\n");
        return bench::kExitFailed;
    }

    std::vector<double> tSmall, tLarge;
    for (int n = 0; n < passes; ++n) {
        tSmall.push_back(TimedPass(small));
        tLarge.push_back(TimedPass(large));
    }
    double perSmall = Median(tSmall) / kSmall, perLarge = Median(tLarge) / kLarge;
    printf("layout pass of a chain of forward references, %d passes (medians)\n", passes);
    printf("  %5d siblings  %9.3f ms   %7.3f us per control\n", kSmall, Median(tSmall) * 1e3, perSmall * 1e6);
    printf("  %5d siblings  %9.3f ms   %7.3f us per control\n", kLarge, Median(tLarge) * 1e3, perLarge * 1e6);
    printf("per-control ratio %d / %d: %.2f [1.5]\n", kLarge, kSmall, Ratio(perLarge, perSmall));

    for (DUIWindow* root : {small, large}) {
        root->SendDuiMessage(WM_DESTROY);
        root->Release();
    }
    return bench::kExitOk;
}
