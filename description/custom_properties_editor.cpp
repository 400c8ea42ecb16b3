// The module-wide custom properties editor, installed by the module at load.
#include "description/custom_properties_editor.h"

namespace tvk3 {
namespace {
const custom_properties_editor* the_editor = nullptr;
}  // namespace

const custom_properties_editor* installed_custom_properties_editor() { return the_editor; }

void install_custom_properties_editor(const custom_properties_editor* editor) {
  the_editor = editor;
}

}  // namespace tvk3
