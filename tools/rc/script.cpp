// script.cpp - the resource statements: STRINGTABLE, ICON, DIALOG, BITMAP,
// RCDATA and resources of a custom type read from a file.
#include "rc.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace rc {

// Turns a token list into a Script: ScriptParser reads one statement at a time through the Parser
// primitives and collects the finished resources in script_. The primitives share one cursor,
// pos_: Peek looks without moving it, Next consumes, and the Accept calls consume only on a match.
// Number and Term hand that same cursor to Expr, which leaves it behind the expression. Strings
// are gathered over the whole script and become resources only after the last statement, since
// several tables may fill one block. Errors leave through Fail, which throws, so a script with an
// error yields no partial result.
const Token& Parser::Peek(std::size_t ahead) const {
    std::size_t i = std::min(pos_ + ahead, toks_.size() - 1);
    return toks_[i];
}

const Token& Parser::Next() {
    const Token& t = toks_[pos_];
    // The cursor never moves past End, so repeated calls keep returning it and loops that test for
    // End are sure to see it.
    if (t.kind != Token::End) ++pos_;
    return t;
}

bool Parser::Accept(const char* punct) {
    if (!Peek().Is(punct)) return false;
    Next();
    return true;
}

// Case does not matter, but the token must be an identifier: a quoted "END" is text and does not
// match.
bool Parser::AcceptWord(const char* word) {
    if (!Peek().IsWord(word)) return false;
    Next();
    return true;
}

void Parser::Expect(const char* punct, const char* what) {
    if (!Accept(punct)) {
        const Token& t = Peek();
        Fail(t, std::string("expected ") + what + (t.kind == Token::End ? " at end of file" : ", found '" + t.text + "'"));
    }
}

// The two spellings are interchangeable, and the opening one is not remembered, so a block opened
// with BEGIN may close with }.
bool Parser::AcceptBegin() { return AcceptWord("BEGIN") || Accept("{"); }

bool Parser::AcceptEndBlock() { return AcceptWord("END") || Accept("}"); }

// Reads a whole expression, | and the logical operators included. The check in front lets the
// error say what was expected in terms of the statement.
std::int64_t Parser::Number(const char* what) {
    CheckNumberStart(Peek(), what);
    return Expr(toks_, pos_).Parse();
}

std::int64_t Parser::Term(const char* what) {
    CheckNumberStart(Peek(), what);
    return Expr(toks_, pos_).ParseTerm();
}

void Parser::CheckNumberStart(const Token& t, const char* what) {
    // Looks at the first token only; errors further inside the expression come from Expr. An
    // identifier passes when BuiltinConstant knows it.
    if (t.kind == Token::String || t.kind == Token::End || (t.kind == Token::Ident && !BuiltinConstant(t.text)) ||
        (t.kind == Token::Punct && !t.Is("(") && !t.Is("-") && !t.Is("~") && !t.Is("+"))) {
        if (t.kind == Token::Ident) Fail(t, std::string("unknown name '") + t.text + "' where " + what + " is expected");
        Fail(t, std::string("expected ") + what + (t.kind == Token::End ? " at end of file" : ", found '" + t.text + "'"));
    }
}

std::string Parser::String(const char* what) {
    const Token& t = Peek();
    if (t.kind != Token::String) {
        Fail(t, std::string("expected ") + what + (t.kind == Token::End ? " at end of file" : ", found '" + t.text + "'"));
    }
    // Next only moves the cursor, so t still refers to the string token afterwards.
    Next();
    return t.text;
}

// A number gives an id from 1 to 65535, an identifier or string gives a name. Quoted digits stay a
// name: "5" is not id 5. An identifier is taken as a name even if it is also a builtin constant.
ResName Parser::Name(const char* what) {
    const Token& t = Peek();
    ResName n;
    if (t.kind == Token::Number || t.Is("(") || t.Is("-")) {
        std::int64_t v = Number(what);
        // Checked before the cast to 16 bits, which would turn 65537 into id 1.
        if (v < 0 || v > 0xFFFF) Fail(t, std::string(what) + " " + std::to_string(v) + " is out of range");
        if (v == 0) Fail(t, std::string(what) + " 0 is not allowed");
        n.id = static_cast<std::uint16_t>(v);
        return n;
    }
    if (t.kind == Token::Ident || t.kind == Token::String) {
        Next();
        if (t.text.empty()) Fail(t, std::string("empty ") + what);
        n.isId = false;
        // Names are stored in upper case, which is what makes the exact comparison in SameName
        // ignore case.
        n.name = Upper(t.text);
        return n;
    }
    Fail(t, std::string("expected ") + what + (t.kind == Token::End ? " at end of file" : ", found '" + t.text + "'"));
}

// Applies the words in script order to the defaults passed in, so a later word wins. DISCARDABLE
// also sets MOVEABLE, and FIXED clears both: "FIXED DISCARDABLE" ends up movable and discardable,
// "DISCARDABLE FIXED" neither. The first word that is not a flag ends the list and stays unread.
std::uint16_t Parser::MemoryFlags(std::uint16_t flags) {
    for (;;) {
        if (AcceptWord("PRELOAD")) flags |= W16_RF_PRELOAD;
        else if (AcceptWord("LOADONCALL")) flags &= ~W16_RF_PRELOAD;
        else if (AcceptWord("MOVEABLE")) flags |= W16_RF_MOVEABLE;
        else if (AcceptWord("FIXED")) flags &= ~(W16_RF_MOVEABLE | W16_RF_DISCARDABLE);
        else if (AcceptWord("DISCARDABLE")) flags |= W16_RF_DISCARDABLE | W16_RF_MOVEABLE;
        else if (AcceptWord("PURE") || AcceptWord("SHARED")) flags |= W16_RF_PURE;
        else if (AcceptWord("IMPURE") || AcceptWord("NONSHARED")) flags &= ~W16_RF_PURE;
        else return flags;
    }
}

Bytes ReadFile(const std::string& path, const Token& at) {
    // Binary mode keeps the bytes as they are, without newline translation. An empty file gives
    // empty Bytes and is no error here.
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(at, "cannot open '" + path + "'");
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// With the directory "res", "a.ico" becomes "res/a.ico", while a name starting with a slash is
// used unchanged.
std::string Resolve(const Parser& p, const std::string& file) {
    if (!file.empty() && file[0] == '/') return file;
    return p.Dir() + "/" + file;
}

std::string Describe(const ResName& n) { return n.isId ? std::to_string(n.id) : "'" + n.name + "'"; }

// An id and a name never match, so resource 5 and resource "5" can exist side by side.
bool SameName(const ResName& a, const ResName& b) {
    return a.isId == b.isId && (a.isId ? a.id == b.id : a.name == b.name);
}

// Holds the state of one parse. It is good for a single Run, which moves script_ out at the end.
class ScriptParser {
public:
    ScriptParser(const std::vector<Token>& toks, const std::string& dir) : p_(toks, dir) {}

    Script Run() {
        while (!p_.AtEnd()) Statement();
        // String blocks in id order, after the other resources.
        for (auto& [block, strings] : strings_) {
            Resource r;
            r.type.id = TypeId(RT_STRING);
            r.name.id = block;
            r.flags = stringFlags_[block];
            // All 16 slots are written, each as a length byte and its bytes, because a string is
            // found by its position. If the block holds only "Hi" in slot 5, the data is five zero
            // bytes, 2, 'H', 'i' and ten zero bytes.
            for (const std::string* s : strings) {
                std::size_t len = s ? s->size() : 0;
                Put8(r.data, static_cast<std::uint32_t>(len));
                if (s) r.data.insert(r.data.end(), s->begin(), s->end());
            }
            script_.resources.push_back(std::move(r));
        }
        return std::move(script_);
    }

private:
    // Type and name must both match to count as a duplicate, so an icon 1 and a bitmap 1 do not
    // clash.
    void Add(Resource r, const Token& at) {
        for (const Resource& o : script_.resources) {
            if (SameName(o.type, r.type) && SameName(o.name, r.name))
                Fail(at, "resource " + Describe(r.name) + " of type " + Describe(r.type) + " is defined twice");
        }
        script_.resources.push_back(std::move(r));
    }

    Bytes DataFile(const std::string& name, const Token& at) {
        std::string path = Resolve(p_, name);
        Bytes b = ReadFile(path, at);
        // A file used by several statements is listed once, at its first use. The read comes
        // first, so a file that cannot be opened is never listed.
        if (std::find(script_.dataFiles.begin(), script_.dataFiles.end(), path) == script_.dataFiles.end())
            script_.dataFiles.push_back(path);
        return b;
    }

    void Statement() {
        const Token& first = p_.Peek();
        // Tested before anything else because this statement has no name in front; Name would take
        // the word for a resource name.
        if (first.IsWord("STRINGTABLE")) {
            p_.Next();
            StringTable(first);
            return;
        }
        // An opening parenthesis is let through because it can start a numeric id such as (100+1).
        if (first.kind == Token::Punct && !first.Is("(")) Fail(first, "unexpected '" + first.text + "'");
        ResName name = p_.Name("resource name");
        const Token& kind = p_.Peek();
        if (kind.kind == Token::End) Fail(kind, "resource " + Describe(name) + " has no type");
        if (kind.IsWord("ICON")) {
            p_.Next();
            Icon(name, kind);
        } else if (kind.IsWord("DIALOG")) {
            p_.Next();
            std::uint16_t flags = p_.MemoryFlags(W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE);
            Add(ParseDialog(p_, name, flags), kind);
        } else if (kind.IsWord("BITMAP")) {
            p_.Next();
            Bitmap(name, kind);
        } else if (kind.IsWord("RCDATA")) {
            p_.Next();
            Custom(name, ResName{true, TypeId(RT_RCDATA), {}}, kind);
        } else if (kind.IsWord("MENU") || kind.IsWord("ACCELERATORS") || kind.IsWord("CURSOR") ||
                   kind.IsWord("VERSIONINFO") || kind.IsWord("FONT") || kind.IsWord("DIALOGEX")) {
            // These words have to be refused here, or the next branch would accept them as the
            // names of custom types.
            Fail(kind, "resources of type " + kind.text + " are not supported");
        } else if (kind.kind == Token::Ident || kind.kind == Token::Number || kind.kind == Token::String) {
            ResName type = p_.Name("resource type");
            Custom(name, type, kind);
        } else {
            Fail(kind, "expected a resource type, found '" + kind.text + "'");
        }
    }

    void StringTable(const Token& at) {
        std::uint16_t flags = p_.MemoryFlags(W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE);
        if (!p_.AcceptBegin()) Fail(p_.Peek(), "expected BEGIN after STRINGTABLE");
        while (!p_.AcceptEndBlock()) {
            const Token& t = p_.Peek();
            // Reported at the STRINGTABLE word, since the end of the file would not show which
            // table was left open.
            if (t.kind == Token::End) Fail(at, "STRINGTABLE has no END");
            std::int64_t id = p_.Number("a string id");
            if (id < 0 || id > 0xFFFF) Fail(t, "string id " + std::to_string(id) + " is out of range");
            p_.SkipComma();
            const Token& st = p_.Peek();
            std::string text = p_.String("a string");
            // Run stores the length in a single byte, hence the limit.
            if (text.size() > 255) Fail(st, "string " + std::to_string(id) + " is longer than 255 bytes");
            // Sixteen ids share a block and block numbers start at 1: id 37 goes to block 3 (37 >>
            // 4 is 2, plus 1), slot 5 (37 & 15).
            std::uint16_t block = static_cast<std::uint16_t>((id >> 4) + 1);
            auto& slots = strings_[block];
            if (slots.empty()) slots.assign(16, nullptr);
            // Null marks an undefined slot. An empty string still has a pointer, so defining its
            // id again is caught too.
            if (slots[id & 15]) Fail(t, "string " + std::to_string(id) + " is defined twice");
            texts_.push_back(std::make_unique<std::string>(std::move(text)));
            slots[id & 15] = texts_.back().get();
            // Flags are kept per block, not per string: when two tables fill the same block, the
            // later one's flags apply to all of it.
            stringFlags_[block] = flags;
        }
    }

    void Icon(const ResName& name, const Token& at) {
        std::uint16_t flags = p_.MemoryFlags(W16_RF_MOVEABLE | W16_RF_PURE | W16_RF_DISCARDABLE);
        const Token& ft = p_.Peek();
        Bytes file = DataFile(p_.String("an icon file name"), ft);
        std::vector<Resource> parts = IconResources(file, name, nextIconId_, ft);
        // The group takes the statement's flags; images are never pure.
        parts.back().flags = flags;
        // The bound leaves out the last entry, which is the group and has its flags already.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) parts[i].flags = flags & ~W16_RF_PURE;
        for (Resource& r : parts) Add(std::move(r), at);
    }

    void Bitmap(const ResName& name, const Token& at) {
        std::uint16_t flags = p_.MemoryFlags(W16_RF_MOVEABLE | W16_RF_PURE);
        const Token& ft = p_.Peek();
        Bytes file = DataFile(p_.String("a bitmap file name"), ft);
        // A bitmap resource is the file without its 14-byte file header.
        if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') Fail(ft, "'" + ft.text + "' is not a bitmap file");
        Resource r;
        r.type.id = TypeId(RT_BITMAP);
        r.name = name;
        r.flags = flags;
        r.data.assign(file.begin() + 14, file.end());
        Add(std::move(r), at);
    }

    // A file's bytes, or inline data: numbers (16-bit, or 32-bit with L) and
    // strings (without terminator) between BEGIN and END.
    void Custom(const ResName& name, const ResName& type, const Token& at) {
        Resource r;
        r.type = type;
        r.name = name;
        r.flags = p_.MemoryFlags(W16_RF_MOVEABLE | W16_RF_PURE);
        // A string directly after the flags is a file name; inline strings have to stand inside a
        // block.
        if (p_.Peek().kind == Token::String) {
            const Token& ft = p_.Peek();
            r.data = DataFile(p_.String("a file name"), ft);
        } else if (p_.AcceptBegin()) {
            while (!p_.AcceptEndBlock()) {
                const Token& t = p_.Peek();
                if (t.kind == Token::End) Fail(at, "resource " + Describe(name) + " has no END");
                if (t.kind == Token::String) {
                    p_.Next();
                    r.data.insert(r.data.end(), t.text.begin(), t.text.end());
                } else {
                    // Decided before Number moves the cursor, and by the first token alone: "1L +
                    // 2" is written as 32 bits, "1 + 2L" as 16.
                    bool isLong = t.kind == Token::Number && !t.text.empty() &&
                                  (t.text.back() == 'L' || t.text.back() == 'l');
                    std::int64_t v = p_.Number("data");
                    if (isLong) Put32(r.data, static_cast<std::uint32_t>(v));
                    else Put16(r.data, static_cast<std::uint32_t>(v));
                }
                p_.SkipComma();
            }
        } else {
            Fail(p_.Peek(), "expected a file name or BEGIN for resource " + Describe(name));
        }
        Add(std::move(r), at);
    }

    Parser p_;
    Script script_;
    // Maps a block number to its 16 slots. The pointers do not own their strings; texts_ does.
    std::map<std::uint16_t, std::vector<const std::string*>> strings_;
    std::map<std::uint16_t, std::uint16_t> stringFlags_;
    // Each string has its own allocation, so the pointers in strings_ stay valid when this vector
    // grows.
    std::vector<std::unique_ptr<std::string>> texts_;
    std::uint16_t nextIconId_ = 1;
};

}  // namespace

Script ParseScript(const std::vector<Token>& toks, const std::string& dir) { return ScriptParser(toks, dir).Run(); }

}  // namespace rc
