// The editor program. The layer's main starts the back end and calls WinMain, which is in
// main_window.cpp; this file only gives the program's target a source of its own.
