// template.cpp - reading and writing dialog templates (layout in template.h).
// Self-contained: w16rc builds this file in for the writer.
#include "user/dialogs/template.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace w16::user {
namespace {

// Turns the bytes of a dialog template into a DialogTemplate and back, field by field in the same
// order both ways. ReadDialogTemplate drives a Reader whose first error sticks: later reads give
// zeros and empty strings without moving, so the parser needs no check after each field, only in
// the item loop and at the end. WriteDialogTemplate appends to the caller's vector through the Put
// functions. A field added on one side must be added at the same place on the other.
struct ClassEntry {
    BYTE code;
    const char* name;
};
constexpr ClassEntry kClasses[] = {{kClassButton, "BUTTON"},   {kClassEdit, "EDIT"},
                                   {kClassStatic, "STATIC"},   {kClassListBox, "LISTBOX"},
                                   {kClassScrollBar, "SCROLLBAR"}, {kClassComboBox, "COMBOBOX"}};

// A cursor that never reads past the end; the first read that would fails
// the whole template.
class Reader {
public:
    Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    // Keeps the first reason only; whatever fails after it is a consequence and would hide the
    // cause.
    void Fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at byte " + std::to_string(pos_);
    }

    BYTE Byte(const char* what) {
        if (Failed()) return 0;
        if (pos_ >= size_) {
            Fail(std::string(what) + " runs past the end");
            return 0;
        }
        return data_[pos_++];
    }
    // Low byte first: 34 12 gives 0x1234. Two statements fix the order of the reads, which the
    // operands of one expression would leave open.
    WORD Word(const char* what) {
        BYTE lo = Byte(what);
        BYTE hi = Byte(what);
        return static_cast<WORD>(lo | hi << 8);
    }
    INT16 Int(const char* what) { return static_cast<INT16>(Word(what)); }
    DWORD Dword(const char* what) {
        WORD lo = Word(what);
        WORD hi = Word(what);
        return static_cast<DWORD>(lo) | static_cast<DWORD>(hi) << 16;
    }
    std::string String(const char* what) {
        if (Failed()) return {};
        // The search is bounded by size_, so a string without its 0 byte fails instead of running
        // on. For "OK" n is 2 and pos_ moves by 3, past the 0 byte.
        const void* end = pos_ < size_ ? std::memchr(data_ + pos_, 0, size_ - pos_) : nullptr;
        if (!end) {
            Fail(std::string(what) + " has no end before the end of the template");
            return {};
        }
        std::size_t n = static_cast<const BYTE*>(end) - (data_ + pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n + 1;
        return s;
    }
    TemplateName Name(const char* what) {
        TemplateName out;
        if (Failed()) return out;
        // FF 05 00 is ordinal 5. At the end of the data String is called and reports the failure.
        if (pos_ < size_ && data_[pos_] == kTemplateOrdinal) {
            ++pos_;
            out.isOrdinal = true;
            out.ordinal = Word(what);
        } else {
            out.text = String(what);
        }
        return out;
    }
    std::vector<BYTE> Bytes(std::size_t n, const char* what) {
        if (Failed()) return {};
        // pos_ never passes size_, so the difference cannot wrap below 0.
        if (n > size_ - pos_) {
            Fail(std::string(what) + " run past the end");
            return {};
        }
        std::vector<BYTE> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    // Looks without moving, so that ReadItem can choose between Byte and String. It takes any byte
    // from 0x80 up; those past 0x85 are refused when the name is looked up.
    bool AtClassByte() const { return pos_ < size_ && (data_[pos_] & 0x80); }

private:
    const BYTE* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string error_;
};

// x, y, cx and cy of the dialog or of an item.
template <class Box>
void ReadBox(Reader& r, Box& b) {
    b.x = r.Int("x");
    b.y = r.Int("y");
    b.cx = r.Int("a width");
    b.cy = r.Int("a height");
}

void ReadItem(Reader& r, DialogItemTemplate& it) {
    ReadBox(r, it);
    it.id = r.Word("an item's id");
    it.style = r.Dword("an item's style");
    if (r.AtClassByte()) {
        it.classCode = r.Byte("an item's class");
        const char* name = PredefinedClassName(it.classCode);
        if (!name) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", it.classCode);
            r.Fail(std::string("unknown predefined class ") + hex);
            return;
        }
        it.className = name;
    } else {
        it.className = r.String("an item's class name");
    }
    it.text = r.Name("an item's text");
    // The inner Byte runs first and moves past the count; if it fails it gives 0 and Bytes returns
    // nothing.
    it.extra = r.Bytes(r.Byte("an item's extra count"), "an item's extra bytes");
}

void PutWord(std::vector<BYTE>& out, unsigned v) {
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}
void PutDword(std::vector<BYTE>& out, DWORD v) {
    PutWord(out, v & 0xFFFF);
    PutWord(out, v >> 16);
}
template <class Box>
void PutBox(std::vector<BYTE>& out, const Box& b) {
    // The order must match ReadBox. The cast keeps the bits of a negative value, so -1 is written
    // as FF FF and Int reads it back as -1.
    for (INT16 v : {b.x, b.y, b.cx, b.cy}) PutWord(out, static_cast<WORD>(v));
}
void PutString(std::vector<BYTE>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}
void PutName(std::vector<BYTE>& out, const TemplateName& n) {
    if (n.isOrdinal) {
        out.push_back(kTemplateOrdinal);
        PutWord(out, n.ordinal);
    } else {
        PutString(out, n.text);
    }
}

}  // namespace

const char* PredefinedClassName(BYTE code) {
    for (const ClassEntry& c : kClasses) {
        if (c.code == code) return c.name;
    }
    return nullptr;
}

BYTE PredefinedClassCode(const std::string& name) {
    for (const ClassEntry& c : kClasses) {
        // With equal lengths the index below fits both names. Only the given name is folded, since
        // the table is in upper case already.
        if (name.size() != std::strlen(c.name)) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) == c.name[i];
        if (same) return c.code;
    }
    return 0;
}

std::optional<DialogTemplate> ReadDialogTemplate(const BYTE* data, std::size_t size, std::string* why) {
    Reader r(data, size);
    DialogTemplate dlg;
    dlg.style = r.Dword("the style");
    std::size_t count = r.Byte("the item count");
    ReadBox(r, dlg);
    dlg.menu = r.Name("the menu");
    dlg.className = r.String("the class");
    dlg.caption = r.String("the caption");
    // The font fields are in the bytes only with this bit; read without it, they would swallow the
    // start of the first item.
    if (dlg.style & DS_SETFONT) {
        dlg.pointSize = r.Word("the point size");
        dlg.face = r.String("the font name");
    }
    for (std::size_t i = 0; i < count && !r.Failed(); ++i) {
        DialogItemTemplate it;
        ReadItem(r, it);
        // An item that failed halfway is added too, but the check after the loop then drops the
        // whole template.
        dlg.items.push_back(std::move(it));
    }
    if (r.Failed()) {
        if (why) *why = r.Error();
        return std::nullopt;
    }
    return dlg;
}

void WriteDialogTemplate(const DialogTemplate& dlg, std::vector<BYTE>& out) {
    PutDword(out, dlg.style);
    out.push_back(static_cast<BYTE>(dlg.items.size()));
    PutBox(out, dlg);
    PutName(out, dlg.menu);
    PutString(out, dlg.className);
    PutString(out, dlg.caption);
    if (dlg.style & DS_SETFONT) {
        PutWord(out, dlg.pointSize);
        PutString(out, dlg.face);
    }
    for (const DialogItemTemplate& it : dlg.items) {
        PutBox(out, it);
        PutWord(out, it.id);
        PutDword(out, it.style);
        // A set classCode wins over className. Otherwise the name decides: "Button" is written as
        // 0x80 and comes back as "BUTTON" with classCode set.
        BYTE code = it.classCode ? it.classCode : PredefinedClassCode(it.className);
        if (code) out.push_back(code);
        else PutString(out, it.className);
        PutName(out, it.text);
        // The count is one byte, so extra may hold 255 bytes at most.
        out.push_back(static_cast<BYTE>(it.extra.size()));
        out.insert(out.end(), it.extra.begin(), it.extra.end());
    }
}

}  // namespace w16::user
