// Contacts on a test phone: the real pinyin table in the program folder,
// contacts saved through the phone's object model, SIM entries.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "platform/contact_store.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_device.h"

namespace orvane::test {

inline std::vector<uint8_t> HostFileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// The pinyin table and the reading table built by this project.
inline std::vector<uint8_t> BuiltPinyinTable() {
  return HostFileBytes(ORVANE_PINYIN_TABLE_FILE);
}
inline std::vector<uint8_t> BuiltPinyinWords() {
  return HostFileBytes(ORVANE_PINYIN_WORDS_FILE);
}

// Installs both into the program folder (without the reading table, names
// are read character by character).
inline void InstallPinyinTable(TestDevice& phone, bool withWords = true) {
  const auto bytes = BuiltPinyinTable();
  ASSERT_EQ(bytes.size(), 45132u) << ORVANE_PINYIN_TABLE_FILE;
  ASSERT_TRUE(CreateDirectories(phone.files(), kProgramFolder));
  ASSERT_TRUE(WriteFileAtomically(phone.files(), std::u16string(kProgramFolder) + u"pyout.src",
                                  bytes.data(), bytes.size()));
  if (!withWords) return;
  const auto words = BuiltPinyinWords();
  ASSERT_GT(words.size(), 1000u) << ORVANE_PINYIN_WORDS_FILE;
  ASSERT_TRUE(WriteFileAtomically(phone.files(), std::u16string(kProgramFolder) + u"pyword.src",
                                  words.data(), words.size()));
}

inline ContactItem Person(
    std::u16string name,
    std::initializer_list<std::pair<ContactNumberField, std::u16string>> numbers = {}) {
  ContactItem item;
  item.fileAs = std::move(name);
  for (const auto& [field, number] : numbers) item.number(field) = number;
  return item;
}

// Saves a contact through the phone's object model; its identifier.
inline int32_t SaveContact(TestDevice& phone, ContactItem item) {
  auto session = phone.device().contacts().Logon();
  EXPECT_TRUE(session && session->Save(item));
  return item.oid;
}

inline void PutSimEntry(TestDevice& phone, int index, std::u16string name, std::u16string number) {
  auto sim = phone.device().sim().Open();
  ASSERT_TRUE(sim);
  ASSERT_TRUE(
      sim->Write(kSimPhoneBookStorage, index, SimEntry{std::move(number), std::move(name)}));
}

}  // namespace orvane::test
