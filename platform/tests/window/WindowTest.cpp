// Window classes, windows and their messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <memory>

#include "RecordingWindow.h"
#include "platform/testing/message_thread.h"

namespace {

// Gives each test its own class name, such as "WindowClassTest.UnknownClassGivesNoWindow". Each
// char is widened as it stands, which holds for these ASCII names.
std::wstring UniqueClassName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    return std::wstring(name.begin(), name.end());
}

TEST(WindowClassTest, SecondRegistrationOfANameFailsWhateverItsCase) {
    RecordingWindow first(UniqueClassName());
    ASSERT_TRUE(first.Registered());
    WNDCLASSW again{};
    again.lpfnWndProc = DefWindowProcW;
    again.hInstance = GetModuleHandleW(nullptr);
    std::wstring upper = first.ClassName();
    // Every character is upper-cased, so the second name differs from the first only in case, and
    // registering it must still fail.
    for (wchar_t& c : upper) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    again.lpszClassName = upper.c_str();
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

TEST(WindowClassTest, UnregisterWaitsForTheClassesWindowsToGo) {
    RecordingWindow windowClass(UniqueClassName());
    const HWND window = windowClass.Create();
    ASSERT_NE(window, nullptr);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Unregistering fails while a window of the class exists. After DestroyWindow it succeeds, and
    // the name no longer creates windows.
    EXPECT_FALSE(UnregisterClassW(windowClass.ClassName().c_str(), instance));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassW(windowClass.ClassName().c_str(), instance));
    EXPECT_EQ(windowClass.Create(), nullptr);
}

TEST(WindowTest, CreationSendsNcCreateAndCreateWithTheCreationData) {
    RecordingWindow windowClass(UniqueClassName());
    int param = 0;
    const HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.ClassName().c_str(), L"title", WS_POPUP, 1, 2,
                        3, 4, nullptr, nullptr, GetModuleHandleW(nullptr), &param);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    const auto received = windowClass.Received();
    // Creation delivers exactly these two messages, and both carry the lpParam pointer, extended
    // style and title passed in.
    ASSERT_EQ(windowClass.ReceivedCodes(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    for (const auto& creation : received) {
        EXPECT_EQ(creation.createParam, &param);
        EXPECT_EQ(creation.createExStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
        EXPECT_EQ(creation.createName, L"title");
    }
    EXPECT_EQ(received[1].window, window);
    EXPECT_TRUE(DestroyWindow(window));
}

TEST(WindowTest, CreateAnsweredWithMinusOneFailsAndDestroysTheWindow) {
    RecordingWindow windowClass(UniqueClassName());
    // Answering -1 to WM_CREATE makes CreateWindowExW return null. The window receives WM_DESTROY
    // and WM_NCDESTROY before the call returns, and the handle recorded during creation is no
    // longer a window.
    windowClass.Answer(WM_CREATE, -1);
    EXPECT_EQ(windowClass.Create(), nullptr);
    EXPECT_EQ(windowClass.ReceivedCodes(),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(windowClass.Received().front().window));
}

TEST(WindowTest, UnknownClassGivesNoWindow) {
    EXPECT_EQ(CreateWindowExW(0, L"no such class", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), 1407u);
}

// Members are destroyed in reverse order, so thread_ ends before windowClass_, whose log the
// window procedure writes to. The window is created inside Run, which makes that thread its owner.
class WindowOnThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        thread_ = std::make_unique<platform::testing::MessageThread>();
        thread_->Run([&] { window_ = windowClass_.Create(); });
        ASSERT_NE(window_, nullptr);
    }

    RecordingWindow windowClass_{UniqueClassName()};
    std::unique_ptr<platform::testing::MessageThread> thread_;
    HWND window_ = nullptr;
};

TEST_F(WindowOnThreadTest, PostedMessagesArriveThroughTheOwnersPump) {
    ASSERT_TRUE(PostMessageW(window_, WM_USER + 1, 5, 6));
    // The test relies on an empty Run passing through the owner's queue after the posted message,
    // so the message has been handled when Run returns.
    thread_->Run([] {});
    const auto received = windowClass_.Received();
    // Creation recorded WM_NCCREATE and WM_CREATE first, so the posted message is the third
    // record.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].message, WM_USER + 1);
    EXPECT_EQ(received[2].wParam, 5u);
    EXPECT_EQ(received[2].lParam, 6);
    EXPECT_EQ(received[2].threadId, thread_->ThreadId());
}

TEST_F(WindowOnThreadTest, SentMessagesRunOnTheOwnerAndReturnItsResult) {
    windowClass_.Answer(WM_USER + 2, 42);
    // Sent from the test thread, the message runs on the owner thread and its answer is returned.
    // Sent by the owner itself, it gives the same answer.
    EXPECT_EQ(SendMessageW(window_, WM_USER + 2, 0, 0), 42);
    EXPECT_EQ(windowClass_.Received().back().threadId, thread_->ThreadId());
    LRESULT fromOwner = 0;
    thread_->Run([&] { fromOwner = SendMessageW(window_, WM_USER + 2, 0, 0); });
    EXPECT_EQ(fromOwner, 42);
}

TEST_F(WindowOnThreadTest, OnlyTheOwnerDestroysTheWindow) {
    // A thread that does not own the window cannot destroy it.
    EXPECT_FALSE(DestroyWindow(window_));
    EXPECT_TRUE(IsWindow(window_));
    BOOL destroyed = FALSE;
    thread_->Run([&] { destroyed = DestroyWindow(window_); });
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(windowClass_.ReceivedCodes(),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    // Once destroyed, the handle refuses posts, and sends return 0.
    EXPECT_FALSE(PostMessageW(window_, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(window_, WM_USER, 0, 0), 0);
}

TEST_F(WindowOnThreadTest, DefWindowProcClosesTheWindowOnWmClose) {
    ASSERT_TRUE(PostMessageW(window_, WM_CLOSE, 0, 0));
    thread_->Run([] {});
    EXPECT_FALSE(IsWindow(window_));
}

TEST_F(WindowOnThreadTest, WindowsEndWithTheirThread) {
    thread_->Stop();
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_FALSE(PostMessageW(window_, WM_USER, 0, 0));
}

TEST_F(WindowOnThreadTest, ForegroundWindowIsTheLastOneSet) {
    EXPECT_TRUE(SetForegroundWindow(window_));
    EXPECT_EQ(GetForegroundWindow(), window_);
    // A handle naming no window is refused and leaves the foreground unchanged. When the owner
    // thread ends, no foreground window remains.
    EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(0x12345)));
    EXPECT_EQ(GetForegroundWindow(), window_);
    thread_->Stop();
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

}  // namespace
