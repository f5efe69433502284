// tokens.cpp - tokens, errors and integer expressions.
#include "rc.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

namespace rc {

// Cuts text into tokens and evaluates integer expressions over them. Tokenize stamps each token
// with the file and line it was given, so that a later Fail can name the place as "file:line:
// message". Expr walks a token list with the caller's cursor: Binary recurses through the
// precedence levels, Unary reads the operands, and BuiltinConstant supplies the values of known
// names. Evaluation stops at the first token that cannot continue the expression and leaves the
// cursor there. Tokenize emits no End token itself, although Expr and the parser both test for
// one.
void Fail(const std::string& file, int line, const std::string& message) {
    throw Error(file + ":" + std::to_string(line) + ": " + message);
}

// Callers count on this not returning: Unary and Parser::Name end in a call to it, with no return
// statement behind.
void Fail(const Token& at, const std::string& message) { Fail(at.file, at.line, message); }

std::string Upper(std::string s) {
    // The cast to unsigned char matters because toupper is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool Token::IsWord(const char* word) const {
    // Equal lengths are established first, which keeps word[i] inside the word in the loop below.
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
    // Steps over the opening quote. On return i stands just behind the closing quote, where
    // Tokenize goes on.
    ++i;
    for (;;) {
        if (i >= text.size()) Fail(file, line, "string is not closed");
        char c = text[i++];
        if (c == '"') {
            // Two quotes in a row stand for one quote character.
            if (i < text.size() && text[i] == '"') {
                // The literal continues after the pair, so "a""b" gives the three characters a"b.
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
        // Covers a backslash that is the last character of the text, before the read of the escape
        // letter.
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
            // At most two digits are taken, so \x41B is 'A' followed by a plain 'B'.
            int v = 0, n = 0;
            while (n < 2 && i < text.size() && HexDigit(text[i]) >= 0) v = v * 16 + HexDigit(text[i++]), ++n;
            if (n == 0) Fail(file, line, "\\x needs hex digits");
            out += static_cast<char>(v);
            break;
        }
        default:
            // An octal escape takes up to three digits and ends early at the first other
            // character: \101 is 65, or 'A', and \0 is a zero byte, which the std::string keeps as
            // part of the text.
            if (e >= '0' && e <= '7') {
                int v = e - '0', n = 1;
                while (n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7') v = v * 8 + (text[i++] - '0'), ++n;
                // Three octal digits can exceed a byte: \777 is 511, and the mask leaves 255.
                out += static_cast<char>(v & 0xFF);
            } else {
                out += e;  // \\, \", \' and any other character stand for themselves
            }
        }
    }
}

}  // namespace

// All tokens get the line passed in; a newline in the text is skipped as white space and does not
// raise it. Comments are not recognised either, so "//" would come out as two '/' tokens.
std::vector<Token> Tokenize(const std::string& text, const std::string& file, int line) {
    std::vector<Token> out;
    std::size_t i = 0, n = text.size();
    while (i < n) {
        // Unsigned, as the character class functions below need for bytes above 127.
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
            // Only the 0x prefix changes the base. A leading zero alone does not mean octal here:
            // 010 is ten.
            if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                i += 2;
                // Requires at least one digit after the prefix, so a bare "0x" is an error and not
                // zero.
                if (i >= n || HexDigit(text[i]) < 0) Fail(file, line, "bad number '" + text.substr(b, i - b) + "'");
                while (i < n && HexDigit(text[i]) >= 0) v = v * 16 + static_cast<unsigned>(HexDigit(text[i++]));
            } else {
                while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) v = v * 10 + static_cast<unsigned>(text[i++] - '0');
            }
            while (i < n && std::strchr("lLuU", text[i])) ++i;
            // A letter, digit or underscore right after the number and its suffix is an error;
            // otherwise 12ab would split into a number and a name. The message shows the text up
            // to the first bad character, here "12a".
            if (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                Fail(file, line, "bad number '" + text.substr(b, i - b + 1) + "'");
            t.kind = Token::Number;
            // Keeps the low 32 bits as a non-negative value: 0xFFFFFFFF is 4294967295 here, not
            // -1.
            t.value = static_cast<std::int64_t>(v & 0xFFFFFFFFull);
            // The text keeps its suffix, because ScriptParser::Custom looks for a final L to
            // choose 32-bit data.
            t.text = text.substr(b, i - b);
        } else if (c == '"') {
            t.kind = Token::String;
            t.text = ReadString(text, i, file, line);
        } else if (c == '\'') {
            // A character constant, as headers have them.
            std::size_t e = text.find('\'', i + 1);
            // Rejects a constant without a closing quote and the empty one, so there is a
            // character to read at i + 1.
            if (e == std::string::npos || e == i + 1) Fail(file, line, "bad character constant");
            t.kind = Token::Number;
            // Taken as unsigned, so the value lies between 0 and 255.
            t.value = static_cast<unsigned char>(text[i + 1]);
            t.text = text.substr(i, e - i + 1);
            i = e + 1;
        } else {
            static const char* const two[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
            t.kind = Token::Punct;
            t.text = std::string(1, static_cast<char>(c));
            // A two-character operator replaces the single character, and i then advances by the
            // length chosen: ">>=" becomes ">>" and "=".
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

// Starts at level 3, so ||, && and | are left unread: for "4 | 1" it returns 4 with the cursor on
// the |. Inside parentheses all operators work again, and "(4 | 1)" gives 5.
std::int64_t Expr::ParseTerm() { return Binary(3); }

namespace {
// Binary operators by precedence, loosest first.
const std::vector<std::vector<const char*>>& Levels() {
    // A row's index is its level. ParseTerm names level 3 by number, so a row added or removed
    // above that point changes where it stops.
    static const std::vector<std::vector<const char*>> levels = {
        {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", "<=", ">", ">="}, {"<<", ">>"},
        {"+", "-"}, {"*", "/", "%"}};
    return levels;
}
}  // namespace

// Reads an operand from the next tighter level, then folds in further operands as long as
// operators of its own level follow. That makes operators left-associative: 10 - 4 - 3 is 3. In 2
// + 3 * 4 the right operand of + comes from the level of *, which returns 12, so the result is 14.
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
        // The operator belongs to a looser level or the expression is over; the cursor has not
        // moved, so the caller sees the same token. A lone operand returns as it is, since
        // narrowing happens only after an operator: 0xFFFFFFFF stays 4294967295, but 0xFFFFFFFF |
        // 0 gives -1.
        if (!op) return v;
        // Kept so that a division by zero is reported at the operator rather than at what follows
        // it.
        Token at = t;
        ++pos_;
        // The right side is evaluated before the operator is looked at, so && and || do not
        // short-circuit: "0 && 1 / 0" still fails.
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
            // Serves both / and %, since either is undefined in C++ with a zero divisor.
            if (r == 0) Fail(at, "division by zero");
            v = (o == "/") ? v / r : v % r;
        }
        // Keep values in 32 bits, as the compiler's arithmetic is.
        v = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
}

// Prefix operators call this method again, so they can be stacked and bind tighter than any binary
// operator: -2 + 3 is 1.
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
        // Starts over at the loosest level, whatever level the surrounding expression is being
        // read at.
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
        // Builtin names come first, so they keep their values even when unknown names count as
        // zero.
        if (auto v = BuiltinConstant(t.text)) {
            ++pos_;
            return *v;
        }
        // In this mode an unknown name is 0, as in a C preprocessor #if; otherwise it is an error.
        if (unknownIsZero_) {
            ++pos_;
            return 0;
        }
        Fail(t, "unknown name '" + t.text + "'");
    }
    if (t.kind == Token::End) Fail(t, "expected a number at end of file");
    Fail(t, "expected a number, found '" + t.text + "'");
}

// The lookup is case-sensitive, unlike IsWord, so ws_child is not found. Callers decide what a
// missing name means: CheckNumberStart reports it, Unary may take it as 0.
std::optional<std::int64_t> BuiltinConstant(const std::string& name) {
    // The names a script may use; their values are win16.h's, the one place
    // the platform and the compiler take them from.
#define W16_NAME(n) {#n, static_cast<std::int64_t>(static_cast<std::uint32_t>(n))}
    // Built on the first call and kept. In the macro, #n yields the name as spelled, even if it is
    // itself a macro. The cast through 32 unsigned bits keeps values non-negative: one with only
    // the top bit set becomes 2147483648.
    static const std::unordered_map<std::string, std::int64_t> table = {
        // window styles
        W16_NAME(WS_OVERLAPPED), W16_NAME(WS_TILED), W16_NAME(WS_POPUP), W16_NAME(WS_CHILD),
        W16_NAME(WS_CHILDWINDOW), W16_NAME(WS_MINIMIZE), W16_NAME(WS_ICONIC), W16_NAME(WS_VISIBLE),
        W16_NAME(WS_DISABLED), W16_NAME(WS_CLIPSIBLINGS), W16_NAME(WS_CLIPCHILDREN), W16_NAME(WS_MAXIMIZE),
        W16_NAME(WS_CAPTION), W16_NAME(WS_BORDER), W16_NAME(WS_DLGFRAME), W16_NAME(WS_VSCROLL),
        W16_NAME(WS_HSCROLL), W16_NAME(WS_SYSMENU), W16_NAME(WS_THICKFRAME), W16_NAME(WS_SIZEBOX),
        W16_NAME(WS_GROUP), W16_NAME(WS_TABSTOP), W16_NAME(WS_MINIMIZEBOX), W16_NAME(WS_MAXIMIZEBOX),
        W16_NAME(WS_OVERLAPPEDWINDOW), W16_NAME(WS_TILEDWINDOW), W16_NAME(WS_POPUPWINDOW),
        W16_NAME(WS_EX_DLGMODALFRAME), W16_NAME(WS_EX_NOPARENTNOTIFY), W16_NAME(WS_EX_TOPMOST),
        W16_NAME(WS_EX_ACCEPTFILES), W16_NAME(WS_EX_TRANSPARENT),
        // dialog styles
        W16_NAME(DS_ABSALIGN), W16_NAME(DS_SYSMODAL), W16_NAME(DS_LOCALEDIT), W16_NAME(DS_SETFONT),
        W16_NAME(DS_MODALFRAME), W16_NAME(DS_NOIDLEMSG),
        // buttons
        W16_NAME(BS_PUSHBUTTON), W16_NAME(BS_DEFPUSHBUTTON), W16_NAME(BS_CHECKBOX), W16_NAME(BS_AUTOCHECKBOX),
        W16_NAME(BS_RADIOBUTTON), W16_NAME(BS_3STATE), W16_NAME(BS_AUTO3STATE), W16_NAME(BS_GROUPBOX),
        W16_NAME(BS_USERBUTTON), W16_NAME(BS_AUTORADIOBUTTON), W16_NAME(BS_OWNERDRAW), W16_NAME(BS_LEFTTEXT),
        // edit controls
        W16_NAME(ES_LEFT), W16_NAME(ES_CENTER), W16_NAME(ES_RIGHT), W16_NAME(ES_MULTILINE),
        W16_NAME(ES_UPPERCASE), W16_NAME(ES_LOWERCASE), W16_NAME(ES_PASSWORD), W16_NAME(ES_AUTOVSCROLL),
        W16_NAME(ES_AUTOHSCROLL), W16_NAME(ES_NOHIDESEL), W16_NAME(ES_OEMCONVERT), W16_NAME(ES_READONLY),
        W16_NAME(ES_WANTRETURN),
        // static controls
        W16_NAME(SS_LEFT), W16_NAME(SS_CENTER), W16_NAME(SS_RIGHT), W16_NAME(SS_ICON), W16_NAME(SS_BLACKRECT),
        W16_NAME(SS_GRAYRECT), W16_NAME(SS_WHITERECT), W16_NAME(SS_BLACKFRAME), W16_NAME(SS_GRAYFRAME),
        W16_NAME(SS_WHITEFRAME), W16_NAME(SS_USERITEM), W16_NAME(SS_SIMPLE), W16_NAME(SS_LEFTNOWORDWRAP),
        W16_NAME(SS_NOPREFIX),
        // list boxes, combo boxes, scroll bars
        W16_NAME(LBS_NOTIFY), W16_NAME(LBS_SORT), W16_NAME(LBS_NOREDRAW), W16_NAME(LBS_MULTIPLESEL),
        W16_NAME(LBS_OWNERDRAWFIXED), W16_NAME(LBS_OWNERDRAWVARIABLE), W16_NAME(LBS_HASSTRINGS),
        W16_NAME(LBS_USETABSTOPS), W16_NAME(LBS_NOINTEGRALHEIGHT), W16_NAME(LBS_MULTICOLUMN),
        W16_NAME(LBS_WANTKEYBOARDINPUT), W16_NAME(LBS_EXTENDEDSEL), W16_NAME(LBS_DISABLENOSCROLL),
        W16_NAME(LBS_STANDARD), W16_NAME(CBS_SIMPLE), W16_NAME(CBS_DROPDOWN), W16_NAME(CBS_DROPDOWNLIST),
        W16_NAME(CBS_OWNERDRAWFIXED), W16_NAME(CBS_OWNERDRAWVARIABLE), W16_NAME(CBS_AUTOHSCROLL),
        W16_NAME(CBS_OEMCONVERT), W16_NAME(CBS_SORT), W16_NAME(CBS_HASSTRINGS),
        W16_NAME(CBS_NOINTEGRALHEIGHT), W16_NAME(SBS_HORZ), W16_NAME(SBS_VERT),
        // dialog command ids
        W16_NAME(IDOK), W16_NAME(IDCANCEL), W16_NAME(IDABORT), W16_NAME(IDRETRY), W16_NAME(IDIGNORE),
        W16_NAME(IDYES), W16_NAME(IDNO),
    };
#undef W16_NAME
    auto it = table.find(name);
    // Absence needs its own result because 0 can be the value of a known name.
    if (it == table.end()) return std::nullopt;
    return it->second;
}

}  // namespace rc
