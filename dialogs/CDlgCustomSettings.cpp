// The base custom properties dialog.
#include "dialogs/CDlgCustomSettings.h"

using namespace tvk3::dialogs;

// Runs the modal custom properties dialog on a working copy of the properties. OnInitDialog reads
// the definition into m_props and sets up the controls from it; the handlers then store each
// change in m_props, while the margin edits go through m_margins. Nothing is handed to
// write_base_properties until OnOK has passed both the data exchange and the margin checks.
CDlgCustomSettings::CDlgCustomSettings(const HT_Smart_Pointer<HT_Plotter_Definition>& definition,
                                       CWnd* parent)
    : CDialog(IDD, parent), m_definition(definition) {}

CDlgCustomSettings::~CDlgCustomSettings() = default;

// Modeless creation is not offered by the class library; the dialogs only
// ever run modally.
bool CDlgCustomSettings::Create(const char16_t* class_name, const char16_t* window_name,
                                std::uint32_t style, const CRect& rect, CWnd* parent, unsigned id,
                                void* context) {
  return CDialog::Create(class_name, window_name, style, rect, parent, id, context);
}

bool CDlgCustomSettings::PreCreateWindow(void* create_struct) {
  return CDialog::PreCreateWindow(create_struct);
}

int CDlgCustomSettings::DoModal() { return CDialog::DoModal(); }

// Called by UpdateData in both directions. Each length check follows the exchange of its own list
// text, as the class library expects, and the margins do their own exchange last.
void CDlgCustomSettings::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBString(dx, common_id::tray_list, m_tray_text);
  DDV_MaxChars(dx, m_tray_text, list_text_limit);
  DDX_CBString(dx, common_id::emulation_list, m_emulation_text);
  DDV_MaxChars(dx, m_emulation_text, list_text_limit);
  m_margins.exchange(dx);
}

bool CDlgCustomSettings::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a definition there is nothing to read, so the dialog opens without the set-up below.
  if (!m_definition) return true;
  media_selection media = selected_media(*m_definition);
  // The size name is converted before is_irregular_size sees it further down.
  media.size_name = user_size_as_defined(media.size_name);
  read_common_properties(*this, m_props, *m_definition);
  // Needs m_props already read, because the device identifier decides whether the source name is
  // judged by the rule for four roll sources.
  const bool roll =
      is_roll_source(media.source_name, has_four_roll_sources(m_props[prop::Device_ID]));
  m_margins.take_values(m_props);
  m_margins.set_buddies(*this);
  show_print_options(*this, m_props);
  const bool irregular = is_irregular_size(media.size_name);
  set_up_placement(*this, m_props, roll, irregular, m_props[prop::Device_ID] == 7);
  // The flag is true only for an irregular size on a roll source; either one alone is not enough.
  m_margins.set_up_group(*this, m_props, roll && irregular);
  // Moves the member values into the controls, so it must follow take_values.
  UpdateData(false);
  return true;
}

void CDlgCustomSettings::OnOK() {
  // A failed exchange or margin check returns early, leaving the dialog open for correction and
  // the properties unwritten.
  if (!UpdateData(true)) return;
  if (!m_margins.check_all(*this, m_props)) return;
  write_base_properties(m_props);
  EndDialog(IDOK);
}

void CDlgCustomSettings::OnHelpButton() { show_custom_properties_help(); }

bool CDlgCustomSettings::OnHelpInfo(platform::help_info*) { return true; }

void CDlgCustomSettings::OnSelchangeTray() {
  // Stores the selection in m_props at once; OnOK does not read the list again for this property.
  take_list_selection(*this, common_id::tray_list, m_props[prop::OutTrayMode]);
}

void CDlgCustomSettings::OnSelchangeEmulation() {
  take_list_selection(*this, common_id::emulation_list, m_props[prop::EndEmuMode]);
}

void CDlgCustomSettings::OnAllBlack() {
  // Stored before the exchange, so the property follows the check box even if UpdateData rejects
  // another field.
  m_props[prop::Fill_Mode] = checked_value(*this, common_id::all_black);
  UpdateData(true);
}

void CDlgCustomSettings::OnMirror() {
  m_props[prop::Mirror] = checked_value(*this, common_id::mirror);
  UpdateData(true);
}

void CDlgCustomSettings::OnStamp() {
  m_props[prop::Stamp] = checked_value(*this, common_id::stamp);
  UpdateData(true);
}

// The last argument picks the margin: 0 top, 1 bottom, 2 left, 3 right.
void CDlgCustomSettings::OnKillfocusTop() { m_margins.focus_lost(*this, m_props, 0); }
void CDlgCustomSettings::OnKillfocusBottom() { m_margins.focus_lost(*this, m_props, 1); }
void CDlgCustomSettings::OnKillfocusLeft() { m_margins.focus_lost(*this, m_props, 2); }
void CDlgCustomSettings::OnKillfocusRight() { m_margins.focus_lost(*this, m_props, 3); }

void CDlgCustomSettings::OnCentre() {
  UpdateData(true);
  // The three placement buttons share this one property: 1 is centre, 2 right and 3 left, each
  // overwriting the choice before it.
  m_props[prop::PlotPos] = 1;
}

void CDlgCustomSettings::OnRight() {
  UpdateData(true);
  m_props[prop::PlotPos] = 2;
}

void CDlgCustomSettings::OnLeft() {
  UpdateData(true);
  m_props[prop::PlotPos] = 3;
}

// Every step is allowed: the spin button moves its buddy by 1 within 0..200.
void CDlgCustomSettings::OnDeltaposMargin(platform::spin_notification& notification) {
  notification.prevent = false;
}

// Ties control numbers to handlers; a handler without an entry here is not called for its control.
// The four spin controls share one handler, while each margin edit has its own because the handler
// fixes the margin index.
BEGIN_MESSAGE_MAP(CDlgCustomSettings, CDialog)
ON_BN_CLICKED(1010, &CDlgCustomSettings::OnHelpButton)
ON_WM_HELPINFO()
ON_CBN_SELCHANGE(1014, &CDlgCustomSettings::OnSelchangeTray)
ON_CBN_SELCHANGE(1025, &CDlgCustomSettings::OnSelchangeEmulation)
ON_BN_CLICKED(1052, &CDlgCustomSettings::OnAllBlack)
ON_BN_CLICKED(1051, &CDlgCustomSettings::OnMirror)
ON_BN_CLICKED(1053, &CDlgCustomSettings::OnStamp)
ON_EN_KILLFOCUS(1031, &CDlgCustomSettings::OnKillfocusTop)
ON_EN_KILLFOCUS(1032, &CDlgCustomSettings::OnKillfocusBottom)
ON_EN_KILLFOCUS(1033, &CDlgCustomSettings::OnKillfocusLeft)
ON_EN_KILLFOCUS(1034, &CDlgCustomSettings::OnKillfocusRight)
ON_BN_CLICKED(1066, &CDlgCustomSettings::OnCentre)
ON_BN_CLICKED(1068, &CDlgCustomSettings::OnRight)
ON_BN_CLICKED(1069, &CDlgCustomSettings::OnLeft)
ON_UDN_DELTAPOS(1056, &CDlgCustomSettings::OnDeltaposMargin)
ON_UDN_DELTAPOS(1057, &CDlgCustomSettings::OnDeltaposMargin)
ON_UDN_DELTAPOS(1061, &CDlgCustomSettings::OnDeltaposMargin)
ON_UDN_DELTAPOS(1064, &CDlgCustomSettings::OnDeltaposMargin)
END_MESSAGE_MAP()
