// Searches interleaved with adds, deletes and rewrites, checked call by call
// against a plain ordered model of the file: once without locks, where each
// search is a statement of its own, and once under write locks, where the
// searches step a cursor kept from call to call.
#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

struct Entry {
  int keyNo;
  std::string key;
  RecPtr ptr;
  std::string record;
};

bool Before(const Entry& a, const Entry& b) {
  return std::tie(a.keyNo, a.key, a.ptr) < std::tie(b.keyNo, b.key, b.ptr);
}

// The file as the calls should see it, and a handle's position in it.
struct Model {
  std::vector<Entry> entries;  // in (key number, key, pointer) order
  enum class At { kNowhere, kEntry, kBeforeFirst, kAfterLast } at = At::kNowhere;
  Entry position{};

  void Add(const Entry& e) {
    entries.insert(std::upper_bound(entries.begin(), entries.end(), e, Before), e);
  }
  void Remove(RecPtr ptr) {
    std::erase_if(entries, [&](const Entry& e) { return e.ptr == ptr; });
  }
  Entry* Find(RecPtr ptr) {
    for (Entry& e : entries)
      if (e.ptr == ptr) return &e;
    return nullptr;
  }
  std::vector<const Entry*> Keys(int keyNo) const {
    std::vector<const Entry*> keys;
    for (const Entry& e : entries)
      if (e.keyNo == keyNo) keys.push_back(&e);
    return keys;
  }

  // The status, key and pointer FindKey gives.
  struct Found {
    int status = 0;
    std::string key;
    RecPtr ptr = 0;
  };
  Found Hit(const Entry* e, int st = 0) {
    at = At::kEntry;
    position = *e;
    return {st, e->key, e->ptr};
  }
  Found End(int keyNo, int endStatus) const {
    return {Keys(keyNo).empty() ? status::kFileEmpty : endStatus, {}, 0};
  }
  Found Search(int mode, int keyNo, const std::string& key) {
    const std::vector<const Entry*> keys = Keys(keyNo);
    auto firstOrLast = [&](bool last) {
      if (keys.empty()) {
        at = At::kNowhere;
        return Found{status::kFileEmpty, {}, 0};
      }
      return Hit(last ? keys.back() : keys.front());
    };
    switch (mode) {
      case findmode::kFirst:
        return firstOrLast(false);
      case findmode::kLast:
        return firstOrLast(true);
      case findmode::kExact: {
        for (const Entry* e : keys)
          if (e->key >= key) return Hit(e, e->key == key ? 0 : status::kKeyNotFound);
        at = At::kAfterLast;
        position.keyNo = keyNo;
        return {status::kKeyNotFound, {}, 0};
      }
      default:
        break;
    }
    const bool forward = mode == findmode::kNext;
    const At behind = forward ? At::kBeforeFirst : At::kAfterLast;
    const At beyond = forward ? At::kAfterLast : At::kBeforeFirst;
    const int endStatus = forward ? status::kNoNextKey : status::kNoPrevKey;
    if (position.keyNo != keyNo || at == At::kNowhere || at == behind) return firstOrLast(!forward);
    if (at == beyond) return End(keyNo, endStatus);
    const Entry* next = nullptr;
    if (forward) {
      for (const Entry* e : keys)
        if (Before(position, *e)) {
          next = e;
          break;
        }
    } else {
      for (auto e = keys.rbegin(); e != keys.rend(); ++e)
        if (Before(**e, position)) {
          next = *e;
          break;
        }
    }
    if (next != nullptr) return Hit(next);
    at = beyond;
    return End(keyNo, endStatus);
  }
};

// Few distinct keys, so that runs of equal keys are common; bytes above 127
// and a key that is a prefix of another check the bytewise order.
const std::vector<std::string> kKeys = {"A", "AB", "B", "C", "C\xff", "\xff", "D", "E"};

void RandomWalk(bool locked, unsigned seed) {
  SCOPED_TRACE(std::string(locked ? "under write locks" : "without locks") + ", seed " +
               std::to_string(seed));
  testing::TempDir dir;
  const std::string name = dir.file("WALK.DXY");
  ASSERT_EQ(CreateFile(name, "01/02/93", 16, 400, "WALK"), 0);
  FileServices fs;
  int h = 0;
  ASSERT_EQ(OpenFile(fs, name, openmode::kShared, h), 0);
  Model model;
  std::mt19937 random(seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  if (locked) {
    ASSERT_EQ(WriteLock(fs, h), 0);
  }
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int keyNo = 1 + static_cast<int>(pick(10) == 0);  // mostly key number 1
    const std::string& key = kKeys[pick(kKeys.size())];
    const std::size_t action = pick(20);
    if (action < 4) {
      const std::string record = "R" + std::to_string(step);
      RecPtr ptr = 0;
      ASSERT_EQ(AddKey(fs, h, keyNo, key, ptr, record), 0);
      model.Add({keyNo, key, ptr, record});
    } else if (action < 5 && !model.entries.empty()) {
      // Mostly the record just found, as a program deleting as it walks.
      const Entry e =
          model.at == Model::At::kEntry && pick(2) == 0 && model.Find(model.position.ptr)
              ? model.position
              : model.entries[pick(model.entries.size())];
      ASSERT_EQ(DeleteRecord(fs, h, e.keyNo, e.key, e.ptr), 0);
      model.Remove(e.ptr);
    } else if (action < 8 && !model.entries.empty()) {
      Entry* e = model.at == Model::At::kEntry && model.Find(model.position.ptr) && pick(2) == 0
                     ? model.Find(model.position.ptr)
                     : &model.entries[pick(model.entries.size())];
      e->record = "W" + std::to_string(step);
      ASSERT_EQ(WriteRecord(fs, h, e->ptr, e->record), 0);
    } else if (action < 9 && locked) {
      // A commit ends the walk; the next search starts a new one.
      ASSERT_EQ(ReleaseLock(fs, h), 0);
      ASSERT_EQ(WriteLock(fs, h), 0);
    } else {
      static constexpr int kModes[] = {findmode::kNext,     findmode::kNext,  findmode::kNext,
                                       findmode::kExact,    findmode::kExact, findmode::kFirst,
                                       findmode::kPrevious, findmode::kLast};
      const int mode = kModes[pick(std::size(kModes))];
      std::string found = key;
      RecPtr ptr = -1;
      const Model::Found want = model.Search(mode, keyNo, key);
      ASSERT_EQ(FindKey(fs, h, mode, keyNo, found, ptr), want.status) << "mode " << mode;
      ASSERT_EQ(ptr, want.ptr) << "mode " << mode;
      if (ptr != 0) {
        EXPECT_EQ(found, want.key);
        std::string record;
        ASSERT_EQ(ReadRecord(fs, h, ptr, record), 0);
        EXPECT_EQ(record, model.Find(ptr)->record);
      }
    }
  }
  if (locked) {
    ASSERT_EQ(ReleaseLock(fs, h), 0);
  }
}

TEST(KeyedWalk, RandomChangesAndSearchesMatchAnOrderedModel) {
  for (const bool locked : {false, true}) {
    for (const unsigned seed : {1u, 2u, 3u}) RandomWalk(locked, seed);
  }
}

}  // namespace
}  // namespace qm
