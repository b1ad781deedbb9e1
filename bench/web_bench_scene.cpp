// The scene of the browser benchmark: the medium scene the editor benchmark clicks in
// (editor/click/medium/W1000/O300). FOLDER/build.txt gives the clicks that build it in the
// editor (each obstacle's two ends in obstacle mode, then each waypoint), FOLDER/clicks.txt
// the points of the measured clicks, and FOLDER/obs.dat and FOLDER/path.dat the scene as the
// editor's W saves it, for the browser's own save to be compared with.
// Usage: web_bench_scene FOLDER

#include <fstream>
#include <iostream>
#include <string>

#include "bench_support.h"
#include "editor/scene_folder.h"
#include "files/scene_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: web_bench_scene FOLDER\n";
    return 2;
  }
  const SceneFolder folder(argv[1]);
  const SceneSetup setup{SceneKind::Medium, 1000, 300, 1};
  const PreparedScene& p = SharedScene(setup);
  const FileResult saved = SaveSceneFiles(*p.master, p.obstacles, folder.FilePath(kGraphFileName),
                                          folder.FilePath(kObstacleFileName));
  if (!saved.Succeeded()) {
    std::cerr << "web_bench_scene: " << saved.message << '\n';
    return 1;
  }
  // The plan is in whole pixels, as clicks give them.
  std::ofstream build(folder.FilePath("build.txt"), std::ios::trunc);
  build << "# " << setup.Name() << ": the clicks that build the scene\nkey O\n";
  for (const Obstacle& o : p.plan.obstacles) {
    build << "left " << static_cast<long>(o.x1) << ' ' << static_cast<long>(o.y1) << "\nleft "
          << static_cast<long>(o.x2) << ' ' << static_cast<long>(o.y2) << '\n';
  }
  build << "key O\n";
  for (const Vec3& at : p.plan.waypoints) {
    build << "left " << static_cast<long>(at.x) << ' ' << static_cast<long>(at.z) << '\n';
  }
  std::ofstream clicks(folder.FilePath("clicks.txt"), std::ios::trunc);
  clicks << "# " << setup.Name() << ": client points of the measured clicks\n";
  for (const Vec3& at : p.clicks) {
    clicks << static_cast<long>(at.x) << ' ' << static_cast<long>(at.z) << '\n';
  }
  build.flush();
  clicks.flush();
  if (!build || !clicks) {
    std::cerr << "web_bench_scene: could not write into " << argv[1] << '\n';
    return 1;
  }
  std::cout << setup.Name() << '\n';
  return 0;
}
