#include "paint_threads.h"

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A build without threads (the web edition) does every part on the calling thread, in order;
// the parts write different memory, so the outcome is the same.
#ifdef QUORVANE_NO_THREADS
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

int PaintThreads() {
  return kThreads ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
}

void RunInParts(int parts, const std::function<void(int part)>& part) {
  // What a part threw (out of memory), kept until every thread has finished.
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(std::max(parts, 0)));
  auto runCatching = [&](int i) {
    try {
      part(i);
    } catch (...) {
      failures[static_cast<std::size_t>(i)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  if (kThreads && parts > 1) threads.reserve(static_cast<std::size_t>(parts - 1));
  for (int i = 1; i < parts; ++i) {
    if (!kThreads) {
      runCatching(i);
      continue;
    }
    try {
      threads.emplace_back(runCatching, i);
    } catch (const std::system_error&) {
      runCatching(i);  // no thread to be had: run it here
    } catch (const std::bad_alloc&) {
      runCatching(i);
    }
  }
  if (parts > 0) runCatching(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}
