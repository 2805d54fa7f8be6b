// Linked into a copy of the program with -Wl,--wrap=fwrite: the fwrite call
// whose number PIDEFGEN_FAIL_WRITE gives (counting from 1) fails without
// writing, as a write error that happens once would; every other call goes
// through. With PIDEFGEN_COUNT_WRITES set, the program ends by printing the
// number of calls on standard error.
#include <cerrno>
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
  return __real_fwrite(data, size, count, file);
}
