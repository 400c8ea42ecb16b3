/* Window, dialog and control style bits of the dialog class library, as plain
   numbers with the values of the Windows headers. The file is read both by
   .rc files (windres runs the C preprocessor over them) and by C++, so that a
   dialog template written once as an X-macro source gives the same styles in
   the compiled resource and in the headless back end. Keep it to #define
   lines of hexadecimal numbers: no casts, no suffixes, no C++. */
#ifndef TVK3_PLATFORM_DIALOG_STYLES_H
#define TVK3_PLATFORM_DIALOG_STYLES_H

/* Window styles */
#define PLATFORM_WS_POPUP 0x80000000
#define PLATFORM_WS_CHILD 0x40000000
#define PLATFORM_WS_VISIBLE 0x10000000
#define PLATFORM_WS_DISABLED 0x08000000
#define PLATFORM_WS_CAPTION 0x00C00000
#define PLATFORM_WS_BORDER 0x00800000
#define PLATFORM_WS_VSCROLL 0x00200000
#define PLATFORM_WS_SYSMENU 0x00080000
#define PLATFORM_WS_GROUP 0x00020000
#define PLATFORM_WS_TABSTOP 0x00010000

/* Dialog styles */
#define PLATFORM_DS_SETFONT 0x0040
#define PLATFORM_DS_MODALFRAME 0x0080
#define PLATFORM_DS_CONTEXTHELP 0x2000

/* Button styles (the low four bits are the button type) */
#define PLATFORM_BS_PUSHBUTTON 0x0000
#define PLATFORM_BS_DEFPUSHBUTTON 0x0001
#define PLATFORM_BS_AUTOCHECKBOX 0x0003
#define PLATFORM_BS_GROUPBOX 0x0007
#define PLATFORM_BS_AUTORADIOBUTTON 0x0009
#define PLATFORM_BS_TYPEMASK 0x000F

/* Edit, static, combo box and up-down (spin) control styles */
#define PLATFORM_ES_LEFT 0x0000
#define PLATFORM_ES_AUTOHSCROLL 0x0080
#define PLATFORM_SS_LEFT 0x0000
#define PLATFORM_CBS_DROPDOWNLIST 0x0003
#define PLATFORM_CBS_TYPEMASK 0x0003
#define PLATFORM_UDS_SETBUDDYINT 0x0002
#define PLATFORM_UDS_ALIGNRIGHT 0x0004
#define PLATFORM_UDS_AUTOBUDDY 0x0010
#define PLATFORM_UDS_ARROWKEYS 0x0020

/* Character set of a dialog font: SHIFTJIS_CHARSET */
#define PLATFORM_SHIFTJIS_CHARSET 0x80

/* The control kinds of a dialog template: window class and style bits that
   every control of the kind has (visible child window). A template row adds
   PLATFORM_WS_GROUP where a group starts. The kind names are the enumerators
   of platform::control_kind (dialog_template.h). */
#define PLATFORM_KIND_CLASS_group_box "Button"
#define PLATFORM_KIND_STYLE_group_box \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_BS_GROUPBOX)
#define PLATFORM_KIND_CLASS_auto_check_box "Button"
#define PLATFORM_KIND_STYLE_auto_check_box \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_BS_AUTOCHECKBOX | PLATFORM_WS_TABSTOP)
#define PLATFORM_KIND_CLASS_auto_radio_button "Button"
#define PLATFORM_KIND_STYLE_auto_radio_button \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_BS_AUTORADIOBUTTON)
#define PLATFORM_KIND_CLASS_static_text "Static"
#define PLATFORM_KIND_STYLE_static_text (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_SS_LEFT)
#define PLATFORM_KIND_CLASS_edit_box "Edit"
#define PLATFORM_KIND_STYLE_edit_box                                              \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_ES_LEFT | PLATFORM_ES_AUTOHSCROLL | \
   PLATFORM_WS_BORDER | PLATFORM_WS_TABSTOP)
#define PLATFORM_KIND_CLASS_spin_button "msctls_updown32"
#define PLATFORM_KIND_STYLE_spin_button                                                   \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_UDS_SETBUDDYINT | PLATFORM_UDS_ALIGNRIGHT | \
   PLATFORM_UDS_AUTOBUDDY | PLATFORM_UDS_ARROWKEYS)
#define PLATFORM_KIND_CLASS_drop_down_list "ComboBox"
#define PLATFORM_KIND_STYLE_drop_down_list                                          \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_CBS_DROPDOWNLIST | PLATFORM_WS_VSCROLL | \
   PLATFORM_WS_TABSTOP)
#define PLATFORM_KIND_CLASS_push_button "Button"
#define PLATFORM_KIND_STYLE_push_button \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_BS_PUSHBUTTON | PLATFORM_WS_TABSTOP)
#define PLATFORM_KIND_CLASS_default_push_button "Button"
#define PLATFORM_KIND_STYLE_default_push_button \
  (PLATFORM_WS_CHILD | PLATFORM_WS_VISIBLE | PLATFORM_BS_DEFPUSHBUTTON | PLATFORM_WS_TABSTOP)

#endif
