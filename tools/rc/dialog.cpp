// dialog.cpp - DIALOG statements into dialog templates, written by the
// platform's own template writer (user/dialogs/template.h has the layout).
#include "rc.h"

#include "user/dialogs/template.h"

namespace rc {
namespace {

using w16::user::DialogItemTemplate;
using w16::user::DialogTemplate;
using w16::user::TemplateName;
using w16::user::kClassButton, w16::user::kClassEdit, w16::user::kClassStatic, w16::user::kClassListBox,
    w16::user::kClassScrollBar, w16::user::kClassComboBox;

// Turns the tokens of one DIALOG statement into a Resource holding a binary template. ParseDialog
// reads the box, then header statements up to BEGIN, then controls up to END, and passes the
// collected DialogTemplate to WriteDialogTemplate, which fills the resource's data. The helpers
// share the parser's position, so each must consume exactly its own tokens and leave the next
// separator to its caller. Keyword controls take class and default style from a table of these
// entries, while CONTROL spells both out.
struct ControlKind {
    const char* word;
    std::uint8_t cls;
    std::uint32_t style;
    bool hasText;
};

// Styles here leave out WS_CHILD and WS_VISIBLE, which KeywordControl adds to every entry. ICON
// has no row, as its handling differs.
const ControlKind kControls[] = {
    {"LTEXT", kClassStatic, SS_LEFT | WS_GROUP, true},
    {"RTEXT", kClassStatic, SS_RIGHT | WS_GROUP, true},
    {"CTEXT", kClassStatic, SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", kClassButton, BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", kClassButton, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", kClassButton, BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", kClassButton, BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", kClassButton, BS_RADIOBUTTON | WS_TABSTOP, true},
    {"STATE3", kClassButton, BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", kClassButton, BS_AUTO3STATE | WS_TABSTOP, true},
    {"GROUPBOX", kClassButton, BS_GROUPBOX, true},
    {"AUTORADIOBUTTON", kClassButton, BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"EDITTEXT", kClassEdit, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", kClassListBox, LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", kClassComboBox, CBS_SIMPLE | WS_TABSTOP, false},
    {"SCROLLBAR", kClassScrollBar, SBS_HORZ, false},
};

// A value that must fit a 16-bit field, signed or not.
std::uint16_t Word16(Parser& p, const char* what) {
    // Taken before Number moves on, so that a range error points at the value itself.
    const Token& t = p.Peek();
    std::int64_t v = p.Number(what);
    // The range joins the signed and unsigned ones, so -1 and 65535 both pass and store the same
    // bits, 0xFFFF.
    if (v < -32768 || v > 65535) Fail(t, std::string(what) + " " + std::to_string(v) + " does not fit in 16 bits");
    return static_cast<std::uint16_t>(v);
}

// NOT x clears the bits of x from what the control would have by default.
std::uint32_t Style(Parser& p, std::uint32_t base) {
    // Terms apply from left to right, and NOT covers just the term after it. From WS_CHILD |
    // WS_VISIBLE, "NOT WS_VISIBLE | WS_BORDER" gives WS_CHILD | WS_BORDER.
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

// Values above 32767 wrap to negative: 65535 becomes -1.
INT16 Coordinate(Parser& p, const char* what) { return static_cast<INT16>(Word16(p, what)); }

// The text of a control: a string, or a resource id (icons).
TemplateName Text(Parser& p) {
    const Token& t = p.Peek();
    TemplateName out;
    if (t.kind == Token::String) {
        p.Next();
        out.text = t.text;
    } else if (t.kind == Token::Ident && !BuiltinConstant(t.text)) {
        p.Next();
        out.text = Upper(t.text);
    } else {
        out.isOrdinal = true;
        out.ordinal = Word16(p, "a control text or resource id");
    }
    return out;
}

// x, y, cx, cy of the dialog or of an item.
template <class Box>
void Rect(Parser& p, Box& it, bool sizeOptional) {
    it.x = Coordinate(p, "x");
    p.Expect(",", "','");
    it.y = Coordinate(p, "y");
    // An icon may stop after y or after the width, leaving the remaining sizes as the item was
    // initialised. Any comma here is taken as leading to a size, so an icon's style can only
    // follow both sizes.
    if (sizeOptional && !p.Peek().Is(",")) return;
    p.Expect(",", "','");
    it.cx = Coordinate(p, "a width");
    if (sizeOptional && !p.Peek().Is(",")) return;
    p.Expect(",", "','");
    it.cy = Coordinate(p, "a height");
}

// Reads text (if the kind has one), id, box and an optional style, in that order. For an icon the
// kind is never consulted.
DialogItemTemplate KeywordControl(Parser& p, const ControlKind& kind, bool isIcon) {
    DialogItemTemplate it;
    it.classCode = isIcon ? kClassStatic : kind.cls;
    if (isIcon || kind.hasText) {
        it.text = Text(p);
        p.Expect(",", "','");
    }
    it.id = Word16(p, "a control id");
    p.Expect(",", "','");
    Rect(p, it, isIcon);
    // The defaults go in as the base, so a written style adds to them and only NOT removes one.
    std::uint32_t base = WS_CHILD | WS_VISIBLE | (isIcon ? SS_ICON : kind.style);
    it.style = p.Accept(",") ? Style(p, base) : base;
    return it;
}

// The order differs from the keyword form: text, id, class, style, then a box with both sizes
// required.
DialogItemTemplate GenericControl(Parser& p) {
    DialogItemTemplate it;
    it.text = Text(p);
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
    it.classCode = w16::user::PredefinedClassCode(cls);
    // A bare word must name a predefined class, which catches misspellings; a quoted string may
    // name any class and is kept with a zero class code.
    if (!it.classCode && ct.kind == Token::Ident)
        Fail(ct, "unknown control class '" + cls + "' (give a class name as a string)");
    it.className = cls;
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

    DialogTemplate dlg;
    Rect(p, dlg, false);
    dlg.style = WS_POPUPWINDOW;
    bool haveCaption = false, haveFont = false;
    for (;;) {
        const Token& t = p.Peek();
        if (p.AcceptWord("STYLE")) {
            // Starts from 0, so STYLE replaces the WS_POPUPWINDOW default instead of adding to it.
            dlg.style = Style(p, 0);
        } else if (p.AcceptWord("CAPTION")) {
            dlg.caption = p.String("a caption");
            haveCaption = true;
        } else if (p.AcceptWord("FONT")) {
            dlg.pointSize = Word16(p, "a point size");
            p.Expect(",", "','");
            dlg.face = p.String("a font name");
            haveFont = true;
        } else if (p.AcceptWord("MENU")) {
            ResName m = p.Name("a menu name");
            dlg.menu = m.isId ? TemplateName{true, m.id, {}} : TemplateName{false, 0, m.name};
        } else if (p.AcceptWord("CLASS")) {
            const Token& ct = p.Peek();
            if (ct.kind != Token::String && ct.kind != Token::Ident) Fail(ct, "expected a class name");
            p.Next();
            dlg.className = ct.text;
        } else if (p.AcceptBegin()) {
            break;
        } else {
            Fail(t, t.kind == Token::End ? "DIALOG has no BEGIN" : "unknown dialog statement '" + t.text + "'");
        }
    }
    // Added after the loop because a STYLE following CAPTION or FONT would otherwise wipe these
    // bits.
    if (haveCaption) dlg.style |= WS_CAPTION;
    if (haveFont) dlg.style |= DS_SETFONT;

    std::vector<DialogItemTemplate>& items = dlg.items;
    for (;;) {
        const Token& t = p.Peek();
        // Tested before the end-of-file check, so a file may finish right after the dialog's END.
        if (p.AcceptEndBlock()) break;
        if (t.kind == Token::End) Fail(t, "DIALOG has no END");
        if (t.IsWord("CONTROL")) {
            p.Next();
            items.push_back(GenericControl(p));
        } else if (t.IsWord("ICON")) {
            p.Next();
            // The first table row is only a placeholder to satisfy the parameter.
            items.push_back(KeywordControl(p, kControls[0], true));
        } else {
            const ControlKind* kind = nullptr;
            for (const ControlKind& k : kControls) {
                if (t.IsWord(k.word)) kind = &k;
            }
            // The pointer is dereferenced below, so this relies on Fail not returning.
            if (!kind) Fail(t, "unknown control '" + t.text + "'");
            p.Next();
            items.push_back(KeywordControl(p, *kind, false));
        }
        // Checked after the push: 255 controls pass, and the 256th is reported at its own keyword.
        if (items.size() > 255) Fail(t, "a dialog holds at most 255 controls");
    }

    w16::user::WriteDialogTemplate(dlg, r.data);
    return r;
}

}  // namespace rc
