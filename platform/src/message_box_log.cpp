// The record of message boxes shown (or, in tests, only recorded) by
// platform::message_box. The record is the process's (process_state.h), so a
// box that the module shows is seen by the program that switched recording
// on; a lock guards it, any thread may show a box.
#include "message_box_log.h"

#include "process_state.h"

namespace platform {

using detail::message_box_log_lock;
using detail::process_message_box_log;

namespace detail {

void record_message_box(void* owner, const char16_t* text, const char16_t* caption, unsigned type) {
  message_box_record record;
  record.owner = owner;
  record.text = text != nullptr ? text : u"";
  record.has_caption = caption != nullptr;
  if (caption != nullptr) record.caption = caption;
  record.type = type;
  message_box_log_lock lock;
  process_message_box_log().records.push_back(std::move(record));
}

bool message_box_recording_only() { return process_message_box_log().recording_only.load(); }

}  // namespace detail

void set_message_box_recording_only(bool on) { process_message_box_log().recording_only.store(on); }

std::vector<message_box_record> recorded_message_boxes() {
  message_box_log_lock lock;
  return process_message_box_log().records;
}

void clear_recorded_message_boxes() {
  message_box_log_lock lock;
  process_message_box_log().records.clear();
}

}  // namespace platform
