#include "cli/SignalCancel.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <ctime>

#include "platform/Task.h"

namespace vantrosk::cli {
namespace {

sigset_t CancelSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Sent by the destructor to the watcher alone, so it ends at once instead of at its next wake-up.
int WakeSignal() {
  return SIGRTMIN + 1;
}

}  // namespace

TSignalCancel::TSignalCancel(TTask& task) : task_(task) {
  sigset_t set = CancelSignals();
  sigaddset(&set, WakeSignal());
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher_ = std::thread([this, set] {
    // Wakes now and then to see whether the work is over; a signal is taken at once.
    const timespec wait{0, 100'000'000};
    while (!done_.load()) {
      const int sig = sigtimedwait(&set, nullptr, &wait);
      if (sig == SIGINT || sig == SIGTERM) {
        signal_.store(sig);
        task_.RequestCancel();
        return;
      }
    }
  });
}

TSignalCancel::~TSignalCancel() {
  done_.store(true);
  pthread_kill(watcher_.native_handle(), WakeSignal());
  watcher_.join();
  // A signal that came after the work finished is still pending: it ends the program as usual
  // once unblocked, as it would have without this. A wake-up the watcher did not take (it had
  // already ended) is dropped rather than delivered to this thread.
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, WakeSignal());
  const timespec now{0, 0};
  while (sigtimedwait(&wake, nullptr, &now) > 0) {
  }
  sigset_t set = CancelSignals();
  sigaddset(&set, WakeSignal());
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int TSignalCancel::Report(const std::string& detail) const {
  const char* name = Signal() == SIGINT ? "SIGINT" : Signal() == SIGTERM ? "SIGTERM" : nullptr;
  std::fprintf(stderr, "Cancelled%s%s%s%s\n", name ? " by " : "", name ? name : "",
               detail.empty() ? "" : ": ", detail.c_str());
  return name ? ExitCode() : 1;
}

}  // namespace vantrosk::cli
