// Data exchange of the dialog class library: CDataExchange and the DDX_/DDV_
// helpers that copy between a dialog's members and its controls.
#include <cctype>
#include <string>

#include "dialog_backend.h"
#include "platform/dialog.h"

using platform::detail::current_backend;

namespace {

// Folds ASCII capitals and their full-width forms (U+FF21 to U+FF3A); other letters, accented ones
// among them, come back unchanged and so must match exactly.
char16_t fold_case(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  if (c >= u'Ａ' && c <= u'Ｚ') return static_cast<char16_t>(c - u'Ａ' + u'ａ');
  return c;
}

// An empty prefix matches any text, which is why DDX_CBString turns an empty value away before it
// searches.
bool begins_with_folded(const std::u16string& text, const std::u16string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (fold_case(text[i]) != fold_case(prefix[i])) return false;
  }
  return true;
}

}  // namespace

CDataExchange::CDataExchange(CDialog* dialog, bool save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

// Sets the focus before throwing, because the throw leaves DoDataExchange at once;
// CDialog::UpdateData catches it and returns false.
void CDataExchange::Fail() {
  if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) control->SetFocus();
  throw platform::data_exchange_failure{};
}

// Records the identifier even when the control is missing: Fail and DDV_MaxChars later find their
// control through it.
platform::window_handle CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  CWnd* control = m_pDlgWnd->GetDlgItem(id);
  return control != nullptr ? control->m_hWnd : nullptr;
}

platform::window_handle CDataExchange::PrepareEditCtrl(int id) { return PrepareCtrl(id); }

void DDX_Text(CDataExchange* dx, int id, std::u16string& value) {
  platform::window_handle control = dx->PrepareEditCtrl(id);
  if (control == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = current_backend().text(control);
  } else {
    current_backend().set_text(control, value);
  }
}

// Works on the control prepared last, so it has to follow the DDX_ call of the same control.
void DDV_MaxChars(CDataExchange* dx, const std::u16string&, int max_chars) {
  if (dx->m_bSaveAndValidate) return;  // the limit is for typing; see the header
  if (CWnd* control = dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl)) {
    current_backend().limit_text(control->m_hWnd, max_chars);
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  platform::window_handle control = dx->PrepareCtrl(id);
  if (control == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    // A state other than BST_CHECKED is stored as 0, so the member ends up as 0 or 1.
    value = current_backend().check(control) == BST_CHECKED ? 1 : 0;
  } else {
    current_backend().set_check(control, value == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  platform::window_handle first = dx->PrepareCtrl(id);
  if (first == nullptr) return;
  const auto buttons = current_backend().radio_group(first);
  // Stays -1 when no button of the group is checked; otherwise the first checked one gives its
  // zero-based index. When loading, 2 checks the third button and clears the others, and -1 clears
  // them all.
  if (dx->m_bSaveAndValidate) value = -1;
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    if (dx->m_bSaveAndValidate) {
      if (value == -1 && current_backend().check(buttons[index]) == BST_CHECKED) {
        value = static_cast<int>(index);
      }
    } else {
      current_backend().set_check(buttons[index],
                                  static_cast<int>(index) == value ? BST_CHECKED : BST_UNCHECKED);
    }
  }
}

void DDX_CBString(CDataExchange* dx, int id, std::u16string& value) {
  platform::window_handle control = dx->PrepareCtrl(id);
  if (control == nullptr) return;
  auto& backend = current_backend();
  if (dx->m_bSaveAndValidate) {
    const int selected = backend.combo_selection(control);
    value = selected >= 0 ? backend.combo_text(control, selected) : std::u16string();
    return;
  }
  // An empty value, or one that no entry begins with, leaves the present selection alone.
  // Otherwise the first match wins: "ab" selects "ABC" even if "ab" itself comes later.
  if (value.empty()) return;
  const int count = backend.combo_count(control);
  for (int index = 0; index < count; ++index) {
    if (begins_with_folded(backend.combo_text(control, index), value)) {
      backend.combo_set_selection(control, index);
      return;
    }
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  platform::window_handle control = dx->PrepareCtrl(id);
  if (control == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    index = current_backend().combo_selection(control);
  } else {
    current_backend().combo_set_selection(control, index);
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Exchange runs again on each UpdateData, so a member that already holds a handle is left as it
  // is.
  if (control.m_hWnd != nullptr) return;
  platform::window_handle handle = dx->PrepareCtrl(id);
  if (handle == nullptr) return;
  control.m_hWnd = handle;
  // From here GetDlgItem returns the member itself, and bind_window(nullptr) clears its handle
  // when the window goes.
  dx->m_pDlgWnd->bind_control(id, control);
}
