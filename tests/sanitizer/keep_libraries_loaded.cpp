// Preloaded into every test under the sanitizers. The OpenGL and EGL driver libraries that SDL
// loads keep a little memory of their own until the process ends; when SDL_Quit unloads them
// that memory turns into "leaks" from an unknown module that no suppression can name. Keeping
// every library mapped leaves that memory reachable, so LeakSanitizer reports only real leaks.
extern "C" int dlclose(void*) { return 0; }
