#pragma once

// The control program comes in two builds from one code base. Which one runs
// is fixed once in main() and read everywhere through these accessors.
enum class BuildKind { Simulation, Device };

void SetBuildKind(BuildKind kind);
BuildKind GetBuildKind();
inline bool IsSimBuild() { return GetBuildKind() == BuildKind::Simulation; }
inline bool IsDeviceBuild() { return GetBuildKind() == BuildKind::Device; }

// Sets the build kind for the lifetime of the object and puts the previous
// one back (tests of both builds in one binary).
class BuildKindScope {
 public:
  explicit BuildKindScope(BuildKind kind) : old_(GetBuildKind()) { SetBuildKind(kind); }
  ~BuildKindScope() { SetBuildKind(old_); }
  BuildKindScope(const BuildKindScope&) = delete;
  BuildKindScope& operator=(const BuildKindScope&) = delete;

 private:
  BuildKind old_;
};
