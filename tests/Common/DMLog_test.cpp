/*
 * Covers the path of a log report from LogWrite, or the DMLOG_WRITE macro, to the one installed
 * receiver. The recording receiver keeps the last report, counts calls and returns a settable
 * answer, which LogWrite passes back to its caller. Tests built on the fixture have the receiver
 * installed before the body and removed after it, while the first test works with none.
 */
#include <gtest/gtest.h>

#include "DMLog.h"

#include <string>
#include <thread>
#include <vector>

using namespace DM;

namespace {

class RecordingLog : public IDMLog
{
public:
    int Write(int level, const wchar_t* function, const wchar_t* file, int line, const wchar_t* text) override
    {
        // Counts the calls now in progress; a value above 1 would mean two threads are in here
        // together.
        int now = InterlockedIncrement(&inside);
        if (now > maxInside)
            maxInside = now;
        ++calls;
        lastLevel = level;
        lastFunction = function ? function : L"";
        lastFile = file ? file : L"";
        lastLine = line;
        lastText = text ? text : L"";
        // Giving up the time slice while still counted makes an overlap far more likely to show.
        SwitchToThread();
        InterlockedDecrement(&inside);
        return answer;
    }

    int answer = 17;
    int calls = 0;
    LONG inside = 0;
    LONG maxInside = 0;
    int lastLevel = 0;
    std::wstring lastFunction, lastFile, lastText;
    int lastLine = 0;
};

// Installs a receiver for one test and always takes it out again.
class LogHook : public ::testing::Test
{
protected:
    void SetUp() override { SetLogSink(&sink); }
    // Must happen before sink is destroyed with the fixture, or the global hook would keep a
    // dangling pointer.
    void TearDown() override { SetLogSink(nullptr); }
    RecordingLog sink;
};

} // namespace

TEST(LogWrite, WithoutReceiverFailsAndFormatsNothing)
{
    SetLogSink(nullptr);
    EXPECT_EQ(DM_ECODE_FAIL, LogWrite(2, L"f", L"file", 1, L"%s %d", L"x", 3));
    EXPECT_EQ(DM_ECODE_FAIL, LogWrite(0, nullptr, nullptr, 0, nullptr));
}

TEST_F(LogHook, ReceiverGetsTheFormattedTextAndTheReportersDetails)
{
    EXPECT_EQ(17, LogWrite(2, L"DM::Thing::Do", L"thing.cpp", 26, L"%s=%d%%\n", L"宽", 42));
    EXPECT_EQ(1, sink.calls);
    EXPECT_EQ(2, sink.lastLevel);
    EXPECT_EQ(L"DM::Thing::Do", sink.lastFunction);
    EXPECT_EQ(L"thing.cpp", sink.lastFile);
    EXPECT_EQ(26, sink.lastLine);
    EXPECT_EQ(L"宽=42%\n", sink.lastText);

    sink.answer = 0;
    // The macro stands on the following line, so the line it reports is this one plus 1.
    const int line = __LINE__ + 1;
    EXPECT_EQ(0, DMLOG_WRITE(4, L"fn", L"plain"));
    EXPECT_EQ(line, sink.lastLine);
    EXPECT_NE(std::wstring::npos, sink.lastFile.find(L"DMLog_test.cpp"));
}

TEST_F(LogHook, MessagesAroundTheInPlaceLimitArriveWhole)
{
    // 63 characters fit the 128 bytes in place with the terminator, 64 need the heap.
    for (int length : {0, 1, 63, 64, 65, 1000}) {
        // The letter varies with the length, 63 giving 'l' and 64 'm', so text left from the
        // previous round cannot pass.
        std::wstring text(length, L'a' + length % 26);
        EXPECT_EQ(17, LogWrite(1, L"f", L"g", 0, L"%s", text.c_str())) << length;
        EXPECT_EQ(text, sink.lastText) << length;
    }
}

TEST_F(LogHook, RemovedReceiverIsNotCalled)
{
    EXPECT_EQ(17, LogWrite(1, L"f", L"g", 0, L"one"));
    SetLogSink(nullptr);
    EXPECT_EQ(DM_ECODE_FAIL, LogWrite(1, L"f", L"g", 0, L"two"));
    EXPECT_EQ(1, sink.calls);
    EXPECT_EQ(L"one", sink.lastText);
}

TEST_F(LogHook, ReportsFromSeveralThreadsReachTheReceiverOneAtATime)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                LogWrite(1, L"f", L"g", i, L"thread %d report %d", t, i);
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(800, sink.calls);
    // Calls are serialised, which also lets the receiver use a plain counter for the 4 * 200 = 800
    // reports.
    EXPECT_EQ(1, sink.maxInside);
}
