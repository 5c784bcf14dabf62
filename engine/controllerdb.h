// The game-controller mappings carried inside the program, handed to SDL once at start-up so
// that it recognises more devices as game controllers. The text is built in from
// engine/controllerdb/gamecontrollerdb.txt.
#pragma once

class ControllerDB {
 public:
  // SDL's mapping format, one mapping per line between comment and blank lines, zero-terminated.
  static const char data[];

  // Adds every mapping for this platform to SDL; the count it reports is not needed.
  static void AddMappings();
};
