// moddef.cpp - the module definition: NAME or LIBRARY, DESCRIPTION, EXETYPE,
// CODE and DATA segment attributes, HEAPSIZE, STACKSIZE and EXPORTS.
#include "rc.h"

#include <cctype>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace rc {
namespace {

// Segment flags of the classic executable format.
constexpr std::uint16_t kSegData = 0x0001, kSegMoveable = 0x0010, kSegShared = 0x0020, kSegPreload = 0x0040,
                        kSegReadOnly = 0x0080, kSegRelocs = 0x0100, kSegDpl3 = 0x0C00, kSegDiscardable = 0x1000;
// Header flags.
constexpr std::uint16_t kSingleData = 0x0001, kMultipleData = 0x0002, kWindowApi = 0x0300,
                        kWindowCompat = 0x0200, kNotWindowCompat = 0x0100, kLibrary = 0x8000;

// quoted tells a text that happens to spell a keyword from the keyword itself; the quotes are not
// part of text.
struct Word {
    std::string text;
    bool quoted = false;
};

// Turns "Paint @2 NODATA ; note" into Paint, @, 2 and NODATA. A semicolon outside quotes ends the
// line, and a blank line gives an empty list.
std::vector<Word> SplitWords(const std::string& line, const std::string& file, int number) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ';') break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'' || c == '"') {
            Word w;
            w.quoted = true;
            ++i;
            for (;;) {
                if (i >= line.size()) Fail(file, number, "quoted text is not closed");
                // A doubled quote stands for one quote character, so 'It''s' reads as It's. The
                // other kind of quote is plain text in here.
                if (line[i] == c) {
                    if (i + 1 < line.size() && line[i + 1] == c) {
                        w.text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                w.text += line[i++];
            }
            out.push_back(std::move(w));
        } else if (c == '=' || c == '@') {
            // These two are words of their own even without blanks around them, so "Paint@2"
            // splits like "Paint @ 2" and ExportLine can test for them by position.
            out.push_back({std::string(1, c), false});
            ++i;
        } else {
            // The branches above took blanks, quotes, = and @, and the semicolon left the loop, so
            // this run holds at least one character and the outer loop moves on.
            std::size_t b = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
                   std::string("=@;'\"").find(line[i]) == std::string::npos)
                ++i;
            out.push_back({line.substr(b, i - b), false});
        }
    }
    return out;
}

// Reads decimal or 0x hexadecimal digits with nothing before or after them. v is written only on
// success, so on false the caller's value stands.
bool ParseUnsigned(const std::string& s, std::uint32_t limit, std::uint32_t& v) {
    if (s.empty()) return false;
    std::uint64_t x = 0;
    std::size_t i = 0;
    int base = 10;
    // At least one digit must follow the prefix: a bare "0x" is read as decimal and fails at the
    // x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        i = 2;
    }
    for (; i < s.size(); ++i) {
        // A hexadecimal letter counts from 10, so B becomes 'b' - 'a' + 10 = 11. In decimal any
        // letter gives -1 and ends the parse.
        int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                : (base == 16 && std::isxdigit(static_cast<unsigned char>(s[i])))
                    ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                    : -1;
        if (d < 0) return false;
        x = x * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Testing after each digit keeps x at or below limit before the next multiplication, so a
        // long row of digits cannot overflow the 64 bits.
        if (x > limit) return false;
    }
    v = static_cast<std::uint32_t>(x);
    return true;
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// Reads the definition line by line into def_. A statement can open a section whose entries follow
// on later lines, so section_ carries over from one Line call to the next; defaults and ordinals
// that depend on the whole file wait for Finish. An object serves one Run, which moves def_ out.
class DefParser {
public:
    explicit DefParser(std::string path) : path_(std::move(path)) {}

    ModuleDef Run() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) throw rc::Error(path_ + ": cannot open file");
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            // The file is opened as binary, so a CR LF ending leaves the CR on the line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Line(SplitWords(line, path_, number), number);
        }
        if (!haveName_) Fail(path_, number ? number : 1, "no NAME or LIBRARY statement");
        Finish();
        return std::move(def_);
    }

private:
    [[noreturn]] void Error(int line, const std::string& message) const { Fail(path_, line, message); }

    // Handles one line: a known statement word starts a statement, and other lines belong to the
    // open section or are an error.
    void Line(const std::vector<Word>& w, int line) {
        if (w.empty()) return;
        // A quoted first word gets an empty key, which matches no statement, so quoting a keyword
        // does not make it one.
        std::string key = w[0].quoted ? std::string() : Upper(w[0].text);
        static const std::set<std::string> statements = {
            "NAME", "LIBRARY", "DESCRIPTION", "EXETYPE", "CODE", "DATA", "HEAPSIZE", "STACKSIZE",
            "EXPORTS", "IMPORTS", "SEGMENTS", "STUB", "PROTMODE", "REALMODE"};
        if (!statements.count(key)) {
            if (section_ == "EXPORTS") return ExportLine(w, 0, line);
            if (section_ == "IMPORTS" || section_ == "SEGMENTS") return;  // bound at run time here
            Error(line, "unknown statement '" + w[0].text + "'");
        }
        // Every statement closes the open section; the three that open one set it again below.
        section_.clear();
        if (key == "NAME" || key == "LIBRARY") {
            if (haveName_) Error(line, "a second NAME or LIBRARY statement");
            if (w.size() < 2 || w[1].quoted) Error(line, key + " needs a module name");
            haveName_ = true;
            def_.library = key == "LIBRARY";
            def_.name = Upper(w[1].text);
            if (!IsIdentifier(def_.name)) Error(line, "bad module name '" + w[1].text + "'");
            // INITINSTANCE and INITGLOBAL are accepted without effect. The application type is
            // stored for LIBRARY too, but Finish uses it only for NAME.
            for (std::size_t i = 2; i < w.size(); ++i) {
                std::string a = Upper(w[i].text);
                if (a == "WINDOWAPI") appType_ = kWindowApi;
                else if (a == "WINDOWCOMPAT") appType_ = kWindowCompat;
                else if (a == "NOTWINDOWCOMPAT") appType_ = kNotWindowCompat;
                else if (a != "INITINSTANCE" && a != "INITGLOBAL") Error(line, "unknown " + key + " attribute '" + w[i].text + "'");
            }
        } else if (key == "DESCRIPTION") {
            if (w.size() != 2 || !w[1].quoted) Error(line, "DESCRIPTION needs one quoted text");
            def_.description = w[1].text;
        } else if (key == "EXETYPE") {
            if (w.size() < 2 || Upper(w[1].text) != "WINDOWS") Error(line, "EXETYPE must be WINDOWS");
            if (w.size() > 3) Error(line, "too much on the EXETYPE line");
            if (w.size() == 3) Version(w[2].text, line);
        } else if (key == "CODE" || key == "DATA") {
            Segment(key == "CODE", w, line);
        } else if (key == "HEAPSIZE" || key == "STACKSIZE") {
            std::uint32_t v = 0;
            if (w.size() != 2 || !ParseUnsigned(w[1].text, 0xFFFF, v))
                Error(line, key + " needs a size from 0 to 65535");
            (key == "HEAPSIZE" ? def_.heapSize : def_.stackSize) = static_cast<std::uint16_t>(v);
        } else if (key == "EXPORTS" || key == "IMPORTS" || key == "SEGMENTS") {
            section_ = key;
            // The first export may stand on the same line as EXPORTS, so its entry starts at word
            // 1 instead of 0.
            if (key == "EXPORTS" && w.size() > 1) ExportLine(w, 1, line);
        }
        // STUB, PROTMODE and REALMODE mean nothing on this platform.
    }

    // Packs the version with the major number in the high byte. "3.1" gives major 3 and minor 10,
    // so 0x030A; "3.05" gives 0x0305, and "3" alone gives 0x0300.
    void Version(const std::string& v, int line) {
        auto dot = v.find('.');
        std::uint32_t major = 0, minor = 0;
        std::string mi = dot == std::string::npos ? "0" : v.substr(dot + 1);
        if (!ParseUnsigned(v.substr(0, dot), 255, major) || mi.empty() || mi.size() > 2 || !ParseUnsigned(mi, 99, minor))
            Error(line, "bad Windows version '" + v + "'");
        if (mi.size() == 1) minor *= 10;  // 3.1 is 3.10
        def_.expectedVersion = static_cast<std::uint16_t>((major << 8) | minor);
    }

    // Applies the attributes from left to right, so of two that conflict the later wins. "CODE
    // PRELOAD MOVEABLE DISCARDABLE" gives 0x0D00 | 0x0040 | 0x0010 | 0x1000 = 0x1D50. A statement
    // without MOVEABLE leaves the segment fixed, unlike a missing statement, which Finish makes
    // moveable. A second CODE or DATA line replaces the flags of the first.
    void Segment(bool code, const std::vector<Word>& w, int line) {
        std::uint16_t f = code ? (kSegDpl3 | kSegRelocs) : (kSegData | kSegDpl3);
        for (std::size_t i = 1; i < w.size(); ++i) {
            std::string a = Upper(w[i].text);
            // Moveable and discardable are tied together: DISCARDABLE sets both bits and FIXED
            // clears both, so a discardable segment is never left fixed.
            if (a == "PRELOAD") f |= kSegPreload;
            else if (a == "LOADONCALL") f &= ~kSegPreload;
            else if (a == "MOVEABLE" || a == "MOVABLE") f |= kSegMoveable;
            else if (a == "FIXED") f &= ~(kSegMoveable | kSegDiscardable);
            else if (code && a == "DISCARDABLE") f |= kSegDiscardable | kSegMoveable;
            else if (code && (a == "EXECUTEONLY" || a == "EXECUTE-ONLY")) f |= kSegReadOnly;
            else if (code && (a == "EXECUTEREAD" || a == "EXECUTE-READ")) f &= ~kSegReadOnly;
            else if (!code && a == "SHARED") f |= kSegShared;
            else if (!code && a == "NONSHARED") f &= ~kSegShared;
            else if (!code && a == "READONLY") f |= kSegReadOnly;
            else if (!code && a == "READWRITE") f &= ~kSegReadOnly;
            else if (!code && (a == "NONE" || a == "SINGLE" || a == "MULTIPLE")) {
                // The data mode goes into the header flags and not into f. NONE is stored as 0, so
                // haveDataMode_ is needed to tell it from a mode that was not given.
                dataMode_ = a == "NONE" ? 0 : a == "SINGLE" ? kSingleData : kMultipleData;
                haveDataMode_ = true;
            } else if (code && (a == "PURE" || a == "IMPURE" || a == "SHARED" || a == "NONSHARED")) {
                // Code is always shared between instances here.
            } else Error(line, std::string("unknown ") + (code ? "CODE" : "DATA") + " attribute '" + w[i].text + "'");
        }
        (code ? def_.codeFlags : def_.dataFlags) = f;
        (code ? haveCode_ : haveData_) = true;
    }

    // Reads name, optional "= name", optional "@ ordinal" and then attributes, in that order, from
    // word i on. The entry joins def_.exports only after all checks have passed.
    void ExportLine(const std::vector<Word>& w, std::size_t i, int line) {
        Export e;
        if (w[i].quoted || !IsIdentifier(w[i].text)) Error(line, "bad export name '" + w[i].text + "'");
        // The name keeps its spelling here; only the duplicate check below ignores case.
        e.name = w[i++].text;
        if (i < w.size() && w[i].text == "=") {
            // An internal name other than the export name is not supported:
            // the export name is the procedure's symbol.
            if (i + 1 >= w.size() || w[i + 1].text != e.name) Error(line, "export " + e.name + " must name itself");
            i += 2;
        }
        if (i < w.size() && w[i].text == "@") {
            std::uint32_t ord = 0;
            // Ordinal 0 is refused because Finish takes 0 to mean that none was given.
            if (i + 1 >= w.size() || !ParseUnsigned(w[i + 1].text, 0xFFFF, ord) || ord == 0)
                Error(line, "export " + e.name + " needs an ordinal from 1 to 65535 after @");
            e.ordinal = static_cast<std::uint16_t>(ord);
            i += 2;
        }
        for (; i < w.size(); ++i) {
            std::string a = Upper(w[i].text);
            std::uint32_t parms = 0;
            // NODATA and a number up to 255 are accepted and not stored; RESIDENTNAME is the one
            // attribute that is kept.
            if (a == "RESIDENTNAME") e.residentName = true;
            else if (a == "NODATA" || ParseUnsigned(a, 255, parms)) {
            } else Error(line, "unknown export attribute '" + w[i].text + "'");
        }
        for (const Export& o : def_.exports) {
            if (Upper(o.name) == Upper(e.name)) Error(line, "export " + e.name + " is listed twice");
            // Entries still without an ordinal all hold 0, so they are left out of this
            // comparison.
            if (e.ordinal && o.ordinal == e.ordinal)
                Error(line, "ordinal " + std::to_string(e.ordinal) + " is used by " + o.name + " and " + e.name);
        }
        def_.exports.push_back(std::move(e));
    }

    // Runs after the last line, since the defaults depend on which statements appeared and the
    // free ordinals on every export.
    void Finish() {
        // Without the statements code gets 0x0D10 and data 0x0C11, both moveable.
        if (!haveCode_) def_.codeFlags = kSegDpl3 | kSegRelocs | kSegMoveable;
        if (!haveData_) def_.dataFlags = kSegData | kSegDpl3 | kSegMoveable;
        // With no mode given a library has a single data segment and an application one per
        // instance. A plain NAME thus ends with header flags 0x0302 and a plain LIBRARY with
        // 0x8001.
        std::uint16_t data = haveDataMode_ ? dataMode_ : (def_.library ? kSingleData : kMultipleData);
        def_.headerFlags = def_.library ? static_cast<std::uint16_t>(kLibrary | data) : static_cast<std::uint16_t>(appType_ | data);
        // Exports without an ordinal take the next free ones.
        std::uint32_t next = 1;
        // Numbering starts above the highest given ordinal and leaves gaps alone: with 2 and 5
        // given, the others get 6, 7 and so on. next has 32 bits, so 65535 + 1 is caught below and
        // does not wrap to 0.
        for (const Export& e : def_.exports) next = std::max<std::uint32_t>(next, e.ordinal + 1u);
        for (Export& e : def_.exports) {
            if (e.ordinal) continue;
            if (next > 0xFFFF) Fail(path_, 1, "too many exports");
            e.ordinal = static_cast<std::uint16_t>(next++);
        }
    }

    std::string path_;
    ModuleDef def_;
    // The capitalised keyword of the open EXPORTS, IMPORTS or SEGMENTS section, empty outside one.
    std::string section_;
    bool haveName_ = false, haveCode_ = false, haveData_ = false, haveDataMode_ = false;
    std::uint16_t dataMode_ = 0;
    std::uint16_t appType_ = kWindowApi;
};

}  // namespace

ModuleDef ParseModuleDef(const std::string& path) { return DefParser(path).Run(); }

}  // namespace rc
