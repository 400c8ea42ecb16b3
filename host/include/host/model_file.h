// The host's model-file reader: a model file (UTF-8 JSON) loaded into a tree
// of named nodes that is looked up by key, walked with iterators, and read as
// UTF-16 text. Loading throws the host's HT_Exception* ; lookups never throw.
// Not thread-safe; an iterator holds a copy of the names it walks and may
// outlive its PM_Object.
//
// Nodes: every member of a JSON object is a node named after its key.
//   type 1 (PM_Node_Directory)  a JSON object; its members are its children
//   type 3 (PM_Node_Property)   any other JSON value; it has no children
// A key is the separator-joined path of names from the root and starts with
// the separator: "\DPIA_directory\TVK3-11\descriptor". A name that holds the
// separator itself cannot be reached.
//
// Property text: a string is its text; an integer its decimal text; any
// other number its shortest JSON form ("0.35", "841.0"); true and false are
// "1" and "0"; null is the empty text; an array is its compact JSON text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/exception.h"
#include "host/object.h"
#include "host/smart_pointer.h"
#include "host/string.h"

inline constexpr int PM_Node_Directory = 1;
inline constexpr int PM_Node_Property = 3;
// The file type of a JSON model file, the only one load accepts.
inline constexpr int PM_File_Type_Model = 5;

struct PM_Node {
  HT_String name;
  int type = 0;  // PM_Node_Directory or PM_Node_Property
};

// Walks the direct children of one directory, in file order.
class PM_Iterator : public HT_Object {
 public:
  explicit PM_Iterator(std::vector<PM_Node> children);
  ~PM_Iterator() override;
  // The next child into node; false (node untouched) when none is left.
  bool nextNode(PM_Node& node);

 private:
  std::vector<PM_Node> m_children;
  std::size_t m_next = 0;
};

class PM_Object : public HT_Object {
 public:
  explicit PM_Object(const HT_Smart_Pointer<HT_Error_Handler>& handler);
  ~PM_Object() override;
  PM_Object(const PM_Object&) = delete;
  PM_Object& operator=(const PM_Object&) = delete;

  // Reads the model file at path. file_type must be PM_File_Type_Model;
  // key_separator's first unit becomes the separator of keys (null or empty:
  // '\'). On failure throws a pointer to a new HT_Exception (module null,
  // code 0, where "PM_Object::load") whose what names the file and, for a
  // syntax error, "path:line:column: message"; the object keeps what it held.
  // The error handler is not told: whoever catches the exception reports it.
  void load(const char16_t* path, int file_type, const char16_t* key_separator);
  // The same for the text of a model file already read (tests and fuzzing);
  // path only names the file in messages.
  void load_text(std::string text, const char16_t* path, const char16_t* key_separator);

  // An iterator over the children of the directory named by key, or null
  // when the key names no directory. flags is accepted for the host's
  // signature (1: direct children, the only walk there is). The caller
  // deletes the iterator.
  PM_Iterator* newIterator(const char16_t* key, int flags) const;
  // Size in bytes of the property's UTF-16 text without terminator; 0 when
  // the key names no property.
  long getPropertySize(const char16_t* key) const;
  // Copies whole UTF-16 units of the property's text into buffer, at most
  // size bytes, and a terminator when a unit's room is left after the text.
  // index -1 reads the whole value; index i >= 0 reads element i of an array
  // property. False (buffer untouched) when the key names no property, the
  // element does not exist, or buffer is null.
  bool GetProperty(const char16_t* key, void* buffer, long size, int index) const;

 private:
  struct Entry {
    HT_String name;
    int type = PM_Node_Property;
    HT_String text;                   // properties
    std::vector<HT_String> elements;  // array properties: the text of each element
    std::vector<Entry> children;      // directories
  };
  const Entry* find(const char16_t* key) const;
  // Builds the tree from text that PM_Check_Model_Text accepted.
  void fill(const std::string& checked_text, const char16_t* key_separator);

  HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
  Entry m_root;  // a directory without name
  char16_t m_separator = u'\\';
};

// Splits a compound string "first|second" at its first '|'. The second text
// may be empty, the separator may not be missing. False (first and second
// untouched) when compound is null or holds no '|'.
bool extract_compound_str_ex(const char16_t* compound, HT_String& first, HT_String& second);

// --- Shared by PM_Object and the caps loader (host-internal) -----------------
// The whole text of the model file at path, checked to be one JSON object
// nested at most PM_Max_Nesting levels deep, so that the caller's own parse
// cannot fail. Otherwise throws a pointer to a new HT_Exception (module null,
// code 0, the given where, which must be a constant text): the file cannot be
// read, or "path:line:column: message" for a syntax error (column in characters).
inline constexpr int PM_Max_Nesting = 64;
std::string PM_Read_Model_Text(const char16_t* path, const char16_t* where);
// The same checks on text already read; path only names the file in messages.
std::string PM_Check_Model_Text(std::string text, const char16_t* path, const char16_t* where);
