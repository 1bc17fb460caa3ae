/*
 * Keeps the entries of a keypad-searchable contact list and derives the shown rows from them. Fill
 * builds the entries and starts a background thread that writes each entry's spellings.
 * AddSearchKey, RemoveSearchKey and ClearSearch then hide or show entries by matching the search
 * text against those spellings, and each ends in RebuildRows, which recomputes the shown order.
 * The thread works on raw Entry pointers, so every path that frees entries or rewrites their keys
 * stops it first. Check marks live in the entries, so they survive search changes and row
 * rebuilds.
 */
#include "ui/contact_list_model.h"

#include <algorithm>

#include "callerid/pinyin_table.h"
#include "resources/string_table.h"
#include "ui/keypad_search.h"

namespace orvane {
namespace {

// String 40498: the text of the new-contact row.
constexpr uint32_t kNewContactText = 40498;

bool IsSearchKey(char16_t key) {
  return (key >= u'1' && key <= u'9') || key == u'#';
}

}  // namespace

ContactListModel::ContactListModel(FileSystem* files, std::u16string programFolder,
                                   uint32_t displayFlags, bool fullSpelling, bool showSim)
    : files_(files),
      programFolder_(std::move(programFolder)),
      flags_(displayFlags),
      fullSpelling_(fullSpelling),
      showSim_(showSim) {}

ContactListModel::~ContactListModel() {
  StopIndexing();
}

void ContactListModel::Fill(ContactDirectory& directory,
                            const std::vector<NumberWithoutContact>& listed,
                            const ListFilter& filter) {
  // Stopping first keeps the thread from writing into entries about to be freed; rows_ is cleared
  // at once because it points into entries_.
  StopIndexing();
  search_.clear();
  entries_.clear();
  rows_.clear();
  // Listed numbers come first among the entries and are left out of lists with a new-contact row
  // or a category filter.
  if (!(flags_ & kListNewContactRow) && filter.category < 0) {
    for (const NumberWithoutContact& n : listed) {
      auto entry = std::make_unique<Entry>();
      entry->name = n.name;
      entry->number = n.number;
      entries_.push_back(std::move(entry));
    }
  }
  directory.ForEachContact([&](Contact& c) {
    if (filter.category >= 0 && std::find(c.categories.begin(), c.categories.end(),
                                          filter.category) == c.categories.end()) {
      return;
    }
    if (std::find(filter.excluded.begin(), filter.excluded.end(), c.id) != filter.excluded.end()) {
      return;
    }
    if (!(flags_ & kListGroupedContacts) && c.group != nullptr) return;
    auto entry = std::make_unique<Entry>();
    entry->contact = &c;
    entry->name = c.name;
    entries_.push_back(std::move(entry));
  });
  // The new-contact row is appended last here, but RebuildRows moves it to the top.
  if (flags_ & kListNewContactRow) {
    auto entry = std::make_unique<Entry>();
    entry->newContactRow = true;
    entry->name = LoadString(kNewContactText);
    entries_.push_back(std::move(entry));
  }
  StartIndexing(true);
  RebuildRows();
}

void ContactListModel::StartIndexing(bool all) {
  StopIndexing();
  std::vector<Entry*> work;
  for (auto& e : entries_) {
    // With all, built keys are discarded so a new spelling mode takes effect; otherwise only
    // entries an earlier run did not reach are queued.
    if (all) e->indexed.store(false, std::memory_order_relaxed);
    if (!e->indexed.load(std::memory_order_relaxed)) work.push_back(e.get());
  }
  // No thread starts without work, so indexing() stays false and the indexed listener is not
  // called; stop_ stays set from StopIndexing until a run with work.
  if (work.empty()) return;
  stop_ = false;
  {
    std::lock_guard lock(indexMutex_);
    indexRunning_ = true;
  }
  const SpellingMode mode = fullSpelling_ ? SpellingMode::FullSpelling : SpellingMode::FirstLetter;
  // The entries must outlive the thread, which joining before any erase or clear ensures.
  indexer_ = std::thread([this, work = std::move(work), mode] {
    // A table that cannot be read leaves Chinese characters unspelled.
    const PinyinTable table = files_ ? PinyinTable::Load(*files_, programFolder_) : PinyinTable();
    for (Entry* e : work) {
      if (stop_) break;
      std::vector<NameSpelling> spellings = SpellNameVariants(e->name, table, mode);
      e->keys = std::move(spellings.front());
      e->otherKeys.assign(std::make_move_iterator(spellings.begin() + 1),
                          std::make_move_iterator(spellings.end()));
      // Release pairs with the acquire load in Match, so once the list thread sees indexed it also
      // sees complete keys.
      e->indexed.store(true, std::memory_order_release);
    }
    // Copied under the lock and called outside it, so SetIndexedListener never waits on a running
    // callback; a stopped run skips it.
    std::function<void()> listener;
    {
      std::lock_guard lock(indexMutex_);
      listener = indexedListener_;
    }
    if (listener && !stop_) listener();
    {
      std::lock_guard lock(indexMutex_);
      indexRunning_ = false;
    }
    indexDone_.notify_all();
  });
}

void ContactListModel::StopIndexing() {
  stop_ = true;
  if (indexer_.joinable()) indexer_.join();
  std::lock_guard lock(indexMutex_);
  indexRunning_ = false;
}

void ContactListModel::WaitIndexed() {
  std::unique_lock lock(indexMutex_);
  indexDone_.wait(lock, [this] { return !indexRunning_; });
}

bool ContactListModel::indexing() const {
  std::lock_guard lock(indexMutex_);
  return indexRunning_;
}

void ContactListModel::SetIndexedListener(std::function<void()> listener) {
  std::lock_guard lock(indexMutex_);
  indexedListener_ = std::move(listener);
}

bool ContactListModel::HandleKey(char16_t key) {
  // Order matters: '.' counts as backspace, and '#' and '1'..'9' are taken as keys before any
  // letter lookup.
  if (key == kKeyBackspace || key == u'.') {
    RemoveSearchKey();
  } else if (key == kKeyClear) {
    ClearSearch();
  } else if (IsSearchKey(key)) {
    AddSearchKey(key);
  } else if (key == kKeyToggleMode) {
    ToggleSearchMode();
  } else if (const char16_t letter = KeypadLetter(key)) {
    AddSearchKey(KeypadDigit(letter), letter);
  } else {
    return false;
  }
  return true;
}

std::optional<ContactListModel::SearchMatch> ContactListModel::Match(const Entry& entry,
                                                                     char16_t letter,
                                                                     bool firstKey) const {
  // An entry whose keys are not written yet never matches, so the key being added hides it even if
  // its name would match.
  if (!entry.indexed.load(std::memory_order_acquire)) return std::nullopt;
  if (const auto at = FindSearchMatch(entry.keys, search_, fullSpelling_, firstKey, letter)) {
    return SearchMatch{*at, 0};
  }
  for (size_t k = 0; k < entry.otherKeys.size(); ++k) {
    if (const auto at =
            FindSearchMatch(entry.otherKeys[k], search_, fullSpelling_, firstKey, letter)) {
      return SearchMatch{*at, k + 1};
    }
  }
  return std::nullopt;
}

void ContactListModel::TakeMatch(Entry& entry, const std::optional<SearchMatch>& match) {
  if (!match) {
    // Hidden with its last match, which holds again when the key is taken back.
    entry.visible = false;
    // hiddenAt includes the key just added: a miss on the second key stores 2, and RemoveSearchKey
    // shows the entry again when the length drops from 2.
    entry.hiddenAt = search_.size();
    return;
  }
  entry.matchPosition = static_cast<int>(match->position);
  entry.matchLength = static_cast<int>(search_.size());
  entry.matchSpelling = match->spelling;
}

bool ContactListModel::AddSearchKey(char16_t key, char16_t letter) {
  if (!IsSearchKey(key) || search_.size() >= kMaxSearchKeys) return false;
  const bool firstKey = search_.empty();
  search_ += key;
  for (auto& e : entries_) {
    // Hidden entries and the new-contact row are skipped, so an added key can only hide more
    // entries and the new-contact row always stays.
    if (!e->visible || e->newContactRow) continue;
    TakeMatch(*e, Match(*e, letter, firstKey));
  }
  RebuildRows();
  return true;
}

bool ContactListModel::RemoveSearchKey() {
  if (search_.empty()) return false;
  const size_t removed = search_.size();
  search_.pop_back();
  for (auto& e : entries_) {
    // Entries hidden by a shorter search stay hidden; a re-shown entry keeps its match from before
    // it was hidden, which fits the shortened text.
    if (!e->visible && e->hiddenAt == removed) {
      e->visible = true;
      e->hiddenAt = 0;
    }
    if (!e->visible || e->newContactRow) continue;
    if (search_.empty()) {
      e->matchPosition = -1;
      e->matchLength = 0;
      e->matchSpelling = 0;
    } else if (e->matchLength > static_cast<int>(search_.size())) {
      TakeMatch(*e, Match(*e, 0, search_.size() == 1));
    }
  }
  RebuildRows();
  return true;
}

void ContactListModel::ClearSearch() {
  search_.clear();
  for (auto& e : entries_) {
    e->visible = true;
    e->hiddenAt = 0;
    e->matchPosition = -1;
    e->matchLength = 0;
    e->matchSpelling = 0;
  }
  RebuildRows();
}

void ContactListModel::ToggleSearchMode() {
  ClearSearch();
  StopIndexing();
  fullSpelling_ = !fullSpelling_;
  // The listener receives the FirstLetter setting, the inverse of fullSpelling_.
  if (modeListener_) modeListener_(!fullSpelling_);
  StartIndexing(true);
}

void ContactListModel::SetShowSim(bool show) {
  showSim_ = show;
  RebuildRows();
}

void ContactListModel::RebuildRows() {
  rows_.clear();
  Entry* special = nullptr;
  // Walking backwards and reversing at the end puts the new-contact row first and keeps the rest
  // in entry order: entries A, B, N (new) give rows N, A, B.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Entry* e = it->get();
    if (!e->visible) continue;
    if (e->newContactRow) {
      special = e;
      continue;
    }
    // SIM entries are filtered only here, so toggling showSim keeps their search state.
    if (!showSim_ && e->contact && (e->contact->flags & kContactSimEntry)) continue;
    rows_.push_back(e);
  }
  if (special) rows_.push_back(special);
  std::reverse(rows_.begin(), rows_.end());
  if (!search_.empty()) Reorder();
}

void ContactListModel::Reorder() {
  // The new-contact row stays first, and only 1 to 29 remaining rows are sorted; longer result
  // lists keep the entries' order.
  const auto first = rows_.begin() + (!rows_.empty() && rows_.front()->newContactRow ? 1 : 0);
  const auto count = static_cast<size_t>(rows_.end() - first);
  if (count == 0 || count >= kReorderBelow) return;
  std::stable_sort(first, rows_.end(), [](const Entry* a, const Entry* b) {
    const bool ca = a->contact != nullptr, cb = b->contact != nullptr;
    if (ca != cb) return ca;  // contacts before listed numbers
    return a->name.size() < b->name.size();
  });
}

bool ContactListModel::RemoveEntry(const Contact* contact) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [contact](const auto& e) { return e->contact == contact; });
  if (it == entries_.end()) return false;
  // The thread may hold a pointer to the entry about to be erased, so it is joined first.
  StopIndexing();
  entries_.erase(it);
  // Finish the keys of the entries left; the ones built stay as they are.
  StartIndexing(false);
  RebuildRows();
  return true;
}

void ContactListModel::SetChecked(size_t row, bool checked) {
  // row indexes the shown rows, not the entries; an out-of-range row is ignored.
  if (row < rows_.size()) rows_[row]->checked = checked;
}

void ContactListModel::SetAllChecked(bool checked) {
  for (Entry* e : rows_) e->checked = checked;
}

std::vector<const ContactListModel::Entry*> ContactListModel::CheckedEntries() const {
  std::vector<const Entry*> out;
  // Hidden entries count too, so marks set before a search narrowed the list are kept.
  for (const auto& e : entries_) {
    if (e->checked) out.push_back(e.get());
  }
  return out;
}

}  // namespace orvane
