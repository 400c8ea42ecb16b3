// The module state switch of the dialog class library: a per-thread pointer
// to the state whose templates dialogs use, saved and restored by a scope.
#include "platform/dialog.h"

namespace platform {
namespace {

// The program's own state: no resource module, no compiled-in templates.
const module_state program_state{};
thread_local const module_state* current_state = &program_state;

}  // namespace

const module_state& current_module_state() { return *current_state; }

module_state_scope::module_state_scope(const module_state& state) : m_previous(current_state) {
  current_state = &state;
}

module_state_scope::~module_state_scope() { current_state = m_previous; }

}  // namespace platform
