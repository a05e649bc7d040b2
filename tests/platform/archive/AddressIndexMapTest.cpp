// The storing archive's map from object addresses to indexes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/archive/AddressIndexMap.h"

namespace {

TEST(AddressIndexMap, FindsEveryStoredAddressAndNoOther) {
  std::vector<long long> objects(50000);  // side by side, as objects of one allocation run lie
  platform::AddressIndexMap map;
  EXPECT_EQ(map.Find(&objects[0]), 0u);
  for (std::size_t i = 0; i < objects.size(); i += 2) map.Insert(&objects[i], static_cast<std::uint32_t>(i + 1));
  EXPECT_EQ(map.Size(), objects.size() / 2);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::uint32_t expected = i % 2 == 0 ? static_cast<std::uint32_t>(i + 1) : 0u;
    ASSERT_EQ(map.Find(&objects[i]), expected) << i;
  }
}

}  // namespace
