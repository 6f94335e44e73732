#pragma once

// The control program comes in two builds from one code base. Which one runs
// is fixed once in main() and read everywhere through these accessors.
enum class BuildKind { Simulation, Device };

void SetBuildKind(BuildKind kind);
BuildKind GetBuildKind();
inline bool IsSimBuild() { return GetBuildKind() == BuildKind::Simulation; }
inline bool IsDeviceBuild() { return GetBuildKind() == BuildKind::Device; }
