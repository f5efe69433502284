// x11_idle.h - how long the user of an X display has left keyboard and
// mouse alone, from the X screen-saver extension, and a descriptor to wait
// on for its notices (the server's own saver switching on or off).
#pragma once

#include <memory>
#include <string>

namespace w16::display {

class IdleWatch {
public:
    // Connects to $DISPLAY; null and a one-line reason in `error` when there
    // is no X display, or it lacks the extension.
    static std::unique_ptr<IdleWatch> Open(std::string& error);
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    // Milliseconds since the last input on the display; false when the
    // server cannot be asked (the connection is gone).
    bool IdleMs(unsigned long& ms);
    // The connection's descriptor: readable when the server sent a notice.
    int Fd() const;
    // Reads what the server sent; false when the connection has closed.
    bool Drain();

private:
    struct Impl;
    explicit IdleWatch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace w16::display
