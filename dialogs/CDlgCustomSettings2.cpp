// Dialog variant 2: the red and black printing settings.
#include "dialogs/CDlgCustomSettings2.h"

using namespace tvk3::dialogs;

namespace {

// Controls of template 105 (1054 and 1060 to 1063 mean other controls than in 101).
constexpr int red_black_group = 1060;
constexpr int pen_group = 1013;
// The message map repeats this number as a literal, as it does for image_black and image_red, so
// both places have to change together.
constexpr int pen_red = 1054;
constexpr int image_group = 1061;
// First button of the radio pair: DDX_Radio counts from here, which makes black 0 and red 1.
constexpr int image_black = 1062;
constexpr int image_red = 1063;

}  // namespace

CDlgCustomSettings2::CDlgCustomSettings2(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                                         CWnd* parent)
    : CDialog(IDD, parent), m_definition(definition) {}

CDlgCustomSettings2::~CDlgCustomSettings2() = default;

// Modeless creation is not offered by the class library; the dialogs only
// ever run modally.
bool CDlgCustomSettings2::Create(const char16_t* class_name, const char16_t* window_name,
                                 std::uint32_t style, const CRect& rect, CWnd* parent, unsigned id,
                                 void* context) {
  return CDialog::Create(class_name, window_name, style, rect, parent, id, context);
}

bool CDlgCustomSettings2::PreCreateWindow(void* create_struct) {
  return CDialog::PreCreateWindow(create_struct);
}

int CDlgCustomSettings2::DoModal() { return CDialog::DoModal(); }

// Runs in both directions: UpdateData(false) copies members to controls and UpdateData(true)
// copies them back. Each DDV check directly follows the DDX call of its own field, because a
// failed check returns the focus to the control exchanged last.
void CDlgCustomSettings2::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBString(dx, common_id::tray_list, m_tray_text);
  DDV_MaxChars(dx, m_tray_text, list_text_limit);
  DDX_CBString(dx, common_id::emulation_list, m_emulation_text);
  DDV_MaxChars(dx, m_emulation_text, list_text_limit);
  // The radio index is the property value itself: a selected image_red is index 1 and gives
  // ImageRed 1.
  DDX_Radio(dx, image_black, m_props[prop::ImageRed]);
}

bool CDlgCustomSettings2::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a definition there is nothing to read, so the controls keep the state the template
  // gives them.
  if (!m_definition) return true;
  // Has to come before every m_props lookup below, since it attaches the definition and loads the
  // values; it also fills the two lists.
  read_common_properties(*this, m_props, *m_definition);
  show_print_options(*this, m_props);
  if (m_props[prop::CanDoRed] != 0) {
    if (m_props[prop::CanDoPenRed] != 0) {
      const std::int32_t pen = m_props[prop::PenRed];
      // A stored value other than 0 or 1 leaves the check box untouched.
      if (pen == 0 || pen == 1) CheckDlgButton(pen_red, pen == 1 ? BST_CHECKED : BST_UNCHECKED);
      // All black wins over a stored red pen: with PenRed 1 and Fill_Mode 1 the box is first
      // checked, then cleared and locked, and PenRed ends as 0.
      if (m_props[prop::Fill_Mode] == 1) {
        m_props[prop::PenRed] = 0;
        CheckDlgButton(pen_red, BST_UNCHECKED);
        enable_controls(*this, {pen_group, pen_red}, false);
      } else {
        enable_controls(*this, {pen_group, pen_red}, true);
      }
    } else {
      enable_controls(*this, {pen_group, pen_red}, false);
    }
    const bool red = m_props[prop::ImageRed] != 0;
    CheckDlgButton(image_red, red ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(image_black, red ? BST_UNCHECKED : BST_CHECKED);
  } else {
    // Without red printing the whole red and black area is locked, group boxes included.
    enable_controls(
        *this, {red_black_group, pen_group, image_group, pen_red, image_black, image_red}, false);
  }
  UpdateData(false);
  return true;
}

// UpdateData(true) returns false when a DDV check rejects a text; the dialog then stays open and
// nothing is written. IDOK is the result that makes custom_settings_editor::edit return true.
void CDlgCustomSettings2::OnOK() {
  if (!UpdateData(true)) return;
  write_base_properties(m_props);
  EndDialog(IDOK);
}

void CDlgCustomSettings2::OnHelpButton() { show_custom_properties_help(); }

// Reports the help request as handled without opening anything; help opens through its button.
bool CDlgCustomSettings2::OnHelpInfo(platform::help_info*) { return true; }

void CDlgCustomSettings2::OnSelchangeTray() {
  take_list_selection(*this, common_id::tray_list, m_props[prop::OutTrayMode]);
}

void CDlgCustomSettings2::OnSelchangeEmulation() {
  take_list_selection(*this, common_id::emulation_list, m_props[prop::EndEmuMode]);
}

// All black locks the pens to black.
void CDlgCustomSettings2::OnAllBlack() {
  // Stored first because the pen lock below depends on the new value.
  m_props[prop::Fill_Mode] = checked_value(*this, common_id::all_black);
  if (m_props[prop::CanDoRed] != 0 && m_props[prop::CanDoPenRed] != 0) {
    if (m_props[prop::Fill_Mode] == 1) {
      // The earlier choice is not remembered: PenRed 1 becomes 0 here and is still 0 after all
      // black is cleared again, although the box is then unlocked.
      m_props[prop::PenRed] = 0;
      CheckDlgButton(pen_red, BST_UNCHECKED);
      enable_controls(*this, {pen_group, pen_red}, false);
    } else {
      enable_controls(*this, {pen_group, pen_red}, true);
    }
  }
  UpdateData(true);
}

void CDlgCustomSettings2::OnMirror() {
  m_props[prop::Mirror] = checked_value(*this, common_id::mirror);
  UpdateData(true);
}

void CDlgCustomSettings2::OnStamp() {
  m_props[prop::Stamp] = checked_value(*this, common_id::stamp);
  UpdateData(true);
}

void CDlgCustomSettings2::OnPenRed() {
  m_props[prop::PenRed] = checked_value(*this, pen_red);
  UpdateData(true);
}

// The exchange that follows reads the radio pair again and arrives at the same value, 0 for black
// and 1 in OnImageRed.
void CDlgCustomSettings2::OnImageBlack() {
  m_props[prop::ImageRed] = 0;
  UpdateData(true);
}

void CDlgCustomSettings2::OnImageRed() {
  m_props[prop::ImageRed] = 1;
  UpdateData(true);
}

BEGIN_MESSAGE_MAP(CDlgCustomSettings2, CDialog)
ON_BN_CLICKED(1010, &CDlgCustomSettings2::OnHelpButton)
ON_WM_HELPINFO()
ON_CBN_SELCHANGE(1014, &CDlgCustomSettings2::OnSelchangeTray)
ON_CBN_SELCHANGE(1025, &CDlgCustomSettings2::OnSelchangeEmulation)
ON_BN_CLICKED(1052, &CDlgCustomSettings2::OnAllBlack)
ON_BN_CLICKED(1051, &CDlgCustomSettings2::OnMirror)
ON_BN_CLICKED(1053, &CDlgCustomSettings2::OnStamp)
ON_BN_CLICKED(1054, &CDlgCustomSettings2::OnPenRed)
ON_BN_CLICKED(1062, &CDlgCustomSettings2::OnImageBlack)
ON_BN_CLICKED(1063, &CDlgCustomSettings2::OnImageRed)
END_MESSAGE_MAP()
