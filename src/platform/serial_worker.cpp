#include "platform/serial_worker.h"

#include <SDL.h>

namespace kit {

void SerialWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(lock_);
            work_.wait(hold, [&] { return !jobs_.empty() || ending_; });
            if (jobs_.empty()) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++finished_;
        }
        done_.notify_all();
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        ended_ = true;
    }
    done_.notify_all();
    // SDL keeps a record per thread (its error text) that it frees only for
    // threads of its own making.
    SDL_TLSCleanup();
}

Ticket SerialWorker::give(std::function<void()> job) {
    std::lock_guard<std::mutex> hold(lock_);
    // A thread an earlier stop left running takes the job once it gets going
    // again; one that has ended since is replaced.
    if (!running_ || (ended_ && !thread_.joinable())) {
        ending_ = false;
        ended_ = false;
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }
    jobs_.push_back(std::move(job));
    work_.notify_one();
    return ++given_;
}

void SerialWorker::wait_until_done(Ticket ticket) {
    if (ticket == 0) return;
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [&] { return finished_ >= ticket; });
}

bool SerialWorker::wait_until_done(Ticket ticket, std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> hold(lock_);
    return done_.wait_for(hold, patience, [&] { return finished_ >= ticket; });
}

void SerialWorker::wait_until_idle() {
    Ticket last;
    {
        std::lock_guard<std::mutex> hold(lock_);
        last = given_;
    }
    wait_until_done(last);
}

bool SerialWorker::stop(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!running_) return true;
    ending_ = true;
    work_.notify_one();
    // The thread finishes every job given before it ends.
    if (!done_.wait_for(hold, patience, [&] { return ended_; })) {
        if (thread_.joinable()) thread_.detach();
        return false;
    }
    if (thread_.joinable()) {
        hold.unlock();
        thread_.join();
        hold.lock();
    }
    running_ = false;  // a thread an earlier stop left has ended since
    return true;
}

}  // namespace kit
