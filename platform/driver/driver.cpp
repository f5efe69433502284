// driver.cpp - the test driver: the task runs on its own thread and the
// test acts as the user; the two hand a baton back and forth, so exactly
// one of them runs at any time and every run is reproducible.
#include "driver/driver.h"

#include "gdi/device.h"
#include "kernel/ansi.h"
#include "start/start.h"

#include <gtest/gtest.h>
#include <png.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace w16::driver {

namespace {

// Thrown from Idle() to unwind a task that will not end by itself.
struct TaskAbort {};

// How much virtual time a task that is on its way out may take to end.
constexpr std::uint64_t kEndLimit = 60000;

}  // namespace

// The state both threads share. The mutex covers the baton and the flags, while the platform
// itself is guarded only by the turns: a thread touches it while it holds the baton. The task
// gives the baton up in Idle or at the end of TaskMain; the test gives it up in RunTask or Abort.
struct Session::Impl final : sys::Host {
    Options opt;
    std::string windowsDir;
    bool ownDir = false;
    HINSTANCE hinst = 0;

    std::thread task;
    std::mutex m;
    std::condition_variable cv;
    // True while the task may run, false while the test may. Both sides wait on the one condition
    // variable, each for its own value.
    bool taskTurn = false;  // who holds the baton
    bool started = false;
    bool finished = false;
    bool abort = false;
    int exitCode = 0;
    std::function<void()> pending;  // run on the task thread at its next turn
    // What was alive at the last ExpectLeaks(true); the destructor does not count it as a leak.
    std::vector<LiveResource> accepted;

    // The task waits: the baton goes to the test until it hands it back.
    void Idle() override {
        std::function<void()> fn;
        {
            std::unique_lock lk(m);
            taskTurn = false;
            cv.notify_all();
            cv.wait(lk, [&] { return taskTurn; });
            // The lock is released as the exception leaves. The baton stays with the task, which
            // unwinds through WinMain to TaskMain.
            if (abort) throw TaskAbort{};
            fn = std::move(pending);
            // A moved-from function may still hold something, so it is emptied explicitly;
            // otherwise the next turn could run it again.
            pending = nullptr;
        }
        // Run without the lock, because the function may open a modal loop that comes back into
        // Idle, and locking the mutex twice on one thread would hang.
        if (fn) fn();
    }

    // The test hands the baton to the task and waits for it to come back.
    void RunTask() {
        std::unique_lock lk(m);
        // Without a live task nobody would hand the baton back and the wait below would never end.
        // Input sent before Start or after the end therefore returns at once.
        if (!started || finished) return;
        taskTurn = true;
        cv.notify_all();
        cv.wait(lk, [&] { return !taskTurn; });
    }

    void TaskMain() {
        {
            std::unique_lock lk(m);
            // The new thread does nothing until Start gives it its first turn, so the test can
            // finish setting up.
            cv.wait(lk, [&] { return taskTurn; });
        }
        int code = 0;
        try {
            start::Task t;
            t.hInstance = hinst;
            t.hPrevInstance = opt.prevInstance;
            t.commandLine = opt.commandLine;
            t.nCmdShow = SW_SHOWNORMAL;
            code = start::RunWinMain(t);
        } catch (const TaskAbort&) {
            code = -1;
        }
        // The result, the end and the baton change under one lock, because RunTask waits for the
        // baton and Abort waits for the end; either must find the exit code in place when it
        // wakes.
        std::unique_lock lk(m);
        exitCode = code;
        finished = true;
        taskTurn = false;
        cv.notify_all();
    }

    bool Finished() {
        std::unique_lock lk(m);
        return finished;
    }

    // Lets the task run, moving the clock to each timer, until it ends;
    // false when it waits with nothing that could ever wake it, or takes
    // longer than `limit` of virtual time.
    bool RunUntilFinished(std::uint64_t limit, std::string& why) {
        // The limit is inclusive: from 1000 with a limit of 60000, a timer due at 61000 still runs
        // and one due at 61001 gives up. The first turn comes before any timer, so input already
        // queued is handled at the present time.
        std::uint64_t deadline = w16::Now() + limit;
        RunTask();
        while (!Finished()) {
            std::uint64_t due = sys::NextTimerDue();
            // The largest value means that no timer is set.
            if (due == UINT64_MAX) {
                why = "the task waits for input and no timer runs, so it would never end";
                return false;
            }
            if (due > deadline) {
                why = "the task did not end within " + std::to_string(limit) + " ms of virtual time";
                return false;
            }
            SetClock(due);
            RunTask();
        }
        return true;
    }

    void Abort() {
        std::unique_lock lk(m);
        if (!started || finished) return;
        abort = true;
        taskTurn = true;
        cv.notify_all();
        // Waits for the end itself and not for the baton, so the caller can join the thread
        // afterwards.
        cv.wait(lk, [&] { return finished; });
    }

    // The system's end of the task: WM_CLOSE to its windows; a task that
    // still does not end is unwound.
    void EndTaskAndWait() {
        if (!started || Finished()) return;
        sys::EndTask();
        std::string why;
        // Closing may take several turns and timers, so the task gets a minute of virtual time
        // before it is unwound with exit code -1.
        if (!RunUntilFinished(kEndLimit, why)) {
            ADD_FAILURE() << "the task did not end when the system ended it: " << why;
            Abort();
        }
    }
};

// Clears what an earlier session left in the process-wide platform before setting it up again.
// Sessions must therefore follow one another and not overlap. No task thread exists until Start.
Session::Session(Options options) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.opt = std::move(options);
    sys::SetHost(nullptr);
    ResetPlatform();
    s.windowsDir = s.opt.windowsDir;
    if (s.windowsDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zorbel-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the string's own buffer. Only a folder
        // made here is marked as owned, so one given in the options is not removed.
        if (mkdtemp(tmpl.data())) {
            s.windowsDir = tmpl;
            s.ownDir = true;
        } else {
            ADD_FAILURE() << "cannot make a temporary Windows folder";
        }
    }
    SetWindowsDir(s.windowsDir);
    SetClockMode(ClockMode::Virtual, s.opt.startTicks);
    SetTimerResolution(s.opt.timerResolution);
    sys::SetHost(&s);
    sys::ScreenSetup setup;
    setup.width = s.opt.screenWidth;
    setup.height = s.opt.screenHeight;
    setup.desktop.assign(s.opt.desktop.begin(), s.opt.desktop.end());
    setup.cursor = s.opt.cursor;
    sys::StartUser(setup);
}

Session::~Session() {
    Impl& s = *impl_;
    s.EndTaskAndWait();
    // A thread object destroyed while still joinable would terminate the process. Joining also
    // ensures that the task's last objects are gone before the leak check.
    if (s.task.joinable()) s.task.join();
    if (s.started)
        ExpectNothingLeft(s.accepted);
    else
        for (const std::string& m : TakeMisuse()) ADD_FAILURE() << "misuse: " << m;
    sys::StopUser();
    sys::SetHost(nullptr);
    sys::OnCursorMoved(nullptr);
    if (s.hinst) ReleaseModule(s.hinst);
    SetTaskModule(0);
    ResetPlatform();
    if (s.ownDir) {
        std::error_code ec;
        // The error code overload reports a failed removal without throwing, which in a destructor
        // would end the process.
        std::filesystem::remove_all(s.windowsDir, ec);
    }
}

// When loading fails, started stays false: later input does nothing and the destructor has no task
// to end.
void Session::Start() {
    Impl& s = *impl_;
    if (s.started) {
        ADD_FAILURE() << "Start called twice";
        return;
    }
    if (s.opt.moduleDef) {
        s.hinst = RegisterModuleDef(s.opt.moduleDef, s.opt.modulePath.empty() ? "in-process" : s.opt.modulePath);
        if (s.hinst) SetTaskModule(s.hinst);
    } else {
        std::string error;
        s.hinst = start::LoadTaskModule(s.opt.modulePath, error);
        if (!s.hinst) {
            ADD_FAILURE() << "cannot load the module: " << error;
            return;
        }
    }
    if (!s.hinst) {
        ADD_FAILURE() << "cannot register the module";
        return;
    }
    {
        std::unique_lock lk(s.m);
        // Must be set before RunTask, which would otherwise return at once and leave the new
        // thread waiting for its first turn.
        s.started = true;
    }
    s.task = std::thread([&s] { s.TaskMain(); });
    s.RunTask();
}

const std::string& Session::WindowsDir() const { return impl_->windowsDir; }

// Steps from timer to timer so that the task sees each one at its own time. From 0 by 200 with a
// timer every 55 ms, the clock stops at 55, 110 and 165, then goes to 200, as 220 lies beyond.
// With no timer set the loop ends at once.
void Session::Advance(std::uint32_t ms) {
    Impl& s = *impl_;
    std::uint64_t target = w16::Now() + ms;
    while (!s.Finished()) {
        std::uint64_t due = sys::NextTimerDue();
        if (due > target) break;
        SetClock(due);
        s.RunTask();
    }
    SetClock(target);
    // One more turn at the target time, also when no timer fell due, for a task that looks at the
    // clock while idle.
    s.RunTask();
}

std::uint64_t Session::Now() const { return w16::Now(); }

// The event is injected while the task is parked in Idle, so both threads never work on the input
// state together. The other input calls follow the same pattern.
void Session::KeyDown(UINT vk) {
    sys::InjectKey(vk, true);
    impl_->RunTask();
}

void Session::KeyUp(UINT vk) {
    sys::InjectKey(vk, false);
    impl_->RunTask();
}

void Session::Key(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void Session::KeyWith(UINT modifierVk, UINT vk) {
    KeyDown(modifierVk);
    Key(vk);
    KeyUp(modifierVk);
}

// Each char gets a turn of its own, so what one of them changes is in place before the next
// arrives.
void Session::Type(const std::string& text) {
    for (char c : text) {
        sys::InjectText(std::string(1, c));
        impl_->RunTask();
    }
}

void Session::MouseMove(int x, int y) {
    sys::InjectMouseMove(x, y);
    impl_->RunTask();
}

void Session::ButtonDown(int button, int x, int y) {
    sys::InjectButton(button, true, x, y);
    impl_->RunTask();
}

void Session::ButtonUp(int button, int x, int y) {
    sys::InjectButton(button, false, x, y);
    impl_->RunTask();
}

void Session::Click(int button, int x, int y) {
    ButtonDown(button, x, y);
    ButtonUp(button, x, y);
}

// Nothing here moves the clock, so both clicks fall at the same virtual time unless the test
// advances it between separate Click calls.
void Session::DoubleClick(int button, int x, int y) {
    Click(button, x, y);
    Click(button, x, y);
}

void Session::Wheel(int delta, int x, int y) {
    sys::InjectWheel(delta, x, y);
    impl_->RunTask();
}

bool Session::OpenSystemMenu(HWND hwnd) {
    RECT box = sys::SystemMenuBox(hwnd);
    // An empty rectangle means there is no box to hit, and a click at its middle would land on
    // something else.
    if (box.right <= box.left || box.bottom <= box.top) return false;
    Click(0, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    return OpenMenu().popup != 0;
}

sys::MenuInfo Session::OpenMenu() const { return sys::OpenMenu(); }

namespace {

// "&Close\tAlt+F4" reads as "Close".
std::string PlainMenuText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        // Drops an '&' that stands before another character, but keeps one followed by a second
        // '&': "A&&B" gives "A&B". An '&' at the very end stays, as it marks no letter.
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

bool Session::ChooseMenuItem(const std::string& text) {
    // The list is a copy taken before the click, so it stays valid when the click closes the menu.
    for (const sys::MenuItemInfo& item : OpenMenu().items) {
        if (item.separator || PlainMenuText(item.text) != text) continue;
        Click(0, (item.rect.left + item.rect.right) / 2, (item.rect.top + item.rect.bottom) / 2);
        return true;
    }
    return false;
}

sys::HelpViewerInfo Session::HelpViewer() const { return sys::HelpViewer(); }

// With no task running, the function runs right here on the test's thread. Otherwise it waits in
// the single pending slot until RunTask wakes Idle, which takes it. The return means only that the
// task is idle again: a function that opened a modal loop is still under way.
void Session::Call(const std::function<void()>& fn) {
    Impl& s = *impl_;
    if (!s.started || s.Finished()) {
        fn();
        return;
    }
    {
        std::unique_lock lk(s.m);
        s.pending = fn;
    }
    s.RunTask();
}

LRESULT Session::Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The call may open a modal loop and return only later, so its result
    // lives on the heap.
    auto result = std::make_shared<LRESULT>(0);
    // The lambda copies the pointer, so the result outlives Send. If the message is still inside a
    // modal loop, the caller gets 0.
    Call([=] { *result = SendMessage(hwnd, msg, wParam, lParam); });
    return *result;
}

void Session::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PostMessage(hwnd, msg, wParam, lParam);
    impl_->RunTask();
}

std::uint32_t Session::Pixel(int x, int y) const {
    if (!gdi::HaveScreen()) return 0;
    const gdi::Surface& s = gdi::Screen();
    // Points off the screen read as 0, the same as black, and so does a missing screen.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.Row(y)[x] & 0xFFFFFFu;
}

std::vector<std::uint32_t> Session::Screen() const {
    if (!gdi::HaveScreen()) return {};
    const gdi::PixelVector& screen = gdi::Screen().px;
    std::vector<std::uint32_t> px(screen.begin(), screen.end());
    for (auto& p : px) p &= 0xFFFFFFu;
    return px;
}

bool Session::SavePng(const std::string& path) const {
    if (!gdi::HaveScreen()) return false;
    const gdi::Surface& s = gdi::Screen();
    std::vector<png_byte> rgb(static_cast<std::size_t>(s.width) * s.height * 3);
    // Counts on the surface holding exactly width times height pixels, the number the buffer was
    // sized for. A pixel 0x112233 becomes the bytes 0x11, 0x22, 0x33, in the order PNG_FORMAT_RGB
    // expects.
    for (std::size_t i = 0; i < s.px.size(); ++i) {
        rgb[i * 3] = static_cast<png_byte>(s.px[i] >> 16);
        rgb[i * 3 + 1] = static_cast<png_byte>(s.px[i] >> 8);
        rgb[i * 3 + 2] = static_cast<png_byte>(s.px[i]);
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(s.width);
    img.height = static_cast<png_uint_32>(s.height);
    img.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, as they are here.
    bool ok = png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

std::vector<sys::WindowInfo> Session::TopLevelWindows() const { return sys::TopLevelWindows(); }

std::optional<sys::WindowInfo> Session::FindWindowByClass(const std::string& className) const {
    for (const sys::WindowInfo& w : sys::TopLevelWindows())
        if (ansi::EqualNoCase(w.className, className)) return w;
    return std::nullopt;
}

std::vector<sys::WindowInfo> Session::Children(HWND parent) const { return sys::ChildWindows(parent); }

HWND Session::Focus() const { return GetFocus(); }

HWND Session::ActiveWindow() const { return GetActiveWindow(); }

POINT Session::Cursor() const { return sys::GetPointer(); }

bool Session::CursorVisible() const { return sys::CursorVisible(); }
WORD Session::CursorShape() const { return sys::CursorShape(); }

bool Session::Finished() const { return impl_->Finished(); }

int Session::Join() {
    Impl& s = *impl_;
    if (!s.started) {
        ADD_FAILURE() << "Join before Start";
        return 0;
    }
    std::string why;
    // A task that is not on its way out fails the test and is then ended as the system would, so
    // Join returns in either case with the task finished.
    if (!s.RunUntilFinished(kEndLimit, why)) {
        ADD_FAILURE() << "Join: " << why;
        s.EndTaskAndWait();
    }
    return s.exitCode;
}

int Session::EndTask() {
    Impl& s = *impl_;
    s.EndTaskAndWait();
    return s.exitCode;
}

std::optional<int> Session::ExitCode() const {
    // Also empty before Start. Once the end has been seen under the lock, the exit code no longer
    // changes and can be read without it.
    if (!impl_->Finished()) return std::nullopt;
    return impl_->exitCode;
}

void Session::FailNext(const std::string& call, int count, int skip) { w16::FailNext(call, count, skip); }

std::vector<LiveResource> Session::Live() const { return ListLive(); }

void Session::ExpectLeaks(bool expect) {
    // A snapshot, not a switch: what is made after this call still counts as a leak, and a second
    // call replaces the first list.
    if (expect)
        impl_->accepted = ListLive();
    else
        impl_->accepted.clear();
}

void ExpectNothingLeft(const std::vector<LiveResource>& accepted) {
    std::vector<LiveResource> live = ListLive();
    // Kind and handle must both match. An accepted object that has since been freed is no failure.
    std::erase_if(live, [&](const LiveResource& r) {
        return std::any_of(accepted.begin(), accepted.end(),
                           [&](const LiveResource& a) { return a.kind == r.kind && a.handle == r.handle; });
    });
    if (!live.empty()) ADD_FAILURE() << "left alive at the end:\n" << FormatLive(live);
    for (const std::string& m : TakeMisuse()) ADD_FAILURE() << "misuse: " << m;
}

std::string ZorbelModulePath() { return ZORBEL_MODULE_PATH; }

std::string AboutLibraryPath() { return std::string(ZORBEL_BIN_DIR) + "/mirabout.dll"; }

}  // namespace w16::driver
