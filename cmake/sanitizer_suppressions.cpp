// What the sanitizers leave out in every program of the build, tests and
// the programs that show the phone alike (read by the sanitizer runtimes at
// start-up; not compiled in a build without them).

// ThreadSanitizer: Qt's own worker threads (the pool that converts, scales
// and paints large images) take over the work the UI thread hands them
// through futexes inside the Qt libraries, which are not built with
// ThreadSanitizer, so it cannot see that hand-over and reports Qt's
// allocations as races. The calls Qt itself makes to the allocator are left
// out; every access and lock of the program's own code stays checked. The
// same holds for Qt Network's HTTP thread, which the network requests of the
// update program hand their work to, and for the GLib main loop under Qt's
// event dispatcher, whose wake-up descriptor one thread writes to wake another.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n"
         "called_from_lib:libQt6Network.so.6\n"
         "called_from_lib:libQt6HttpServer.so.6\n"
         "called_from_lib:libglib-2.0.so.0\n";
}

// LeakSanitizer: fontconfig keeps its font cache until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so.1\n";
}
