// The kit's worker threads: ending one never waits long on a job that is stuck.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "platform/serial_worker.h"

namespace {

using namespace std::chrono_literals;

TEST(SerialWorker, StopLeavesAStuckJobAfterAboutASecondAndTheWorkerGoesOnAfterIt) {
    // Outlives the thread a stop leaves running, as the game's workers do.
    static kit::SerialWorker* const worker = new kit::SerialWorker;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    worker->give([from = pipe_ends[0]] {
        char c;
        (void)::read(from, &c, 1);  // stuck until the test writes
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker->stop());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the stop waited on the stuck job";

    // Once the job gets going again, work given meanwhile is done and the
    // worker stops as usual.
    bool later_job_done = false;
    const kit::Ticket later = worker->give([&later_job_done] { later_job_done = true; });
    ASSERT_EQ(::write(pipe_ends[1], "x", 1), 1);
    worker->wait_until_done(later);
    EXPECT_TRUE(later_job_done);
    EXPECT_TRUE(worker->stop());
    // and starts afresh for the next job
    const kit::Ticket next = worker->give([] {});
    worker->wait_until_done(next);
    EXPECT_TRUE(worker->stop());
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

}  // namespace
