#pragma once
// The functions of web_backend.js, the back end's part on the page (linked with --js-library).
// Surfaces are named by their ids; positions and sizes are in the program's pixels, which are
// the canvases' own: each is shown as a square of whole device pixels (one CSS pixel on a
// screen of pixel ratio 1), so the stage's size in them follows the device's pixel ratio. A
// canvas is put on device pixels, at the place nearest the one asked for where that can be
// (at a ratio of 1.5 every third pixel); the client origin reports where it is.

#include <cstdint>

extern "C" {

// Takes the stage and starts listening to its input; gives it back, every canvas removed.
void quorvane_web_start();
void quorvane_web_stop();
// The stage's size: width, height.
void quorvane_web_screen(int* size);
// A hidden canvas at (x, y), width x height, whose client area starts clientTop rows down; a
// resizable one fills the stage and follows its size. 0 when the page has no stage.
int quorvane_web_create(int id, const char* title, int x, int y, int width, int height,
                        int clientTop, int resizable);
void quorvane_web_show(int id, int visible);
void quorvane_web_move(int id, int x, int y, int width, int height);
void quorvane_web_destroy(int id);
// The next waiting event into fields (kind, surface, key, flags, button, x, y, width, height);
// 0 when none waits.
int quorvane_web_next_event(int* fields);
// The text of the event quorvane_web_next_event gave last (empty for most), as UTF-8 into
// buffer (size bytes, the terminating NUL included, cut short when longer); its full length.
int quorvane_web_event_text(char* buffer, int size);
// Sleeps, yielding to the browser, until an event arrives or timeoutMs pass; returns at once
// when one waits.
void quorvane_web_wait(int timeoutMs);
// Puts the part (x, y, w, h) of pixels (width x height words, each the bytes red, green, blue,
// alpha) on the canvas; all of them when the canvas has another size.
void quorvane_web_present(int id, const std::uint32_t* pixels, int width, int height, int x,
                          int y, int w, int h);
// The live pointer position on the stage: x, y.
void quorvane_web_cursor(int* at);
// The stage position of the canvas's client area: x, y.
void quorvane_web_client_origin(int id, int* at);
// Tells the page that the program has ended with status.
void quorvane_web_ended(int status);
}
