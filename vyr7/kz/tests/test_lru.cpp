/*
 * Drives a cache with a byte budget through scripted steps and checks what it holds after each
 * one. Keep adds an entry with a stated size, Find looks one up and also renews it, and Bytes
 * gives the sum of the sizes held. A second test stores shared pointers, whose use counts show
 * when the cache lets go of a value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kzlru.h"

namespace {

using Cache = KZLeastRecentlyUsed<std::string, int>;

// The keys the cache holds, the most recently used first (as found, each a use).
std::vector<std::string> KeptKeys(Cache& cache, const std::vector<std::string>& asked) {
  std::vector<std::string> kept;
  for (const std::string& key : asked)
    if (cache.Find(key) != nullptr) kept.push_back(key);
  return kept;
}

TEST(LeastRecentlyUsed, KeepingBeyondTheBudgetForgetsTheLeastRecentlyUsedTable) {
  struct Step {
    const char* what;
    const char* key;  // kept (counted as `bytes`), or found when `bytes` is 0
    size_t bytes;
    bool answer;
    size_t bytes_after;
  };
  // A budget of 10.
  const Step steps[] = {
      {"a first entry", "a", 4, true, 4},
      {"a second", "b", 4, true, 8},
      {"a key kept already keeps nothing", "a", 1, false, 8},
      {"too large for the budget alone", "big", 11, false, 8},
      {"a use of the older", "a", 0, true, 8},
      {"a third goes past the budget: b, used least lately, goes", "c", 3, true, 7},
      {"b is gone", "b", 0, false, 7},
      {"up to exactly the budget", "d", 3, true, 10},
      {"one more forgets a, then c", "e", 5, true, 8},
  };
  Cache cache(10);
  // Order matters, since each step starts from what the earlier ones left. Keeping c (3) on top of
  // a and b (8) would make 11, so b goes: 4 + 3 = 7. Keeping e (5) on top of 10 would make 15;
  // dropping a leaves 11, still too much, so c goes as well and 8 remain.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.bytes == 0) {
      EXPECT_EQ(cache.Find(step.key) != nullptr, step.answer);
    } else {
      EXPECT_EQ(cache.Keep(step.key, static_cast<int>(step.bytes), step.bytes), step.answer);
    }
    EXPECT_EQ(cache.Bytes(), step.bytes_after);
  }
  EXPECT_EQ(KeptKeys(cache, {"a", "b", "c", "d", "e"}), (std::vector<std::string>{"d", "e"}));
  EXPECT_EQ(*cache.Find("e"), 5);
}

TEST(LeastRecentlyUsed, ForgottenAndClearedValuesAreReleased) {
  KZLeastRecentlyUsed<int, std::shared_ptr<int>> cache(2);
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  EXPECT_TRUE(cache.Keep(1, first, 1));
  EXPECT_TRUE(cache.Keep(2, second, 1));
  EXPECT_TRUE(cache.Keep(3, std::make_shared<int>(3), 1));
  EXPECT_EQ(first.use_count(), 1) << "forgotten past the budget";
  // One reference is the local variable, the other the cache's own copy.
  EXPECT_EQ(second.use_count(), 2);
  cache.Clear();
  EXPECT_EQ(second.use_count(), 1);
  EXPECT_EQ(cache.Bytes(), 0u);
  EXPECT_EQ(cache.Count(), 0u);
}

}  // namespace
