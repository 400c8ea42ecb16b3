// Dialog variant 3: finishing, paper direction, image processing and user code.
#include "dialogs/CDlgCustomSettings3.h"

using namespace tvk3::dialogs;

namespace {

// Controls of template 111 beyond those of the base dialog.
constexpr int direction_group = 1081;
constexpr int landscape_first = 1082;
constexpr int portrait_first = 1083;
constexpr int finishing_group = 1009;
// Listed as the literal 1078 in the message map; the other buttons of this block are repeated
// there in the same way.
constexpr int folder_stamp = 1078;
constexpr int monochrome = 1077;
constexpr int full_colour = 1079;
constexpr int user_code_box = 1035;

// The folder stamp applies to the output tray entries from index 2 on.
constexpr bool tray_takes_folder_stamp(std::int32_t mode) { return mode != 0 && mode != 1; }

// Processing buttons after all black and on opening: all black forces
// monochrome and locks full colour.
void show_processing(CDialog& dialog, dialog_properties& props) {
  // GraySW is overwritten, so a full-colour choice (0) becomes 1 and stays 1 after all black is
  // cleared.
  if (props[prop::Fill_Mode] == 1) {
    props[prop::GraySW] = 1;
    dialog.CheckDlgButton(monochrome, BST_CHECKED);
    dialog.CheckDlgButton(full_colour, BST_UNCHECKED);
    enable_controls(dialog, {full_colour}, false);
  } else {
    // This branch sets only the check marks. Unlocking full_colour is left to OnAllBlack, which
    // does it before calling here.
    const bool mono = props[prop::GraySW] == 1;
    dialog.CheckDlgButton(monochrome, mono ? BST_CHECKED : BST_UNCHECKED);
    dialog.CheckDlgButton(full_colour, mono ? BST_UNCHECKED : BST_CHECKED);
  }
}

}  // namespace

CDlgCustomSettings3::CDlgCustomSettings3(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                                         CWnd* parent)
    : CDialog(IDD, parent), m_definition(definition) {}

CDlgCustomSettings3::~CDlgCustomSettings3() = default;

// Modeless creation is not offered by the class library; the dialogs only
// ever run modally.
bool CDlgCustomSettings3::Create(const char16_t* class_name, const char16_t* window_name,
                                 std::uint32_t style, const CRect& rect, CWnd* parent, unsigned id,
                                 void* context) {
  return CDialog::Create(class_name, window_name, style, rect, parent, id, context);
}

bool CDlgCustomSettings3::PreCreateWindow(void* create_struct) {
  return CDialog::PreCreateWindow(create_struct);
}

int CDlgCustomSettings3::DoModal() { return CDialog::DoModal(); }

void CDlgCustomSettings3::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBString(dx, common_id::tray_list, m_tray_text);
  DDV_MaxChars(dx, m_tray_text, list_text_limit);
  DDX_CBString(dx, common_id::emulation_list, m_emulation_text);
  DDV_MaxChars(dx, m_emulation_text, list_text_limit);
  // Besides the texts, this binds the spin controls to their windows, which set_buddies and
  // set_up_group rely on.
  m_margins.exchange(dx);
  DDX_Text(dx, user_code_box, m_user_code);
  DDV_MaxChars(dx, m_user_code, user_code_text_limit);
}

bool CDlgCustomSettings3::OnInitDialog() {
  // The base class runs a first data exchange here, which attaches the spin controls; set_buddies
  // skips a spin control that has no window yet.
  CDialog::OnInitDialog();
  if (!m_definition) return true;
  // The size name is taken as it is: "User-..." is no irregular size here.
  const media_selection media = selected_media(*m_definition);
  read_common_properties(*this, m_props, *m_definition);
  // Needs the definition that read_common_properties has just attached.
  m_props.read(finishing_properties);
  m_user_code = m_props.user_code();
  // The true argument lets P3 count as a roll beside P0, P1 and P2.
  const bool roll = is_roll_source(media.source_name, true);
  // Only fills the text members; the boxes show them after the UpdateData(false) at the end.
  m_margins.take_values(m_props);
  m_margins.set_buddies(*this);
  show_print_options(*this, m_props);

  if (m_props[prop::CanDoPunch] == 0) show_controls(*this, {finishing_group}, false);

  // The stamp box is hidden without the capability, locked for tray entries 0 and 1, and otherwise
  // set from the stored value. In the locked case the check mark is not set here; OnSelchangeTray
  // does so once entry 2 or a later one is chosen.
  if (m_props[prop::CanDoFolderStamp] == 0) {
    show_controls(*this, {folder_stamp}, false);
  } else if (!tray_takes_folder_stamp(m_props[prop::OutTrayMode])) {
    enable_controls(*this, {folder_stamp}, false);
  } else if (m_props[prop::FolderStamp] == 0 || m_props[prop::FolderStamp] == 1) {
    CheckDlgButton(folder_stamp, m_props[prop::FolderStamp] == 1 ? BST_CHECKED : BST_UNCHECKED);
  }

  // A paper direction can be chosen only with a roll source; for other sources the buttons are
  // locked and the stored value is kept.
  if (m_props[prop::CanDoDirectPriSW] == 0) {
    show_controls(*this, {direction_group, landscape_first, portrait_first}, false);
  } else if (roll) {
    enable_controls(*this, {direction_group, landscape_first, portrait_first}, true);
    // Reduces the value to 0 or 1 before the buttons are set: a stored 5 becomes 0 and selects
    // portrait first.
    if (m_props[prop::DirectPriSW] != 1) m_props[prop::DirectPriSW] = 0;
    const bool landscape = m_props[prop::DirectPriSW] == 1;
    CheckDlgButton(landscape_first, landscape ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(portrait_first, landscape ? BST_UNCHECKED : BST_CHECKED);
  } else {
    enable_controls(*this, {direction_group, landscape_first, portrait_first}, false);
  }

  if (m_props[prop::CanDoGraySW] != 0) {
    // Turns values other than 1 into 0, so that GraySW agrees with the button shown. With all
    // black this is skipped, because show_processing sets 1 itself.
    if (m_props[prop::Fill_Mode] != 1 && m_props[prop::GraySW] != 1) m_props[prop::GraySW] = 0;
    show_processing(*this, m_props);
  }

  const bool irregular = is_irregular_size(media.size_name);
  // The last argument keeps all three placement buttons, so none of them is moved.
  set_up_placement(*this, m_props, roll, irregular, true);
  // Margins can be edited only when an irregular size is printed from a roll; one condition alone
  // leaves the group locked.
  m_margins.set_up_group(*this, m_props, roll && irregular);
  UpdateData(false);
  return true;
}

// The order matters: the boxes are read, all four margins are checked, and only then is the first
// value written. A rejected margin therefore leaves the definition untouched and the dialog open.
void CDlgCustomSettings3::OnOK() {
  if (!UpdateData(true)) return;
  if (!m_margins.check_all(*this, m_props)) return;
  write_base_properties(m_props);
  // No handler in this dialog changes Punch or Edgefold; they are written along with the values
  // the user can change.
  m_props.write(
      {{prop::Punch, prop::Edgefold, prop::FolderStamp, prop::DirectPriSW, prop::GraySW}});
  // An invalid code does not keep the dialog open at this point: it is replaced by an empty one
  // before writing.
  write_user_code(m_props, m_user_code);
  EndDialog(IDOK);
}

void CDlgCustomSettings3::OnHelpButton() { show_custom_properties_help(); }

bool CDlgCustomSettings3::OnHelpInfo(platform::help_info*) { return true; }

void CDlgCustomSettings3::OnSelchangeTray() {
  take_list_selection(*this, common_id::tray_list, m_props[prop::OutTrayMode]);
  // Without the capability the box was hidden on opening, so there is nothing to lock or unlock.
  if (m_props[prop::CanDoFolderStamp] == 0) return;
  if (!tray_takes_folder_stamp(m_props[prop::OutTrayMode])) {
    enable_controls(*this, {folder_stamp}, false);
    return;
  }
  enable_controls(*this, {folder_stamp}, true);
  // Shows the stored choice again: going from entry 2 to 0 locks the box but keeps FolderStamp,
  // and returning to 2 restores its check mark.
  if (m_props[prop::FolderStamp] == 0 || m_props[prop::FolderStamp] == 1)
    CheckDlgButton(folder_stamp, m_props[prop::FolderStamp] == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgCustomSettings3::OnSelchangeEmulation() {
  take_list_selection(*this, common_id::emulation_list, m_props[prop::EndEmuMode]);
}

void CDlgCustomSettings3::OnAllBlack() {
  m_props[prop::Fill_Mode] = checked_value(*this, common_id::all_black);
  // Has to happen here because show_processing locks the button but never unlocks it.
  if (m_props[prop::Fill_Mode] != 1) enable_controls(*this, {full_colour}, true);
  show_processing(*this, m_props);
  UpdateData(true);
}

void CDlgCustomSettings3::OnMirror() {
  m_props[prop::Mirror] = checked_value(*this, common_id::mirror);
  UpdateData(true);
}

void CDlgCustomSettings3::OnStamp() {
  m_props[prop::Stamp] = checked_value(*this, common_id::stamp);
  UpdateData(true);
}

void CDlgCustomSettings3::OnFolderStamp() {
  m_props[prop::FolderStamp] = checked_value(*this, folder_stamp);
  UpdateData(true);
}

// The direction pair takes no part in DoDataExchange, so this handler and OnPortraitFirst are what
// record the choice. The same holds for OnMonochrome and OnFullColour with GraySW.
void CDlgCustomSettings3::OnLandscapeFirst() {
  UpdateData(true);
  m_props[prop::DirectPriSW] = 1;
}

void CDlgCustomSettings3::OnPortraitFirst() {
  UpdateData(true);
  m_props[prop::DirectPriSW] = 0;
}

void CDlgCustomSettings3::OnMonochrome() {
  UpdateData(true);
  m_props[prop::GraySW] = 1;
}

void CDlgCustomSettings3::OnFullColour() {
  UpdateData(true);
  m_props[prop::GraySW] = 0;
}

// The last argument of these four handlers is the index into the margin arrays and has to keep the
// order top, bottom, left, right.
void CDlgCustomSettings3::OnKillfocusTop() { m_margins.focus_lost(*this, m_props, 0); }
void CDlgCustomSettings3::OnKillfocusBottom() { m_margins.focus_lost(*this, m_props, 1); }
void CDlgCustomSettings3::OnKillfocusLeft() { m_margins.focus_lost(*this, m_props, 2); }
void CDlgCustomSettings3::OnKillfocusRight() { m_margins.focus_lost(*this, m_props, 3); }

// An invalid code is cleared and reported as soon as the box loses the focus, and the focus is
// sent back to it.
void CDlgCustomSettings3::OnKillfocusUserCode() {
  check_user_code_box(*this, m_user_code, user_code_box);
}

// PlotPos is 1 for centre, 2 for right and 3 for left, the same numbering by which
// set_up_placement selects the button on opening.
void CDlgCustomSettings3::OnCentre() {
  UpdateData(true);
  m_props[prop::PlotPos] = 1;
}

void CDlgCustomSettings3::OnRight() {
  UpdateData(true);
  m_props[prop::PlotPos] = 2;
}

void CDlgCustomSettings3::OnLeft() {
  UpdateData(true);
  m_props[prop::PlotPos] = 3;
}

// Every step is allowed: the spin button moves its buddy by 1 within 0..200.
void CDlgCustomSettings3::OnDeltaposMargin(platform::spin_notification& notification) {
  notification.prevent = false;
}

// The four spin buttons 1056, 1057, 1061 and 1064 share one handler, while each margin box has its
// own because the check needs to know its index.
BEGIN_MESSAGE_MAP(CDlgCustomSettings3, CDialog)
ON_BN_CLICKED(1010, &CDlgCustomSettings3::OnHelpButton)
ON_WM_HELPINFO()
ON_CBN_SELCHANGE(1014, &CDlgCustomSettings3::OnSelchangeTray)
ON_CBN_SELCHANGE(1025, &CDlgCustomSettings3::OnSelchangeEmulation)
ON_BN_CLICKED(1052, &CDlgCustomSettings3::OnAllBlack)
ON_BN_CLICKED(1051, &CDlgCustomSettings3::OnMirror)
ON_BN_CLICKED(1053, &CDlgCustomSettings3::OnStamp)
ON_BN_CLICKED(1078, &CDlgCustomSettings3::OnFolderStamp)
ON_BN_CLICKED(1082, &CDlgCustomSettings3::OnLandscapeFirst)
ON_BN_CLICKED(1083, &CDlgCustomSettings3::OnPortraitFirst)
ON_BN_CLICKED(1077, &CDlgCustomSettings3::OnMonochrome)
ON_BN_CLICKED(1079, &CDlgCustomSettings3::OnFullColour)
ON_EN_KILLFOCUS(1031, &CDlgCustomSettings3::OnKillfocusTop)
ON_EN_KILLFOCUS(1032, &CDlgCustomSettings3::OnKillfocusBottom)
ON_EN_KILLFOCUS(1033, &CDlgCustomSettings3::OnKillfocusLeft)
ON_EN_KILLFOCUS(1034, &CDlgCustomSettings3::OnKillfocusRight)
ON_EN_KILLFOCUS(1035, &CDlgCustomSettings3::OnKillfocusUserCode)
ON_BN_CLICKED(1066, &CDlgCustomSettings3::OnCentre)
ON_BN_CLICKED(1068, &CDlgCustomSettings3::OnRight)
ON_BN_CLICKED(1069, &CDlgCustomSettings3::OnLeft)
ON_UDN_DELTAPOS(1056, &CDlgCustomSettings3::OnDeltaposMargin)
ON_UDN_DELTAPOS(1057, &CDlgCustomSettings3::OnDeltaposMargin)
ON_UDN_DELTAPOS(1061, &CDlgCustomSettings3::OnDeltaposMargin)
ON_UDN_DELTAPOS(1064, &CDlgCustomSettings3::OnDeltaposMargin)
END_MESSAGE_MAP()
