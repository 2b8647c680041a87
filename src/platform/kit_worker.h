// Private to the kit: its worker thread, for work the program's thread need
// not wait for as it happens (starting fontconfig, which reads its whole
// configuration and font list). Jobs run one at a time, in the order given. A job works only
// on what it was handed, and the program's thread leaves that alone until it
// has waited for the job; so no caller of the kit can tell that the work was
// done elsewhere, only that it was done sooner. Nothing of the game's own
// state is ever touched there.
#pragma once

#include <functional>

#include "platform/serial_worker.h"

namespace kit {

Ticket run_in_background(std::function<void()> job);
// Returns once the job of that ticket (and every one before it) is done.
void wait_for_job(Ticket ticket);
// Waits for every job and ends the thread (restarted by the next job); false
// when it is stuck and was left running after about a second.
bool stop_background();

}  // namespace kit
