#pragma once
// The watched side of the observer mechanism: an ordered list of observers it does not own.
#include <vector>

class Observer;

class Subject {
public:
    Subject() = default;
    // Observers still attached forget this subject, so their own destruction later does not
    // reach into freed memory.
    virtual ~Subject();
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // Appends without checking for duplicates.
    void attach(Observer* observer);
    // Removes the first occurrence; an observer not in the list changes nothing.
    void detach(Observer* observer);
    // Calls update() on every observer in list order. The walk is by index and re-reads the
    // length before each step, so an observer may attach or detach during it.
    // NOTE: an observer that detaches one listed before it makes the walk skip one observer.
    void notify();

private:
    std::vector<Observer*> observers_;
};
