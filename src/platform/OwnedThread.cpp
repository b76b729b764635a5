/*
 * Runs a body on a std::thread the object later joins; stopping and waking go through the Sleeper,
 * and running_ tells whether the body has returned.
 */
#include "platform/OwnedThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv {

OwnedThread::~OwnedThread() { Stop(); }

void OwnedThread::Start(Body body, ThreadPriority priority, std::string name)
{
    // Assigning a new thread to a still joinable std::thread would terminate the program, so the
    // old one is joined first.
    Stop();
    sleeper_.Reset();
    // Set before the thread exists, so Running() is already true when Start returns.
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this, body = std::move(body), priority, name = std::move(name)]() mutable {
        if (!name.empty())
            pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        ApplyThreadPriority(priority);
        body(*this);
        running_.store(false, std::memory_order_release);
    });
}

void OwnedThread::RequestStop() { sleeper_.RequestStop(); }
void OwnedThread::Wake() { sleeper_.Wake(); }

void OwnedThread::Join()
{
    // Joining from the thread itself would deadlock, so a body that stops its own owner leaves the
    // join to a later call.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void OwnedThread::Stop()
{
    RequestStop();
    Join();
}

void ApplyThreadPriority(ThreadPriority priority) noexcept
{
    // Linux keeps a nice value per thread; setpriority on the thread id changes only this thread.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    int nice = 0;
    switch (priority) {
    case ThreadPriority::Idle: nice = 19; break;
    case ThreadPriority::Lowest: nice = 15; break;
    case ThreadPriority::Lower: nice = 5; break;
    case ThreadPriority::Normal: nice = 0; break;
    case ThreadPriority::Higher: nice = -5; break;
    case ThreadPriority::Highest: nice = -10; break;
    // Tries real-time scheduling first; when that is refused it falls back to nice -15.
    case ThreadPriority::TimeCritical: {
        sched_param param{};
        param.sched_priority = 10;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
            return;
        nice = -15;
        break;
    }
    }
    // Raising the priority needs a capability a desktop user usually lacks; that is fine.
    (void)setpriority(PRIO_PROCESS, tid, nice);
}

} // namespace kv
