/*
 * Checks a prefix and derives the macro, object and guard names from it, then puts those names
 * into fixed header text.
 */
#include "writer/header_naming.h"

#include <utility>

static bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<header_naming> naming_for_prefix(std::string_view name) {
  // This also makes name[i - 1] below valid, as a '_' cannot be the first character.
  if (name.empty() || !is_letter(name.front()) || name.back() == '_') return std::nullopt;
  header_naming naming;
  naming.upper.clear();
  naming.lower.clear();
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (!is_letter(c) && !is_digit(c) && c != '_') return std::nullopt;
    if (c == '_' && name[i - 1] == '_') return std::nullopt;
    naming.upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    naming.lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  naming.guard = naming.upper + "_PROCESS_IMAGE_H";
  return naming;
}

std::string with_prefix(std::string text, const header_naming &naming) {
  const std::pair<std::string, std::string> names[] = {{"ECAT_", naming.upper + "_"}, {"ecat_", naming.lower + "_"}};
  // The search resumes after the inserted text, so a prefix such as MY_ECAT, which itself yields
  // "ECAT_", is not replaced again without end.
  for (const auto &[from, to] : names)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  return text;
}
