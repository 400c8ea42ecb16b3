// Dialog variant 4: image processing with pen red, and the user code. Pens
// can be red only in full-colour processing without all black.
#include "dialogs/CDlgCustomSettings4.h"

using namespace tvk3::dialogs;

namespace {

// Controls of template 112 (1078 is a group box here, 1054 the pen check box).
constexpr int processing_group = 1029;
constexpr int pen_settings_group = 1013;
constexpr int monochrome = 1077;
constexpr int full_colour = 1079;
constexpr int pen_group = 1078;
// Also a literal in the message map, like the other button numbers and the user code box.
constexpr int pen_red = 1054;
constexpr int image_group = 1061;
constexpr int image_black = 1062;
constexpr int image_red = 1063;
constexpr int user_code_box = 1035;

}  // namespace

CDlgCustomSettings4::CDlgCustomSettings4(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                                         CWnd* parent)
    : CDialog(IDD, parent), m_definition(definition) {}

CDlgCustomSettings4::~CDlgCustomSettings4() = default;

// Modeless creation is not offered by the class library; the dialogs only
// ever run modally.
bool CDlgCustomSettings4::Create(const char16_t* class_name, const char16_t* window_name,
                                 std::uint32_t style, const CRect& rect, CWnd* parent, unsigned id,
                                 void* context) {
  return CDialog::Create(class_name, window_name, style, rect, parent, id, context);
}

bool CDlgCustomSettings4::PreCreateWindow(void* create_struct) {
  return CDialog::PreCreateWindow(create_struct);
}

int CDlgCustomSettings4::DoModal() { return CDialog::DoModal(); }

void CDlgCustomSettings4::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBString(dx, common_id::tray_list, m_tray_text);
  DDV_MaxChars(dx, m_tray_text, list_text_limit);
  DDX_CBString(dx, common_id::emulation_list, m_emulation_text);
  DDV_MaxChars(dx, m_emulation_text, list_text_limit);
  // Counts from image_black, so index 0 is black and 1 is red. GraySW and PenRed are not exchanged
  // here; their handlers keep them up to date.
  DDX_Radio(dx, image_black, m_props[prop::ImageRed]);
  DDX_Text(dx, user_code_box, m_user_code);
  DDV_MaxChars(dx, m_user_code, user_code_text_limit);
}

bool CDlgCustomSettings4::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_definition) return true;
  read_common_properties(*this, m_props, *m_definition);
  // Follows read_common_properties because the definition has to be attached before anything can
  // be read.
  m_props.read(colour_and_code_properties);
  m_user_code = m_props.user_code();
  show_print_options(*this, m_props);

  // Fill_Mode does not change in the rest of this method, so one test serves both the processing
  // and the pen block.
  const bool all_black = m_props[prop::Fill_Mode] == 1;
  // This block has to run before the one for red, which decides on the pens by the GraySW value
  // settled here.
  if (m_props[prop::CanDoGraySW] != 0) {
    if (all_black) {
      m_props[prop::GraySW] = 1;
      CheckDlgButton(monochrome, BST_CHECKED);
      CheckDlgButton(full_colour, BST_UNCHECKED);
      enable_controls(*this, {full_colour}, false);
    } else {
      // A stored value other than 0 or 1 counts as full colour: 3 becomes 0, and the test for
      // GraySW 0 below can then open the pens.
      if (m_props[prop::GraySW] != 1) m_props[prop::GraySW] = 0;
      const bool mono = m_props[prop::GraySW] == 1;
      CheckDlgButton(monochrome, mono ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(full_colour, mono ? BST_UNCHECKED : BST_CHECKED);
    }
  }

  if (m_props[prop::CanDoRed] != 0) {
    if (m_props[prop::CanDoPenRed] == 1 && m_props[prop::GraySW] == 0) {
      const std::int32_t pen = m_props[prop::PenRed];
      if (pen == 0 || pen == 1) CheckDlgButton(pen_red, pen == 1 ? BST_CHECKED : BST_UNCHECKED);
      // Reached with all black only when CanDoGraySW is 0, since otherwise GraySW has already been
      // forced to 1 and the pens are locked by the outer else.
      if (all_black) {
        m_props[prop::PenRed] = 0;
        CheckDlgButton(pen_red, BST_UNCHECKED);
        enable_controls(*this, {pen_group, pen_red}, false);
      } else {
        enable_controls(*this, {pen_group, pen_red}, true);
      }
    } else {
      enable_controls(*this, {pen_group, pen_red}, false);
    }
    // Every value but 0 selects red.
    const bool red = m_props[prop::ImageRed] != 0;
    CheckDlgButton(image_red, red ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(image_black, red ? BST_UNCHECKED : BST_CHECKED);
  } else {
    // Without red printing the surrounding group boxes are locked too, while the monochrome and
    // full-colour buttons keep the state set above.
    enable_controls(*this,
                    {processing_group, pen_settings_group, pen_group, image_group, pen_red,
                     image_black, image_red},
                    false);
  }
  // Brings the user code into its box; until here it was only in the member.
  UpdateData(false);
  return true;
}

// Nothing is written until the exchange has passed its length checks. A user code that is still
// invalid is written as an empty one and does not keep the dialog open.
void CDlgCustomSettings4::OnOK() {
  if (!UpdateData(true)) return;
  write_base_properties(m_props);
  m_props.write(prop::GraySW);
  write_user_code(m_props, m_user_code);
  EndDialog(IDOK);
}

void CDlgCustomSettings4::OnHelpButton() { show_custom_properties_help(); }

bool CDlgCustomSettings4::OnHelpInfo(platform::help_info*) { return true; }

void CDlgCustomSettings4::OnSelchangeTray() {
  take_list_selection(*this, common_id::tray_list, m_props[prop::OutTrayMode]);
}

void CDlgCustomSettings4::OnSelchangeEmulation() {
  take_list_selection(*this, common_id::emulation_list, m_props[prop::EndEmuMode]);
}

void CDlgCustomSettings4::OnAllBlack() {
  m_props[prop::Fill_Mode] = checked_value(*this, common_id::all_black);
  // All black implies monochrome and black pens, so three values change together. Starting from
  // full colour with red pens, GraySW goes from 0 to 1 and PenRed from 1 to 0, and the controls
  // that could undo this are locked.
  if (m_props[prop::Fill_Mode] == 1) {
    m_props[prop::GraySW] = 1;
    CheckDlgButton(monochrome, BST_CHECKED);
    CheckDlgButton(full_colour, BST_UNCHECKED);
    m_props[prop::PenRed] = 0;
    CheckDlgButton(pen_red, BST_UNCHECKED);
    enable_controls(*this, {full_colour, pen_group, pen_red}, false);
  } else {
    // Clearing all black unlocks full colour but does not select it: GraySW is still 1 from the
    // branch above, so the pens stay locked until the user picks full colour.
    enable_controls(*this, {full_colour}, true);
    const bool mono = m_props[prop::GraySW] == 1;
    CheckDlgButton(monochrome, mono ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(full_colour, mono ? BST_UNCHECKED : BST_CHECKED);
  }
  // Cannot hold after the all black branch, which leaves GraySW at 1. It unlocks the pens when all
  // black was cleared and GraySW is 0.
  if (m_props[prop::CanDoRed] == 1 && m_props[prop::CanDoPenRed] == 1 && m_props[prop::GraySW] == 0)
    enable_controls(*this, {pen_group, pen_red}, true);
  UpdateData(true);
}

void CDlgCustomSettings4::OnMirror() {
  m_props[prop::Mirror] = checked_value(*this, common_id::mirror);
  UpdateData(true);
}

void CDlgCustomSettings4::OnStamp() {
  m_props[prop::Stamp] = checked_value(*this, common_id::stamp);
  UpdateData(true);
}

// Reached only while the box is unlocked, that is in full colour without all black.
void CDlgCustomSettings4::OnPenRed() {
  m_props[prop::PenRed] = checked_value(*this, pen_red);
  UpdateData(true);
}

void CDlgCustomSettings4::OnImageBlack() {
  m_props[prop::ImageRed] = 0;
  UpdateData(true);
}

void CDlgCustomSettings4::OnImageRed() {
  m_props[prop::ImageRed] = 1;
  UpdateData(true);
}

// Monochrome processing turns the pens to black and locks them.
void CDlgCustomSettings4::OnMonochrome() {
  // GraySW is not part of the exchange, so the value set next cannot be overwritten by it.
  UpdateData(true);
  m_props[prop::GraySW] = 1;
  if (m_props[prop::CanDoRed] != 0 && m_props[prop::CanDoPenRed] != 0) {
    // The red choice is dropped, not stored aside: going back to full colour unlocks the box with
    // PenRed at 0.
    m_props[prop::PenRed] = 0;
    CheckDlgButton(pen_red, BST_UNCHECKED);
    enable_controls(*this, {pen_group, pen_red}, false);
  }
}

void CDlgCustomSettings4::OnFullColour() {
  UpdateData(true);
  m_props[prop::GraySW] = 0;
  // Unlocks the pens only when all black is off; with Fill_Mode 1 the same call locks them.
  if (m_props[prop::CanDoRed] != 0 && m_props[prop::CanDoPenRed] != 0)
    enable_controls(*this, {pen_group, pen_red}, m_props[prop::Fill_Mode] != 1);
}

void CDlgCustomSettings4::OnKillfocusUserCode() {
  check_user_code_box(*this, m_user_code, user_code_box);
}

// The literals have to match the constants at the top. 1078 has no entry because it is a group box
// in this template.
BEGIN_MESSAGE_MAP(CDlgCustomSettings4, CDialog)
ON_BN_CLICKED(1010, &CDlgCustomSettings4::OnHelpButton)
ON_WM_HELPINFO()
ON_CBN_SELCHANGE(1014, &CDlgCustomSettings4::OnSelchangeTray)
ON_CBN_SELCHANGE(1025, &CDlgCustomSettings4::OnSelchangeEmulation)
ON_BN_CLICKED(1052, &CDlgCustomSettings4::OnAllBlack)
ON_BN_CLICKED(1051, &CDlgCustomSettings4::OnMirror)
ON_BN_CLICKED(1053, &CDlgCustomSettings4::OnStamp)
ON_BN_CLICKED(1054, &CDlgCustomSettings4::OnPenRed)
ON_BN_CLICKED(1062, &CDlgCustomSettings4::OnImageBlack)
ON_BN_CLICKED(1063, &CDlgCustomSettings4::OnImageRed)
ON_BN_CLICKED(1077, &CDlgCustomSettings4::OnMonochrome)
ON_BN_CLICKED(1079, &CDlgCustomSettings4::OnFullColour)
ON_EN_KILLFOCUS(1035, &CDlgCustomSettings4::OnKillfocusUserCode)
END_MESSAGE_MAP()
