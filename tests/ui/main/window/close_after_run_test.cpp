// End ? of the window's close, as the close-after-run keeps it: asked once at a time, and not
// again once the close is on its way.
#include "ui/main/window/close_after_run.h"

#include <gtest/gtest.h>

#include <functional>

namespace tq {
namespace {

struct AskedCase {
    const char *name;
    std::function<void(CloseAfterRun &close)> whileOpen; // what happens while End ? is open
    bool yes;                                            // the answer
    bool asksAgain;                                      // a later close opens End ? again
};

// A close while End ? is open asks nothing more. No lets a later close ask again and closes
// nothing; Yes closes (no work holds the window here), and so does a termination signal that
// arrived while the question was open, whatever the answer: nothing is asked after either.
TEST(CloseAfterRunTest, EndIsAskedOnceAndNotAfterTheCloseIsOnItsWay) {
    const AskedCase cases[] = {
        {"no", {}, false, true},
        {"yes", {}, true, false},
        {"a signal, then no", [](CloseAfterRun &close) { close.RequestOnSignal(); }, false, false},
    };
    for (const AskedCase &c : cases) {
        SCOPED_TRACE(c.name);
        int closed = 0;
        CloseAfterRun close({.workHoldsWindow = [] { return false; },
                             .tellEnd = [] {},
                             .cancel = [] {},
                             .closeNow = [&closed] { ++closed; }});
        ASSERT_TRUE(close.BeginAsking());
        EXPECT_FALSE(close.BeginAsking()) << "the open question stands";
        if (c.whileOpen)
            c.whileOpen(close);
        close.Answered(c.yes);
        EXPECT_EQ(close.Requested(), !c.asksAgain);
        EXPECT_EQ(closed, c.asksAgain ? 0 : 1);
        EXPECT_EQ(close.BeginAsking(), c.asksAgain);
    }
}

} // namespace
} // namespace tq
