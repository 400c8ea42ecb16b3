// One action of a picture file as a flat tree of values in reading order,
// built from the parser's events: every value is a node, a container's nodes
// follow it, and each node knows where its own ends. Object members carry
// their key as a field of the picture file (field_of); other keys are kept
// as field::other and are never looked up. The tree is cleared, not freed,
// for the next action, so that reading the usual action allocates nothing.
// Not thread-safe; one action at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvk3_plot {

// The keys of actions and renditions that the picture file gives meaning to.
enum class field : std::uint8_t {
  other,
  op,
  points,
  rendition,
  color,
  float_flag,
  point,
  center,
  radii,
  start,
  end,
  rotation,
  kind,
  file,
  generator,
  fill,
  bitonal_format,
  depth,
  pixel_kind,
  color_count,
  transparent_background,
  alternate_mode,
  clip,
  index,
  contrast_color,
  contrast_index,
  line_weight,
  line_ends,
  line_join,
  line_pattern,
  pattern_flag,
  pattern_scale,
  fill_pattern,
  fill_flags,
  contour_clip,
};

// The key of each field as the file spells it, in the order of the enum.
inline constexpr std::array<std::string_view, 35> field_names = {
    "",
    "op",
    "points",
    "rendition",
    "color",
    "float",
    "point",
    "center",
    "radii",
    "start",
    "end",
    "rotation",
    "kind",
    "file",
    "generator",
    "fill",
    "bitonal_format",
    "depth",
    "pixel_kind",
    "color_count",
    "transparent_background",
    "alternate_mode",
    "clip",
    "index",
    "contrast_color",
    "contrast_index",
    "line_weight",
    "line_ends",
    "line_join",
    "line_pattern",
    "pattern_flag",
    "pattern_scale",
    "fill_pattern",
    "fill_flags",
    "contour_clip",
};
static_assert(field_names.size() == static_cast<std::size_t>(field::contour_clip) + 1);

inline std::string_view name_of(field f) { return field_names[static_cast<std::size_t>(f)]; }

// The field a key names (field::other for any other key): the key's length
// and first byte pick the one name it can be, which is then compared.
inline field field_of(const char* key, std::size_t length) {
  if (length == 0) return field::other;
  const char first = key[0];
  field f = field::other;
  switch (length) {
    case 2:
      f = field::op;
      break;
    case 3:
      f = field::end;
      break;
    case 4:
      f = first == 'k'    ? field::kind
          : first == 'c'  ? field::clip
          : key[3] == 'e' ? field::file
                          : field::fill;
      break;
    case 5:
      switch (first) {
        case 'c':
          f = field::color;
          break;
        case 'f':
          f = field::float_flag;
          break;
        case 'p':
          f = field::point;
          break;
        case 'r':
          f = field::radii;
          break;
        case 's':
          f = field::start;
          break;
        case 'd':
          f = field::depth;
          break;
        case 'i':
          f = field::index;
          break;
        default:
          break;
      }
      break;
    case 6:
      f = first == 'p' ? field::points : field::center;
      break;
    case 8:
      f = field::rotation;
      break;
    case 9:
      f = first == 'r'    ? field::rendition
          : first == 'g'  ? field::generator
          : key[5] == 'e' ? field::line_ends
                          : field::line_join;
      break;
    case 10:
      f = first == 'p' ? field::pixel_kind : field::fill_flags;
      break;
    case 11:
      f = first == 'c' ? field::color_count : field::line_weight;
      break;
    case 12:
      switch (first) {
        case 'l':
          f = field::line_pattern;
          break;
        case 'p':
          f = field::pattern_flag;
          break;
        case 'f':
          f = field::fill_pattern;
          break;
        case 'c':
          f = field::contour_clip;
          break;
        default:
          break;
      }
      break;
    case 13:
      f = field::pattern_scale;
      break;
    case 14:
      f = first == 'b'    ? field::bitonal_format
          : first == 'a'  ? field::alternate_mode
          : key[9] == 'c' ? field::contrast_color
                          : field::contrast_index;
      break;
    case 22:
      f = field::transparent_background;
      break;
    default:
      return field::other;
  }
  const std::string_view name = name_of(f);
  if (name.size() != length) return field::other;
  for (std::size_t i = 1; i < length; ++i)  // keys are short: a loop beats a call
    if (name[i] != key[i]) return field::other;
  return name[0] == first ? f : field::other;
}

enum class value_kind : std::uint8_t {
  null,
  boolean,
  integer,           // a negative whole number (or -0), as a signed 64-bit value
  unsigned_integer,  // a whole number of 0 or more, as an unsigned 64-bit value
  floating,          // any other number, as a double
  string,
  array,
  object,
};

struct value_node {
  value_kind kind = value_kind::null;
  field key = field::other;  // the member's key, in an object
  std::uint32_t end = 0;     // the index one past the value's last node
  std::uint32_t size = 0;    // containers: elements or members; strings: bytes
  std::uint64_t bits = 0;    // booleans 0 or 1, numbers as their bits, strings their offset
};

class action_tree {
 public:
  void clear() {
    m_nodes.clear();
    m_open.clear();
    m_text.clear();
    m_root_members.fill(0);
    m_root_indexed = true;
  }
  bool empty() const { return m_nodes.empty(); }
  // True while a container of the tree is open.
  bool open() const { return !m_open.empty(); }
  std::size_t depth() const { return m_open.size(); }

  // Building, in reading order; `key` is the member's key inside an object.
  void begin(value_kind container, field key) {
    add(container, key, 0);
    m_open.push_back(static_cast<std::uint32_t>(m_nodes.size() - 1));
  }
  void finish() {
    m_nodes[m_open.back()].end = static_cast<std::uint32_t>(m_nodes.size());
    m_open.pop_back();
  }
  void add(value_kind kind, field key, std::uint64_t bits) {
    const auto at = static_cast<std::uint32_t>(m_nodes.size());
    if (!m_open.empty()) {
      ++m_nodes[m_open.back()].size;
      // A member of the root: found without a look along the members.
      if (m_open.size() == 1) m_root_members[static_cast<std::size_t>(key)] = at;
    }
    m_nodes.push_back({kind, key, at + 1, 0, bits});
  }
  // The root's member with the key (the last one given); 0 when it has none.
  // REQUIRES: root_indexed().
  std::uint32_t root_member(field key) const {
    return key == field::other ? 0 : m_root_members[static_cast<std::size_t>(key)];
  }
  bool root_indexed() const { return m_root_indexed; }
  // Makes the member at `at` of the root one of another key, which is not looked up.
  void forget_root_member(std::uint32_t at) {
    const field key = m_nodes[at].key;
    if (m_root_members[static_cast<std::size_t>(key)] == at)
      m_root_members[static_cast<std::size_t>(key)] = 0;
    m_nodes[at].key = field::other;
  }
  void add_string(field key, const char* text, std::size_t length) {
    add(value_kind::string, key, m_text.size());
    m_nodes.back().size = static_cast<std::uint32_t>(length);
    m_text.append(text, length);
  }
  void add_integer(field key, std::int64_t v) {
    add(value_kind::integer, key, static_cast<std::uint64_t>(v));
  }
  void add_unsigned(field key, std::uint64_t v) { add(value_kind::unsigned_integer, key, v); }
  void add_floating(field key, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    add(value_kind::floating, key, bits);
  }
  // The innermost open container.
  value_node& innermost() { return m_nodes[m_open.back()]; }
  std::uint32_t innermost_index() const { return m_open.back(); }

  const value_node& node(std::uint32_t i) const { return m_nodes[i]; }
  value_node& node(std::uint32_t i) { return m_nodes[i]; }
  std::uint32_t node_count() const { return static_cast<std::uint32_t>(m_nodes.size()); }
  std::string_view text(const value_node& n) const {
    return std::string_view(m_text).substr(static_cast<std::size_t>(n.bits), n.size);
  }

  // Whether the value at `a` here is the value at `b` of `other`: the same
  // nodes in the same kinds and keys, numbers of the same bits, strings of the
  // same bytes (so 1 and 1.0 differ, as do 0.0 and -0.0).
  bool same_value(std::uint32_t a, const action_tree& other, std::uint32_t b) const;
  // Makes this tree a copy of the value at `i` of `other` (its root at 0).
  void copy_value(const action_tree& other, std::uint32_t i);

 private:
  std::vector<value_node> m_nodes;
  std::vector<std::uint32_t> m_open;  // the open containers, outermost first
  std::string m_text;                 // the bytes of the strings
  // The root's members by key, when it was built here (not copied).
  std::array<std::uint32_t, field_names.size()> m_root_members{};
  bool m_root_indexed = true;
};

// A value of an action tree, read as the checks of the actions read it. A
// light handle: the tree must outlive it and stay unchanged.
class value_ref {
 public:
  value_ref(const action_tree& tree, std::uint32_t index) : m_tree(&tree), m_index(index) {}

  value_kind kind() const { return node().kind; }
  bool is_null() const { return kind() == value_kind::null; }
  bool is_boolean() const { return kind() == value_kind::boolean; }
  bool is_string() const { return kind() == value_kind::string; }
  bool is_array() const { return kind() == value_kind::array; }
  bool is_object() const { return kind() == value_kind::object; }
  bool is_number_integer() const {
    return kind() == value_kind::integer || kind() == value_kind::unsigned_integer;
  }
  bool is_number_unsigned() const { return kind() == value_kind::unsigned_integer; }
  bool is_number_float() const { return kind() == value_kind::floating; }
  bool is_number() const { return is_number_integer() || is_number_float(); }

  // Elements of an array or members of an object.
  std::size_t size() const { return is_array() || is_object() ? node().size : 0; }

  // Numbers read in any number type, as a JSON library converts them.
  std::int64_t as_int64() const;
  std::uint64_t as_uint64() const;
  double as_double() const;
  bool as_bool() const { return node().bits != 0; }
  std::string_view as_string() const { return m_tree->text(node()); }

  // Element i of an array. REQUIRES: is_array(), i < size().
  value_ref operator[](std::size_t i) const;
  // The member of an object with the key; the last one when the key is
  // given more than once. Nothing for other values.
  std::optional<value_ref> find(field key) const;
  bool contains(field key) const { return find(key).has_value(); }
  // The member with the key. REQUIRES: contains(key).
  value_ref at(field key) const { return *find(key); }

  // The elements of an array (or the members of an object), in order.
  class iterator {
   public:
    iterator(const action_tree* tree, std::uint32_t at) : m_tree(tree), m_at(at) {}
    value_ref operator*() const { return value_ref(*m_tree, m_at); }
    iterator& operator++() {
      m_at = m_tree->node(m_at).end;
      return *this;
    }
    bool operator!=(const iterator& other) const { return m_at != other.m_at; }

   private:
    const action_tree* m_tree;
    std::uint32_t m_at;
  };
  iterator begin() const { return {m_tree, is_array() || is_object() ? m_index + 1 : node().end}; }
  iterator end() const { return {m_tree, node().end}; }

  std::uint32_t index() const { return m_index; }
  const action_tree& tree() const { return *m_tree; }
  field key() const { return node().key; }

 private:
  const value_node& node() const { return m_tree->node(m_index); }
  const action_tree* m_tree;
  std::uint32_t m_index;
};

}  // namespace tvk3_plot
