// Compiled by clang for Microsoft's C++ ABI (x86_64-pc-windows-msvc) only to
// dump the virtual function tables of every class whose slots the host or
// the class library calls: each function below deletes through a pointer,
// which makes the compiler lay out that class's table. Never linked.
#include "description/hpgl2_class_factory.h"
#include "description/hpgl2plcaps.h"
#include "description/hpgl2plcfg.h"
#include "description/hpgl2pldef.h"
#include "dialogs/CDlgCustomSettings.h"
#include "dialogs/CDlgCustomSettings2.h"
#include "dialogs/CDlgCustomSettings3.h"
#include "dialogs/CDlgCustomSettings4.h"
#include "driver/hpgl2_driver.h"
#include "host/exception.h"
#include "module/mfcdll1_app.h"

void lay_out(HPGL2_Driver* p) { delete p; }
void lay_out(HT_HPGL2_Plotter_Definition* p) { delete p; }
void lay_out(HT_HPGL2_Plotter_Class_Factory* p) { delete p; }
void lay_out(HT_HPGL2_Plotter_Capabilities* p) { delete p; }
void lay_out(HT_HPGL2_Plotter_Configuration* p) { delete p; }
void lay_out(HT_Error* p) { delete p; }
void lay_out(CMfcdll1App* p) { delete p; }
void lay_out(CDlgCustomSettings* p) { delete p; }
void lay_out(CDlgCustomSettings2* p) { delete p; }
void lay_out(CDlgCustomSettings3* p) { delete p; }
void lay_out(CDlgCustomSettings4* p) { delete p; }
