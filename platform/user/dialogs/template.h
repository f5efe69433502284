// template.h - the binary dialog template (RT_DIALOG), the one description
// of its layout: w16rc writes templates with WriteDialogTemplate and the
// dialog manager reads them with ReadDialogTemplate. Nothing here is
// visible to modules.
//
// The layout, all numbers little-endian:
//   header  DWORD style, BYTE item count, WORD x, y, cx, cy,
//           menu (a name or an ordinal), class (a string, "" for the
//           dialog class), caption (a string),
//           and only when style has DS_SETFONT: WORD point size, face (a string)
//   items   WORD x, y, cx, cy, WORD id, DWORD style,
//           class: one byte 0x80-0x85 for a predefined class, else a string,
//           text (a name or an ordinal),
//           BYTE count of extra bytes, then those bytes
// A string is its characters and a 0 byte. A name or an ordinal is a
// string, or 0xFF and a WORD; the menu is also nothing at all as the
// empty string. Coordinates are dialog units.
#pragma once

#include "win16.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Exported from libwin16 with the system interface: w16rc builds this
// layout in too, and the platform's tests read what it writes.
#pragma GCC visibility push(default)

namespace w16::user {

// The byte that stands for an ordinal where a name could be.
constexpr BYTE kTemplateOrdinal = 0xFF;

// The predefined control classes, by the byte an item names them with.
constexpr BYTE kClassButton = 0x80, kClassEdit = 0x81, kClassStatic = 0x82, kClassListBox = 0x83,
               kClassScrollBar = 0x84, kClassComboBox = 0x85;
// "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"; null for
// any other byte.
const char* PredefinedClassName(BYTE code);
// The byte for a class name (any case); 0 when it is not a predefined one.
BYTE PredefinedClassCode(const std::string& name);

// A menu, or an item's text: a string or a resource ordinal.
struct TemplateName {
    bool isOrdinal = false;
    WORD ordinal = 0;  // when isOrdinal
    std::string text;  // when not
    bool operator==(const TemplateName&) const = default;
};

struct DialogItemTemplate {
    INT16 x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    DWORD style = 0;
    BYTE classCode = 0;     // kClassButton ... kClassComboBox, or 0 for a class named by string
    std::string className;  // the class's name; for a predefined class its upper-case name
    TemplateName text;
    std::vector<BYTE> extra;  // the bytes after the item, given to the control at creation
    bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate {
    DWORD style = 0;
    INT16 x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;      // an empty string: no menu
    std::string className;  // empty: the dialog class
    std::string caption;
    WORD pointSize = 0;     // with DS_SETFONT only
    std::string face;       // with DS_SETFONT only
    std::vector<DialogItemTemplate> items;  // at most 255
    bool operator==(const DialogTemplate&) const = default;
};

// Reads a template of `size` bytes. Refuses it (nullopt, with the reason in
// `why` when given) when a field, string or item runs past the end, or an
// item names a predefined class byte that does not exist; nothing past
// `size` is ever read. Bytes after the last item are ignored.
std::optional<DialogTemplate> ReadDialogTemplate(const BYTE* data, std::size_t size, std::string* why = nullptr);

// Appends the template's bytes to `out`. The item count is items.size()
// (the caller keeps it at 255 or less); a predefined class is written as
// its byte, any other as className; font fields only with DS_SETFONT.
void WriteDialogTemplate(const DialogTemplate& dlg, std::vector<BYTE>& out);

}  // namespace w16::user

#pragma GCC visibility pop
