// Draws one component of a UI package offscreen and writes it as a PNG, to
// look at a window as it is written.
//   torvane-ui-window PACKAGE COMPONENT OUT.png [WIDTH HEIGHT] [CONTROLLER=PAGE ...]
// PACKAGE is a path under the assets ("Vellum/Samples"); each CONTROLLER=PAGE
// sets a page of the component's controllers before drawing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/widgets/stage.h"
#include "tools/offscreen_picture.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: torvane-ui-window PACKAGE COMPONENT OUT.png [WIDTH HEIGHT] [CONTROLLER=PAGE ...]\n");
    return 2;
  }
  const std::string package = argv[1], component = argv[2], out = argv[3];
  engine::IVec2 size{600, 960};
  int next = 4;
  if (argc > 5 && std::atoi(argv[4]) > 0) {
    size = {std::atoi(argv[4]), std::atoi(argv[5])};
    next = 6;
  }
  OffscreenPicture picture;
  std::string error;
  if (!picture.Open(size, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  int result = 0;
  try {
    const char* assets = std::getenv("TORVANE_ASSETS");
    engine::widgets::Stage stage(assets ? assets : TORVANE_SOURCE_ASSETS);
    std::unique_ptr<engine::widgets::Component> made;
    if (stage.AddPackage(package, &error)) made = stage.Create(package.substr(package.rfind('/') + 1), component);
    if (!made) {
      std::fprintf(stderr, "%s\n", error.empty() ? "no such component" : error.c_str());
      return 1;
    }
    for (int i = next; i < argc; ++i) {
      const std::string setting = argv[i];
      const size_t eq = setting.find('=');
      engine::widgets::Controller* c = eq == std::string::npos ? nullptr : made->GetController(setting.substr(0, eq));
      if (!c || !c->HasPage(setting.substr(eq + 1))) {
        std::fprintf(stderr, "%s: no such controller page\n", setting.c_str());
        return 1;
      }
      c->SetSelectedPage(setting.substr(eq + 1));
    }
    stage.root().AddChild(std::move(made));
    engine::ui::UiRenderer ui;
    glClearColor(0.16f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.BeginFrame(size);
    ui.PushSpace(ui.Fit().DesignToPixelYDown());
    stage.Draw(ui);
    ui.PopTransform();
    ui.EndFrame();
    glFinish();
    const engine::ui::DrawStats stats = ui.Stats();
    std::printf("%d draw calls, %d quads\n", stats.drawCalls, stats.quads);
    if (!picture.Save(out, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      result = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    result = 1;
  }
  return result;
}
