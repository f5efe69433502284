// tokens.cpp - tokens, errors and integer expressions.
#include "rc.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

namespace rc {

void Fail(const std::string& file, int line, const std::string& message) {
    throw Error(file + ":" + std::to_string(line) + ": " + message);
}

void Fail(const Token& at, const std::string& message) { Fail(at.file, at.line, message); }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool Token::IsWord(const char* word) const {
    if (kind != Ident || text.size() != std::strlen(word)) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A string literal starting at text[i] (the opening quote); returns its bytes.
std::string ReadString(const std::string& text, std::size_t& i, const std::string& file, int line) {
    std::string out;
    ++i;
    for (;;) {
        if (i >= text.size()) Fail(file, line, "string is not closed");
        char c = text[i++];
        if (c == '"') {
            // Two quotes in a row stand for one quote character.
            if (i < text.size() && text[i] == '"') {
                out += '"';
                ++i;
                continue;
            }
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= text.size()) Fail(file, line, "string is not closed");
        char e = text[i++];
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            int v = 0, n = 0;
            while (n < 2 && i < text.size() && HexDigit(text[i]) >= 0) v = v * 16 + HexDigit(text[i++]), ++n;
            if (n == 0) Fail(file, line, "\\x needs hex digits");
            out += static_cast<char>(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int v = e - '0', n = 1;
                while (n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7') v = v * 8 + (text[i++] - '0'), ++n;
                out += static_cast<char>(v & 0xFF);
            } else {
                out += e;  // \\, \", \' and any other character stand for themselves
            }
        }
    }
}

}  // namespace

std::vector<Token> Tokenize(const std::string& text, const std::string& file, int line) {
    std::vector<Token> out;
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        Token t;
        t.file = file;
        t.line = line;
        if (std::isalpha(c) || c == '_') {
            std::size_t b = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
            t.kind = Token::Ident;
            t.text = text.substr(b, i - b);
        } else if (std::isdigit(c)) {
            std::size_t b = i;
            std::uint64_t v = 0;
            if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                i += 2;
                if (i >= n || HexDigit(text[i]) < 0) Fail(file, line, "bad number '" + text.substr(b, i - b) + "'");
                while (i < n && HexDigit(text[i]) >= 0) v = v * 16 + static_cast<unsigned>(HexDigit(text[i++]));
            } else {
                while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) v = v * 10 + static_cast<unsigned>(text[i++] - '0');
            }
            while (i < n && std::strchr("lLuU", text[i])) ++i;
            if (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                Fail(file, line, "bad number '" + text.substr(b, i - b + 1) + "'");
            t.kind = Token::Number;
            t.value = static_cast<std::int64_t>(v & 0xFFFFFFFFull);
            t.text = text.substr(b, i - b);
        } else if (c == '"') {
            t.kind = Token::String;
            t.text = ReadString(text, i, file, line);
        } else if (c == '\'') {
            // A character constant, as headers have them.
            std::size_t e = text.find('\'', i + 1);
            if (e == std::string::npos || e == i + 1) Fail(file, line, "bad character constant");
            t.kind = Token::Number;
            t.value = static_cast<unsigned char>(text[i + 1]);
            t.text = text.substr(i, e - i + 1);
            i = e + 1;
        } else {
            static const char* const two[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
            t.kind = Token::Punct;
            t.text = std::string(1, static_cast<char>(c));
            for (const char* op : two) {
                if (i + 1 < n && text[i] == op[0] && text[i + 1] == op[1]) t.text = op;
            }
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    return out;
}

// ---------------------------------------------------------- expressions

Expr::Expr(const std::vector<Token>& toks, std::size_t& pos, bool unknownIsZero)
    : toks_(toks), pos_(pos), unknownIsZero_(unknownIsZero) {}

std::int64_t Expr::Parse() { return Binary(0); }

std::int64_t Expr::ParseTerm() { return Binary(3); }

namespace {
// Binary operators by precedence, loosest first.
const std::vector<std::vector<const char*>>& Levels() {
    static const std::vector<std::vector<const char*>> levels = {
        {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", "<=", ">", ">="}, {"<<", ">>"},
        {"+", "-"}, {"*", "/", "%"}};
    return levels;
}
}  // namespace

std::int64_t Expr::Binary(int level) {
    const auto& levels = Levels();
    if (level == static_cast<int>(levels.size())) return Unary();
    std::int64_t v = Binary(level + 1);
    for (;;) {
        const Token& t = Peek();
        const char* op = nullptr;
        if (t.kind == Token::Punct) {
            for (const char* o : levels[level]) {
                if (t.text == o) op = o;
            }
        }
        if (!op) return v;
        Token at = t;
        ++pos_;
        std::int64_t r = Binary(level + 1);
        std::string o = op;
        if (o == "||") v = (v || r);
        else if (o == "&&") v = (v && r);
        else if (o == "|") v |= r;
        else if (o == "^") v ^= r;
        else if (o == "&") v &= r;
        else if (o == "==") v = (v == r);
        else if (o == "!=") v = (v != r);
        else if (o == "<") v = (v < r);
        else if (o == "<=") v = (v <= r);
        else if (o == ">") v = (v > r);
        else if (o == ">=") v = (v >= r);
        else if (o == "<<") v = (r >= 0 && r < 63) ? static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << r) : 0;
        else if (o == ">>") v = (r >= 0 && r < 63) ? (v >> r) : 0;
        else if (o == "+") v += r;
        else if (o == "-") v -= r;
        else if (o == "*") v *= r;
        else {
            if (r == 0) Fail(at, "division by zero");
            v = (o == "/") ? v / r : v % r;
        }
        // Keep values in 32 bits, as the compiler's arithmetic is.
        v = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
}

std::int64_t Expr::Unary() {
    const Token& t = Peek();
    if (t.Is("-")) {
        ++pos_;
        return -Unary();
    }
    if (t.Is("+")) {
        ++pos_;
        return Unary();
    }
    if (t.Is("~")) {
        ++pos_;
        return ~Unary();
    }
    if (t.Is("!")) {
        ++pos_;
        return !Unary();
    }
    if (t.Is("(")) {
        ++pos_;
        std::int64_t v = Binary(0);
        if (!Peek().Is(")")) Fail(Peek(), "missing ')'");
        ++pos_;
        return v;
    }
    if (t.kind == Token::Number) {
        ++pos_;
        return t.value;
    }
    if (t.kind == Token::Ident) {
        if (auto v = BuiltinConstant(t.text)) {
            ++pos_;
            return *v;
        }
        if (unknownIsZero_) {
            ++pos_;
            return 0;
        }
        Fail(t, "unknown name '" + t.text + "'");
    }
    if (t.kind == Token::End) Fail(t, "expected a number at end of file");
    Fail(t, "expected a number, found '" + t.text + "'");
}

std::optional<std::int64_t> BuiltinConstant(const std::string& name) {
    static const std::unordered_map<std::string, std::int64_t> table = {
        // window styles
        {"WS_OVERLAPPED", 0x00000000}, {"WS_TILED", 0x00000000}, {"WS_POPUP", 0x80000000},
        {"WS_CHILD", 0x40000000}, {"WS_CHILDWINDOW", 0x40000000}, {"WS_MINIMIZE", 0x20000000},
        {"WS_ICONIC", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000}, {"WS_SIZEBOX", 0x00040000}, {"WS_GROUP", 0x00020000},
        {"WS_TABSTOP", 0x00010000}, {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
        {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_TILEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
        {"WS_EX_DLGMODALFRAME", 0x00000001}, {"WS_EX_NOPARENTNOTIFY", 0x00000004},
        {"WS_EX_TOPMOST", 0x00000008}, {"WS_EX_ACCEPTFILES", 0x00000010}, {"WS_EX_TRANSPARENT", 0x00000020},
        // dialog styles
        {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100},
        // buttons
        {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
        {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
        {"BS_USERBUTTON", 0x8}, {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20},
        // edit controls
        {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
        {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},
        {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400},
        {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
        // static controls
        {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
        {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8},
        {"SS_WHITEFRAME", 0x9}, {"SS_USERITEM", 0xA}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC},
        {"SS_NOPREFIX", 0x80},
        // list boxes, combo boxes, scroll bars
        {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
        {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
        {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
        {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
        {"LBS_STANDARD", 0x00A00003},
        {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_OWNERDRAWFIXED", 0x10},
        {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80},
        {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
        {"SBS_HORZ", 0x0}, {"SBS_VERT", 0x1},
        // dialog command ids
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
        {"IDNO", 7},
    };
    auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace rc
