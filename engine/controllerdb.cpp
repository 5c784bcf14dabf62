/*
 * Hands the built-in mapping text, terminator included, to SDL through a read-only memory stream.
 */
#include "engine/controllerdb.h"

#include <SDL2/SDL.h>

void ControllerDB::AddMappings() {
  const size_t size = SDL_strlen(data) + 1;
  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_GameControllerAddMappingsFromRW(stream, 1);
}
