// SPDX-License-Identifier: MIT
#include "console/events.h"

#include <algorithm>

namespace numcross {

// Keeps a trap state and one pending flag for each key, with a queue of the keys whose handlers
// may run. press queues a key only while its trap is on; serviceOne and serviceKey take a key out
// and pass it to run, which holds the trap during the handler. A key pressed meanwhile is queued
// when the handler returns.
void EventTable::reset() {
    entries_ = {};
    ready_.clear();
}

void EventTable::enable(int key) {
    Entry& e = entry(key);
    if (e.trap == Trap::off) e.trap = Trap::on;
    // A press can still be pending here from before; the search keeps a key from standing in the
    // queue twice.
    if (e.pending && e.trap == Trap::on && std::find(ready_.begin(), ready_.end(), key) == ready_.end())
        ready_.push_back(key);
}

void EventTable::disable(int key) {
    entry(key).trap = Trap::off;
    entry(key).pending = false;
    ready_.erase(std::remove(ready_.begin(), ready_.end(), key), ready_.end());
}

void EventTable::press(int key) {
    Entry& e = entry(key);
    if (e.trap == Trap::off || e.pending) return;
    e.pending = true;
    if (e.trap == Trap::on) ready_.push_back(key);  // a held key joins the queue when its handler returns
}

void EventTable::serviceOne() {
    if (ready_.empty()) return;
    int key = ready_.front();
    ready_.pop_front();
    run(key);
}

void EventTable::serviceKey(int key) {
    auto waiting = std::find(ready_.begin(), ready_.end(), key);
    if (waiting == ready_.end()) return;
    ready_.erase(waiting);
    run(key);
}

void EventTable::run(int key) {
    Entry& e = entry(key);
    e.pending = false;
    e.trap = Trap::held;
    if (e.handler) e.handler();  // may never return: then the key stays held for good
    // The handler may itself have switched the trap off or on; only a trap still held goes back
    // on.
    if (e.trap == Trap::held) {
        e.trap = Trap::on;
        if (e.pending) ready_.push_back(key);
    }
}

}  // namespace numcross
