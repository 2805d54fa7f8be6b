#include "model/text_store.h"

#include <algorithm>
#include <cstring>

namespace {

// Large enough that the blocks are few, small enough that a short list
// wastes little; a longer text gets a block of its own size.
constexpr size_t block_size = size_t{1} << 16;

}  // namespace

char *text_room(text_store *store, size_t length) {
  if (length > store->room) {
    // What is left of the last block, less than length, is given up.
    const size_t size = std::max(block_size, length);
    store->blocks.emplace_back(new char[size]);
    store->next = store->blocks.back().get();
    store->room = size;
  }
  char *room = store->next;
  store->next += length;
  store->room -= length;
  return room;
}

std::string_view keep_text(text_store *store, std::string_view text) {
  if (text.empty()) return {};
  char *copy = text_room(store, text.size());
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}
