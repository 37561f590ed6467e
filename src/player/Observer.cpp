/*
 * Links an observer to one subject, keeping its pointer and the subject's list in step.
 */
#include "player/Observer.h"

#include "player/Subject.h"

Observer::~Observer() { quitSubscription(); }

void Observer::setModel(Subject* subject) {
    quitSubscription();
    model = subject;
    if (model) model->attach(this);
}

void Observer::quitSubscription() {
    if (model) model->detach(this);
    model = nullptr;
}
