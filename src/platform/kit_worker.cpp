// The kit's worker thread: work the program's thread need not wait for as it
// happens (decoding pictures, starting fontconfig, making a surface), done in
// the background and waited for only where its result is first used.
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/kit_internal.h"

namespace kit {

namespace {

struct Worker {
    std::mutex lock;
    std::condition_variable work;  // a job came, or the thread is to end
    std::condition_variable done;  // a job finished
    std::deque<std::function<void()>> jobs;
    Ticket given = 0;     // jobs handed over so far
    Ticket finished = 0;  // of which done
    bool ending = false;
    bool running = false;
    std::thread thread;
};

// Never destroyed: the process may end (the close box) while the thread waits
// on it or works.
Worker& worker() {
    static Worker& w = *new Worker;
    return w;
}

void run() {
    Worker& w = worker();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(w.lock);
            w.work.wait(hold, [&] { return !w.jobs.empty() || w.ending; });
            if (w.jobs.empty()) break;
            job = std::move(w.jobs.front());
            w.jobs.pop_front();
        }
        job();
        {
            std::lock_guard<std::mutex> hold(w.lock);
            ++w.finished;
        }
        w.done.notify_all();
    }
    // SDL keeps a record per thread (its error text) that it frees only for
    // threads of its own making.
    SDL_TLSCleanup();
}

}  // namespace

Ticket run_in_background(std::function<void()> job) {
    Worker& w = worker();
    std::lock_guard<std::mutex> hold(w.lock);
    if (!w.running) {
        w.ending = false;
        w.running = true;
        w.thread = std::thread(run);
    }
    w.jobs.push_back(std::move(job));
    w.work.notify_one();
    return ++w.given;
}

void wait_for(Ticket ticket) {
    if (ticket == 0) return;
    Worker& w = worker();
    std::unique_lock<std::mutex> hold(w.lock);
    w.done.wait(hold, [&] { return w.finished >= ticket; });
}

void stop_background() {
    Worker& w = worker();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        if (!w.running) return;
        w.ending = true;
    }
    w.work.notify_one();
    w.thread.join();  // the thread finishes every job given before it ends
    std::lock_guard<std::mutex> hold(w.lock);
    w.running = false;
}

}  // namespace kit
