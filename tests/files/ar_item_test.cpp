// The A/R item: its record bytes, the type vocabulary and its pick list,
// the 13-character keys, and walking one customer's items in a keyed file.
#include "files/ar_item.h"

#include <gtest/gtest.h>

#include "console/dates.h"
#include "shared/convert.h"
#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

TEST(ArItem, AServiceChargeItemHasTheBytesOfTheRecordTable) {
  int ending = 0;
  ASSERT_EQ(DateToDays("01/31/93", ending), 0);
  std::string record;
  ASSERT_EQ(BuildItem(ServiceChargeItem("AB", "000123", ending, 150), record), 0);
  const std::string date = PackInt2(ending);
  EXPECT_EQ(record, "AB    000123V" + std::string(" ") + date + date + date + PackInt2(0) +
                        PackNumber(150) + "SER. CHG. ");
  EXPECT_EQ(record.size(), static_cast<std::size_t>(kItemRecordLength));
  EXPECT_EQ(record.substr(0, kItemKeyLength), ItemKey("AB", "000123", 'V'));

  Item payment{"C00001", "000124", 'P', ' ', ending, ending + 30, ending, 7, -1234, "CHECK 9910"};
  ASSERT_EQ(BuildItem(payment, record), 0);
  EXPECT_EQ(DecodeItem(record), payment);
  payment.description = "ELEVEN CHARS";
  EXPECT_EQ(BuildItem(payment, record), status::kOverflow);
}

TEST(ArItem, TheTypeVocabularyAndItsPickList) {
  std::string letters, debits;
  for (const TransactionType& t : TransactionTypes()) {
    if (t.letter != 0) letters += t.letter;
    EXPECT_EQ(TypeOfLetter(t.letter), t.letter != 0 ? &t : nullptr) << t.code;
  }
  EXPECT_EQ(letters, "SRPCFABEXYZV");
  for (char c = 'A'; c <= 'Z'; ++c)
    if (IsDebitLetter(c)) debits += c;
  EXPECT_EQ(debits, "BFSVXYZ");
  EXPECT_EQ(TypeOfLetter(kTransferInLetter), nullptr);
  EXPECT_EQ(TypeOfLetter(kCreditAppliedLetter), nullptr);

  const auto list = TransactionTypeList();
  EXPECT_EQ(list[0], "01Y01021032312780214< SELECT TRANSACTION TYPE >");
  EXPECT_EQ(list[1], " SA - SALE <000>");
  EXPECT_EQ(list[12], " SC - SERVICE CHARGE <000>");
  EXPECT_EQ(list[14], " BD - B.D. WRITEOFF <000>");
}

TEST(ArItem, OnlyKeysOfExactlyThirteenCharactersAreItems) {
  const std::string item = testing::Key("AB    000123S");
  struct Case {
    std::string key;
    bool item;
  };
  const Case cases[] = {
      {item, true},
      {testing::Key("AB    0     T"), true},  // open credit
      {testing::Key("AB    000123"), false},  // no letter
      {testing::Key("AB"), false},            // a customer's key
      {testing::Key("AB    000123SX"), false},
      {"AB    000123S", true},  // not padded
      {"AB    00012", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsItemKey(c.key), c.item) << "'" << c.key << "'";
  EXPECT_TRUE(IsItemOf(item, "AB"));
  EXPECT_TRUE(IsItemOf(item, "AB    "));
  EXPECT_FALSE(IsItemOf(item, "ABC"));
  EXPECT_FALSE(IsItemOf(testing::Key("ABC   000123S"), "AB"));
}

struct ItemWalkTest : testing::KeyedFileFixture {
  FileSlot slot;
  void SetUp() override {
    KeyedFileFixture::SetUp();
    Make(kItemFileRecordLength, 100);
    slot.FileHandle = handle;
  }
  // The keys a walk of the customer gives, and the status that ended it.
  std::vector<std::string> Walk(const std::string& id, int& end) {
    std::vector<std::string> keys;
    ItemWalk walk{fs, slot, id};
    for (int st = walk.First(); st == 0; st = walk.Next()) {
      keys.push_back(slot.KeyText);
      EXPECT_EQ(Read(slot.RecPtr).substr(0, kItemKeyLength), slot.KeyText);
    }
    end = walk.endStatus;
    return keys;
  }
  using Keys = std::vector<std::string>;
};

TEST_F(ItemWalkTest, ACustomersItemsInKeyOrderAndNothingElse) {
  int end = -1;
  EXPECT_EQ(Walk("AB", end), Keys{});
  EXPECT_EQ(end, status::kNoNextKey) << "an empty file has no items";
  for (const char* key : {"AB    000124S", "AB    000123S", "AB    000123P", "AB    0     T",
                          "AD    000200S", "AE    000300S", "AE    000301", "AE    000302S"}) {
    Add(key, key);
  }
  EXPECT_EQ(Walk("AB", end),
            (Keys{"AB    0     T", "AB    000123P", "AB    000123S", "AB    000124S"}));
  EXPECT_EQ(end, status::kNoNextKey);
  // No items: the search lands on the next customer's key and stops there.
  EXPECT_EQ(Walk("AC", end), Keys{});
  EXPECT_EQ(end, status::kNoNextKey);
  // A key that is not an item's ends the walk.
  EXPECT_EQ(Walk("AE", end), Keys{"AE    000300S"});
  // Past the last key of the file.
  EXPECT_EQ(Walk("ZZ", end), Keys{});
  EXPECT_EQ(end, status::kNoNextKey);
  // A search that fails is the walk's status.
  slot.FileHandle = 99;
  EXPECT_EQ(Walk("AB", end), Keys{});
  EXPECT_EQ(end, status::kBadHandle);
}

}  // namespace
}  // namespace qm
