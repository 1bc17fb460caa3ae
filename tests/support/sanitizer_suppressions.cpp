// What the sanitizers leave out in every test program and in the build
// tools that draw with Qt (read by the sanitizer runtimes at start-up;
// unused in a build without them).

// ThreadSanitizer: Qt's own worker threads (the pool that converts, scales
// and paints large images) take over the work the UI thread hands them
// through futexes inside the Qt libraries, which are not built with
// ThreadSanitizer, so it cannot see that hand-over and reports Qt's
// allocations as races. The calls Qt itself makes to the allocator are left
// out; every access and lock of the program's own code stays checked.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n";
}

// LeakSanitizer: fontconfig keeps its font cache until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so.1\n";
}
