#pragma once
// The links a study's searches took, counted again on the scene the study was run on (the
// database keeps no routes): for the usage heatmap.

#include <memory>
#include <string>

#include "lab/heatmap/link_usage.h"
#include "lab/lab_scene.h"

// The study at database must be one of this scene: made from the same files (graphFile and
// obstacleFile, empty for one not given), by their checksums. Each of its queries is run again,
// and must take as many links as the study says it did. Nothing when the study cannot be read or
// does not match (error says why).
std::unique_ptr<LinkUsage> StudyLinkUsage(const std::string& database, const LabScene& scene,
                                          const std::string& graphFile,
                                          const std::string& obstacleFile, std::string& error);
