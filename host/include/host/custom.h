// Custom properties of the plot-configuration framework: typed custom data,
// custom configuration items (name + data) collected in the configuration's
// custom configurations, and custom capabilities (name + value) collected in
// the capabilities' custom capabilities. Lookups by name give an empty handle
// when the name is unknown.
#pragma once

#include <cstdint>
#include <vector>

#include "host/object.h"
#include "host/smart_pointer.h"
#include "host/string.h"

enum class HT_Custom_Data_Type { Long, Double, Boolean, String, Raw };

class HT_Custom_Data : public HT_Counted {
 public:
  ~HT_Custom_Data() override;
  virtual HT_Custom_Data_Type type() const = 0;
  // The value as a 32-bit integer (strings: their decimal value, or 0).
  virtual std::int32_t long_value() const = 0;
  virtual double double_value() const { return long_value(); }
  virtual bool boolean_value() const { return long_value() != 0; }
  // The value as text (numbers in decimal).
  virtual HT_String string_value() const = 0;
  virtual HT_Custom_Data* clone() const = 0;
};

class HT_Std_Long_Custom_Data : public HT_Custom_Data {
 public:
  explicit HT_Std_Long_Custom_Data(std::int32_t value = 0) : m_value(value) {}
  HT_Custom_Data_Type type() const override { return HT_Custom_Data_Type::Long; }
  std::int32_t long_value() const override { return m_value; }
  HT_String string_value() const override;
  HT_Custom_Data* clone() const override { return new HT_Std_Long_Custom_Data(m_value); }
  void set_value(std::int32_t value) { m_value = value; }
  std::int32_t value() const { return m_value; }

 private:
  std::int32_t m_value;
};

class HT_Std_Double_Custom_Data : public HT_Custom_Data {
 public:
  explicit HT_Std_Double_Custom_Data(double value = 0.0) : m_value(value) {}
  HT_Custom_Data_Type type() const override { return HT_Custom_Data_Type::Double; }
  std::int32_t long_value() const override;
  double double_value() const override { return m_value; }
  HT_String string_value() const override;
  HT_Custom_Data* clone() const override { return new HT_Std_Double_Custom_Data(m_value); }
  void set_value(double value) { m_value = value; }
  double value() const { return m_value; }

 private:
  double m_value;
};

class HT_Std_Boolean_Custom_Data : public HT_Custom_Data {
 public:
  explicit HT_Std_Boolean_Custom_Data(bool value = false) : m_value(value) {}
  HT_Custom_Data_Type type() const override { return HT_Custom_Data_Type::Boolean; }
  std::int32_t long_value() const override { return m_value ? 1 : 0; }
  HT_String string_value() const override { return HT_String(m_value ? u"1" : u"0"); }
  HT_Custom_Data* clone() const override { return new HT_Std_Boolean_Custom_Data(m_value); }
  void set_value(bool value) { m_value = value; }
  bool value() const { return m_value; }

 private:
  bool m_value;
};

class HT_Std_String_Custom_Data : public HT_Custom_Data {
 public:
  explicit HT_Std_String_Custom_Data(HT_String value = HT_String()) : m_value(std::move(value)) {}
  HT_Custom_Data_Type type() const override { return HT_Custom_Data_Type::String; }
  std::int32_t long_value() const override;
  HT_String string_value() const override { return m_value; }
  HT_Custom_Data* clone() const override { return new HT_Std_String_Custom_Data(m_value); }
  void set_value(const HT_String& value) { m_value = value; }
  const HT_String& value() const { return m_value; }

 private:
  HT_String m_value;
};

class HT_Std_Raw_Custom_Data : public HT_Custom_Data {
 public:
  HT_Custom_Data_Type type() const override { return HT_Custom_Data_Type::Raw; }
  std::int32_t long_value() const override { return 0; }
  HT_String string_value() const override { return HT_String(); }
  HT_Custom_Data* clone() const override { auto* c = new HT_Std_Raw_Custom_Data; c->bytes = bytes; return c; }
  std::vector<std::uint8_t> bytes;
};

// One custom configuration item: a name, its data and two further attributes
// of the host (a flag word and a context pointer).
class HT_Custom_Config_Item : public HT_Counted {
 public:
  ~HT_Custom_Config_Item() override;
  void set_name(const HT_String& name) { m_name = name; }
  const HT_String& name() const { return m_name; }
  void set_data(HT_Custom_Data* data) { m_data.reset(data); }
  HT_Smart_Pointer<HT_Custom_Data> get_data() const { return m_data; }
  void set_flags(int flags) { m_flags = flags; }
  int flags() const { return m_flags; }
  void set_context(void* context) { m_context = context; }
  void* context() const { return m_context; }
  virtual HT_Custom_Config_Item* clone() const;

 private:
  HT_String m_name;
  HT_Smart_Pointer<HT_Custom_Data> m_data;
  int m_flags = 0;
  void* m_context = nullptr;
};

class HT_Std_Custom_Config_Item : public HT_Custom_Config_Item {
 public:
  HT_Custom_Config_Item* clone() const override;
};

class HT_Custom_Configurations : public HT_Counted {
 public:
  ~HT_Custom_Configurations() override;
  // Adds the item (a counted reference is kept); an item of the same name is replaced.
  void add(HT_Custom_Config_Item* item);
  HT_Smart_Pointer<HT_Custom_Config_Item> get_custom_config_item(std::u16string_view name) const;
  const std::vector<HT_Smart_Pointer<HT_Custom_Config_Item>>& items() const { return m_items; }
  HT_Custom_Configurations* clone() const;

 private:
  std::vector<HT_Smart_Pointer<HT_Custom_Config_Item>> m_items;
};

// A custom capability: the model offers the property of that name; its value
// data carries what the model declares (a bit set, a default, ...).
class HT_Custom_Capability : public HT_Counted {
 public:
  ~HT_Custom_Capability() override;
  void set_name(const HT_String& name) { m_name = name; }
  const HT_String& name() const { return m_name; }
  void set_value(HT_Custom_Data* value) { m_value.reset(value); }
  HT_Smart_Pointer<HT_Custom_Data> get_value() const { return m_value; }
  HT_Custom_Capability* clone() const;

 private:
  HT_String m_name;
  HT_Smart_Pointer<HT_Custom_Data> m_value;
};

class HT_Custom_Capabilities : public HT_Counted {
 public:
  ~HT_Custom_Capabilities() override;
  void add(HT_Custom_Capability* capability);
  HT_Smart_Pointer<HT_Custom_Capability> get_custom_capability(std::u16string_view name) const;
  const std::vector<HT_Smart_Pointer<HT_Custom_Capability>>& capabilities() const { return m_caps; }
  HT_Custom_Capabilities* clone() const;

 private:
  std::vector<HT_Smart_Pointer<HT_Custom_Capability>> m_caps;
};
