// wsprintf.cpp - the platform's own formatter: %[-][#][0][width][.prec][l]
// {d,i,u,x,X,s,c} and %%. Values are 16-bit unless 'l' is given: a 16-bit
// argument arrives promoted to int and is cut back to 16 bits here. The
// output is at most 1024 bytes, terminator included.
#include "kernel/core.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMaxOut = 1024;

void Pad(std::string& out, std::size_t len, int width, char fill) {
    for (int i = static_cast<int>(len); i < width; ++i) out += fill;
}

// Digits come out lowest first, so each goes in at the front. The do loop runs at least once,
// which makes 0 print as "0".
std::string Digits(std::uint32_t v, unsigned base, bool upper) {
    const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), d[v % base]);
        v /= base;
    } while (v);
    return s;
}

}  // namespace

INT16 wsprintf(LPSTR lpszOut, LPCSTR lpszFmt, ...) {
    if (!lpszOut) return 0;
    if (!lpszFmt) {
        lpszOut[0] = '\0';
        return 0;
    }
    va_list ap;
    va_start(ap, lpszFmt);
    std::string out;
    // The limit is checked only between conversions, so one may carry the text past it; the cut at
    // the end settles the final length.
    for (const char* f = lpszFmt; *f && out.size() < kMaxOut; ++f) {
        if (*f != '%') {
            out += *f;
            continue;
        }
        const char* start = f++;
        bool left = false, zero = false, alt = false;
        for (;; ++f) {
            if (*f == '-') left = true;
            else if (*f == '0') zero = true;
            else if (*f == '#') alt = true;
            else break;
        }
        int width = 0, prec = -1;
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        // A wider field could not fit in the output anyway, and the clamp bounds the work in Pad.
        if (width > static_cast<int>(kMaxOut)) width = kMaxOut;
        if (*f == '.') {
            prec = 0;
            ++f;
            while (*f >= '0' && *f <= '9') prec = prec * 10 + (*f++ - '0');
        }
        bool isLong = false;
        if (*f == 'l' || *f == 'L') {
            isLong = true;
            ++f;
        }
        std::string body, sign;
        switch (*f) {
        case 'd':
        case 'i': {
            // Without 'l' the cut to 16 bits brings the sign back: an argument of 40000 prints as
            // -25536. In the unsigned cases below, -1 prints as 65535.
            std::int32_t v = isLong ? static_cast<std::int32_t>(va_arg(ap, long)) : static_cast<std::int16_t>(va_arg(ap, int));
            // Negating in unsigned arithmetic also holds for the lowest value: -2147483648 gives
            // 2147483648, which a signed negation could not represent.
            std::uint32_t mag = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
            if (v < 0) sign = "-";
            body = Digits(mag, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            std::uint32_t v = isLong ? static_cast<std::uint32_t>(va_arg(ap, unsigned long))
                                     : static_cast<std::uint16_t>(va_arg(ap, unsigned));
            body = Digits(v, *f == 'u' ? 10 : 16, *f == 'X');
            // The prefix travels in sign, so that zero padding can go between it and the digits. A
            // value of 0 gets none.
            if (alt && *f != 'u' && v) sign = *f == 'X' ? "0X" : "0x";
            break;
        }
        case 'c':
            body = std::string(1, static_cast<char>(va_arg(ap, int)));
            break;
        case 's': {
            const char* s = va_arg(ap, const char*);
            if (!s) s = "(null)";
            // The whole string is measured before the precision shortens it, so it must be
            // terminated even when a precision is given.
            std::size_t n = std::strlen(s);
            if (prec >= 0 && static_cast<std::size_t>(prec) < n) n = static_cast<std::size_t>(prec);
            body.assign(s, n);
            break;
        }
        case '%':
            out += '%';
            continue;
        default:
            // Not a conversion: the text stands as it was written.
            out.append(start, static_cast<std::size_t>(f - start) + (*f ? 1 : 0));
            // The format ended inside a conversion. Stepping back lets the loop's own increment
            // land on the terminator again instead of passing it: "50%" prints as written and
            // stops.
            if (!*f) --f;
            continue;
        }
        std::size_t len = sign.size() + body.size();
        // '-' wins over '0', since zeros on the right would change a number. Otherwise zeros
        // follow the sign: "%05d" with -42 has length 3, gains two zeros and gives "-0042".
        if (left) {
            out += sign + body;
            Pad(out, len, width, ' ');
        } else if (zero && *f != 's' && *f != 'c') {
            out += sign;
            Pad(out, len, width, '0');
            out += body;
        } else {
            Pad(out, len, width, ' ');
            out += sign + body;
        }
    }
    va_end(ap);
    // At most 1023 characters stay, which with the terminator copied below makes 1024 bytes. The
    // caller's buffer is written only here, after every argument has been read, so an argument may
    // point into it.
    if (out.size() > kMaxOut - 1) out.resize(kMaxOut - 1);
    std::memcpy(lpszOut, out.c_str(), out.size() + 1);
    return static_cast<INT16>(out.size());
}
