/*
 * Keeps one unowned host pointer that Set replaces and Get returns.
 */
#include "core/FitTestOptionsHost.h"

namespace {
CFitTestOptionsHost* g_host = nullptr;
}  // namespace

CFitTestOptionsHost* CFitTestOptionsHost::Get() { return g_host; }

void CFitTestOptionsHost::Set(CFitTestOptionsHost* host) { g_host = host; }
