// The record of message boxes shown (or, in tests, only recorded) by
// platform::message_box. A mutex guards the record; any thread may show a box.
#include "message_box_log.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {

std::mutex record_mutex;
std::vector<message_box_record> records;
std::atomic<bool> recording_only{false};

}  // namespace

namespace detail {

void record_message_box(void* owner, const char16_t* text, const char16_t* caption,
                        unsigned type) {
  message_box_record record;
  record.owner = owner;
  record.text = text != nullptr ? text : u"";
  record.has_caption = caption != nullptr;
  if (caption != nullptr) record.caption = caption;
  record.type = type;
  std::lock_guard lock(record_mutex);
  records.push_back(std::move(record));
}

bool message_box_recording_only() { return recording_only.load(); }

}  // namespace detail

void set_message_box_recording_only(bool on) { recording_only.store(on); }

std::vector<message_box_record> recorded_message_boxes() {
  std::lock_guard lock(record_mutex);
  return records;
}

void clear_recorded_message_boxes() {
  std::lock_guard lock(record_mutex);
  records.clear();
}

}  // namespace platform
