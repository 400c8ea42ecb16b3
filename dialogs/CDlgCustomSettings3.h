// The custom properties dialog of the model groups 8, 9, 11, 12, 13 and 14
// (template 111): everything of the base dialog in a wider layout, plus the
// preferred paper direction, the folder stamp, the user code and monochrome
// or full-colour image processing.
#pragma once

#include <string>

#include "dialogs/custom_settings_rules.h"
#include "dialogs/dialog_properties.h"
#include "host/plotter_objects.h"
#include "platform/dialog.h"

class CDlgCustomSettings3 : public CDialog {
 public:
  static constexpr unsigned IDD = 111;

  CDlgCustomSettings3(const HT_Smart_Pointer<HT_Plotter_Definition>& definition, CWnd* parent);
  ~CDlgCustomSettings3() override;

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
  void OnFolderStamp();
  void OnLandscapeFirst();
  void OnPortraitFirst();
  void OnMonochrome();
  void OnFullColour();
  void OnKillfocusTop();
  void OnKillfocusBottom();
  void OnKillfocusLeft();
  void OnKillfocusRight();
  void OnKillfocusUserCode();
  void OnCentre();
  void OnRight();
  void OnLeft();
  void OnDeltaposMargin(platform::spin_notification& notification);

  HT_Smart_Pointer<HT_Plotter_Definition> m_definition;
  tvk3::dialogs::dialog_properties m_props;
  std::u16string m_tray_text;
  std::u16string m_emulation_text;
  tvk3::dialogs::margin_boxes m_margins;
  std::u16string m_user_code;

  DECLARE_MESSAGE_MAP()
};
