// Renderer options and option tables. A table keeps each option in a block of
// its own, so a handle returned by add stays valid as the table grows.
#include "host/options.h"

#include <memory>

void HT_Renderer_Options::set_palette(HT_Palette* palette) { m_palette.reset(palette); }

HT_Option* HT_Option_Table::add(const HT_Option& option) {
  m_options.push_back(std::unique_ptr<HT_Option>(new HT_Option(option)));
  return m_options.back().get();
}

HT_Option* HT_Option_Table::find(std::u16string_view name) const {
  for (const auto& option : m_options) {
    if (std::u16string_view(option->name()) == name) return option.get();
  }
  return nullptr;
}
