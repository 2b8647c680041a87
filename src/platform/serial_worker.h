// A thread of its own that carries out jobs one at a time, in the order given.
// The kit's start of fontconfig and the media commands each have one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {

using Ticket = std::uint64_t;  // 0: no job

class SerialWorker {
public:
    // Hands over a job (starting the thread if it is not running); the ticket
    // names it for wait_until_done.
    Ticket give(std::function<void()> job);
    // Returns once the job of that ticket (and every one before it) is done.
    void wait_until_done(Ticket ticket);
    // The same, giving up after `patience`: whether the job is done.
    bool wait_until_done(Ticket ticket, std::chrono::milliseconds patience);
    // Returns once every job given so far is done.
    void wait_until_idle();
    // Waits for every job and ends the thread (restarted by the next job).
    // A thread that has not ended after `patience` (a job stuck in a read or
    // in a device) is left running, never waited on again, and false is
    // returned: the process can still end. The worker must then outlive it.
    bool stop(std::chrono::milliseconds patience = std::chrono::seconds(1));

private:
    void run();

    std::mutex lock_;
    std::condition_variable work_;  // a job came, or the thread is to end
    std::condition_variable done_;  // a job finished
    std::deque<std::function<void()>> jobs_;
    Ticket given_ = 0;     // jobs handed over so far
    Ticket finished_ = 0;  // of which done
    bool ending_ = false;
    bool running_ = false;
    bool ended_ = false;  // the thread has left its loop: joining it takes no time
    std::thread thread_;
};

}  // namespace kit
