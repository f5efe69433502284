// preprocess.cpp - reads a script and the headers it includes: comments,
// line continuations, #define/#undef, #if/#ifdef/#ifndef/#elif/#else/#endif
// and #include. Headers (.h) give only their directives; every other line
// of a header is C and is skipped.
#include "rc.h"

#include <fstream>
#include <set>
#include <sstream>

namespace rc {
namespace {

// A file that cannot be opened sets ok to false and raises nothing here; ProcessFile makes the
// error out of it.
std::string ReadText(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Comments become one blank (newlines inside them are kept, so line
// numbers stay right); strings and character literals are left alone.
std::string StripComments(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0, n = in.size();
    while (i < n) {
        char c = in[i];
        if (c == '"' || c == '\'') {
            char q = c;
            out += in[i++];
            while (i < n && in[i] != '\n') {
                // A backslash and the character after it are copied as a pair, so \" does not
                // close the string. Before a newline the pair is not taken, which leaves the
                // continuation to SplitLines.
                if (in[i] == '\\' && i + 1 < n && in[i + 1] != '\n') {
                    out += in[i++];
                    out += in[i++];
                    continue;
                }
                out += in[i];
                if (in[i++] == q) break;
            }
        } else if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            while (i < n && in[i] != '\n') ++i;
            out += ' ';
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            i += 2;
            out += ' ';
            while (i < n && !(in[i] == '*' && i + 1 < n && in[i + 1] == '/')) {
                if (in[i] == '\n') out += '\n';
                ++i;
            }
            i = i < n ? i + 2 : n;
        } else {
            out += in[i++];
        }
    }
    return out;
}

struct Line {
    int number;
    std::string text;
};

// Splits into logical lines, joining backslash continuations.
std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::string cur;
    int number = 1, start = 1;
    // The extra round at text.size() closes the last line when no newline ends it. Text that does
    // end in a newline gives one more empty line, which ProcessFile skips.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            // The CR goes first, or a backslash before CR LF would not be seen as the last
            // character.
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            if (!cur.empty() && cur.back() == '\\' && i < text.size()) {
                cur.pop_back();
            } else {
                lines.push_back({start, cur});
                cur.clear();
                start = number + 1;
            }
            ++number;
        } else {
            cur += text[i];
        }
    }
    return lines;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\f\v");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\f\v");
    return s.substr(b, e - b + 1);
}

// A file in the root gives an empty string here, and FindInclude's added slash then makes "/name"
// of it.
std::string DirOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool IsHeader(const std::string& path) {
    auto dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".hpp" || ext == ".hh";
}

bool FileExists(const std::string& path) {
    std::ifstream in(path);
    return static_cast<bool>(in);
}

}  // namespace

Preprocessor::Preprocessor(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {}

// Good for one run per object, because macros, files and conditions build up in the members and
// the tokens are moved out. The End token takes the last token's line, so an error at the end of
// the script points at its last content.
std::vector<Token> Preprocessor::Run(const std::string& path) {
    ProcessFile(path, false, 0);
    Token end;
    end.kind = Token::End;
    end.file = path;
    end.line = tokens_.empty() ? 1 : tokens_.back().line;
    tokens_.push_back(end);
    return std::move(tokens_);
}

// Gives an empty string when nothing is found. A quoted name is tried beside the including file
// first, then in the -I folders in their given order; a name in angle brackets is tried only in
// those folders. An absolute path skips the search.
std::string Preprocessor::FindInclude(const std::string& from, const std::string& name, bool quoted) const {
    if (!name.empty() && name[0] == '/') return FileExists(name) ? name : std::string();
    if (quoted) {
        std::string p = DirOf(from) + "/" + name;
        if (FileExists(p)) return p;
    }
    for (const std::string& dir : includeDirs_) {
        std::string p = dir + "/" + name;
        if (FileExists(p)) return p;
    }
    return {};
}

// Handles one file and, through Directive, the files it includes. tokens_, macros_ and conds_ are
// shared by all levels, so a macro from a header holds for the lines after its #include.
void Preprocessor::ProcessFile(const std::string& path, bool headerOnly, int depth) {
    bool ok = false;
    std::string text = ReadText(path, ok);
    if (!ok) throw Error(path + ": cannot open file");
    files_.push_back(path);
    std::size_t condsAtStart = conds_.size();
    for (const Line& line : SplitLines(StripComments(text))) {
        std::string t = Trim(line.text);
        if (!t.empty() && t[0] == '#') {
            // Directives are passed on even from a skipped block, or a nested #if in there would
            // not be paired with its #endif.
            Directive(path, line.number, Trim(t.substr(1)), headerOnly, depth);
            continue;
        }
        if (headerOnly || t.empty()) continue;
        if (!conds_.empty() && !conds_.back().active) continue;
        // The list starts empty for each token, as it only guards the expansion of that one token.
        std::vector<std::string> activeMacros;
        for (const Token& tok : Tokenize(t, path, line.number)) Expand(tok, tokens_, activeMacros);
    }
    if (conds_.size() != condsAtStart) {
        const Cond& open = conds_[condsAtStart];
        Fail(open.file, open.line, "#if without #endif");
    }
}

// Appends tok to out, replaced by its macro's body as far as that expands. With A defined as B and
// B as 5, A opens B and B gives the number 5. active holds the names being expanded on this path.
void Preprocessor::Expand(const Token& tok, std::vector<Token>& out, std::vector<std::string>& active) const {
    if (tok.kind != Token::Ident) {
        out.push_back(tok);
        return;
    }
    auto it = macros_.find(tok.text);
    bool recursing = false;
    for (const std::string& a : active) recursing |= (a == tok.text);
    // A name met inside its own expansion is passed through as it is, so "#define X X" ends after
    // one step.
    if (it == macros_.end() || it->second.function || recursing) {
        out.push_back(tok);
        return;
    }
    // The expansion keeps the place of the name, so errors point at the use.
    active.push_back(tok.text);
    for (Token t : Tokenize(it->second.body, tok.file, tok.line)) {
        t.file = tok.file;
        t.line = tok.line;
        Expand(t, out, active);
    }
    // The name is blocked only inside its own body; a later use beside it expands again.
    active.pop_back();
}

void Preprocessor::Directive(const std::string& file, int line, const std::string& text, bool headerOnly,
                             int depth) {
    std::size_t k = 0;
    while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '_')) ++k;
    std::string word = text.substr(0, k);
    std::string rest = Trim(text.substr(k));
    // Whether the directive stands in active text. Conditionals keep their bookkeeping either way;
    // the other directives stop at the test further down.
    bool on = conds_.empty() || conds_.back().active;

    if (word == "if" || word == "ifdef" || word == "ifndef") {
        bool value = false;
        // In a skipped block the condition is not evaluated, so an expression that could not be
        // read there raises no error. The entry is pushed all the same, to be popped by its
        // #endif.
        if (on) {
            if (word == "if") {
                value = EvalCondition(file, line, rest);
            } else {
                std::vector<Token> t = Tokenize(rest, file, line);
                if (t.empty() || t[0].kind != Token::Ident) Fail(file, line, "#" + word + " needs a name");
                value = macros_.count(t[0].text) != 0;
                if (word == "ifndef") value = !value;
            }
        }
        conds_.push_back({on && value, value, on, file, line});
        return;
    }
    if (word == "elif" || word == "else") {
        if (conds_.empty()) Fail(file, line, "#" + word + " without #if");
        Cond& c = conds_.back();
        bool value = false;
        // Evaluated only while no earlier branch was taken. For "#if 0, #elif 1, #else" the #elif
        // sets taken, and the #else then stays inactive.
        if (c.parentOn && !c.taken) value = (word == "else") ? true : EvalCondition(file, line, rest);
        c.active = c.parentOn && !c.taken && value;
        c.taken = c.taken || value;
        return;
    }
    if (word == "endif") {
        if (conds_.empty()) Fail(file, line, "#endif without #if");
        conds_.pop_back();
        return;
    }
    // From here on skipped text has no effect: an #error or a missing #include in an inactive
    // block does not stop the run.
    if (!on) return;

    if (word == "define") {
        std::size_t n = 0;
        while (n < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '_')) ++n;
        if (n == 0 || std::isdigit(static_cast<unsigned char>(rest[0]))) Fail(file, line, "#define needs a name");
        Macro m;
        // Only a parenthesis right after the name makes a function-like macro. "#define W (100)"
        // has a blank there, so W is a plain macro with the body (100).
        m.function = n < rest.size() && rest[n] == '(';
        m.body = m.function ? std::string() : Trim(rest.substr(n));
        // A second #define of a name replaces the first without a message.
        macros_[rest.substr(0, n)] = m;
    } else if (word == "undef") {
        std::vector<Token> t = Tokenize(rest, file, line);
        if (!t.empty()) macros_.erase(t[0].text);
    } else if (word == "include") {
        // Ends the recursion when a header without a guard includes itself.
        if (depth >= 32) Fail(file, line, "#include nested too deeply");
        bool quoted = !rest.empty() && rest[0] == '"';
        char close = quoted ? '"' : '>';
        if (rest.empty() || (rest[0] != '"' && rest[0] != '<')) Fail(file, line, "#include needs a file name");
        auto end = rest.find(close, 1);
        if (end == std::string::npos) Fail(file, line, "#include file name is not closed");
        std::string name = rest.substr(1, end - 1);
        // The search comes before the exception for the platform header, so a win16.h or windows.h
        // found on the path is read like any other.
        std::string found = FindInclude(file, name, quoted);
        if (found.empty()) {
            // The platform's own header: the compiler knows its style names.
            if (name == "win16.h" || name == "windows.h") return;
            Fail(file, line, "cannot find include file '" + name + "'");
        }
        // Header mode is inherited: a file included from a header gives only its directives,
        // whatever its extension.
        ProcessFile(found, headerOnly || IsHeader(found), depth + 1);
    } else if (word == "error") {
        Fail(file, line, "#error " + rest);
    } else if (word.empty() || word == "pragma" || word == "line" || word == "warning") {
        // Nothing to do for the resource compiler.
    } else if (!headerOnly) {
        Fail(file, line, "unknown directive #" + word);
    }
}

// Resolves "defined", expands the remaining macros and evaluates the result; any value but 0 is
// true.
bool Preprocessor::EvalCondition(const std::string& file, int line, const std::string& text) const {
    std::vector<Token> raw = Tokenize(text, file, line);
    std::vector<Token> toks;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // This must come before expansion. With FOO defined as 1, "defined(FOO)" would otherwise
        // turn into "defined(1)" and fail for want of a name.
        if (raw[i].kind == Token::Ident && raw[i].text == "defined") {
            std::size_t j = i + 1;
            bool paren = j < raw.size() && raw[j].Is("(");
            if (paren) ++j;
            if (j >= raw.size() || raw[j].kind != Token::Ident) Fail(file, line, "defined needs a name");
            // A copy of the name's token, turned into the number 1 or 0, keeps the file and line
            // for later messages.
            Token v = raw[j];
            v.kind = Token::Number;
            v.value = macros_.count(raw[j].text) ? 1 : 0;
            toks.push_back(v);
            i = j;
            if (paren) {
                if (i + 1 >= raw.size() || !raw[i + 1].Is(")")) Fail(file, line, "missing ) after defined");
                ++i;
            }
            continue;
        }
        std::vector<std::string> active;
        Expand(raw[i], toks, active);
    }
    // Also reached when the condition is a single macro with an empty body.
    if (toks.empty()) Fail(file, line, "#if needs an expression");
    Token end;
    end.kind = Token::End;
    end.file = file;
    end.line = line;
    // Expr looks at toks[pos] without a range check, so the list needs this End token to stop at.
    toks.push_back(end);
    std::size_t pos = 0;
    std::int64_t v = Expr(toks, pos, true).Parse();
    // Parse moves pos past what it used, so anything but End here is left over, as the 2 in "#if 1
    // 2".
    if (toks[pos].kind != Token::End) Fail(toks[pos], "unexpected '" + toks[pos].text + "' in #if");
    return v != 0;
}

}  // namespace rc
