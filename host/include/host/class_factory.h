// The plotter class factory: the host creates every plot-configuration object
// through it, so that a driver can hand out its own derived classes. The
// virtual operations are declared in the host's slot order. Creation
// operations return a new object without references (or null when memory is
// exhausted); the caller takes the first reference.
#pragma once

#include "host/custom.h"
#include "host/exception.h"
#include "host/object.h"
#include "host/plot_parts.h"
#include "host/plotter_io.h"
#include "host/plotter_objects.h"
#include "host/progress.h"
#include "host/smart_pointer.h"

// Builds the factory's interface from two lists that pair a function name with a result type: a
// one-line macro turns each pair into a virtual member, and operations that take arguments are
// written out around the lists. The sequence of declarations fixes the virtual table, so list
// entries and handwritten members form one order. Both lists stay defined after this header, so an
// includer can expand them again with a macro of its own. The caps loader is only forward-declared
// here; code that uses the created loader needs its full header.
class PM_DRC_Caps_Loader;

// A plot-configuration object the stand-in models only by its kind (baud
// rates, protocols, dither matrices, ...): no driver reads them.
class HT_Plot_Config_Object : public HT_Counted {
 public:
  // The kind is given once, here, and has no setter. The constructor is explicit so that a bare
  // string does not silently turn into a configuration object.
  explicit HT_Plot_Config_Object(const char16_t* kind) : m_kind(kind) {}
  ~HT_Plot_Config_Object() override;
  // Returns a reference into the object, so it must not be kept beyond the object's last counted
  // reference.
  const HT_String& kind() const { return m_kind; }

 private:
  // The only state added to the counted base; objects of different kinds share one C++ type and
  // can be told apart only by this string.
  HT_String m_kind;
};

// The creation operations between HD_Create_Caps_Loader and
// HD_Create_Plotter_Capabilities, in slot order: X(name, result type).
#define HT_STD_FACTORY_CREATORS(X)                                        \
  X(HD_Create_Long_Custom_Data, HT_Std_Long_Custom_Data)                  \
  X(HD_Create_Double_Custom_Data, HT_Std_Double_Custom_Data)              \
  X(HD_Create_Boolean_Custom_Data, HT_Std_Boolean_Custom_Data)            \
  X(HD_Create_String_Custom_Data, HT_Std_String_Custom_Data)              \
  X(HD_Create_Raw_Custom_Data, HT_Std_Raw_Custom_Data)                    \
  X(HD_Create_Custom_Capability_Value, HT_Plot_Config_Object)             \
  X(HD_Create_Custom_Capability_Value_List, HT_Plot_Config_Object)        \
  X(HD_Create_Custom_Capability, HT_Custom_Capability)                    \
  X(HD_Create_Custom_Capability_List, HT_Plot_Config_Object)              \
  X(HD_Create_Custom_Capabilities, HT_Custom_Capabilities)                \
  X(HD_Create_Custom_Config_Item, HT_Std_Custom_Config_Item)              \
  X(HD_Create_Custom_Config_Item_List, HT_Plot_Config_Object)             \
  X(HD_Create_Custom_Configurations, HT_Custom_Configurations)            \
  X(HD_Create_Custom_Validator, HT_Plot_Config_Object)                    \
  X(HD_Create_InitTerm_Capabilities, HT_InitTerm_Capabilities)            \
  X(HD_Create_InitTerm_Configuration, HT_InitTerm_Configuration)          \
  X(HD_Create_InitTerm_Validator, HT_Plot_Config_Object)                  \
  X(HD_Create_Baud_Rate, HT_Plot_Config_Object)                           \
  X(HD_Create_Baud_Rate_List, HT_Plot_Config_Object)                      \
  X(HD_Create_Parity_List, HT_Plot_Config_Object)                         \
  X(HD_Create_Handshake_List, HT_Plot_Config_Object)                      \
  X(HD_Create_Protocol, HT_Plot_Config_Object)                            \
  X(HD_Create_Protocol_List, HT_Plot_Config_Object)                       \
  X(HD_Create_IO_Method, HT_Plot_Config_Object)                           \
  X(HD_Create_IO_Method_List, HT_Plot_Config_Object)                      \
  X(HD_Create_IO_Port, HT_Plot_Config_Object)                             \
  X(HD_Create_IO_Port_List, HT_Plot_Config_Object)                        \
  X(HD_Create_Plotter_IO_Configuration, HT_Plotter_IO_Configuration)      \
  X(HD_Create_Plotter_IO_Capabilities, HT_Plotter_IO_Capabilities)        \
  X(HD_Create_Plotter_IO_Validator, HT_Plot_Config_Object)

// Continues the sequence after HD_Create_Plotter_IO, which takes an error handler and so does not
// fit the name-and-type pairs; that one member is why there are two lists. Entries must keep their
// places: a new pair in the middle moves each later operation to another slot, and code built
// against the former order would then call the wrong creator. Replacing a result type leaves the
// slot alone, but an override must still return that type or one derived from it.
#define HT_STD_FACTORY_CREATORS_AFTER_IO(X)                               \
  X(HD_Create_Linetype_Capabilities, HT_Linetype_Capabilities)            \
  X(HD_Create_Media_Capabilities, HT_Media_Capabilities)                  \
  X(HD_Create_Media_Configuration, HT_Media_Configuration)                \
  X(HD_Create_Media_Description, HT_Plot_Config_Object)                   \
  X(HD_Create_Media_Description_List, HT_Plot_Config_Object)              \
  X(HD_Create_Media_Destination, HT_Plot_Config_Object)                   \
  X(HD_Create_Media_Collating, HT_Plot_Config_Object)                     \
  X(HD_Create_Media_Stapling, HT_Plot_Config_Object)                      \
  X(HD_Create_Media_Cutting, HT_Plot_Config_Object)                       \
  X(HD_Create_Media_Folding, HT_Plot_Config_Object)                       \
  X(HD_Create_Media_Settings, HT_Media_Settings)                          \
  X(HD_Create_Media_Collating_List, HT_Plot_Config_Object)                \
  X(HD_Create_Media_Stapling_List, HT_Plot_Config_Object)                 \
  X(HD_Create_Media_Cutting_List, HT_Plot_Config_Object)                  \
  X(HD_Create_Media_Folding_List, HT_Plot_Config_Object)                  \
  X(HD_Create_Media_Destination_List, HT_Plot_Config_Object)              \
  X(HD_Create_Media_Size, HT_Plot_Config_Object)                          \
  X(HD_Create_Media_Size_List, HT_Plot_Config_Object)                     \
  X(HD_Create_Media_Size_In_Source, HT_Plot_Config_Object)                \
  X(HD_Create_Media_Size_Name_List, HT_Plot_Config_Object)                \
  X(HD_Create_Media_Source, HT_Plot_Config_Object)                        \
  X(HD_Create_Media_Source_Entry, HT_Plot_Config_Object)                  \
  X(HD_Create_Media_Source_Entry_List, HT_Plot_Config_Object)             \
  X(HD_Create_Media_Source_List, HT_Plot_Config_Object)                   \
  X(HD_Create_Media_Validator, HT_Plot_Config_Object)                     \
  X(HD_Create_Media_Type, HT_Plot_Config_Object)                          \
  X(HD_Create_Media_Type_List, HT_Plot_Config_Object)                     \
  X(HD_Create_Model, HT_Model)                                            \
  X(HD_Create_Model_List, HT_Plot_Config_Object)                          \
  X(HD_Create_Family, HT_Family)                                          \
  X(HD_Create_Family_List, HT_Plot_Config_Object)                         \
  X(HD_Create_Meta_Capabilities, HT_Meta_Capabilities)                    \
  X(HD_Create_Pen_Capabilities, HT_Pen_Capabilities)                      \
  X(HD_Create_Pen_Configuration, HT_Pen_Configuration)                    \
  X(HD_Create_Pen, HT_Plot_Config_Object)                                 \
  X(HD_Create_Pen_List, HT_Plot_Config_Object)                            \
  X(HD_Create_Pen_Validator, HT_Plot_Config_Object)                       \
  X(HD_Create_Raster_Capabilities, HT_Raster_Capabilities)                \
  X(HD_Create_Mem_Area, HT_Plot_Config_Object)                            \
  X(HD_Create_Mem_Area_List, HT_Plot_Config_Object)                       \
  X(HD_Create_Dither_Matrix, HT_Plot_Config_Object)                       \
  X(HD_Create_Dither_Matrix_List, HT_Plot_Config_Object)                  \
  X(HD_Create_Dithering_Method, HT_Plot_Config_Object)                    \
  X(HD_Create_Dithering_List, HT_Plot_Config_Object)                      \
  X(HD_Create_Resolution, HT_Plot_Config_Object)                          \
  X(HD_Create_Resolution_List, HT_Plot_Config_Object)                     \
  X(HD_Create_ResColorMem, HT_Plot_Config_Object)                         \
  X(HD_Create_ResColorMem_List, HT_Plot_Config_Object)                    \
  X(HD_Create_ResColorMem_Settings, HT_Plot_Config_Object)                \
  X(HD_Create_ResColorMem_Capabilities, HT_ResColorMem_Capabilities)      \
  X(HD_Create_ResColorMem_Configuration, HT_ResColorMem_Configuration)    \
  X(HD_Create_ResColorMem_Validator, HT_Plot_Config_Object)               \
  X(HD_Create_Plotter_Validator, HT_Plot_Config_Object)

// (A type name cannot stand in parentheses.)
#define HT_DECLARE_CREATOR(name, type) virtual type* name();  // NOLINT(bugprone-macro-parentheses)

// Adds no creation operation of its own, so a pointer to this base can hold and release a factory
// but cannot create anything. A virtual function added here would come ahead of those of
// HT_Std_Plotter_Class_Factory and shift them all.
class HT_Plotter_Class_Factory : public HT_Counted {
 public:
  // Overrides a virtual destructor of the counted base, so deleting through a base pointer also
  // runs the derived factory's destructor.
  ~HT_Plotter_Class_Factory() override;
};

// The class a driver derives from to substitute its own objects: it overrides just the creators it
// cares about and inherits the others. An override may narrow the result to a derived class, since
// C++ allows covariant pointer returns, and callers of the base signature keep working.
class HT_Std_Plotter_Class_Factory : public HT_Plotter_Class_Factory {
 public:
  HT_Std_Plotter_Class_Factory();
  ~HT_Std_Plotter_Class_Factory() override;
  // A caps loader reads a model file into capabilities and configurations.
  virtual PM_DRC_Caps_Loader* HD_Create_Caps_Loader(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  // Expands to one declaration for each pair, in list order; X(HD_Create_Custom_Capability,
  // HT_Custom_Capability) becomes a virtual function without parameters that returns
  // HT_Custom_Capability*. The expansion supplies its own semicolons, so none follows the macro
  // call.
  HT_STD_FACTORY_CREATORS(HT_DECLARE_CREATOR)
  // The output channel for a driver (see HD_Set_Plotter_IO_Maker).
  virtual HT_Plotter_IO* HD_Create_Plotter_IO(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  // Must stay directly after HD_Create_Plotter_IO, because the position of this expansion decides
  // the slots of the second list and of the handwritten members below it.
  HT_STD_FACTORY_CREATORS_AFTER_IO(HT_DECLARE_CREATOR)
  virtual HT_Plotter_Capabilities* HD_Create_Plotter_Capabilities(const char16_t* a, const char16_t* b,
                                                                  const char16_t* c);
  // This and the next operation return the plain kind-only object, yet they are written out
  // because they sit between two operations that take arguments and therefore cannot join a list
  // without changing the order.
  virtual HT_Plot_Config_Object* HD_Create_Caps_Name_List_Object();
  virtual HT_Plot_Config_Object* HD_Create_Caps_Name_List();
  // Takes three strings like HD_Create_Plotter_Capabilities, so the parameterless creator macro
  // cannot declare it.
  virtual HT_Plotter_Configuration* HD_Create_Plotter_Configuration(const char16_t* a,
                                                                    const char16_t* b,
                                                                    const char16_t* c);
  // The caller puts the result in a smart pointer and then installs capabilities and configuration
  // on it; the plot configuration fuzz target does this with clones, so that one run's changes do
  // not reach the shared defaults.
  virtual HT_Plotter_Definition* HD_Create_Plotter_Definition(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  // Although it has no parameters, it is declared by hand to hold its place after the definition
  // creator; new operations belong after the last member, where they move no existing slot of this
  // class.
  virtual HT_Shoebox* HD_Create_Shoebox();
  // The application shoebox of the host application.
  virtual HT_App_Shoebox* HD_Create_App_Shoebox();
};

#undef HT_DECLARE_CREATOR
