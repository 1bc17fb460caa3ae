/*
 * Maps a start's command line to one view code with fixed substring tests.
 */
#include "mainwindow/view_code.h"

namespace orvane {

int ViewCodeFromCommandLine(std::u16string_view commandLine) {
  int code = kViewMain;
  if (commandLine.find(u"-callhistory") != std::u16string_view::npos) code = kViewCallHistory;
  if (commandLine.find(u"-contact") != std::u16string_view::npos) code = kViewContacts;
  // Tested last, so "-viewinfo" beats the other two when several are present.
  if (commandLine.find(u"-viewinfo") != std::u16string_view::npos) code = kViewLastCall;
  return code;
}

}  // namespace orvane
