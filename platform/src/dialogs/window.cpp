// Window objects of the dialog class library: CWnd and the two bound control
// classes. Each call goes to the back end in force on the thread; a wrapper
// without a window does nothing and answers with zero values.
#include "dialog_backend.h"
#include "platform/dialog.h"

using platform::detail::current_backend;

// A wrapper that dies while it still holds a handle reports it to the back end. Detach clears
// m_hWnd, so a detached wrapper dies without a report.
CWnd::~CWnd() {
  if (m_hWnd != nullptr) current_backend().wrapper_left_attached(m_hWnd);
}

// A wrapper takes one handle at a time: a second Attach, even with the same handle, returns false
// and keeps the first until Detach is called.
bool CWnd::Attach(platform::window_handle handle) {
  if (m_hWnd != nullptr || handle == nullptr) return false;
  m_hWnd = handle;
  return true;
}

platform::window_handle CWnd::Detach() {
  platform::window_handle handle = m_hWnd;
  m_hWnd = nullptr;
  return handle;
}

int CWnd::GetDlgCtrlID() const {
  return m_hWnd != nullptr ? current_backend().control_id(m_hWnd) : 0;
}

bool CWnd::EnableWindow(bool enable) {
  return m_hWnd != nullptr && current_backend().enable(m_hWnd, enable);
}

bool CWnd::IsWindowEnabled() const {
  return m_hWnd != nullptr && current_backend().is_enabled(m_hWnd);
}

bool CWnd::ShowWindow(int command) {
  return m_hWnd != nullptr && current_backend().show(m_hWnd, command);
}

bool CWnd::IsWindowVisible() const {
  return m_hWnd != nullptr && current_backend().is_visible(m_hWnd);
}

void CWnd::SetWindowText(const std::u16string& text) {
  if (m_hWnd != nullptr) current_backend().set_text(m_hWnd, text);
}

std::u16string CWnd::GetWindowText() const {
  return m_hWnd != nullptr ? current_backend().text(m_hWnd) : std::u16string();
}

void CWnd::SetFocus() {
  if (m_hWnd != nullptr) current_backend().set_focus(m_hWnd);
}

void CWnd::SetCheck(int state) {
  if (m_hWnd != nullptr) current_backend().set_check(m_hWnd, state);
}

int CWnd::GetCheck() const {
  return m_hWnd != nullptr ? current_backend().check(m_hWnd) : BST_UNCHECKED;
}

// The result is written even without a window, so rect must not be null and its old content is
// lost.
void CWnd::GetWindowRect(CRect* rect) const {
  *rect = m_hWnd != nullptr ? current_backend().window_rect(m_hWnd) : CRect{};
}

// Converts in place. Unlike GetWindowRect, it leaves rect as it was when there is no window.
void CWnd::ScreenToClient(CRect* rect) const {
  if (m_hWnd != nullptr) current_backend().screen_to_client(m_hWnd, *rect);
}

void CWnd::MoveWindow(const CRect& rect, bool repaint) {
  if (m_hWnd != nullptr) current_backend().move(m_hWnd, rect, repaint);
}

// The unnamed flag is ignored: true and false make the same back end call.
void CWnd::Invalidate(bool) {
  if (m_hWnd != nullptr) current_backend().invalidate(m_hWnd);
}

CTempWnd::CTempWnd(platform::window_handle handle) { m_window.Attach(handle); }

// The body runs before m_window is destroyed, so ~CWnd then finds a null handle and reports
// nothing for this borrowed window.
CTempWnd::~CTempWnd() { m_window.Detach(); }

void CSpinButtonCtrl::SetRange(int lower, int upper) {
  if (m_hWnd != nullptr) current_backend().spin_set_range(m_hWnd, lower, upper);
}

// Both bounds are zeroed first, so the caller reads 0 and 0 when there is no window to ask.
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  lower = 0;
  upper = 0;
  if (m_hWnd != nullptr) current_backend().spin_range(m_hWnd, lower, upper);
}

int CSpinButtonCtrl::SetPos(int position) {
  return m_hWnd != nullptr ? current_backend().spin_set_position(m_hWnd, position) : 0;
}

int CSpinButtonCtrl::GetPos() const {
  return m_hWnd != nullptr ? current_backend().spin_position(m_hWnd) : 0;
}

// The object is remembered even without a window, and the result comes from that memory, not from
// the back end. After SetBuddy(&a) on an unattached control, Attach and SetBuddy(&b), the last
// call returns &a although the back end was never told of it.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  CWnd* previous = m_buddy_object;
  m_buddy_object = buddy;
  if (m_hWnd != nullptr) {
    current_backend().spin_set_buddy(m_hWnd, buddy != nullptr ? buddy->m_hWnd : nullptr);
  }
  return previous;
}

// Asks the back end and does not consult m_buddy_object, so the two can differ.
platform::window_handle CSpinButtonCtrl::GetBuddy() const {
  return m_hWnd != nullptr ? current_backend().spin_buddy(m_hWnd) : nullptr;
}

void CComboBox::ResetContent() {
  if (m_hWnd != nullptr) current_backend().combo_reset(m_hWnd);
}

int CComboBox::InsertString(int index, const std::u16string& text) {
  return m_hWnd != nullptr ? current_backend().combo_insert(m_hWnd, index, text) : CB_ERR;
}

// An index of -1 is the Windows convention for the end of the list.
int CComboBox::AddString(const std::u16string& text) { return InsertString(-1, text); }

int CComboBox::SetCurSel(int index) {
  return m_hWnd != nullptr ? current_backend().combo_set_selection(m_hWnd, index) : CB_ERR;
}

int CComboBox::GetCurSel() const {
  return m_hWnd != nullptr ? current_backend().combo_selection(m_hWnd) : CB_ERR;
}

// Gives 0 rather than CB_ERR without a window, so a loop up to the count simply does not run.
int CComboBox::GetCount() const {
  return m_hWnd != nullptr ? current_backend().combo_count(m_hWnd) : 0;
}

std::u16string CComboBox::GetLBText(int index) const {
  return m_hWnd != nullptr ? current_backend().combo_text(m_hWnd, index) : std::u16string();
}
