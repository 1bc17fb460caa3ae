/*
 * Maps the phone's type codes to the field of RecordProperty that holds their values, builds
 * single properties through factory functions, and looks properties up in a record as Read returns
 * it. FindProperty skips entries with found = false, so PropertyText gives empty text both for a
 * property left out of the list and for one reported as lacking.
 */
#include "platform/record_database.h"

namespace orvane {

std::optional<PropertyValueKind> ValueKindOf(PropertyType type) {
  switch (type) {
    case PropertyType::Int16:
    case PropertyType::Int32:
    case PropertyType::Bool:
    case PropertyType::UInt16:
    case PropertyType::UInt32:
    case PropertyType::FileTime:
      return PropertyValueKind::Integer;
    case PropertyType::Double:
      return PropertyValueKind::Real;
    case PropertyType::String:
      return PropertyValueKind::Text;
    case PropertyType::Blob:
    case PropertyType::Stream:
      return PropertyValueKind::Bytes;
  }
  // Reached only for a value cast from a code outside the named enumerators, such as
  // IsKnownPropertyType(0x04).
  return std::nullopt;
}

bool IsKnownPropertyType(uint16_t type) {
  return ValueKindOf(static_cast<PropertyType>(type)).has_value();
}

// Each factory sets only its own value field and leaves the others at their defaults; none checks
// that the id's type matches, though Write requires it.
RecordProperty RecordProperty::Integer(PropertyId id, int64_t value) {
  RecordProperty p;
  p.id = id;
  p.integer = value;
  return p;
}

RecordProperty RecordProperty::Real(PropertyId id, double value) {
  RecordProperty p;
  p.id = id;
  p.real = value;
  return p;
}

RecordProperty RecordProperty::Text(PropertyId id, std::u16string_view value) {
  RecordProperty p;
  p.id = id;
  p.text = value;
  return p;
}

RecordProperty RecordProperty::Bytes(PropertyId id, std::vector<uint8_t> value) {
  RecordProperty p;
  p.id = id;
  p.bytes = std::move(value);
  return p;
}

// Used in a write list, this removes the property from the record.
RecordProperty RecordProperty::Removed(PropertyId id) {
  RecordProperty p;
  p.id = id;
  p.found = false;
  return p;
}

// Returns the first match, which is the only one, since a record holds at most one value per
// identifier.
const RecordProperty* FindProperty(std::span<const RecordProperty> properties, PropertyId id) {
  for (const RecordProperty& p : properties) {
    if (p.id == id && p.found) return &p;
  }
  return nullptr;
}

std::u16string PropertyText(std::span<const RecordProperty> properties, PropertyId id) {
  const RecordProperty* p = FindProperty(properties, id);
  return p ? p->text : std::u16string();
}

}  // namespace orvane
