// The data of a contact list with keypad search: its entries (listed numbers
// of the rule store, contacts, and a new-contact row), the search keys of
// each entry built by a background thread, the search text and the rows the
// list shows, in the order it shows them. The list control only displays
// the rows; the contacts tab and the contact pickers each own one model.
//
// Everything but the indexing runs on the list's own thread. The indexing
// thread writes only the entries' spellings, each before marking the entry
// indexed; an entry not indexed yet matches no search.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "callerid/contact_directory.h"
#include "callerid/name_spelling.h"
#include "platform/file_system.h"

namespace orvane {

// Display flags of a contact list.
inline constexpr uint32_t kListCheckBoxes = 0x1;
inline constexpr uint32_t kListPhotos = 0x4;
inline constexpr uint32_t kListGroupedContacts = 0x8;
inline constexpr uint32_t kListNewContactRow = 0x10;

inline constexpr size_t kMaxSearchKeys = 15;
// With fewer visible entries than this, search results are re-ordered.
inline constexpr size_t kReorderBelow = 30;
// Keys of the list besides digits and letters.
inline constexpr char16_t kKeyBackspace = 8;
inline constexpr char16_t kKeyClear = 12;
inline constexpr char16_t kKeyToggleMode = u'~';

// A number of one of the rule store's lists, shown without a contact.
struct NumberWithoutContact {
  std::u16string name;
  std::u16string number;
};

struct ListFilter {
  // A category index of the contact directory, or -1 for all.
  int category = -1;
  // Contacts not to list (the members a group has already).
  std::vector<int32_t> excluded;
};

class ContactListModel {
 public:
  struct Entry {
    // The contact, or null for a listed number and the new-contact row.
    Contact* contact = nullptr;
    bool newContactRow = false;
    std::u16string name;
    // A listed number's number.
    std::u16string number;
    bool checked = false;
    // The search state: where the search text matches, or -1 and 0, and in
    // which of the spellings (0: keys, k: otherKeys[k - 1]).
    int matchPosition = -1;
    int matchLength = 0;
    size_t matchSpelling = 0;
    bool visible = true;
    // The search length at which the entry was hidden.
    size_t hiddenAt = 0;
    // Written by the indexing thread before `indexed` is set: the spelling
    // of the name's likely reading, and those of its other common readings.
    NameSpelling keys;
    std::vector<NameSpelling> otherKeys;
    std::atomic<bool> indexed{false};

    // The spelling the search matched, or keys without a match.
    const NameSpelling& matchedKeys() const {
      return matchSpelling == 0 || matchSpelling > otherKeys.size() ? keys
                                                                    : otherKeys[matchSpelling - 1];
    }
  };

  // programFolder holds the tables "pyout.src" and "pyword.src" the
  // indexing thread reads.
  ContactListModel(FileSystem* files, std::u16string programFolder, uint32_t displayFlags,
                   bool fullSpelling, bool showSim);
  ~ContactListModel();
  ContactListModel(const ContactListModel&) = delete;
  ContactListModel& operator=(const ContactListModel&) = delete;

  // Refills the list: the listed numbers (unless the list has a new-contact
  // row, and only without a category filter), the directory's contacts that
  // pass the filter (and, without kListGroupedContacts, belong to no group),
  // and the new-contact row; then starts indexing and clears the search.
  // Contact pointers stay valid until the directory changes; refill then.
  void Fill(ContactDirectory& directory, const std::vector<NumberWithoutContact>& listed,
            const ListFilter& filter);

  // A key pressed on the list: backspace or "." removes the last search key,
  // the clear key clears the search, "#" and "1".."9" add a search key, a
  // letter (Latin, with or without marks, or Russian) adds the key of its
  // keypad digit, "~" toggles the search mode.
  // False for a key the list leaves to its view.
  bool HandleKey(char16_t key);
  // Adds a search key ("1".."9" or "#"); letter is the keyboard letter it
  // came from, or 0. False when the key is ignored (15 keys typed already).
  bool AddSearchKey(char16_t key, char16_t letter = 0);
  bool RemoveSearchKey();
  void ClearSearch();
  // Clears the search, rebuilds the keys in the other mode and tells the
  // mode listener the new FirstLetter setting.
  void ToggleSearchMode();
  // The list's own copy of ShowSIM: whether SIM entries are shown.
  void SetShowSim(bool show);

  // Takes one contact's entry out (after the contact was deleted).
  bool RemoveEntry(const Contact* contact);
  void SetChecked(size_t row, bool checked);
  void SetAllChecked(bool checked);
  // The checked entries in the order of the entries.
  std::vector<const Entry*> CheckedEntries() const;

  // Stops a running indexing thread and waits for it.
  void StopIndexing();
  // Waits until the indexing thread has finished its work.
  void WaitIndexed();
  bool indexing() const;

  void SetModeListener(std::function<void(bool firstLetter)> listener) {
    modeListener_ = std::move(listener);
  }
  // Called on the indexing thread when all keys are built.
  void SetIndexedListener(std::function<void()> listener);

  const std::vector<Entry*>& rows() const { return rows_; }
  size_t entryCount() const { return entries_.size(); }
  const Entry& entry(size_t i) const { return *entries_[i]; }
  const std::u16string& searchText() const { return search_; }
  bool fullSpelling() const { return fullSpelling_; }
  bool showSim() const { return showSim_; }
  uint32_t displayFlags() const { return flags_; }
  int rowHeight() const { return (flags_ & kListPhotos) ? 28 : 20; }

 private:
  // Builds the keys of every entry (all) or of those without keys.
  void StartIndexing(bool all);
  void RebuildRows();
  void Reorder();
  struct SearchMatch {
    size_t position = 0;
    size_t spelling = 0;
  };
  std::optional<SearchMatch> Match(const Entry& entry, char16_t letter, bool firstKey) const;
  // Records a match in the entry, or hides it at the search's length.
  void TakeMatch(Entry& entry, const std::optional<SearchMatch>& match);

  FileSystem* files_;
  std::u16string programFolder_;
  uint32_t flags_;
  bool fullSpelling_;
  bool showSim_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Entry*> rows_;
  std::u16string search_;
  std::function<void(bool)> modeListener_;

  std::thread indexer_;
  std::atomic<bool> stop_{false};
  mutable std::mutex indexMutex_;
  std::condition_variable indexDone_;
  bool indexRunning_ = false;
  std::function<void()> indexedListener_;
};

}  // namespace orvane
