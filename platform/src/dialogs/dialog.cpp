// CDialog of the dialog class library: the modal run through the back end in
// force, the message map routing and the control access by identifier.
#include "platform/dialog.h"

#include <utility>

#include "dialog_backend.h"

using platform::control_event;
using platform::detail::current_backend;

namespace {

// The base map routes nothing itself: IDOK and IDCANCEL fall back to the
// virtual OnOK and OnCancel in route_event.
constexpr platform::dialog_message_entry no_entries[] = {
    {control_event::end, 0, nullptr, nullptr, nullptr}};
// The null base ends the chain that find_entry walks.
constexpr platform::dialog_message_map dialog_map{nullptr, no_entries};

// The first entry for event and id in the map chain, or null.
const platform::dialog_message_entry* find_entry(const platform::dialog_message_map* map,
                                                 control_event event, int id) {
  // Follows the chain from the most derived map to its bases, so a derived entry hides a base
  // entry for the same event and identifier. Each table must close with an end entry, the loop's
  // only stop. Help entries match whatever their identifier is.
  for (; map != nullptr; map = map->base) {
    for (const auto* entry = map->entries; entry->event != control_event::end; ++entry) {
      if (entry->event == event && (event == control_event::help || entry->id == id)) {
        return entry;
      }
    }
  }
  return nullptr;
}

}  // namespace

CDialog::CDialog(unsigned template_id, CWnd* parent)
    : m_template_id(template_id), m_parent(parent) {}

CDialog::~CDialog() {
  // The bound members of a derived class are gone already; only the wrappers
  // the dialog owns let their handles go.
  for (auto& [id, item] : m_items) item->m_hWnd = nullptr;
  m_hWnd = nullptr;
}

const platform::dialog_message_map* CDialog::GetThisMessageMap() { return &dialog_map; }

const platform::dialog_message_map* CDialog::GetMessageMap() const { return &dialog_map; }

// Refuses in every case; the window of a dialog is made by the back end during DoModal.
bool CDialog::Create(const char16_t*, const char16_t*, std::uint32_t, const CRect&, CWnd*, unsigned,
                     void*) {
  return false;
}

bool CDialog::PreCreateWindow(void*) { return true; }

void CDialog::DoDataExchange(CDataExchange*) {}

int CDialog::DoModal() {
  // Clears what an earlier run left behind, so the same object can be shown again.
  m_end_requested = false;
  m_cancelling = false;
  m_last_focus_check_failed = false;
  m_end_result = 0;
  m_message_boxes_shown = 0;
  // A guard rather than a plain call, so the handles are dropped after run_modal has returned and
  // also when an exception leaves it.
  struct unbind {
    CDialog& dialog;
    ~unbind() { dialog.bind_window(nullptr); }
  } unbind_at_end{*this};
  return current_backend().run_modal(*this, platform::current_module_state());
}

// Returning true leaves the choice of the first focus to the back end; an override that sets the
// focus itself returns false.
bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  // When the exchange fails, the dialog stays open.
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Fails without a window. When DoDataExchange stops early through Fail, members copied before that
// point keep their new values.
bool CDialog::UpdateData(bool save_and_validate) {
  if (m_hWnd == nullptr) return false;
  CDataExchange exchange(this, save_and_validate);
  try {
    DoDataExchange(&exchange);
  } catch (const platform::data_exchange_failure&) {
    return false;
  }
  return true;
}

// The request and its result are noted even without a window; with one, the back end ends the
// modal run.
void CDialog::EndDialog(int result) {
  m_end_requested = true;
  m_end_result = result;
  if (m_hWnd != nullptr) current_backend().end_dialog(*this, result);
}

CWnd* CDialog::GetDlgItem(int id) {
  if (m_hWnd == nullptr) return nullptr;
  // Members bound by DDX_Control come first, so callers get the derived class's own object.
  const auto bound = m_bound.find(id);
  if (bound != m_bound.end()) return bound->second;
  platform::window_handle handle = current_backend().dialog_item(m_hWnd, id);
  if (handle == nullptr) return nullptr;
  // One wrapper per identifier is made on first use and then reused. The dialog owns it, so the
  // returned pointer holds only until bind_window(nullptr) empties the map.
  auto& item = m_items[id];
  if (!item) item = std::make_unique<CWnd>();
  item->m_hWnd = handle;
  return item.get();
}

void CDialog::CheckDlgButton(int id, int state) {
  if (CWnd* item = GetDlgItem(id)) item->SetCheck(state);
}

int CDialog::IsDlgButtonChecked(int id) const {
  // The const_cast is needed because the look-up may create a wrapper.
  CWnd* item = const_cast<CDialog*>(this)->GetDlgItem(id);
  return item != nullptr ? item->GetCheck() : BST_UNCHECKED;
}

// Both ends of the range are included. A check_id outside it clears the whole range: 10, 12, 99
// leaves 10, 11 and 12 unchecked.
void CDialog::CheckRadioButton(int first_id, int last_id, int check_id) {
  for (int id = first_id; id <= last_id; ++id) {
    if (CWnd* item = GetDlgItem(id)) item->SetCheck(id == check_id ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CDialog::SetDlgItemText(int id, const std::u16string& text) {
  if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::u16string CDialog::GetDlgItemText(int id) const {
  CWnd* item = const_cast<CDialog*>(this)->GetDlgItem(id);
  return item != nullptr ? item->GetWindowText() : std::u16string();
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control != nullptr) control->SetFocus();
}

int CDialog::MessageBox(const char16_t* text, const char16_t* caption, unsigned type) {
  // The focus-lost checks compare this count before and after a handler; a higher count is how
  // they know that validation complained. Boxes shown without this method are not counted.
  ++m_message_boxes_shown;
  return current_backend().message_box(m_hWnd, text, caption, type);
}

// Skips the check when the focus goes to the Cancel button, so the user can leave a dialog with
// invalid input.
bool CDialog::focus_lost_is_due() const {
  if (is_ending() || m_hWnd == nullptr) return false;
  platform::window_handle focus = current_backend().focused_control(m_hWnd);
  return focus == nullptr || current_backend().control_id(focus) != IDCANCEL;
}

// Pressing Enter chooses OK without moving the focus, so the edited control has had no focus-lost
// event yet. Its handler is run here; a message box or a request to end counts as a failure.
bool CDialog::focused_control_passes_before_ok() {
  if (m_hWnd == nullptr) return true;
  platform::window_handle focus = current_backend().focused_control(m_hWnd);
  if (focus == nullptr) return true;
  const int id = current_backend().control_id(focus);
  const auto* entry = find_entry(GetMessageMap(), control_event::focus_lost, id);
  if (entry == nullptr || entry->on_command == nullptr) return true;
  const int shown_before = m_message_boxes_shown;
  entry->on_command(*this);
  return m_message_boxes_shown == shown_before && !is_ending();
}

bool CDialog::route_event(control_event event, int id) {
  // Whether the event right before this one was a focus-lost check that
  // showed a message box; any event clears it.
  const bool after_failed_check = std::exchange(m_last_focus_check_failed, false);
  if (event == control_event::focus_lost) {
    // An event that is not due still counts as taken, so the caller gets true.
    if (!focus_lost_is_due()) return true;
    const auto* entry = find_entry(GetMessageMap(), event, id);
    if (entry == nullptr || entry->on_command == nullptr) return false;
    const int shown_before = m_message_boxes_shown;
    entry->on_command(*this);
    m_last_focus_check_failed = m_message_boxes_shown != shown_before;
    return true;
  }
  if (event == control_event::clicked && id == IDOK) {
    // Drops the OK: either the check just before it already complained, or the one run now does.
    // Without this the dialog could close on rejected input or complain twice.
    if (after_failed_check || !focused_control_passes_before_ok()) return true;
  }
  // Puts the earlier value back on every way out, so nested events do not clear the flag of an
  // outer Cancel.
  struct cancelling_scope {
    bool& flag;
    bool was;
    ~cancelling_scope() { flag = was; }
  } cancelling{m_cancelling, m_cancelling};
  if (event == control_event::clicked && id == IDCANCEL) m_cancelling = true;
  // A map entry for IDOK or IDCANCEL takes the place of the virtual OnOK or OnCancel, which are
  // then called only if the handler does so.
  if (const auto* entry = find_entry(GetMessageMap(), event, id);
      entry != nullptr && entry->on_command != nullptr) {
    entry->on_command(*this);
    return true;
  }
  if (event == control_event::clicked && id == IDOK) {
    OnOK();
    return true;
  }
  if (event == control_event::clicked && id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::route_spin(platform::spin_notification& notification) {
  // A spin event also separates a failed check from a later OK.
  m_last_focus_check_failed = false;
  const auto* entry = find_entry(GetMessageMap(), control_event::spin_delta, notification.id);
  if (entry == nullptr || entry->on_spin == nullptr) return false;
  entry->on_spin(*this, notification);
  return true;
}

void CDialog::route_help(platform::help_info& info) {
  const auto* entry = find_entry(GetMessageMap(), control_event::help, 0);
  // A handler that returns false declines the request, which then goes to the parent as if there
  // were no entry.
  if (entry != nullptr && entry->on_help != nullptr && entry->on_help(*this, info)) return;
  current_backend().pass_help_to_parent(*this, info);
}

// Keeps a plain pointer without ownership; the control must outlive the binding.
void CDialog::bind_control(int id, CWnd& control) { m_bound[id] = &control; }

void CDialog::bind_window(platform::window_handle window) {
  if (window == nullptr) {
    // The window is gone: its wrappers let their handles go.
    for (auto& [id, item] : m_items) item->m_hWnd = nullptr;
    for (auto& [id, control] : m_bound) control->m_hWnd = nullptr;
    m_items.clear();
    m_bound.clear();
  }
  m_hWnd = window;
}
