// SPDX-License-Identifier: MIT
#include "devices/tone_player.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <utility>

#include "base/reasons.h"
#include "devices/square_wave.h"

namespace numcross {

TonePlayer::TonePlayer(std::unique_ptr<SampleSink> sink, ToneOpener fallback)
    : sink_(std::move(sink)), openFallback_(std::move(fallback)) {}

TonePlayer::~TonePlayer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TonePlayer::start(const std::vector<Sound>& sounds) {
    if (std::none_of(sounds.begin(), sounds.end(), [](const Sound& s) { return s.frequency > 0; })) return;
    {
        std::lock_guard lock(mutex_);
        if (fallback_) return fallback_->start(sounds);
        if (silent_) return;
        sounds_ = sounds;
        ++tune_;
        playing_ = true;
    }
    if (!worker_.joinable()) {
        useReasonsLanguage();  // before a thread that may give them: ALSA's own messages
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        worker_ = std::thread([this] { run(); });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    changed_.notify_all();
}

void TonePlayer::stop() {
    {
        std::lock_guard lock(mutex_);
        if (fallback_) fallback_->stop();
        playing_ = false;
    }
    changed_.notify_all();
}

std::string TonePlayer::failure() const {
    std::lock_guard lock(mutex_);
    if (!openFallback_) return silent_ ? sinkFailure_ : std::string();
    std::string fallback = fallbackFailure_.empty() && fallback_ ? fallback_->failure() : fallbackFailure_;
    if (fallback.empty()) return {};
    return sinkFailure_.empty() ? fallback : sinkFailure_ + "; " + fallback;
}

void TonePlayer::run() {
    auto close = [this] {
        if (!open_) return;
        sink_->close();
        open_ = false;
    };
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || playing_; });
        if (quit_) break;
        if (!sink_) {
            fail({}, lock);
            continue;
        }
        unsigned tune = tune_;
        std::vector<Sound> sounds = sounds_;
        std::string failure;
        lock.unlock();
        bool ready = open_ || (open_ = sink_->open(failure));
        lock.lock();
        if (ready && !play(tune, sounds, lock, failure)) {
            lock.unlock();
            close();
            lock.lock();
            ready = false;
        }
        if (!ready) {
            fail(failure, lock);
            continue;
        }
        if (quit_) break;
        if (playing_) continue;  // the next tune is there already
        auto lingering = std::chrono::duration<double>(linger);
        if (changed_.wait_for(lock, lingering, [this] { return quit_ || playing_; }) && !quit_) continue;
        lock.unlock();  // closing may wait for the library's own thread: start() and stop() must not
        close();
        lock.lock();
    }
    lock.unlock();
    close();
    if (sink_) sink_->leave();
}

// Writes the tune while it is the one asked for, waits for its end, and silences the device; false
// with why when the device fails.
bool TonePlayer::play(unsigned tune, const std::vector<Sound>& sounds, std::unique_lock<std::mutex>& lock,
                      std::string& failure) {
    lock.unlock();
    std::vector<std::int16_t> samples = squareWave(sounds, {.rate = rate});
    std::size_t done = 0;
    lock.lock();
    while (done < samples.size() && current(tune)) {
        lock.unlock();
        std::optional<std::size_t> took = sink_->write(samples.data() + done, samples.size() - done, failure);
        lock.lock();
        if (!took) return false;
        done += *took;
    }
    changed_.wait(lock, [&] { return !current(tune); });  // the device sounds what it holds
    lock.unlock();
    sink_->silence();  // at once
    lock.lock();
    return true;
}

// The device has failed: from here on the fallback plays, starting with the tune under way, opened
// without the lock, as it may load a library. Without a fallback, or with one that cannot be
// opened, the tunes are silent.
void TonePlayer::fail(std::string why, std::unique_lock<std::mutex>& lock) {
    sinkFailure_ = std::move(why);
    if (openFallback_) {
        lock.unlock();
        std::unique_ptr<ToneGenerator> tone;
        std::string failed;
        try {
            tone = openFallback_();
        } catch (const std::exception& error) {
            failed = error.what();
        }
        lock.lock();
        fallback_ = std::move(tone);
        fallbackFailure_ = fallback_ || !failed.empty() ? failed : "no sound device";
        if (fallback_ && playing_) fallback_->start(sounds_);
    }
    silent_ = !fallback_;
    playing_ = false;
}

}  // namespace numcross
