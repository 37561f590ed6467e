#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "player/Observer.h"
#include "player/Subject.h"

namespace {

// Appends its name to a shared trace on every update, then runs an optional action.
class TracingObserver : public Observer {
public:
    TracingObserver(std::string name, std::string& trace) : name_(std::move(name)), trace_(trace) {}
    void update() override {
        trace_ += name_;
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    std::string name_;
    std::string& trace_;
};

TEST(ObserverTest, NotifyCallsObserversInListOrder) {
    std::string trace;
    Subject subject;
    TracingObserver a("a", trace), b("b", trace), c("c", trace);
    a.setModel(&subject);
    b.setModel(&subject);
    subject.attach(&c);
    subject.attach(&c);  // attach itself does not check duplicates
    subject.notify();
    EXPECT_EQ(trace, "abcc");

    trace.clear();
    subject.detach(&c);  // the first occurrence only
    subject.detach(&c);
    subject.detach(&c);  // not listed any more: nothing changes
    b.quitSubscription();
    subject.notify();
    EXPECT_EQ(trace, "a");
}

TEST(ObserverTest, SetModelTwiceListsTheObserverOnce) {
    std::string trace;
    Subject first, second;
    TracingObserver a("a", trace);
    a.setModel(&first);
    a.setModel(&first);
    first.notify();
    EXPECT_EQ(trace, "a");
    a.setModel(&second);
    first.notify();
    second.notify();
    EXPECT_EQ(trace, "aa");
}

TEST(ObserverTest, ObserversMayAttachAndDetachDuringANotify) {
    std::string trace;
    Subject subject;
    TracingObserver a("a", trace), b("b", trace), late("n", trace);
    a.onUpdate = [&] {
        a.quitSubscription();
        late.setModel(&subject);
    };
    a.setModel(&subject);
    b.setModel(&subject);
    subject.notify();
    // a left, so the walk's next index lands past b; the newly attached observer still runs.
    EXPECT_EQ(trace, "an");
    trace.clear();
    subject.notify();
    EXPECT_EQ(trace, "bn");
}

TEST(ObserverTest, DestroyingEitherSideLeavesTheOtherSafe) {
    std::string trace;
    Subject subject;
    {
        TracingObserver gone("g", trace);
        gone.setModel(&subject);
    }
    subject.notify();
    EXPECT_EQ(trace, "");

    TracingObserver survivor("s", trace);
    {
        Subject shortLived;
        survivor.setModel(&shortLived);
    }
    survivor.quitSubscription();  // must not touch the destroyed subject
    TracingObserver never("x", trace);
    never.quitSubscription();
    EXPECT_EQ(trace, "");
}

}  // namespace
