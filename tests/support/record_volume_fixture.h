// A test phone with the record volume "\test.vol" mounted, for the tests of
// record databases.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/record_database.h"
#include "tests/support/test_device.h"

namespace orvane::test {

inline constexpr char16_t kTestVolume[] = u"\\test.vol";

class RecordVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    volume_ = phone_.device().records().MountVolume(kTestVolume, MountMode::OpenAlways);
    ASSERT_TRUE(volume_);
  }

  // The records a walk of the handle meets, in its order.
  static std::vector<RecordId> Walk(RecordDatabase& db) {
    std::vector<RecordId> ids;
    for (RecordId id = db.SeekFirst(); id != 0; id = db.SeekNext()) ids.push_back(id);
    return ids;
  }

  TestDevice phone_;
  std::unique_ptr<RecordVolume> volume_;
};

}  // namespace orvane::test
