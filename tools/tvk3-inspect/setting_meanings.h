// What the printer's job settings mean: PJL settings, the printer's ESC DC2
// commands and its MS-1 media settings, named from the model group tables of
// the driver (output trays, emulations, sizes, sheet trays, fixed commands)
// where they name them. The tables are the same for every job; the lookup is
// built once.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace tvk3::inspect {

class setting_meanings {
 public:
  setting_meanings();

  // A PJL line (without CR LF): what it sets. The two PJL lines before it
  // let a tray choice of several lines be named once it is complete.
  std::string pjl(std::string_view line, std::string_view before, std::string_view before_that) const;
  // The text between ESC DC2 and the closing SP.
  std::string printer(std::string_view text) const;
  // An MS command as written, "MS-1,43,3;" (with its ';').
  std::string media(std::string_view text) const;

 private:
  void add(std::unordered_map<std::string, std::string>& map, std::string key, const std::string& meaning);

  std::unordered_map<std::string, std::string> m_trays;     // whole tray commands, CR LF included
  std::unordered_map<std::string, std::string> m_printer;   // printer command texts
  std::unordered_map<std::string, std::string> m_media;     // MS commands
};

}  // namespace tvk3::inspect
