/*
 * Turns a vCard file into contacts and warnings. FileText brings the bytes to UTF-8, LogicalLines
 * joins folded and encoded continuations, and ParseProperty splits each line into group, name,
 * parameters and value. ParseVCards follows BEGIN and END, skipping cards embedded after an empty
 * AGENT, and hands each card's properties to a CardReader. The reader holds them until the card
 * ends, then applies them in order, decodes their text by the card's version and character set,
 * places phone numbers into fields and caps long texts. Warnings carry the card's 1-based number
 * and are gathered in the result.
 */
#include "phone/vcard.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "base/ascii.h"
#include "base/text.h"
#include "phone/vcard_text.h"

namespace orvane::phone {
namespace {

using Field = ContactNumberField;

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A field shown on one line: each line break becomes a space.
std::u16string OneLine(std::string_view utf8) {
  const std::string_view trimmed = Trim(utf8);
  std::string text;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    // A CRLF pair yields one space, not two, so "a\r\nb" becomes "a b"; breaks at either end are
    // already gone with the trim.
    if (c == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') continue;
    text.push_back(c == '\r' || c == '\n' ? ' ' : c);
  }
  return ToU16(text);
}

// The number types an iPhone label stands for ("_$!<HomeFAX>!$_" -> home,
// fax); none for a label of the user's own making.
std::set<std::string> LabelTypes(std::string_view label) {
  std::string name = AsciiLowerCopy(Trim(label));
  // The _$!< and >!$_ wrappers are four characters each, hence substr(4, size - 8).
  if (name.starts_with("_$!<") && name.ends_with(">!$_")) name = name.substr(4, name.size() - 8);
  static const std::pair<const char*, std::set<std::string>> kLabels[] = {
      {"mobile", {"cell"}},
      {"iphone", {"cell"}},
      {"cell", {"cell"}},
      {"home", {"home"}},
      {"work", {"work"}},
      {"main", {"work"}},
      {"homefax", {"home", "fax"}},
      {"workfax", {"work", "fax"}},
      {"otherfax", {"fax"}},
      {"fax", {"fax"}},
      {"pager", {"pager"}},
      {"car", {"car"}},
      {"assistant", {"assistant"}},
      {"radio", {"radio"}},
      // What Chinese and Russian phones write.
      {"手机", {"cell"}},
      {"移动电话", {"cell"}},
      {"住宅", {"home"}},
      {"家庭", {"home"}},
      {"工作", {"work"}},
      {"单位", {"work"}},
      {"传真", {"fax"}},
      {"мобильный", {"cell"}},
      {"домашний", {"home"}},
      {"рабочий", {"work"}},
  };
  // Only an exact match counts; any other label gives no types and leaves the number's own types
  // as they are.
  for (const auto& [text, types] : kLabels) {
    if (name == text) return types;
  }
  return {};
}

// Cuts a text to the longest a contact takes, never inside a surrogate pair.
std::u16string Capped(std::u16string text, bool* cut) {
  if (text.size() <= kMaxVCardTextUnits) return text;
  size_t end = kMaxVCardTextUnits;
  // If the last kept unit is a high surrogate, keeping it would split its pair, so it goes too and
  // the text ends one unit short of the cap. *cut is only ever set, never cleared, so one flag can
  // gather the result of several calls.
  if (text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  text.resize(end);
  *cut = true;
  return text;
}

// The file's bytes as UTF-8, and whether it was a Unicode file (UTF-16, or
// UTF-8 with its mark) whose values ignore any CHARSET parameter.
std::pair<std::string, bool> FileText(std::string_view file) {
  auto starts = [&file](std::string_view prefix) {
    return file.substr(0, prefix.size()) == prefix;
  };
  // A UTF-8 mark is dropped, and the rest is taken as UTF-8 unchanged.
  if (starts("\xEF\xBB\xBF")) return {std::string(file.substr(3)), true};
  const char* utf16 = nullptr;
  if (starts("\xFF\xFE")) {
    utf16 = "UTF-16LE";
    file.remove_prefix(2);
  } else if (starts("\xFE\xFF")) {
    utf16 = "UTF-16BE";
    file.remove_prefix(2);
  } else if (file.size() >= 4 && file[0] != 0 && file[1] == 0 && file[2] != 0 && file[3] == 0) {
    utf16 = "UTF-16LE";  // no mark, but "B\0E\0..."
  }
  if (!utf16) return {std::string(file), false};
  // An odd final byte cannot form a unit and is dropped. A failed conversion yields empty text, so
  // no cards are found.
  if (file.size() % 2) file.remove_suffix(1);
  return {ToUtf8FromCharset(file, utf16).value_or(std::string()), true};
}

std::vector<std::string_view> PhysicalLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR, LF and CRLF each end one line. A break at the very end adds no empty line, while blank
    // lines inside stay as empty entries: "A\r\n\r\nB" gives "A", "", "B".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Where the property's name and parameters end: the first ':' outside quotes.
size_t HeadEnd(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Quotes toggle, so in X;LABEL="a:b":v the head ends at the colon after the closing quote.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool HeadHas(std::string_view line, std::string_view word) {
  const size_t end = HeadEnd(line);
  if (end == std::string_view::npos) return false;
  // The word may match anywhere in the uppercased head, parameter values included.
  return AsciiUpperCopy(line.substr(0, end)).find(word) != std::string::npos;
}

bool IsBase64Text(std::string_view line) {
  return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '/' || c == '=' || c == ' ' ||
           c == '\t';
  });
}

// Joins folded lines, quoted-printable soft line breaks and the bare
// continuation lines of base64 values into one line per property.
std::vector<std::string> LogicalLines(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  bool open = false;
  // Only an open property is pushed, so runs of blank lines add nothing.
  auto finish = [&] {
    if (open) out.push_back(std::move(current));
    current.clear();
    open = false;
  };
  for (std::string_view line : PhysicalLines(text)) {
    // The soft-break test comes first. A quoted-printable value that ends in = takes the next line
    // whatever it begins with, after one leading blank is dropped.
    if (open && !current.empty() && current.back() == '=' && HeadHas(current, "QUOTED-PRINTABLE")) {
      current.pop_back();  // a soft line break; the next line may be folded too
      if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      current.append(line);
    } else if (open && !line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      current.append(line.substr(1));
    } else if (open && IsBase64Text(line) && line.find(':') == std::string_view::npos &&
               (HeadHas(current, "BASE64") || HeadHas(current, "ENCODING=B"))) {
      current.append(line);
    } else if (Trim(line).empty()) {
      finish();
    } else {
      finish();
      current.assign(line);
      open = true;
    }
  }
  finish();
  return out;
}

struct Property {
  std::string group;  // "item1" of "item1.TEL", lower case
  std::string name;
  std::set<std::string> types;  // lower case
  std::string encoding;         // upper case
  std::string charset;
  std::string valueType;  // lower case
  std::string value;      // as written
};

std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    // Always returns at least one part, even for empty text, which ParseProperty relies on when it
    // reads head[0].
    if (text[i] == separator && !quoted) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string Unquote(std::string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

std::optional<Property> ParseProperty(std::string_view line) {
  const size_t end = HeadEnd(line);
  // A line with no colon outside quotes is not a property, and the caller skips it.
  if (end == std::string_view::npos) return std::nullopt;
  Property p;
  p.value = std::string(line.substr(end + 1));
  const auto head = SplitOutsideQuotes(line.substr(0, end), ';');
  std::string_view name = Trim(head[0]);
  // The group is everything before the last dot, so "item1.TEL" gives group item1 and name TEL.
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    p.group = AsciiLowerCopy(name.substr(0, dot));  // "item1.TEL"
    name.remove_prefix(dot + 1);
  }
  p.name = AsciiUpperCopy(name);
  for (size_t i = 1; i < head.size(); ++i) {
    const std::string_view param = head[i];
    const size_t eq = param.find('=');
    const std::string key = AsciiUpperCopy(Trim(param.substr(0, eq)));
    const std::string value = eq == std::string_view::npos ? "" : Unquote(param.substr(eq + 1));
    // A parameter without = is in the 2.1 style: TEL;CELL;QUOTED-PRINTABLE:... gives types {cell}
    // and encoding QUOTED-PRINTABLE.
    if (eq == std::string_view::npos) {
      if (key == "QUOTED-PRINTABLE" || key == "BASE64" || key == "8BIT" || key == "7BIT") {
        p.encoding = key;
      } else {
        p.types.insert(AsciiLowerCopy(key));
      }
    } else if (key == "TYPE") {
      for (std::string_view t : SplitOutsideQuotes(value, ','))
        p.types.insert(AsciiLowerCopy(Unquote(t)));
    } else if (key == "ENCODING") {
      p.encoding = AsciiUpperCopy(value);
    } else if (key == "CHARSET") {
      p.charset = value;
    } else if (key == "VALUE") {
      p.valueType = AsciiLowerCopy(value);
    }
  }
  return p;
}

using ImageCheck = std::function<bool(std::span<const uint8_t>)>;

class CardReader {
 public:
  // isImage and warnings are held by reference and must outlive the reader; ParseVCards passes its
  // own parameter and result.warnings.
  CardReader(int index, bool unicodeFile, const ImageCheck& isImage,
             std::vector<std::string>& warnings)
      : index_(index), unicodeFile_(unicodeFile), isImage_(isImage), warnings_(warnings) {}

  // Properties are taken in once the card has ended: how a text is read
  // depends on the card's version, wherever it stands.
  void Take(Property p) {
    // Only VERSION is read at this point. A VERSION that comes after FN still decides how FN is
    // decoded, because everything is applied in Finish.
    if (p.name == "VERSION") version_ = std::string(Trim(p.value));
    properties_.push_back(std::move(p));
  }

  // The contact, or nullopt (with a warning) for a card that names nobody.
  std::optional<ContactItem> Finish() {
    // Properties are applied in card order, so a later FN, N, ORG or TITLE overwrites an earlier
    // one, while TEL and CATEGORIES accumulate.
    for (const Property& p : properties_) Apply(p);
    properties_.clear();
    // Numbers are placed only after every property is applied, since the X-ABLABEL for a number's
    // group may come after its TEL.
    PlaceNumbers();
    bool cut = false;
    for (std::u16string* text : {&fullName_, &item_.firstName, &item_.lastName, &item_.company,
                                 &item_.department, &item_.jobTitle, &item_.categories}) {
      *text = Capped(std::move(*text), &cut);
    }
    if (cut) Warn("a text longer than " + std::to_string(kMaxVCardTextUnits) + " characters cut");
    // The filed name falls back from FN to the composed first and last names, and then to the
    // company.
    item_.fileAs = fullName_;
    if (item_.fileAs.empty()) item_.fileAs = ComposeFileAs(item_.firstName, item_.lastName);
    if (item_.fileAs.empty()) item_.fileAs = item_.company;
    const bool hasNumber = std::any_of(item_.numbers.begin(), item_.numbers.end(),
                                       [](const std::u16string& n) { return !n.empty(); });
    // A card is dropped only when it has neither a filed name nor any non-empty number.
    if (item_.fileAs.empty() && !hasNumber) {
      Warn("no name and no number, left out");
      return std::nullopt;
    }
    return item_;
  }

  void Warn(const std::string& text) {
    // Card numbers are 1-based and count every card begun, whether kept or not, as in "card 3: no
    // END:VCARD".
    warnings_.push_back("card " + std::to_string(index_) + ": " + text);
  }

 private:
  void Apply(const Property& p) {
    if (p.name == "FN") {
      fullName_ = OneLine(Unescape(Text(p)));
    } else if (p.name == "X-ABLABEL") {
      labels_[p.group] = Unescape(Text(p));
    } else if (p.name == "N") {
      // Of N, only the family name and the given name are kept; further components are ignored.
      const auto parts = SplitEscaped(Text(p), ";");
      item_.lastName = OneLine(parts[0]);
      if (parts.size() > 1) item_.firstName = OneLine(parts[1]);
    } else if (p.name == "TEL") {
      TakeNumber(p);
    } else if (p.name == "ORG") {
      const auto parts = SplitEscaped(Text(p), ";");
      item_.company = OneLine(parts[0]);
      if (parts.size() > 1) item_.department = OneLine(parts[1]);
    } else if (p.name == "TITLE") {
      item_.jobTitle = OneLine(Unescape(Text(p)));
    } else if (p.name == "CATEGORIES") {
      TakeCategories(p);
    } else if (p.name == "PHOTO") {
      TakePhoto(p);
    }
  }

  // vCard 3.0 and 4.0 are UTF-8 unless a character set is named; 2.1 (and
  // a card without a version) has no default that writers keep to.
  bool Utf8ByDefault() const { return version_.starts_with('3') || version_.starts_with('4'); }

  // The value as UTF-8 text, its transfer encoding and character set undone.
  std::string Text(const Property& p) {
    // Quoted-printable is undone on the raw bytes before any character set is applied.
    const std::string bytes =
        p.encoding == "QUOTED-PRINTABLE" ? DecodeQuotedPrintable(p.value) : p.value;
    std::string why;
    // In a Unicode file every value is UTF-8 whatever CHARSET says, and in a 3.0 or 4.0 card so is
    // any value without CHARSET.
    if (unicodeFile_ || (p.charset.empty() && Utf8ByDefault())) {
      return Replaced(p, bytes, Utf8WithReplacements(bytes));
    }
    if (!p.charset.empty()) {
      if (std::optional<std::string> text = ToUtf8FromCharset(bytes, p.charset)) {
        return Replaced(p, bytes, std::move(*text));
      }
      why = "character set " + p.charset + " not understood in " + p.name;
    }
    // With no usable character set the text is guessed. A 2.1 value without CHARSET warns only
    // when the guess reports that it guessed, while a CHARSET that cannot be converted always
    // warns. For example, CHARSET=FOO on TEL gives "character set FOO not understood in TEL, read
    // as ...".
    GuessedText guess = GuessCharset(bytes);
    if (why.empty() && guess.guessed) why = "no character set given for " + p.name;
    if (!why.empty()) Warn(why + ", read as " + guess.charset);
    return std::move(guess.text);
  }

  // The text, with a warning when bad bytes were replaced by U+FFFD.
  std::string Replaced(const Property& p, std::string_view bytes, std::string text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    // A U+FFFD already present in the source bytes is no replacement, so the warning needs one
    // that appeared only in the decoded text.
    if (text.find(kReplacement) != std::string::npos &&
        bytes.find(kReplacement) == std::string::npos) {
      Warn("bytes that are no UTF-8 in " + p.name + " replaced");
    }
    return text;
  }

  struct Number {
    std::string text;
    std::string group;
    std::set<std::string> types;
  };

  void TakeNumber(const Property& p) {
    std::string number(Trim(Unescape(Text(p))));
    // A tel: prefix of any case is dropped when something follows it, so tel:+123 becomes +123; an
    // empty number is not kept.
    if (number.size() > 4 && AsciiLowerCopy(number.substr(0, 4)) == "tel:") number.erase(0, 4);
    if (number.empty()) return;
    numbers_.push_back(Number{number, p.group, p.types});
  }

  // The fields a number's types ask for, in the order they are tried; empty
  // for a number of no known type.
  static std::vector<Field> TypedFields(const std::set<std::string>& types) {
    const auto has = [&types](std::initializer_list<const char*> names) {
      return std::any_of(names.begin(), names.end(),
                         [&types](const char* n) { return types.count(n) > 0; });
    };
    // The first matching type decides. Fax beats everything, so TYPE=home,fax gives HomeFax alone,
    // and a fax without home tries WorkFax and then HomeFax. Cell is tested before home and work,
    // so TYPE=work,cell gives Mobile.
    if (has({"fax"})) {
      return has({"home"}) ? std::vector{Field::HomeFax}
                           : std::vector{Field::WorkFax, Field::HomeFax};
    }
    if (has({"pager"})) return {Field::Pager};
    if (has({"car"})) return {Field::Car};
    if (has({"x-assistant", "assistant"})) return {Field::Assistant};
    if (has({"x-radio", "radio"})) return {Field::Radio};
    if (has({"cell", "mobile", "iphone"})) return {Field::Mobile};
    if (has({"home"})) return {Field::Home, Field::Home2};
    if (has({"work"})) return {Field::Work, Field::Work2};
    return {};
  }

  // Typed numbers take their fields first, in card order; then the untyped
  // ones, and typed ones whose fields are taken, the first free general field.
  void PlaceNumbers() {
    // Types from an X-ABLABEL of the same group are added before a number is classified; numbers
    // without a group get none.
    std::vector<std::pair<const Number*, std::vector<Field>>> typed, untyped;
    for (Number& n : numbers_) {
      if (const auto label = labels_.find(n.group); !n.group.empty() && label != labels_.end()) {
        const std::set<std::string> types = LabelTypes(label->second);
        n.types.insert(types.begin(), types.end());
      }
      std::vector<Field> fields = TypedFields(n.types);
      (fields.empty() ? untyped : typed).emplace_back(&n, std::move(fields));
    }
    for (auto* group : {&typed, &untyped}) {
      for (auto& [number, fields] : *group) {
        // Every list then ends with the general fields; a repeated field changes nothing, since
        // the first empty one wins. Example: an untyped 111 followed by a cell 222 gives Mobile
        // 222 and Home 111, because typed numbers are placed first.
        for (Field f :
             {Field::Mobile, Field::Home, Field::Work, Field::Home2, Field::Work2, Field::Radio}) {
          fields.push_back(f);
        }
        Place(number->text, fields);
      }
    }
  }

  void Place(const std::string& number, const std::vector<Field>& fields) {
    // The first empty field in the list gets the number. When none is free, the number is dropped
    // with a warning.
    for (Field f : fields) {
      std::u16string& field = item_.number(f);
      if (field.empty()) {
        field = OneLine(number);
        return;
      }
    }
    Warn("no free number field for " + number);
  }

  void TakeCategories(const Property& p) {
    std::vector<std::u16string> names;
    for (const std::string& part : SplitEscaped(Text(p), ",;")) {
      std::u16string name = OneLine(part);
      // Parts are split on commas and semicolons. Empty names and repeats within this property are
      // dropped, and the rest are joined with ", " after any categories already taken.
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(std::move(name));
      }
    }
    for (const std::u16string& name : names) {
      if (!item_.categories.empty()) item_.categories += u", ";
      item_.categories += name;
    }
  }

  void TakePhoto(const Property& p) {
    // The check is on an accepted picture, so a rejected photo does not stop a later one from
    // being taken.
    if (item_.picture) return;  // the first photo counts
    std::string_view data = Trim(p.value);
    // Inline data comes from ENCODING=BASE64 or B, or from VALUE=binary. Otherwise only a data:
    // URI containing ;base64, is read, from after that marker: data:image/png;base64,AAAA leaves
    // AAAA.
    const bool base64 = p.encoding == "BASE64" || p.encoding == "B" || p.valueType == "binary";
    if (!base64) {
      if (AsciiLowerCopy(data.substr(0, 5)) != "data:" ||
          data.find(";base64,") == std::string_view::npos) {
        Warn("photo given as a link, left out");
        return;
      }
      data.remove_prefix(data.find(";base64,") + 8);
    }
    auto bytes = DecodeBase64(data);
    if (!bytes || bytes->empty()) {
      Warn("photo is not valid base64, left out");
      return;
    }
    if (isImage_ && !isImage_(*bytes)) {
      Warn("photo is not a picture, left out");
      return;
    }
    item_.picture = std::move(*bytes);
  }

  int index_;
  bool unicodeFile_;
  std::string version_;
  std::vector<Property> properties_;
  const ImageCheck& isImage_;
  std::vector<std::string>& warnings_;
  ContactItem item_;
  std::u16string fullName_;
  std::vector<Number> numbers_;
  // Group -> the label of its numbers ("item1" -> "_$!<Mobile>!$_").
  std::map<std::string, std::string> labels_;
};

}  // namespace

VCardImport ParseVCards(std::string_view file, const ImageCheck& isImage) {
  VCardImport result;
  const auto [text, unicodeFile] = FileText(file);
  std::optional<CardReader> card;
  int cards = 0;
  int nested = 0;  // depth of a card embedded in an AGENT property
  bool agentOpen = false;
  auto finish = [&] {
    if (card) {
      if (auto item = card->Finish()) result.contacts.push_back(std::move(*item));
    }
    card.reset();
  };
  for (const std::string& line : LogicalLines(text)) {
    auto p = ParseProperty(line);
    if (!p) continue;
    const std::string value = AsciiUpperCopy(Trim(p->value));
    if (p->name == "BEGIN" && value == "VCARD") {
      // A BEGIN right after an empty AGENT opens an embedded card. Only the depth grows, and its
      // lines are kept from the outer card until the matching END.
      if (card && agentOpen) {
        ++nested;
      } else {
        // Any other BEGIN while a card is open means that card's END is missing. It is still
        // finished and may still yield a contact.
        if (card) card->Warn("no END:VCARD");
        finish();
        card.emplace(++cards, unicodeFile, isImage, result.warnings);
      }
    } else if (p->name == "END" && value == "VCARD") {
      if (nested > 0) {
        --nested;
      } else {
        finish();
      }
    } else if (card && nested == 0) {
      // agent is computed before p is moved into the card, and continue skips the line below,
      // which would otherwise read the moved-from property.
      const bool agent = p->name == "AGENT" && Trim(p->value).empty();
      card->Take(std::move(*p));
      agentOpen = agent;
      continue;
    }
    // Lines outside a card and lines inside embedded cards still update agentOpen, so an AGENT
    // within an embedded card nests one level deeper.
    agentOpen = p->name == "AGENT" && Trim(p->value).empty();
  }
  if (card) card->Warn("no END:VCARD");
  finish();
  // cards counts every outer card begun, including those left out for naming nobody.
  result.cards = cards;
  return result;
}

}  // namespace orvane::phone
