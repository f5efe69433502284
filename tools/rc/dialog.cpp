// dialog.cpp - DIALOG statements into the classic 16-bit dialog template:
//   DWORD style, BYTE item count, WORD x, y, cx, cy, menu, class and caption
//   strings, and with DS_SETFONT a WORD point size and the face name; then
//   per item WORD x, y, cx, cy, WORD id, DWORD style, the class (one byte
//   0x80-0x85 for the predefined classes, else a string), the text (a string,
//   or 0xFF and a WORD resource id) and a BYTE count of extra bytes.
#include "rc.h"

namespace rc {
namespace {

constexpr std::uint8_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kScrollBar = 0x84,
                       kComboBox = 0x85;

struct ControlKind {
    const char* word;
    std::uint8_t cls;
    std::uint32_t style;
    bool hasText;
};

const ControlKind kControls[] = {
    {"LTEXT", kStatic, SS_LEFT | WS_GROUP, true},
    {"RTEXT", kStatic, SS_RIGHT | WS_GROUP, true},
    {"CTEXT", kStatic, SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", kButton, BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", kButton, BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", kButton, BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", kButton, BS_RADIOBUTTON | WS_TABSTOP, true},
    {"STATE3", kButton, BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", kButton, BS_AUTO3STATE | WS_TABSTOP, true},
    {"GROUPBOX", kButton, BS_GROUPBOX, true},
    {"AUTORADIOBUTTON", kButton, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"EDITTEXT", kEdit, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", kListBox, LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", kComboBox, CBS_SIMPLE | WS_TABSTOP, false},
    {"SCROLLBAR", kScrollBar, SBS_HORZ, false},
};

struct ClassName {
    const char* name;
    std::uint8_t code;
};
const ClassName kClassNames[] = {{"BUTTON", kButton},       {"EDIT", kEdit},           {"STATIC", kStatic},
                                 {"LISTBOX", kListBox},     {"SCROLLBAR", kScrollBar}, {"COMBOBOX", kComboBox}};

// A value that must fit a 16-bit field, signed or not.
std::uint16_t Word16(Parser& p, const char* what) {
    const Token& t = p.Peek();
    std::int64_t v = p.Number(what);
    if (v < -32768 || v > 65535) Fail(t, std::string(what) + " " + std::to_string(v) + " does not fit in 16 bits");
    return static_cast<std::uint16_t>(v);
}

// NOT x clears the bits of x from what the control would have by default.
std::uint32_t Style(Parser& p, std::uint32_t base) {
    std::uint32_t v = base;
    do {
        bool negate = p.AcceptWord("NOT");
        const Token& t = p.Peek();
        if (t.kind != Token::Number && t.kind != Token::Ident && !t.Is("(") && !t.Is("~") && !t.Is("-"))
            Fail(t, t.kind == Token::End ? "expected a style at end of file" : "expected a style, found '" + t.text + "'");
        std::uint32_t x = static_cast<std::uint32_t>(p.Term("a style"));
        v = negate ? (v & ~x) : (v | x);
    } while (p.Accept("|"));
    return v;
}

// The text of a control: a string, or a resource id (icons).
void PutText(Bytes& b, Parser& p) {
    const Token& t = p.Peek();
    if (t.kind == Token::String) {
        p.Next();
        PutString(b, t.text);
    } else if (t.kind == Token::Ident && !BuiltinConstant(t.text)) {
        p.Next();
        PutString(b, Upper(t.text));
    } else {
        std::uint16_t id = Word16(p, "a control text or resource id");
        Put8(b, 0xFF);
        Put16(b, id);
    }
}

struct Item {
    std::uint16_t x = 0, y = 0, cx = 0, cy = 0, id = 0;
    std::uint32_t style = 0;
    Bytes cls;   // encoded class
    Bytes text;  // encoded text
};

void Rect(Parser& p, Item& it, bool sizeOptional) {
    it.x = Word16(p, "x");
    p.Expect(",", "','");
    it.y = Word16(p, "y");
    if (sizeOptional && !p.Peek().Is(",")) return;
    p.Expect(",", "','");
    it.cx = Word16(p, "a width");
    if (sizeOptional && !p.Peek().Is(",")) return;
    p.Expect(",", "','");
    it.cy = Word16(p, "a height");
}

Item KeywordControl(Parser& p, const ControlKind& kind, bool isIcon) {
    Item it;
    it.cls.push_back(isIcon ? kStatic : kind.cls);
    if (isIcon || kind.hasText) {
        PutText(it.text, p);
        p.Expect(",", "','");
    } else {
        Put8(it.text, 0);
    }
    it.id = Word16(p, "a control id");
    p.Expect(",", "','");
    Rect(p, it, isIcon);
    std::uint32_t base = WS_CHILD | WS_VISIBLE | (isIcon ? SS_ICON : kind.style);
    it.style = p.Accept(",") ? Style(p, base) : base;
    return it;
}

Item GenericControl(Parser& p) {
    Item it;
    PutText(it.text, p);
    p.Expect(",", "','");
    it.id = Word16(p, "a control id");
    p.Expect(",", "','");
    const Token& ct = p.Peek();
    std::string cls;
    if (ct.kind == Token::String || ct.kind == Token::Ident) {
        p.Next();
        cls = ct.text;
    } else {
        Fail(ct, ct.kind == Token::End ? "expected a control class at end of file"
                                       : "expected a control class, found '" + ct.text + "'");
    }
    if (cls.empty()) Fail(ct, "empty control class");
    bool predefined = false;
    for (const ClassName& c : kClassNames) {
        if (Upper(cls) == c.name) {
            it.cls.push_back(c.code);
            predefined = true;
        }
    }
    if (!predefined) {
        if (ct.kind == Token::Ident) Fail(ct, "unknown control class '" + cls + "' (give a class name as a string)");
        PutString(it.cls, cls);
    }
    p.Expect(",", "','");
    it.style = Style(p, WS_CHILD | WS_VISIBLE);
    p.Expect(",", "','");
    Rect(p, it, false);
    return it;
}

}  // namespace

Resource ParseDialog(Parser& p, ResName name, std::uint16_t flags) {
    Resource r;
    r.type.id = TypeId(RT_DIALOG);
    r.name = std::move(name);
    r.flags = flags;

    Item frame;
    Rect(p, frame, false);
    std::uint32_t style = WS_POPUPWINDOW;
    bool haveCaption = false, haveFont = false;
    std::string caption, face;
    std::uint16_t pointSize = 0;
    Bytes menu{0}, cls{0};
    for (;;) {
        const Token& t = p.Peek();
        if (p.AcceptWord("STYLE")) {
            style = Style(p, 0);
        } else if (p.AcceptWord("CAPTION")) {
            caption = p.String("a caption");
            haveCaption = true;
        } else if (p.AcceptWord("FONT")) {
            pointSize = Word16(p, "a point size");
            p.Expect(",", "','");
            face = p.String("a font name");
            haveFont = true;
        } else if (p.AcceptWord("MENU")) {
            menu.clear();
            ResName m = p.Name("a menu name");
            if (m.isId) {
                Put8(menu, 0xFF);
                Put16(menu, m.id);
            } else {
                PutString(menu, m.name);
            }
        } else if (p.AcceptWord("CLASS")) {
            cls.clear();
            const Token& ct = p.Peek();
            if (ct.kind != Token::String && ct.kind != Token::Ident) Fail(ct, "expected a class name");
            p.Next();
            PutString(cls, ct.text);
        } else if (p.AcceptBegin()) {
            break;
        } else {
            Fail(t, t.kind == Token::End ? "DIALOG has no BEGIN" : "unknown dialog statement '" + t.text + "'");
        }
    }
    if (haveCaption) style |= WS_CAPTION;
    if (haveFont) style |= DS_SETFONT;

    std::vector<Item> items;
    for (;;) {
        const Token& t = p.Peek();
        if (p.AcceptEndBlock()) break;
        if (t.kind == Token::End) Fail(t, "DIALOG has no END");
        if (t.IsWord("CONTROL")) {
            p.Next();
            items.push_back(GenericControl(p));
        } else if (t.IsWord("ICON")) {
            p.Next();
            items.push_back(KeywordControl(p, kControls[0], true));
        } else {
            const ControlKind* kind = nullptr;
            for (const ControlKind& k : kControls) {
                if (t.IsWord(k.word)) kind = &k;
            }
            if (!kind) Fail(t, "unknown control '" + t.text + "'");
            p.Next();
            items.push_back(KeywordControl(p, *kind, false));
        }
        if (items.size() > 255) Fail(t, "a dialog holds at most 255 controls");
    }

    Bytes& b = r.data;
    Put32(b, style);
    Put8(b, static_cast<std::uint32_t>(items.size()));
    Put16(b, frame.x);
    Put16(b, frame.y);
    Put16(b, frame.cx);
    Put16(b, frame.cy);
    b.insert(b.end(), menu.begin(), menu.end());
    b.insert(b.end(), cls.begin(), cls.end());
    PutString(b, caption);
    if (style & DS_SETFONT) {
        Put16(b, pointSize);
        PutString(b, face);
    }
    for (const Item& it : items) {
        Put16(b, it.x);
        Put16(b, it.y);
        Put16(b, it.cx);
        Put16(b, it.cy);
        Put16(b, it.id);
        Put32(b, it.style);
        b.insert(b.end(), it.cls.begin(), it.cls.end());
        b.insert(b.end(), it.text.begin(), it.text.end());
        Put8(b, 0);
    }
    return r;
}

}  // namespace rc
