#include "driver/file_checks.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/stdio_file.h"

bool names_same_file(const char *first, const char *second) {
  std::error_code error;
  return std::filesystem::equivalent(first, second, error) && !error;
}

bool looks_like_xml(const char *path) {
  // Only a regular file is read: a pipe or a device such as /dev/stdout
  // would block or lose what it holds.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  stdio_file file(std::fopen(path, "rb"));
  if (file == nullptr) return false;
  int c = std::fgetc(file.get());
  if (c == 0xef) {
    // A UTF-8 byte order mark, or a first byte that is not '<'.
    if (std::fgetc(file.get()) != 0xbb || std::fgetc(file.get()) != 0xbf) return false;
    c = std::fgetc(file.get());
  }
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::fgetc(file.get());
  return c == '<';
}
