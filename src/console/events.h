// SPDX-License-Identifier: MIT
// The function-key event table: handler, trap state and one pending flag per key, and the
// queue of keys waiting to be serviced.
#pragma once

#include <array>
#include <deque>
#include <functional>

namespace numcross {

enum class Trap { off, on, held };

class EventTable {
public:
    using Handler = std::function<void()>;

    void reset();
    void attach(int key, Handler handler) { entry(key).handler = std::move(handler); }
    void enable(int key);
    void disable(int key);
    Trap trap(int key) const { return entries_[key].trap; }
    bool pending(int key) const { return entries_[key].pending; }
    bool trapped(int key) const { return trap(key) != Trap::off; }
    bool hasReady() const { return !ready_.empty(); }

    // A press of a trapped key: counted once until serviced.
    void press(int key);

    // Runs the handler of the first waiting key, if any; the key is held meanwhile.
    void serviceOne();
    // Runs that key's handler now if the key is waiting, ahead of the keys before it.
    void serviceKey(int key);

private:
    struct Entry {
        Handler handler;
        Trap trap = Trap::off;
        bool pending = false;
    };
    Entry& entry(int key) { return entries_[key]; }
    void run(int key);

    std::array<Entry, 11> entries_{};  // keys 1-10
    std::deque<int> ready_;
};

}  // namespace numcross
