/*
 * Keeps the process-wide build kind, which reads Simulation until SetBuildKind changes it.
 */
#include "platform/BuildKind.h"

namespace {
BuildKind g_kind = BuildKind::Simulation;
}

void SetBuildKind(BuildKind kind) { g_kind = kind; }
BuildKind GetBuildKind() { return g_kind; }
