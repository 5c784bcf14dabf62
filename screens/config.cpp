/*
 * Sets the compiled-in configuration's window title, scaling, fullscreen flag and size.
 */
#include "screens/config.h"

const Config kConfig;

Config::Config() {
  graphics.title = "Tessmere";
  graphics.integer_scale = true;
  graphics.fullscreen = false;
  graphics.width = 512;
  graphics.height = 480;
}
