// Custom data, custom configuration items and custom capabilities: the typed
// values' conversions, lookup by name and deep clones (data is cloned, never
// shared between a configuration and its copy).
#include "host/custom.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Each char becomes one UTF-16 unit with no decoding, which is right for ASCII only. The callers
// pass what std::to_chars wrote, so that holds.
HT_String from_ascii(const char* first, const char* last) {
  std::u16string text;
  for (const char* c = first; c != last; ++c) text += static_cast<char16_t>(*c);
  return HT_String(std::move(text));
}

// A new item of class Item with the name, a clone of the data and the attributes of from.
template <class Item>
HT_Custom_Config_Item* clone_item(const HT_Custom_Config_Item& from) {
  // The class of the copy is the template argument, not the class of from. Until the return, the
  // new item belongs to this function, so a throw while its name or data is copied deletes it.
  // Afterwards it belongs to the caller.
  auto* to = new Item;
  try {
    to->set_name(from.name());
    const HT_Smart_Pointer<HT_Custom_Data> data = from.get_data();
    // An item without data gives a copy without data. Otherwise the copy gets its own clone, so
    // changing one later leaves the other alone.
    to->set_data(data ? data->clone() : nullptr);
  } catch (...) {
    delete to;
    throw;
  }
  to->set_flags(from.flags());
  to->set_context(from.context());
  return to;
}

}  // namespace

HT_Custom_Data::~HT_Custom_Data() = default;

HT_String HT_Std_Long_Custom_Data::string_value() const {
  // std::to_chars writes no terminating zero, so result.ptr is the only mark of where the text
  // ends. A 32-bit value needs at most 11 characters, as in "-2147483648".
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, m_value);
  return from_ascii(text, result.ptr);
}

// Truncates toward zero and saturates: 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647. NaN
// has its own test because it fails both range comparisons, and casting NaN or an out-of-range
// double to an integer is undefined.
std::int32_t HT_Std_Double_Custom_Data::long_value() const {
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(m_value)) return 0;
  if (m_value <= low) return std::numeric_limits<std::int32_t>::min();
  if (m_value >= high) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(m_value);
}

HT_String HT_Std_Double_Custom_Data::string_value() const {
  // The shortest text that reads back as the same value ("0.35", "2.54").
  char text[32];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  const auto result = std::to_chars(text, text + sizeof text, m_value);
  return from_ascii(text, result.ptr);
}

std::int32_t HT_Std_String_Custom_Data::long_value() const {
  // An optional sign and decimal digits at the start; anything else gives 0.
  const std::u16string& text = m_value.str();
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::int64_t value = 0;
  // Once value reaches 2^32, further digits are read but no longer added, so text of any length
  // cannot overflow the 64 bits. For "99999999999" the value stops at 9999999999 after ten digits,
  // already beyond the 32-bit range, and is then clamped to 2147483647.
  constexpr std::int64_t limit = std::int64_t{1} << 32;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    if (value < limit) value = value * 10 + (text[i] - u'0');
  }
  // The sign is applied before clamping, because the negative range reaches one further:
  // "-2147483648" comes back exact.
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

// --- Configuration items ---------------------------------------------------------------

HT_Custom_Config_Item::~HT_Custom_Config_Item() = default;

HT_Custom_Config_Item* HT_Custom_Config_Item::clone() const {
  return clone_item<HT_Custom_Config_Item>(*this);
}

// Names its own class for the copy; without this the clone would be a plain HT_Custom_Config_Item.
HT_Custom_Config_Item* HT_Std_Custom_Config_Item::clone() const {
  return clone_item<HT_Std_Custom_Config_Item>(*this);
}

HT_Custom_Configurations::~HT_Custom_Configurations() = default;

// Takes over the pointer, so the caller must not delete it. An item with the same name is replaced
// at its old position; null is ignored.
void HT_Custom_Configurations::add(HT_Custom_Config_Item* item) {
  if (item == nullptr) return;
  for (auto& held : m_items) {
    if (held->name() == item->name()) {
      held.reset(item);
      return;
    }
  }
  m_items.emplace_back(item);
}

// Hands out the held item itself, not a clone, so changes made through the result show in the
// collection. An unknown name gives an empty pointer.
HT_Smart_Pointer<HT_Custom_Config_Item> HT_Custom_Configurations::get_custom_config_item(
    std::u16string_view name) const {
  for (const auto& item : m_items) {
    if (std::u16string_view(item->name()) == name) return item;
  }
  return {};
}

HT_Custom_Configurations* HT_Custom_Configurations::clone() const {
  auto* copy = new HT_Custom_Configurations;
  try {
    // Goes through add, which keeps the order. A throwing clone ends in the catch, where deleting
    // copy also drops the items added so far.
    for (const auto& item : m_items) copy->add(item->clone());
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

// --- Capabilities ------------------------------------------------------------------------

HT_Custom_Capability::~HT_Custom_Capability() = default;

HT_Custom_Capability* HT_Custom_Capability::clone() const {
  auto* copy = new HT_Custom_Capability;
  try {
    copy->set_name(m_name);
    // The value is cloned as well, or left null when there is none.
    copy->set_value(m_value ? m_value->clone() : nullptr);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

HT_Custom_Capabilities::~HT_Custom_Capabilities() = default;

// Takes over the pointer, as HT_Custom_Configurations::add does.
void HT_Custom_Capabilities::add(HT_Custom_Capability* capability) {
  if (capability == nullptr) return;
  // A capability of the same name is replaced, as with configuration items.
  for (auto& held : m_caps) {
    if (held->name() == capability->name()) {
      held.reset(capability);
      return;
    }
  }
  m_caps.emplace_back(capability);
}

HT_Smart_Pointer<HT_Custom_Capability> HT_Custom_Capabilities::get_custom_capability(
    std::u16string_view name) const {
  for (const auto& capability : m_caps) {
    if (std::u16string_view(capability->name()) == name) return capability;
  }
  return {};
}

HT_Custom_Capabilities* HT_Custom_Capabilities::clone() const {
  auto* copy = new HT_Custom_Capabilities;
  try {
    for (const auto& capability : m_caps) copy->add(capability->clone());
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}
