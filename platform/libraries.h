// Libraries a program of the phone loads by name while it runs (the
// phone's own and those installed with programs), and the functions they
// export. A library stays loaded while its handle lives.
#pragma once

#include <memory>
#include <string_view>

namespace orvane {

class Library {
 public:
  virtual ~Library() = default;
  // The exported function or object of that name; null when there is none.
  virtual void* Symbol(const char* name) const = 0;
};

class Libraries {
 public:
  virtual ~Libraries() = default;
  // Loads the library of that name ("pimkit.dll"); null when the phone has
  // no such library or it cannot be loaded.
  virtual std::unique_ptr<Library> Load(std::u16string_view name) = 0;
};

}  // namespace orvane
