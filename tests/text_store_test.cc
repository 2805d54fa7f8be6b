#include "model/text_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every kept text stays as it was while the store grows by many blocks,
// including texts longer than a block and empty ones.
TEST(TextStoreTest, KeptTextsStayWhileTheStoreGrows) {
  text_store store;
  std::vector<std::string> texts;
  std::vector<std::string_view> kept;
  for (int i = 0; i < 20000; ++i) {
    // Mostly short texts; now and then an empty one or one of 100,000
    // bytes, more than a block.
    std::string text = i % 997 == 0 ? std::string(100000, static_cast<char>('a' + i % 26))
                       : i % 101 == 0 ? std::string()
                                      : "text " + std::to_string(i);
    kept.push_back(keep_text(&store, text));
    texts.push_back(std::move(text));
  }
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(kept[i], texts[i]) << "text " << i;
  EXPECT_GT(store.blocks.size(), 2u);
}

}  // namespace
