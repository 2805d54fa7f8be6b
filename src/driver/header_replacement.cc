#include "driver/header_replacement.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "model/stdio_file.h"
#include "model/variable_list.h"

namespace fs = std::filesystem;

namespace {

// The temporary file that a signal must remove: a fixed buffer, since the
// handler may only call what is safe in a signal handler.
char pending_path[4096];
volatile std::sig_atomic_t pending = 0;

extern "C" void remove_pending_and_end(int signal_number) {
  if (pending) std::remove(pending_path);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

const int ending_signals[] = {
    SIGINT, SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

// Signals that the caller ignores stay ignored, as with nohup.
void catch_ending_signals() {
  for (int signal_number : ending_signals) {
    auto previous = std::signal(signal_number, remove_pending_and_end);
    if (previous == SIG_IGN) std::signal(signal_number, SIG_IGN);
  }
}

// The file that path names in the end, following symbolic links; path
// itself when it names none.
fs::path link_target(const fs::path &path) {
  fs::path target = path;
  std::error_code error;
  // As many links as the system follows before it gives up.
  for (int step = 0; step < 40 && fs::is_symlink(fs::symlink_status(target, error)); ++step) {
    fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

// The temporary file beside the header: created exclusively, removed by
// the destructor unless it has been renamed over the header.
struct temporary_file {
  std::string path;
  bool renamed = false;

  ~temporary_file() {
    if (path.empty() || renamed) return;
    pending = 0;
    std::remove(path.c_str());
  }
};

// Creates the file that pattern names, replacing its XXXXXX, and registers
// it for removal; returns its descriptor, or -1 with errno set.
int create_registered(std::string *pattern, temporary_file *temporary) {
  catch_ending_signals();
#ifndef _WIN32
  // No signal may come between the file's creation and its registration.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int signal_number : ending_signals) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &previous);
#endif
  int descriptor = mkstemp(pattern->data());
  int create_error = errno;
  if (descriptor >= 0) {
    temporary->path = *pattern;
    std::memcpy(pending_path, pattern->c_str(), pattern->size() + 1);
    pending = 1;
  }
#ifndef _WIN32
  sigprocmask(SIG_SETMASK, &previous, nullptr);
#endif
  errno = create_error;
  return descriptor;
}

// The name of the temporary file beside an output called name:
// ".<name>.XXXXXX", the name cut where that would pass the folder's limit
// on a name's length, so that every output whose name fits gets one.
std::string temporary_name(const fs::path &folder, const std::string &name) {
  size_t limit = 255;
#ifndef _WIN32
  const long most = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (most > 0) limit = static_cast<size_t>(most);
#else
  (void)folder;
#endif
  const std::string suffix = ".XXXXXX";
  const size_t room = limit > suffix.size() + 1 ? limit - suffix.size() - 1 : 0;
  return "." + name.substr(0, utf8_cut_length(name, room)) + suffix;
}

// Creates the temporary file beside target with the given mode, for text or
// bytes; returns the open stream, or null with errno set.
FILE *create_temporary(const fs::path &target, unsigned mode, bool text, temporary_file *temporary) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / temporary_name(folder, target.filename().string())).string();
  if (pattern.size() >= sizeof pending_path) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  int descriptor = create_registered(&pattern, temporary);
  if (descriptor < 0) return nullptr;
#ifdef _WIN32
  // A header is text: line ends become CR LF, as in a plain run.
  _setmode(descriptor, text ? _O_TEXT : _O_BINARY);
  (void)mode;
#else
  (void)text;
  if (fchmod(descriptor, static_cast<mode_t>(mode)) != 0) {
    int error = errno;
    close(descriptor);
    errno = error;
    return nullptr;
  }
#endif
  FILE *file = fdopen(descriptor, "w");
  if (file == nullptr) {
    int error = errno;
    close(descriptor);
    errno = error;
  }
  return file;
}

// Whether the two files hold the same bytes. A file that cannot be read
// counts as different, so that the header is replaced as before.
bool same_bytes(const fs::path &first, const fs::path &second) {
  std::error_code error;
  const auto first_size = fs::file_size(first, error);
  if (error) return false;
  const auto second_size = fs::file_size(second, error);
  if (error || first_size != second_size) return false;
  stdio_file a(std::fopen(first.string().c_str(), "rb"));
  stdio_file b(std::fopen(second.string().c_str(), "rb"));
  if (a == nullptr || b == nullptr) return false;
  static char a_bytes[1 << 16], b_bytes[1 << 16];
  for (;;) {
    const size_t a_read = std::fread(a_bytes, 1, sizeof a_bytes, a.get());
    const size_t b_read = std::fread(b_bytes, 1, sizeof b_bytes, b.get());
    if (a_read != b_read || std::memcmp(a_bytes, b_bytes, a_read) != 0) return false;
    if (a_read < sizeof a_bytes) return !std::ferror(a.get()) && !std::ferror(b.get());
  }
}

// The mode of a file that a plain run creates: what umask leaves of 0666.
unsigned created_file_mode() {
#ifdef _WIN32
  return 0666;
#else
  mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
#endif
}

}  // namespace

int replace_output_file(const char *path, const output_writing &write, bool text) {
  // What the path names in the end, links followed.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  unsigned mode = 0;
  if (status.type() == fs::file_type::not_found) {
    mode = created_file_mode();
  } else if (status.type() == fs::file_type::regular) {
    mode = static_cast<unsigned>(status.permissions() & fs::perms::mask);
  } else {
    // A device, a pipe, or what cannot be looked at: written in place.
    errno = 0;
    FILE *file = open_output_file(path, text);
    if (file == nullptr) return error_number_or_eio();
    return write_and_close(file, write);
  }
  // The file to replace or create, where a link names it.
  const fs::path target = link_target(path);
  temporary_file temporary;
  errno = 0;
  FILE *file = create_temporary(target, mode, text, &temporary);
  if (file == nullptr) return error_number_or_eio();
  if (int write_error = write_and_close(file, write)) return write_error;
  // A header that already holds these bytes is left alone, with its time
  // stamp: a build that restats it (Ninja, Make's stamp rules) then
  // compiles nothing again.
  if (status.type() == fs::file_type::regular && same_bytes(temporary.path, target)) return 0;
  fs::rename(temporary.path, target, error);
  if (error) return error.value();
  temporary.renamed = true;
  pending = 0;
  return 0;
}
