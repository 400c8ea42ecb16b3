// The flat tree of one action's values (see action_tree.h).
#include "action_tree.h"

namespace tvk3_plot {

// Treats every value as a run of consecutive nodes that its end index closes, so comparing,
// copying and walking need no recursion. Comparing and copying go over the whole run with
// positions taken relative to its first node, which lets equal values match wherever they sit in
// their trees. Lookups and the number conversions go through a value_ref, which reads nodes in
// place. A member lookup has two routes: the root's index by key, or a walk from sibling to
// sibling.
bool action_tree::same_value(std::uint32_t a, const action_tree& other, std::uint32_t b) const {
  const std::uint32_t count = m_nodes[a].end - a;
  if (other.m_nodes[b].end - b != count) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    const value_node& x = m_nodes[a + k];
    const value_node& y = other.m_nodes[b + k];
    if (x.kind != y.kind || x.key != y.key || x.size != y.size || x.end - a != y.end - b)
      return false;
    if (x.kind == value_kind::string) {
      if (text(x) != other.text(y)) return false;
    } else if (x.bits != y.bits) {
      return false;
    }
  }
  return true;
}

void action_tree::copy_value(const action_tree& other, std::uint32_t i) {
  clear();
  // The index by key is not filled for a copy, so lookups in its root must walk the members.
  m_root_indexed = false;
  const std::uint32_t end = other.m_nodes[i].end;
  for (std::uint32_t k = i; k < end; ++k) {
    value_node n = other.m_nodes[k];
    // Ends become relative to the new root: copying node 5 with end 9 gives a root at 0 with end
    // 4.
    n.end -= i;
    if (n.kind == value_kind::string) {
      const std::string_view t = other.text(n);
      // The offset is taken before the append, so it points at the string's new place in this
      // tree's text.
      n.bits = m_text.size();
      m_text.append(t);
    }
    m_nodes.push_back(n);
  }
}

std::int64_t value_ref::as_int64() const {
  const value_node& n = node();
  if (n.kind == value_kind::floating) return static_cast<std::int64_t>(as_double());
  return static_cast<std::int64_t>(n.bits);
}

std::uint64_t value_ref::as_uint64() const {
  const value_node& n = node();
  if (n.kind == value_kind::floating) return static_cast<std::uint64_t>(as_double());
  return n.bits;
}

double value_ref::as_double() const {
  const value_node& n = node();
  switch (n.kind) {
    case value_kind::integer:
      return static_cast<double>(static_cast<std::int64_t>(n.bits));
    case value_kind::unsigned_integer:
      return static_cast<double>(n.bits);
    case value_kind::floating: {
      double d;
      std::memcpy(&d, &n.bits, sizeof d);
      return d;
    }
    default:
      return 0.0;
  }
}

value_ref value_ref::operator[](std::size_t i) const {
  std::uint32_t at = m_index + 1;
  // Each step jumps over a whole element with its nested nodes, so reaching element i takes i
  // steps.
  for (std::size_t k = 0; k < i; ++k) at = m_tree->node(at).end;
  return value_ref(*m_tree, at);
}

std::optional<value_ref> value_ref::find(field key) const {
  if (!is_object() || key == field::other) return std::nullopt;
  if (m_index == 0 && m_tree->root_indexed()) {
    const std::uint32_t at = m_tree->root_member(key);
    // Node 0 is the root itself and can't be its own member, so 0 is free to mean none.
    if (at == 0) return std::nullopt;
    return value_ref(*m_tree, at);
  }
  // The walk doesn't stop at a match, so a repeated key gives its last member, as the root's index
  // does.
  std::optional<value_ref> found;
  for (std::uint32_t at = m_index + 1, end = node().end; at < end; at = m_tree->node(at).end)
    if (m_tree->node(at).key == key) found = value_ref(*m_tree, at);
  return found;
}

}  // namespace tvk3_plot
