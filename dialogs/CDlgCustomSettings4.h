// The custom properties dialog of the model group 10 (template 112): print
// options, image processing with pens in red and images in black or red,
// output tray, emulation after printing and the user code.
#pragma once

#include <string>

#include "dialogs/custom_settings_rules.h"
#include "dialogs/dialog_properties.h"
#include "host/plotter_objects.h"
#include "platform/dialog.h"

class CDlgCustomSettings4 : public CDialog {
 public:
  static constexpr unsigned IDD = 112;

  CDlgCustomSettings4(const HT_Smart_Pointer<HT_Plotter_Definition>& definition, CWnd* parent);
  ~CDlgCustomSettings4() override;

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
  void OnPenRed();
  void OnImageBlack();
  void OnImageRed();
  void OnMonochrome();
  void OnFullColour();
  void OnKillfocusUserCode();

  HT_Smart_Pointer<HT_Plotter_Definition> m_definition;
  tvk3::dialogs::dialog_properties m_props;
  std::u16string m_tray_text;
  std::u16string m_emulation_text;
  std::u16string m_user_code;

  DECLARE_MESSAGE_MAP()
};
