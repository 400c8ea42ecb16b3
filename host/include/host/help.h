// The host's help service: opens a topic of a compiled help file. The
// stand-in shows nothing; it records every request so that tests and the
// host application can see what the module asked for.
#pragma once

#include <vector>

#include "host/string.h"

// Opens `topic` of the help file `file`. `command` is passed on as given.
void _DoHtmlHelp(const HT_String& file, const HT_String& topic, int command);

struct HT_Help_Request {
  HT_String file;
  HT_String topic;
  int command = 0;
};

// Every request since the process started (or since the last clear), oldest first.
const std::vector<HT_Help_Request>& HD_Help_Requests();
void HD_Clear_Help_Requests();
