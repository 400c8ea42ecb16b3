// Dialog templates: look-up in a compiled-in table, the kind of a control
// from its class and style, and a reader of compiled dialog resources
// (DLGTEMPLATE and DLGTEMPLATEEX, little-endian, items aligned to 4 bytes).
#include "platform/dialog_template.h"

#include <cstddef>

namespace platform {
namespace {

// Compares without regard to ASCII case, so "BUTTON" and "Button" are the same class.
bool same_class(const std::u16string& name, std::u16string_view expected) {
  if (name.size() != expected.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t a = name[i];
    char16_t b = expected[i];
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
    if (a != b) return false;
  }
  return true;
}

// Reads the bytes of a resource front to back; any read past the end makes
// the reader fail and every later read give zero.
class resource_reader {
 public:
  explicit resource_reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  bool ok() const { return m_ok; }

  std::uint16_t word() {
    if (!take(2)) return 0;
    // take has already moved the position on, so the two bytes lie just behind it, low byte first:
    // 34 12 gives 0x1234.
    const auto value = static_cast<std::uint16_t>(m_bytes[m_at - 2] | (m_bytes[m_at - 1] << 8));
    return value;
  }
  std::uint32_t dword() {
    // Two statements fix the order of the reads; within one expression the compiler could read the
    // high word first.
    const std::uint32_t low = word();
    const std::uint32_t high = word();
    return low | (high << 16);
  }
  std::uint8_t byte() {
    if (!take(1)) return 0;
    return m_bytes[m_at - 1];
  }
  // Turns 0xFFFF into -1, as template coordinates may be negative.
  int signed_word() { return static_cast<std::int16_t>(word()); }

  // A zero-terminated UTF-16 string.
  std::u16string string() {
    std::u16string text;
    for (;;) {
      const char16_t unit = word();
      // The check of m_ok ends the loop on a cut-off string; the text read so far is returned, and
      // the caller learns of the failure from ok().
      if (!m_ok || unit == 0) return text;
      text.push_back(unit);
    }
  }
  // A string or an ordinal (0xFFFF followed by a number); ordinal gets the number.
  std::u16string string_or_ordinal(std::uint16_t& ordinal) {
    ordinal = 0;
    const std::size_t start = m_at;
    const std::uint16_t first = word();
    if (first == 0xFFFF) {
      ordinal = word();
      return {};
    }
    // The word was the first character of a string, or its terminator, so the reader steps back
    // and reads it again.
    m_at = start;
    return string();
  }
  void align_dword() {
    // Rounds up to a multiple of four counted from the start of the resource: 5 becomes 8, and 8
    // stays 8.
    const std::size_t aligned = (m_at + 3) & ~static_cast<std::size_t>(3);
    if (aligned > m_bytes.size()) {
      // The last item may end without padding.
      m_at = m_bytes.size();
      return;
    }
    m_at = aligned;
  }
  void skip(std::size_t count) { take(count); }

 private:
  bool take(std::size_t count) {
    // m_at never passes the size, so the subtraction cannot wrap, whereas m_at + count could. A
    // failed take leaves the position where it was.
    if (!m_ok || m_bytes.size() - m_at < count) {
      m_ok = false;
      return false;
    }
    m_at += count;
    return true;
  }

  std::span<const std::uint8_t> m_bytes;
  std::size_t m_at = 0;
  bool m_ok = true;
};

std::u16string predefined_class(std::uint16_t atom) {
  switch (atom) {
    case 0x0080:
      return u"Button";
    case 0x0081:
      return u"Edit";
    case 0x0082:
      return u"Static";
    case 0x0083:
      return u"ListBox";
    case 0x0084:
      return u"ScrollBar";
    case 0x0085:
      return u"ComboBox";
    default: {
      std::u16string number;
      // Builds the digits from the last to the first, so atom 0x0090 gives "#144"; the test for an
      // empty number makes 0 come out as "#0".
      for (unsigned rest = atom; rest != 0 || number.empty(); rest /= 10) {
        number.insert(number.begin(), static_cast<char16_t>(u'0' + rest % 10));
      }
      return u"#" + number;
    }
  }
}

}  // namespace

// The first template with the identifier wins; the pointer refers to the table's own entry, and
// null means there is none.
const dialog_template* dialog_template_table::find(unsigned id) const {
  for (const dialog_template* candidate : templates) {
    if (candidate->id == id) return candidate;
  }
  return nullptr;
}

// For a button the kind comes from the type bits of the style alone, so other style bits do not
// matter. A combo box counts only as a drop-down list; its other types are unknown.
control_kind kind_of_control(const std::u16string& window_class, std::uint32_t style) {
  if (same_class(window_class, u"Button")) {
    switch (style & PLATFORM_BS_TYPEMASK) {
      case PLATFORM_BS_PUSHBUTTON:
        return control_kind::push_button;
      case PLATFORM_BS_DEFPUSHBUTTON:
        return control_kind::default_push_button;
      case PLATFORM_BS_AUTOCHECKBOX:
        return control_kind::auto_check_box;
      case PLATFORM_BS_GROUPBOX:
        return control_kind::group_box;
      case PLATFORM_BS_AUTORADIOBUTTON:
        return control_kind::auto_radio_button;
      default:
        return control_kind::unknown;
    }
  }
  if (same_class(window_class, u"Edit")) return control_kind::edit_box;
  if (same_class(window_class, u"Static")) return control_kind::static_text;
  if (same_class(window_class, u"msctls_updown32")) return control_kind::spin_button;
  if (same_class(window_class, u"ComboBox") &&
      (style & PLATFORM_CBS_TYPEMASK) == PLATFORM_CBS_DROPDOWNLIST) {
    return control_kind::drop_down_list;
  }
  return control_kind::unknown;
}

// Reads are not checked one by one: after a failure they give zeros, and the final test of ok()
// throws the partial result away.
std::optional<parsed_dialog_template> parse_dialog_template(std::span<const std::uint8_t> bytes) {
  resource_reader in(bytes);
  parsed_dialog_template dialog;
  const std::uint16_t version = in.word();
  const std::uint16_t signature = in.word();
  // These two words mark the extended form. In the plain form the same four bytes are the style,
  // low word first, so they are joined again below.
  dialog.extended = version == 1 && signature == 0xFFFF;
  std::uint16_t count = 0;
  if (dialog.extended) {
    in.dword();  // help id
    dialog.ex_style = in.dword();
    dialog.style = in.dword();
  } else {
    dialog.style = version | (static_cast<std::uint32_t>(signature) << 16);
    dialog.ex_style = in.dword();
  }
  count = in.word();
  dialog.x = in.signed_word();
  dialog.y = in.signed_word();
  dialog.cx = in.signed_word();
  dialog.cy = in.signed_word();
  std::uint16_t ordinal = 0;
  // Menu and window class are read just to get past them, as their length varies.
  in.string_or_ordinal(ordinal);  // menu
  in.string_or_ordinal(ordinal);  // window class
  dialog.caption = in.string();
  // The font fields are present only with this style bit; reading them without it would shift
  // everything that follows.
  if ((dialog.style & PLATFORM_DS_SETFONT) != 0) {
    dialog.point_size = in.word();
    if (dialog.extended) {
      dialog.weight = in.word();
      dialog.italic = in.byte() != 0;
      dialog.charset = in.byte();
    }
    dialog.font = in.string();
  }
  // The test of ok() keeps a large count in a truncated resource from adding empty controls up to
  // that count.
  for (std::uint16_t item = 0; item < count && in.ok(); ++item) {
    // Each item starts on a four-byte boundary, while the strings before it may end on any even
    // offset.
    in.align_dword();
    parsed_dialog_control control;
    if (dialog.extended) {
      in.dword();  // help id
      control.ex_style = in.dword();
      control.style = in.dword();
    } else {
      // The plain form has the style before the extended style, the reverse of the extended form.
      control.style = in.dword();
      control.ex_style = in.dword();
    }
    control.x = in.signed_word();
    control.y = in.signed_word();
    control.cx = in.signed_word();
    control.cy = in.signed_word();
    // The identifier takes 32 bits in the extended form and 16 in the plain one.
    control.id = dialog.extended ? static_cast<int>(in.dword()) : in.word();
    std::uint16_t atom = 0;
    control.window_class = in.string_or_ordinal(atom);
    // Numbered classes become names, so kind_of_control has to deal with names only.
    if (atom != 0) control.window_class = predefined_class(atom);
    std::uint16_t text_ordinal = 0;
    // Text given as a resource number leaves the control's text empty; the number is dropped.
    control.text = in.string_or_ordinal(text_ordinal);
    in.skip(in.word());  // creation data
    control.kind = kind_of_control(control.window_class, control.style);
    dialog.controls.push_back(std::move(control));
  }
  if (!in.ok()) return std::nullopt;
  return dialog;
}

}  // namespace platform
