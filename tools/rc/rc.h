// rc.h - the parts of w16rc: the preprocessor and its tokens, the script
// and module-definition parsers, the binary formats and the writer.
#pragma once

#include "win16.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

using Bytes = std::vector<std::uint8_t>;

// Thrown for anything the compiler cannot read; what() is "file:line: message".
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void Fail(const std::string& file, int line, const std::string& message);
// Names and keywords are read without regard to case: compared and stored in capitals.
std::string Upper(std::string s);

struct Token {
    enum Kind { Ident, Number, String, Punct, End };
    Kind kind = End;
    std::string text;        // identifier or punctuation; a string's bytes
    std::int64_t value = 0;  // numbers
    std::string file;
    int line = 0;

    bool Is(const char* punct) const { return kind == Punct && text == punct; }
    bool IsWord(const char* word) const;  // identifier, without regard to case
};
[[noreturn]] void Fail(const Token& at, const std::string& message);

// ------------------------------------------------------- preprocessor
struct Macro {
    std::string body;
    bool function = false;  // function-like macros are recorded, never expanded
};

class Preprocessor {
public:
    explicit Preprocessor(std::vector<std::string> includeDirs);
    // The script's tokens with its macros expanded, ending in an End token.
    std::vector<Token> Run(const std::string& path);
    // Every file read, the script first.
    const std::vector<std::string>& Files() const { return files_; }
    const std::map<std::string, Macro>& Macros() const { return macros_; }

private:
    void ProcessFile(const std::string& path, bool headerOnly, int depth);
    void Directive(const std::string& file, int line, const std::string& text, bool headerOnly,
                   int depth);
    std::string FindInclude(const std::string& from, const std::string& name, bool quoted) const;
    void Expand(const Token& tok, std::vector<Token>& out, std::vector<std::string>& active) const;
    bool EvalCondition(const std::string& file, int line, const std::string& text) const;

    std::vector<std::string> includeDirs_;
    std::vector<std::string> files_;
    std::map<std::string, Macro> macros_;
    std::vector<Token> tokens_;
    struct Cond {
        bool active;     // lines are taken
        bool taken;      // some branch of this #if has been taken
        bool parentOn;   // the enclosing block is active
        std::string file;  // where the #if is
        int line;
    };
    std::vector<Cond> conds_;
};

// Splits one logical line into tokens.
std::vector<Token> Tokenize(const std::string& text, const std::string& file, int line);

// ---------------------------------------------------------- expressions
// Integer expressions of numbers and names with the C operators (|| && | ^ &
// == != < <= > >= << >> + - * / % ~ ! -) and parentheses.
// Names left after macro expansion are the classic style constants; an unknown
// name is an error unless `unknownIsZero`.
class Expr {
public:
    Expr(const std::vector<Token>& toks, std::size_t& pos, bool unknownIsZero = false);
    std::int64_t Parse();
    // One operand of an or-list: what binds tighter than |.
    std::int64_t ParseTerm();

private:
    std::int64_t Binary(int level);
    std::int64_t Unary();
    const Token& Peek() const { return toks_[pos_]; }
    const std::vector<Token>& toks_;
    std::size_t& pos_;
    bool unknownIsZero_;
};

// The classic values of the window, dialog and control style names.
std::optional<std::int64_t> BuiltinConstant(const std::string& name);

// ------------------------------------------------------------ resources
struct ResName {
    bool isId = true;
    std::uint16_t id = 0;
    std::string name;  // upper case, as the classic compiler stores names
};

struct Resource {
    ResName type;
    ResName name;
    std::uint16_t flags = 0;
    Bytes data;
};

// Resource types and memory flags (W16_RF_*) are win16.h's; a type there
// is a MAKEINTRESOURCE pointer, and the table stores its number.
inline std::uint16_t TypeId(LPCSTR type) { return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(type)); }

struct Script {
    std::vector<Resource> resources;
    std::vector<std::string> dataFiles;  // files read for resources, for the depfile
};

// Parses the preprocessed tokens of a script; `dir` is the script's folder,
// against which resource file names are resolved.
Script ParseScript(const std::vector<Token>& toks, const std::string& dir);

// Reads a whole file; a missing file is an error at `at`.
Bytes ReadFile(const std::string& path, const Token& at);

// Little-endian builders for the binary formats.
inline void Put8(Bytes& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
inline void Put16(Bytes& b, std::uint32_t v) {
    Put8(b, v & 0xFF);
    Put8(b, (v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutString(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// A cursor over the script's tokens, shared by the statement parsers.
class Parser {
public:
    Parser(const std::vector<Token>& toks, std::string dir) : toks_(toks), dir_(std::move(dir)) {}
    const Token& Peek(std::size_t ahead = 0) const;
    const Token& Next();
    bool AtEnd() const { return Peek().kind == Token::End; }
    bool Accept(const char* punct);
    bool AcceptWord(const char* word);
    void Expect(const char* punct, const char* what);
    void SkipComma() { Accept(","); }
    // BEGIN or {; END or }.
    bool AcceptBegin();
    bool AcceptEndBlock();
    std::int64_t Number(const char* what);
    // One operand of an or-list of styles.
    std::int64_t Term(const char* what);
    std::string String(const char* what);
    // A resource name or id: a number expression, or a bare word or string.
    ResName Name(const char* what);
    // PRELOAD, MOVEABLE, DISCARDABLE and the like, applied to `flags`.
    std::uint16_t MemoryFlags(std::uint16_t flags);
    const std::string& Dir() const { return dir_; }

private:
    static void CheckNumberStart(const Token& t, const char* what);
    const std::vector<Token>& toks_;
    std::size_t pos_ = 0;
    std::string dir_;
};

// Dialog templates and icons.
Resource ParseDialog(Parser& p, ResName name, std::uint16_t flags);
// An .ico file into the group resource and its images; image ids continue
// from `nextImageId`.
std::vector<Resource> IconResources(const Bytes& file, const ResName& name, std::uint16_t& nextImageId,
                                    const Token& at);

// ---------------------------------------------------------- module def
struct Export {
    std::string name;
    std::uint16_t ordinal = 0;
    bool residentName = false;
};

struct ModuleDef {
    std::string name;
    std::string description;
    bool library = false;
    std::uint16_t headerFlags = 0;
    std::uint16_t expectedVersion = 0x030A;
    std::uint16_t codeFlags = 0;
    std::uint16_t dataFlags = 0;
    std::uint16_t heapSize = 0;
    std::uint16_t stackSize = 0;
    std::vector<Export> exports;
};

ModuleDef ParseModuleDef(const std::string& path);

// The generated C++ source.
std::string WriteSource(const ModuleDef& def, const Script& script, const std::string& rcName,
                        const std::string& defName);

}  // namespace rc
