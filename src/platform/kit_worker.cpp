#include "platform/kit_worker.h"

namespace kit {

namespace {

// Never destroyed: the process may end (the close box) while the thread waits
// on it or works.
SerialWorker& worker() {
    static SerialWorker& w = *new SerialWorker;
    return w;
}

}  // namespace

Ticket run_in_background(std::function<void()> job) { return worker().give(std::move(job)); }

void wait_for_job(Ticket ticket) { worker().wait_until_done(ticket); }

bool stop_background() { return worker().stop(); }

}  // namespace kit
