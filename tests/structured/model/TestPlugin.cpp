// A plug-in library for the tests of the plug-in element: it reports a size, and records what it is asked to
// paint and the double clicks it receives.

#include <cstring>

extern "C" {

struct TestPluginArgs {
  int draws;
  int top, left, bottom, right;
  int screenX, screenY, printerX, printerY;
  char parameter[64];
  int length;
  char file[64];
  int selected;
  int clicks;
  int clickPos;
};

static TestPluginArgs g_args;

__attribute__((visibility("default"))) int GetPluginSizeByTemplet(float* width, float* height, const char* parameter) {
  if (std::strcmp(parameter, "fallback") == 0) return 0;
  *width = 50;
  *height = 25;
  return 1;
}

__attribute__((visibility("default"))) float GetPluginWidth() { return 40; }
__attribute__((visibility("default"))) float GetPluginHeight() { return 10; }

__attribute__((visibility("default"))) int DrawPlugin(void*, int top, int left, int bottom, int right, int screenX,
                                                      int screenY, int printerX, int printerY, const char* parameter,
                                                      const unsigned char*, int length, const char* file,
                                                      int selected) {
  ++g_args.draws;
  g_args.top = top;
  g_args.left = left;
  g_args.bottom = bottom;
  g_args.right = right;
  g_args.screenX = screenX;
  g_args.screenY = screenY;
  g_args.printerX = printerX;
  g_args.printerY = printerY;
  std::strncpy(g_args.parameter, parameter, sizeof g_args.parameter - 1);
  g_args.length = length;
  std::strncpy(g_args.file, file, sizeof g_args.file - 1);
  g_args.selected = selected;
  return 1;
}

__attribute__((visibility("default"))) int cmdLButtonDblClk(int charPos, int, int) {
  ++g_args.clicks;
  g_args.clickPos = charPos;
  return 1;
}

// Handed out untyped: the test reads it through its own copy of the structure.
__attribute__((visibility("default"))) void* TestPluginGetArgs() { return &g_args; }
}
