/*
 * Keeps the list of observers and clears their back pointers when the subject is destroyed.
 */
#include "player/Subject.h"

#include <algorithm>

#include "player/Observer.h"

Subject::~Subject() {
    for (Observer* observer : observers_) {
        if (observer->model == this) observer->model = nullptr;
    }
}

void Subject::attach(Observer* observer) { observers_.push_back(observer); }

void Subject::detach(Observer* observer) {
    const auto it = std::find(observers_.begin(), observers_.end(), observer);
    // Erasing keeps the remaining observers in order, which is the order of notification.
    if (it != observers_.end()) observers_.erase(it);
}

void Subject::notify() {
    for (size_t index = 0; index < observers_.size(); ++index) observers_[index]->update();
}
