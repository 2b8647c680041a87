// The kit's worker thread: work the program's thread need not wait for as it
// happens (decoding pictures, starting fontconfig, making a surface), done in
// the background and waited for only where its result is first used.
#include "platform/kit_internal.h"
#include "platform/serial_worker.h"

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

void wait_for(Ticket ticket) { worker().wait_for(ticket); }

bool background_done(Ticket ticket) { return worker().done(ticket); }

bool stop_background() { return worker().stop(); }

}  // namespace kit
