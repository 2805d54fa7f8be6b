// Linked into a copy of the program with -Wl,--wrap=fwrite: the fwrite call
// whose number PIDEFGEN_FAIL_WRITE gives (counting from 1) fails without
// writing, as a write error that happens once would; every other call goes
// through. PIDEFGEN_RAISE_AT_WRITE instead raises the signal whose number
// PIDEFGEN_RAISE_SIGNAL gives at that call, as a user's interrupt would.
// With PIDEFGEN_COUNT_WRITES set, the program ends by printing the number
// of calls on standard error.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

extern "C" size_t __real_fwrite(const void *data, size_t size, size_t count, FILE *file);

namespace {

long calls = 0;

struct call_report {
  ~call_report() {
    if (std::getenv("PIDEFGEN_COUNT_WRITES") != nullptr) std::fprintf(stderr, "%ld\n", calls);
  }
} report_at_exit;

}  // namespace

extern "C" size_t __wrap_fwrite(const void *data, size_t size, size_t count, FILE *file) {
  ++calls;
  const char *failing = std::getenv("PIDEFGEN_FAIL_WRITE");
  if (failing != nullptr && std::atol(failing) == calls) {
    errno = EIO;
    return 0;
  }
  const char *raising = std::getenv("PIDEFGEN_RAISE_AT_WRITE");
  const char *signal_number = std::getenv("PIDEFGEN_RAISE_SIGNAL");
  if (raising != nullptr && signal_number != nullptr && std::atol(raising) == calls)
    std::raise(std::atoi(signal_number));
  return __real_fwrite(data, size, count, file);
}
