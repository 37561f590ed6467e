#pragma once
// The watching side of the observer mechanism. An observer watches at most one subject, which
// it does not own, and leaves it when destroyed.
class Subject;

class Observer {
public:
    Observer() = default;
    virtual ~Observer();
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    virtual void update() = 0;

    // Watches the subject. An observer that already watches one leaves it first, so it is never
    // listed twice (a second listing would outlive the observer and be notified after its death).
    void setModel(Subject* subject);
    // Leaves the subject; without one, does nothing.
    void quitSubscription();

protected:
    Subject* model = nullptr;

private:
    friend class Subject;
};
