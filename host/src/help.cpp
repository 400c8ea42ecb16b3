// The help service stand-in: requests are recorded, nothing is shown.
#include "host/help.h"

namespace {

std::vector<HT_Help_Request>& requests() {
  static std::vector<HT_Help_Request> recorded;
  return recorded;
}

}  // namespace

void _DoHtmlHelp(const HT_String& file, const HT_String& topic, int command) {
  requests().push_back({file, topic, command});
}

const std::vector<HT_Help_Request>& HD_Help_Requests() { return requests(); }

void HD_Clear_Help_Requests() { requests().clear(); }
