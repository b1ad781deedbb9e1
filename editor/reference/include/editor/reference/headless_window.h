#pragma once
// A window with a client area of a chosen size on a headless screen, for painting outside the
// program: the benchmarks and the equivalence tests paint the scene into it directly.

#include <cstdint>
#include <memory>

#include "platform/headless_backend.h"
#include "platform/window_system.h"

class HeadlessWindow {
 public:
  // Starts a headless back end (stopping it again when done) with a screen big enough for a
  // 1920 x 1080 client area, and makes one window with no menu, erased in the window colour.
  HeadlessWindow(LONG width, LONG height) {
    HeadlessOptions options;
    options.screenWidth = 2560;
    options.screenHeight = 1600;
    backend_ = std::make_unique<HeadlessBackend>(HeadlessScript{}, options);
    backend_->Start();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hbrBackground =
        reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = "headless window";
    RegisterClassExA(&windowClass);
    window_ = CreateWindowExA(0, "headless window", "headless window", 0, 0, 0, width, height,
                              nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window_, SW_SHOWDEFAULT);
  }
  ~HeadlessWindow() { backend_->Stop(); }
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  HWND Handle() const { return window_; }
  // Gives the client area a new size.
  void Resize(LONG width, LONG height) { MoveWindow(window_, 0, 0, width, height, TRUE); }
  // Asks for a repaint with erasing, as the editor does after every click and handled key.
  void Invalidate() { InvalidateRect(window_, nullptr, TRUE); }
  // The client pixels as last presented.
  Surface Shown() const { return backend_->ClientPixels(0); }

 private:
  std::unique_ptr<HeadlessBackend> backend_;
  HWND window_ = nullptr;
};
