// Texts kept for as long as the store lives, in blocks that never move: a
// view of a kept text stays valid, and keeping one costs no allocation of
// its own. The names of a large list would otherwise each be a string on
// the heap.
#ifndef PIDEFGEN_MODEL_TEXT_STORE_H
#define PIDEFGEN_MODEL_TEXT_STORE_H

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

struct text_store {
  std::vector<std::unique_ptr<char[]>> blocks;
  char *next = nullptr;  // the first unused byte of the last block
  size_t room = 0;       // how many bytes from next are unused
};

// Room for length bytes in the store, for the caller to fill. Throws
// std::bad_alloc when no memory is left.
char *text_room(text_store *store, size_t length);

// Copies text into the store and returns a view of the copy. Throws
// std::bad_alloc when no memory is left.
std::string_view keep_text(text_store *store, std::string_view text);

#endif
