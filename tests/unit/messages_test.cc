// The stored texts: each UTF-8 form is its GBK bytes as the system's own
// converter reads them, and each text is stored once.
#include "core/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "readable_messages.h"

namespace vornix {
namespace {

TEST(StoredTexts, EachUtf8FormIsItsGbkBytesConverted) {
  ASSERT_GT(messages::kStoredTextCount, 0u);
  for (size_t i = 0; i < messages::kStoredTextCount; ++i) {
    const messages::StoredText& stored = messages::kStoredTexts[i];
    EXPECT_EQ(testing::Utf8FromGbk(stored.gbk), stored.utf8);
  }
}

TEST(StoredTexts, EveryTextTheCoreShowsIsStoredOnce) {
  const char* shown[] = {messages::kCaptionError,     messages::kCaptionPlainError,
                         messages::kIphlpapiNotFound, messages::kLoadGetAdaptersInfo,
                         messages::kAllocationFailed, messages::kCallGetAdaptersInfo,
                         messages::kLoadSendARP,      messages::kGetSerialNumberError};
  std::set<std::string> stored;
  for (size_t i = 0; i < messages::kStoredTextCount; ++i) {
    EXPECT_TRUE(stored.insert(messages::kStoredTexts[i].gbk).second) << "stored twice";
  }
  for (const char* text : shown) {
    EXPECT_EQ(stored.count(text), 1u) << testing::Utf8FromGbk(text);
    EXPECT_NE(messages::StoredUtf8(std::string(text).c_str()), nullptr);
  }
  EXPECT_EQ(messages::StoredUtf8("not a stored text"), nullptr);
}

}  // namespace
}  // namespace vornix
