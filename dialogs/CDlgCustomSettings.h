// The custom properties dialog of the model groups 0, 1, 4, 5, 6 and 7
// (template 101): print options, placement of irregular sizes, four margins,
// output tray and emulation after printing.
#pragma once

#include <string>

#include "dialogs/custom_settings_rules.h"
#include "dialogs/dialog_properties.h"
#include "host/plotter_objects.h"
#include "platform/dialog.h"

// Runs one modal window in which the user edits the custom settings of the plotter definition
// passed to the constructor. DoDataExchange carries values between the controls and the members,
// while the private handlers, reached through the message map, react to single controls. The
// caller runs DoModal and takes IDOK alone as acceptance.
class CDlgCustomSettings : public CDialog {
 public:
  static constexpr unsigned IDD = 101;

  CDlgCustomSettings(const HT_Smart_Pointer<HT_Plotter_Definition>& definition, CWnd* parent);
  ~CDlgCustomSettings() override;

  bool Create(const char16_t* class_name, const char16_t* window_name, std::uint32_t style,
              const CRect& rect, CWnd* parent, unsigned id, void* context = nullptr) override;
  bool PreCreateWindow(void* create_struct) override;
  int DoModal() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnHelpButton();
  bool OnHelpInfo(platform::help_info* info);
  void OnSelchangeTray();
  void OnSelchangeEmulation();
  void OnAllBlack();
  void OnMirror();
  void OnStamp();
  void OnKillfocusTop();
  void OnKillfocusBottom();
  void OnKillfocusLeft();
  void OnKillfocusRight();
  void OnCentre();
  void OnRight();
  void OnLeft();
  void OnDeltaposMargin(platform::spin_notification& notification);

  HT_Smart_Pointer<HT_Plotter_Definition> m_definition;
  tvk3::dialogs::dialog_properties m_props;
  std::u16string m_tray_text;
  std::u16string m_emulation_text;
  // Keeps the edit texts and spin controls of the margins together, indexed 0 top, 1 bottom, 2
  // left and 3 right.
  tvk3::dialogs::margin_boxes m_margins;

  DECLARE_MESSAGE_MAP()
};
