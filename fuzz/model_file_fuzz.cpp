// Fuzz target of the host stand-in's model file reader and caps loader: bytes
// are loaded as a model file, every node of the tree is walked and read, and
// the caps loader fills capabilities and a configuration from the same text.
// Unusable input must end in the reader's HT_Exception* naming the file, and a
// failed caps load must leave what it was given untouched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "host/caps_loader.h"
#include "host/model_file.h"
#include "platform/platform.h"

namespace {

constexpr const char16_t* path = u"fuzz-model.DRC";

// Reads every property below key (as a whole and element by element) and
// walks every directory, as the description does when it reads the file.
void walk(const PM_Object& model, const std::u16string& key, int depth) {
  tvk3_fuzz::require(depth <= PM_Max_Nesting + 1, "the tree is no deeper than the nesting limit",
                     platform::to_utf8(key));
  const std::unique_ptr<PM_Iterator> iterator(
      model.newIterator(key.empty() ? u"\\" : key.c_str(), 1));
  tvk3_fuzz::require(iterator != nullptr, "a directory gives an iterator", platform::to_utf8(key));
  PM_Node node;
  while (iterator->nextNode(node)) {
    // A name holding the separator (or a NUL, which ends a key) cannot be
    // reached; anything else can.
    const std::u16string& name = node.name.str();
    if (name.empty() || name.find(u'\\') != std::u16string::npos ||
        name.find(u'\0') != std::u16string::npos)
      continue;
    const std::u16string child = key + u"\\" + name;
    if (node.type == PM_Node_Directory) {
      walk(model, child, depth + 1);
      continue;
    }
    const long size = model.getPropertySize(child.c_str());
    std::u16string buffer(static_cast<std::size_t>(size) / sizeof(char16_t) + 1, u'\0');
    const bool read = model.GetProperty(child.c_str(), buffer.data(),
                                        static_cast<long>(buffer.size() * sizeof(char16_t)), -1);
    tvk3_fuzz::require(read, "every reachable property can be read", platform::to_utf8(child));
    for (int element = 0; element < 64; ++element)
      if (!model.GetProperty(child.c_str(), buffer.data(),
                             static_cast<long>(buffer.size() * sizeof(char16_t)), element))
        break;
  }
}

std::string message_of(HT_Exception* error) {
  const std::string text = platform::to_utf8(error->what_text());
  delete error;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = platform::to_utf8(path);
  HT_Smart_Pointer<HT_Error_Handler> handler(new HT_Error_Handler);

  bool loaded = false;
  {
    PM_Object model(handler);
    try {
      model.load_text(text, path, u"\\");
      loaded = true;
    } catch (HT_Exception* error) {
      const std::string message = message_of(error);
      tvk3_fuzz::require(tvk3_fuzz::starts_with(message, file), "the message names the file",
                         message);
    }
    if (loaded) walk(model, u"", 0);
  }

  HT_Smart_Pointer<PM_DRC_Caps_Loader> loader(new PM_DRC_Caps_Loader(handler));
  HT_Smart_Pointer<HT_Std_Plotter_Capabilities> caps(new HT_Std_Plotter_Capabilities);
  HT_Smart_Pointer<HT_Std_Plotter_Configuration> config(new HT_Std_Plotter_Configuration);
  try {
    loader->load_text(text, path, *caps, *config);
    tvk3_fuzz::require(loaded, "what the caps loader takes, the model reader takes", file);
  } catch (HT_Exception* error) {
    const std::string message = message_of(error);
    tvk3_fuzz::require(tvk3_fuzz::starts_with(message, file), "the message names the file",
                       message);
    tvk3_fuzz::require(!caps->get_media_capabilities() && !config->get_media_configuration() &&
                           !config->get_custom_configuration(),
                       "a failed load leaves the objects as they were", message);
  }
  return 0;
}
