#pragma once
// Input from the back end, turned into messages.

// Presents what changed when the queue is idle, then lets the back end hand over its events:
// keys go to the running dialog or the focused window, mouse events to the window under them
// (its menu bar or its client area), requests to close, resize or show again to their window.
void PumpBackend();
