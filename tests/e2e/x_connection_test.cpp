// The X connection as the display hosts send and read it each frame: what
// the server has sent by the time a frame's requests go out reaches Xlib's
// queue, though the write read it from the socket on its way; one read
// after a wait brings events and errors as Xlib itself would.
#include "e2e/x_client.h"

#include "display/xlib.h"

#include <poll.h>

namespace launcher_test {
namespace {

using w16::display::LoadXLib;
using w16::display::ReadConnection;
using w16::display::SendRequests;
using w16::display::TakeQueuedEvents;
using w16::display::XLib;

int g_errors = 0;
int CountError(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}

// Whether the server has written to the connection within a bound.
bool Readable(Display* d) {
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    return poll(&p, 1, 5000) == 1;
}

class XConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.Display().empty()) << ReadFile(box_.Path("xvfb.log"));
        x_ = LoadXLib();
        ASSERT_NE(x_, nullptr);
        d_ = XOpenDisplay(server_.Display().c_str());
        other_ = XOpenDisplay(server_.Display().c_str());
        ASSERT_TRUE(d_ && other_);
        w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(d_, w_, PropertyChangeMask);
        XSync(d_, False);
        g_errors = 0;
        previous_ = XSetErrorHandler(CountError);
    }
    void TearDown() override {
        XSetErrorHandler(previous_);
        if (other_)
            XCloseDisplay(other_);
        if (d_)
            XCloseDisplay(d_);
    }

    // Another client's message to our window, once it is in our socket.
    void MessageFromAnotherClient(long value) {
        XEvent cm{};
        cm.xclient.type = ClientMessage;
        cm.xclient.window = w_;
        cm.xclient.format = 32;
        cm.xclient.message_type = XA_PRIMARY;
        cm.xclient.data.l[0] = value;
        XSendEvent(other_, w_, False, 0, &cm);
        XSync(other_, False);
        ASSERT_TRUE(Readable(d_));
    }

    // A request whose answer is an event (a property changed).
    void AskForAnEvent() {
        unsigned char one = 1;
        XChangeProperty(d_, w_, XA_CUT_BUFFER0, XA_STRING, 8, PropModeReplace, &one, 1);
    }

    std::vector<XEvent> Taken() {
        std::vector<XEvent> out;
        TakeQueuedEvents(*x_, d_, false, [&](const XEvent& ev) { out.push_back(ev); });
        return out;
    }

    // Waits for and reads the connection until `n` events came (or the
    // server stops writing).
    std::vector<XEvent> Received(std::size_t n) {
        std::vector<XEvent> out;
        while (out.size() < n && (XEventsQueued(d_, QueuedAlready) > 0 || Readable(d_)))
            TakeQueuedEvents(*x_, d_, true, [&](const XEvent& ev) { out.push_back(ev); });
        return out;
    }

    Sandbox box_;
    PrivateX server_{box_};
    const XLib* x_ = nullptr;
    Display* d_ = nullptr;
    Display* other_ = nullptr;
    Window w_ = 0;
    XErrorHandler previous_ = nullptr;
};

TEST_F(XConnectionTest, WhatCameBeforeTheSendIsQueuedThoughTheSocketNoLongerShowsIt) {
    EXPECT_FALSE(SendRequests(*x_, d_));  // nothing to send, nothing came

    MessageFromAnotherClient(77);
    AskForAnEvent();
    EXPECT_TRUE(SendRequests(*x_, d_));
    std::vector<XEvent> got = Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, ClientMessage);
    EXPECT_TRUE(got[0].xany.send_event);
    EXPECT_EQ(got[0].xclient.window, w_);
    EXPECT_EQ(got[0].xclient.data.l[0], 77);

    // The request went out: its event comes, and one read brings it.
    ASSERT_TRUE(Readable(d_));
    ReadConnection(*x_, d_);
    got = Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, PropertyNotify);
    EXPECT_EQ(got[0].xproperty.atom, XA_CUT_BUFFER0);
    EXPECT_EQ(got[0].xproperty.state, PropertyNewValue);
    EXPECT_EQ(g_errors, 0);
}

TEST_F(XConnectionTest, ReadsBringEventsInOrderAndErrorsToTheHandler) {
    MessageFromAnotherClient(1);
    MessageFromAnotherClient(2);
    std::vector<XEvent> got = Received(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].xclient.data.l[0], 1);
    EXPECT_EQ(got[1].xclient.data.l[0], 2);

    XMapWindow(d_, w_ + 1000);  // no such window: an error comes back, then the event
    AskForAnEvent();
    SendRequests(*x_, d_);
    got = Received(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, PropertyNotify);
    EXPECT_EQ(g_errors, 1);
    // Xlib's count of the requests the server has done kept up with what
    // was read.
    EXPECT_EQ(XLastKnownRequestProcessed(d_), XNextRequest(d_) - 1);
}

}  // namespace
}  // namespace launcher_test
