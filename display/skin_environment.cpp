/*
 * Copies the platform's service pointers into a SkinEnvironment and settles the screen size and
 * pixels per inch. When both are present, the window system's figures take precedence over the
 * device information.
 */
#include "display/skin_environment.h"

#include <algorithm>

namespace orvane {

SkinEnvironment MakeSkinEnvironment(const Platform& platform, std::u16string programFolder,
                                    BuiltInPictures builtInPictures) {
  SkinEnvironment environment;
  environment.files = platform.files;
  environment.imaging = platform.imaging;
  environment.clock = platform.clock;
  environment.windows = platform.windows;
  environment.shell = platform.shellUi;
  environment.registry = platform.registry;
  if (platform.info) {
    environment.os = platform.info->Os();
    environment.screen = platform.info->Screen();
  }
  if (platform.windows) {
    environment.screen = {platform.windows->ScreenWidth(), platform.windows->ScreenHeight()};
    environment.pixelsPerInch = platform.windows->PixelsPerInch();
  } else {
    environment.pixelsPerInch =
        96 * std::min(environment.screen.width, environment.screen.height) / 240;
  }
  // Kept at 1 or more, so a zero screen size or a window system that reports 0 still gives a
  // positive density.
  environment.pixelsPerInch = std::max(environment.pixelsPerInch, 1);
  environment.programFolder = std::move(programFolder);
  environment.builtInPictures = std::move(builtInPictures);
  return environment;
}

}  // namespace orvane
